#pragma once
// The Windows file interface: reads files below "exports/" of the working directory, and reads
// and writes files below the user data folder, its one writable root.
//
// A path that starts with the user data folder (as APPDATA, else USERPROFILE, names it when the
// interface is made) and a separator names a file below that folder; it can be opened for
// writing (created or emptied, not shared), flushed, renamed and deleted there. Every other path
// is taken below "exports/": opened read-only and shareable for reading, never written, renamed
// or deleted. A path with a ".." component is refused, so no name reaches outside either folder.
// Sixteen handles live inside the interface; more open files take handle objects from pool 0.
// No lock: opens and closes belong to one thread.

#include "engine/core/io/file_api.h"
#include "host/win32/win32_types.h"

class cWin32FileHandle : public cFileHandle {
    BRISOLT_CLASS(cWin32FileHandle, cFileHandle);

public:
    cWin32FileHandle() = default;
    // Closes the operating-system handle when it is still open.
    ~cWin32FileHandle() override;

    HANDLE handle = INVALID_HANDLE_VALUE;   // INVALID_HANDLE_VALUE: free / not open
};

class cWin32FileAPI : public cFileAPI {
    BRISOLT_CLASS(cWin32FileAPI, cFileAPI);

public:
    static constexpr int32_t kPoolSize = 16;

    cWin32FileAPI();
    static void DeclareProperties(cClassRecord& record);

    bool Accepts(const cString& path) override;
    cFileHandle* Open(const cString& path, uint32_t flags, uint32_t& mode) override;
    void Close(cFileHandle* handle) override;
    bool GetFileInfo(const cString& path, cFileDescriptor& descriptor) override;
    bool IsNotLocked(const cString& path) override;

    std::size_t Read(cFileHandle* handle, void* buffer, std::size_t count) override;
    std::size_t Write(cFileHandle* handle, const void* buffer, std::size_t count) override;
    int64_t GetSize(cFileHandle* handle) override;
    int64_t Tell(cFileHandle* handle) override;
    int64_t Seek(cFileHandle* handle, int64_t offset, int origin) override;
    bool Flush(cFileHandle* handle) override;
    bool Rename(const cString& from, const cString& to, bool replace) override;
    bool Delete(const cString& path) override;

    // The user data folder without a trailing separator; empty when neither variable is set.
    static cString UserDataFolder();

    int32_t GetFreeHandleCount() const { return m_freeCount; }
    bool IsPoolHandle(const cFileHandle* handle) const;

private:
    // The folder's path followed by the path's rest; `writable` when the folder is the writable
    // root. False for a path that would leave the folder.
    bool FullPath(const cString& path, cString& full, bool& writable) const;
    bool FullPath(const cString& path, cString& full) const;
    // The full path of a file below the writable root; false for any other path.
    bool WritablePath(const cString& path, cString& full) const;
    cWin32FileHandle* TakeHandle();

    cWin32FileHandle m_pool[kPoolSize];
    int32_t m_freeCount = kPoolSize;        // pool entries holding INVALID_HANDLE_VALUE
    cString m_baseFolder;
    cString m_writableRoot;                 // empty: nothing is writable
};
