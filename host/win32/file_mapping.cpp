/*
 * Turns a named mapping into a held flock: CreateFileMappingA opens the name's lock file, tries an
 * exclusive lock without waiting and wraps the descriptor in a host object, so the lock lasts
 * until CloseHandle deletes that object and its destructor closes the descriptor.
 */
#include "host/win32/file_mapping.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct cFileMapping final : cHostObject {
    int descriptor;
    explicit cFileMapping(int fd) : descriptor(fd) {}
    ~cFileMapping() override { close(descriptor); }
};

// The lock file's path. '/' in the name would leave the runtime folder, so it becomes '_'.
std::string LockPath(const char* name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = (runtime != nullptr && runtime[0] != '\0') ? runtime : "/tmp";
    path += '/';
    for (const char* c = name; *c != '\0'; ++c)
        path += (*c == '/') ? '_' : *c;
    return path + ".lock";
}

}

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD, DWORD, DWORD, const char* name)
{
    if (file != INVALID_HANDLE_VALUE || name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int fd = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(errno));
        return nullptr;
    }
    // Each open makes its own file description, so a second creation in the same process conflicts
    // too; any failure of flock, not only a lock held elsewhere, reports ERROR_ALREADY_EXISTS.
    bool alreadyHeld = flock(fd, LOCK_EX | LOCK_NB) != 0;
    SetLastError(alreadyHeld ? ERROR_ALREADY_EXISTS : 0);
    return new cFileMapping(fd);
}
