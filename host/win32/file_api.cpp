#include "host/win32/file_api.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

inline constexpr DWORD kErrorInvalidParameter = 87;
// Seconds from 1601-01-01 to 1970-01-01.
inline constexpr int64_t kEpochDifference = 11644473600;
inline constexpr int64_t kTicksPerSecond = 10000000;

struct cHostFile final : cHostObject {
    int descriptor;
    DWORD access;
    DWORD share;
    dev_t device;
    ino_t inode;

    cHostFile(int fd, DWORD desiredAccess, DWORD shareMode, const struct stat& info);
    ~cHostFile() override;
};

// Every file handle this process holds open, for the share-mode checks.
std::mutex gOpenFilesLock;
std::vector<const cHostFile*> gOpenFiles;

// Bytes every write may still pass before failing; negative: no limit.
std::mutex gWriteLimitLock;
int64_t gWriteBudget = -1;

// How many of `count` bytes the write limit lets through, taken from the budget.
DWORD TakeWriteBudget(DWORD count)
{
    std::lock_guard<std::mutex> lock(gWriteLimitLock);
    if (gWriteBudget < 0)
        return count;
    const DWORD allowed = DWORD(std::min<int64_t>(count, gWriteBudget));
    gWriteBudget -= allowed;
    return allowed;
}

bool Conflicts(const cHostFile& held, DWORD access, DWORD share)
{
    auto denied = [](DWORD wanted, DWORD allowed) {
        return ((wanted & GENERIC_READ) && !(allowed & FILE_SHARE_READ)) ||
               ((wanted & GENERIC_WRITE) && !(allowed & FILE_SHARE_WRITE));
    };
    return denied(access, held.share) || denied(held.access, share);
}

cHostFile::cHostFile(int fd, DWORD desiredAccess, DWORD shareMode, const struct stat& info)
    : descriptor(fd), access(desiredAccess), share(shareMode), device(info.st_dev), inode(info.st_ino)
{
}

cHostFile::~cHostFile()
{
    {
        std::lock_guard<std::mutex> lock(gOpenFilesLock);
        gOpenFiles.erase(std::find(gOpenFiles.begin(), gOpenFiles.end(), this));
    }
    close(descriptor);
}

cHostFile* FileOf(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    return dynamic_cast<cHostFile*>(static_cast<cHostObject*>(handle));
}

DWORD ErrorOf(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EISDIR:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    default: return kErrorInvalidParameter;
    }
}

std::string WithSlashes(const char* name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The path with every letter A-Z lower-cased below its deepest folder that exists as given.
std::string LowerBelowExistingFolder(const std::string& path)
{
    std::size_t start = 0;
    for (std::size_t cut = path.rfind('/'); cut != std::string::npos; cut = path.rfind('/', cut - 1)) {
        if (cut == 0 || access(path.substr(0, cut).c_str(), F_OK) == 0) {
            start = cut + 1;
            break;
        }
    }
    std::string lower = path;
    std::transform(lower.begin() + std::ptrdiff_t(start), lower.end(), lower.begin() + std::ptrdiff_t(start),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// Runs `attempt` on the path as given and, when nothing was found there, on its form
// lower-cased below the deepest existing folder. The result is the last attempt's; errno the
// first one's when neither found anything.
template <typename Attempt>
int WithCaseFallback(const char* name, Attempt attempt)
{
    std::string path = WithSlashes(name);
    int result = attempt(path.c_str());
    if (result >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
        return result;
    }
    int firstError = errno;
    std::string lower = LowerBelowExistingFolder(path);
    if (lower == path) {
        errno = firstError;
        return result;
    }
    result = attempt(lower.c_str());
    if (result < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        errno = firstError;
    }
    return result;
}

// Registers the new handle unless it conflicts with one already open on the file.
HANDLE AdmitFile(int fd, DWORD access, DWORD share)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard<std::mutex> lock(gOpenFilesLock);
    for (const cHostFile* held : gOpenFiles) {
        if (held->device == info.st_dev && held->inode == info.st_ino && Conflicts(*held, access, share)) {
            close(fd);
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }
    auto* file = new cHostFile(fd, access, share, info);
    gOpenFiles.push_back(file);
    SetLastError(0);
    return file;
}

FILETIME ToFileTime(int64_t seconds, uint32_t nanoseconds)
{
    int64_t ticks = std::max<int64_t>(0, (seconds + kEpochDifference) * kTicksPerSecond + nanoseconds / 100);
    return FILETIME{DWORD(uint64_t(ticks)), DWORD(uint64_t(ticks) >> 32)};
}

}  // namespace

HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES*,
                   DWORD creationDisposition, DWORD, HANDLE)
{
    DWORD access = desiredAccess & (GENERIC_READ | GENERIC_WRITE);
    const bool create = creationDisposition == CREATE_ALWAYS;
    if (fileName == nullptr || (!create && creationDisposition != OPEN_EXISTING) || access == 0 ||
        (create && !(access & GENERIC_WRITE))) {
        SetLastError(kErrorInvalidParameter);
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC | (access == (GENERIC_READ | GENERIC_WRITE) ? O_RDWR
                             : access == GENERIC_WRITE               ? O_WRONLY
                                                                     : O_RDONLY);
    int fd = create ? open(WithSlashes(fileName).c_str(), flags | O_CREAT | O_TRUNC, 0644)
                    : WithCaseFallback(fileName, [flags](const char* path) { return open(path, flags); });
    if (fd < 0) {
        SetLastError(ErrorOf(errno));
        return INVALID_HANDLE_VALUE;
    }
    return AdmitFile(fd, access, shareMode);
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped)
{
    if (read != nullptr) {
        *read = 0;
    }
    cHostFile* file = FileOf(handle);
    if (file == nullptr || overlapped != nullptr || !(file->access & GENERIC_READ)) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(file->descriptor, static_cast<uint8_t*>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastError(ErrorOf(errno));
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += DWORD(n);
    }
    if (read != nullptr) {
        *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped)
{
    if (written != nullptr) {
        *written = 0;
    }
    cHostFile* file = FileOf(handle);
    if (file == nullptr || overlapped != nullptr || !(file->access & GENERIC_WRITE)) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const DWORD allowed = TakeWriteBudget(toWrite);
    DWORD done = 0;
    while (done < allowed) {
        ssize_t n = ::write(file->descriptor, static_cast<const uint8_t*>(buffer) + done, allowed - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            SetLastError(ErrorOf(errno));
            if (written != nullptr) {
                *written = done;
            }
            return FALSE;
        }
        done += DWORD(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    if (allowed < toWrite) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    cHostFile* file = FileOf(handle);
    if (file == nullptr || fsync(file->descriptor) != 0) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ErrorOf(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(const char* existingName, const char* newName, DWORD flags)
{
    if (existingName == nullptr || newName == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return FALSE;
    }
    const std::string from = WithSlashes(existingName);
    const std::string to = WithSlashes(newName);
    const unsigned mode = (flags & MOVEFILE_REPLACE_EXISTING) ? 0u : RENAME_NOREPLACE;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), mode) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorOf(errno));
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH) {
        const std::size_t cut = to.rfind('/');
        const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : to.substr(0, cut);
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    return TRUE;
}

BOOL DeleteFileA(const char* fileName)
{
    if (fileName == nullptr || unlink(WithSlashes(fileName).c_str()) != 0) {
        SetLastError(fileName == nullptr ? kErrorInvalidParameter : ErrorOf(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size)
{
    cHostFile* file = FileOf(handle);
    struct stat info {};
    if (file == nullptr || size == nullptr || fstat(file->descriptor, &info) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    size->QuadPart = info.st_size;
    return TRUE;
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod)
{
    cHostFile* file = FileOf(handle);
    if (file == nullptr || moveMethod > FILE_END) {
        SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : kErrorInvalidParameter);
        return FALSE;
    }
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t position = lseek(file->descriptor, off_t(distance.QuadPart), whence);
    if (position < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ErrorOf(errno));
        return FALSE;
    }
    if (newPosition != nullptr) {
        newPosition->QuadPart = position;
    }
    return TRUE;
}

BOOL GetFileAttributesExA(const char* fileName, GET_FILEEX_INFO_LEVELS level, void* information)
{
    if (fileName == nullptr || level != GetFileExInfoStandard || information == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return FALSE;
    }
    struct statx info {};
    int result = WithCaseFallback(fileName, [&info](const char* path) {
        return statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &info);
    });
    if (result != 0) {
        SetLastError(ErrorOf(errno));
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    bool directory = S_ISDIR(info.stx_mode);
    bool readOnly = !(info.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
    data->dwFileAttributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (readOnly) {
        data->dwFileAttributes = (data->dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_READONLY;
    }
    const statx_timestamp& born = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    data->ftCreationTime = ToFileTime(born.tv_sec, born.tv_nsec);
    data->ftLastAccessTime = ToFileTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    data->ftLastWriteTime = ToFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    data->nFileSizeHigh = DWORD(info.stx_size >> 32);
    data->nFileSizeLow = DWORD(info.stx_size);
    SetLastError(0);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    uint64_t x = uint64_t(a->dwHighDateTime) << 32 | a->dwLowDateTime;
    uint64_t y = uint64_t(b->dwHighDateTime) << 32 | b->dwLowDateTime;
    return x < y ? -1 : x > y ? 1 : 0;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    uint64_t ticks = uint64_t(fileTime->dwHighDateTime) << 32 | fileTime->dwLowDateTime;
    if (ticks >> 63) {
        SetLastError(kErrorInvalidParameter);
        return FALSE;
    }
    time_t seconds = time_t(int64_t(ticks / kTicksPerSecond) - kEpochDifference);
    struct tm calendar {};
    if (gmtime_r(&seconds, &calendar) == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return FALSE;
    }
    systemTime->wYear = WORD(calendar.tm_year + 1900);
    systemTime->wMonth = WORD(calendar.tm_mon + 1);
    systemTime->wDayOfWeek = WORD(calendar.tm_wday);
    systemTime->wDay = WORD(calendar.tm_mday);
    systemTime->wHour = WORD(calendar.tm_hour);
    systemTime->wMinute = WORD(calendar.tm_min);
    systemTime->wSecond = WORD(calendar.tm_sec);
    systemTime->wMilliseconds = WORD(ticks / 10000 % 1000);
    return TRUE;
}

namespace win32_host {

void FailWritesAfter(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(gWriteLimitLock);
    gWriteBudget = bytes;
}

}
