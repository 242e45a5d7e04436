#pragma once
// Files, as far as the engine's file interface and the profile's save use them: open an
// existing file or create one, read, write, flush to the disk, size and file pointer, rename and
// delete, attributes with times, and time conversion. POSIX underneath.
//
// Paths: '\' and '/' both separate folders. Letter case: a path is tried as given and, when
// nothing is found there, once more with every letter A-Z lower-cased below its deepest folder
// that exists as given (the engine's resource names are lower case; the file systems the data
// was made on ignore case).
// Sharing: an open fails with ERROR_SHARING_VIOLATION when it conflicts with a handle of this
// process already open on the same file (its access against their share modes, or their
// access against its share mode). Other processes are not seen.
// Handles are closed with CloseHandle (handle.h). The last error is per thread.

#include "host/win32/handle.h"
#include "host/win32/local_time.h"

#include <cstdint>

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD CREATE_ALWAYS = 2;           // create, or empty an existing file
inline constexpr DWORD OPEN_EXISTING = 3;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct LARGE_INTEGER {
    int64_t QuadPart;
};

enum GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard,
};

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;     // birth time where the file system keeps one, else last write
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

// Opens an existing file (OPEN_EXISTING; not a folder: ERROR_ACCESS_DENIED) or creates one,
// emptying a file already there (CREATE_ALWAYS, which needs GENERIC_WRITE). Security
// attributes, flags and template are accepted and ignored; overlapped I/O is not supported.
// INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                   SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until `toRead` bytes or the end of the file; `*read` gets the count. Needs GENERIC_READ.
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, OVERLAPPED* overlapped);
// Needs GENERIC_WRITE (else ERROR_ACCESS_DENIED, nothing written). A write past the limit that
// win32_host::FailWritesAfter set writes the bytes up to it and fails with ERROR_DISK_FULL.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, OVERLAPPED* overlapped);
// Writes the file's data through to the disk.
BOOL FlushFileBuffers(HANDLE file);
// Renames a file. Without MOVEFILE_REPLACE_EXISTING an existing target fails the call with
// ERROR_ALREADY_EXISTS; with it the target is replaced in one step, so a reader sees the old or
// the new file, never a part. MOVEFILE_WRITE_THROUGH also writes the folder to the disk.
BOOL MoveFileExA(const char* existingName, const char* newName, DWORD flags);
BOOL DeleteFileA(const char* fileName);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
// A target before the start fails with ERROR_NEGATIVE_SEEK and leaves the pointer.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);
// Files and folders; `information` is a WIN32_FILE_ATTRIBUTE_DATA.
BOOL GetFileAttributesExA(const char* fileName, GET_FILEEX_INFO_LEVELS level, void* information);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
// UTC calendar values; FALSE for times from 30828 on (the high bit set).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

namespace win32_host {

// Every WriteFile of the process fails once `bytes` more bytes have been written in all
// (negative: never); the limit stays until changed.
void FailWritesAfter(int64_t bytes);

}
