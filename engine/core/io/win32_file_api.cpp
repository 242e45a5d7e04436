/*
 * Implements file access on Win32: engine paths are turned into OS paths either under a writable
 * user-data root or under the "exports/" base folder, and any path with a ".." component is
 * refused. Opening, renaming and deleting for writing need a path under the writable root; reads
 * accept either. Open wraps the CreateFileA handle in a cWin32FileHandle taken from a fixed pool,
 * or from the heap when no pool entry is free, and Close returns it the same way. Read and Write
 * move data in chunks of at most 1 GB per OS call.
 */
#include "engine/core/io/win32_file_api.h"

#include "engine/core/io/file_descriptor.h"
#include "engine/core/io/stream.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "host/win32/environment.h"
#include "host/win32/file_api.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cWin32FileHandle);
BRISOLT_REGISTER_CLASS(cWin32FileAPI);

namespace {

// The most a single ReadFile or WriteFile call moves.
constexpr std::size_t kMaxTransfer = 1u << 30;

HANDLE OsHandle(cFileHandle* handle)
{
    // A null handle maps to INVALID_HANDLE_VALUE, so the OS call fails rather than dereferencing
    // null.
    return handle ? static_cast<cWin32FileHandle*>(handle)->handle : INVALID_HANDLE_VALUE;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// True when a component of the path is "..".
bool ClimbsUp(const cString& path)
{
    const char* text = path.Text();
    int32_t length = path.Length();
    // start may equal length so the last component, even an empty one, is examined: "a/.." yields
    // "a" then ".." and returns true, while "..a" does not match.
    for (int32_t start = 0; start <= length;) {
        int32_t end = start;
        while (end < length && !IsSeparator(text[end])) {
            ++end;
        }
        if (end - start == 2 && text[start] == '.' && text[start + 1] == '.') {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The variable's value; empty when it is unset or longer than the buffer.
cString EnvironmentValue(const char* name)
{
    char buffer[1024];
    // When the buffer is too small, the call returns the needed size, which is at least sizeof
    // buffer, so the check drops truncated values; unset variables return 0.
    const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    cString value;
    if (length > 0 && length < sizeof buffer) {
        value.AppendCStr(buffer);
    }
    return value;
}

// The length of `root` plus its separator when `path` starts with both, else 0. The two
// separators count as one character.
int32_t RootPrefixLength(const cString& path, const cString& root)
{
    const int32_t length = root.Length();
    // The path must be longer than the root and have a separator right after it: root "C:/data"
    // and path "C:\data\save.bin" give 7 + 1 = 8, while "C:/database" gives 0.
    if (length == 0 || path.Length() <= length || !IsSeparator(path.Text()[length])) {
        return 0;
    }
    for (int32_t i = 0; i < length; ++i) {
        const char a = path.Text()[i];
        const char b = root.Text()[i];
        if (a != b && !(IsSeparator(a) && IsSeparator(b))) {
            return 0;
        }
    }
    return length + 1;
}

void PackFileTime(const FILETIME& time, uint32_t& packedTime, uint32_t& packedDate)
{
    SYSTEMTIME calendar{};
    if (!FileTimeToSystemTime(&time, &calendar)) {
        // A time that cannot be converted leaves both packed fields 0.
        packedTime = packedDate = 0;
        return;
    }
    packedTime = cFileDescriptor::PackTime(calendar.wHour, calendar.wMinute, calendar.wSecond,
                                           calendar.wMilliseconds);
    packedDate = cFileDescriptor::PackDate(calendar.wYear, calendar.wMonth, calendar.wDay);
}

}  // namespace

cWin32FileHandle::~cWin32FileHandle()
{
    // Close resets handle to INVALID_HANDLE_VALUE, so the destructor does not close it a second
    // time.
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
}

cWin32FileAPI::cWin32FileAPI()
{
    for (cWin32FileHandle& entry : m_pool) {
        entry.MarkMemberOwned();
    }
    m_baseFolder.SetLiteral("exports/");
    // The root has its trailing separators trimmed, which RootPrefixLength needs to find the
    // separator after it.
    m_writableRoot = UserDataFolder();
}

cString cWin32FileAPI::UserDataFolder()
{
    // APPDATA first, then USERPROFILE; when both are empty the root is empty, RootPrefixLength
    // always returns 0, and no path is writable.
    cString folder = EnvironmentValue("APPDATA");
    if (folder.IsEmpty()) {
        folder = EnvironmentValue("USERPROFILE");
    }
    int32_t length = folder.Length();
    while (length > 0 && IsSeparator(folder.Text()[length - 1])) {
        --length;
    }
    cString trimmed;
    trimmed.AppendChars(folder.Text(), length);
    return trimmed;
}

void cWin32FileAPI::DeclareProperties(cClassRecord& record)
{
    // The attribute is static, so the pointer given to the record stays valid for the program's
    // lifetime.
    static cAttributeInt order(kClassAttrInitOrder, 50);
    record.Attributes().Insert(&order);
}

bool cWin32FileAPI::Accepts(const cString&)
{
    return true;
}

// Writable paths are rebuilt as root + "/" + the part after the prefix; other paths are appended
// to the base folder as they are.
bool cWin32FileAPI::FullPath(const cString& path, cString& full, bool& writable) const
{
    if (ClimbsUp(path)) {
        return false;
    }
    const int32_t prefix = RootPrefixLength(path, m_writableRoot);
    writable = prefix > 0;
    if (writable) {
        full = m_writableRoot;
        full.AppendCStr("/");
        full.AppendChars(path.Text() + prefix, path.Length() - prefix);
    } else {
        full = m_baseFolder;
        full.Append(path);
    }
    return true;
}

bool cWin32FileAPI::FullPath(const cString& path, cString& full) const
{
    bool writable = false;
    return FullPath(path, full, writable);
}

bool cWin32FileAPI::WritablePath(const cString& path, cString& full) const
{
    bool writable = false;
    return FullPath(path, full, writable) && writable;
}

bool cWin32FileAPI::IsPoolHandle(const cFileHandle* handle) const
{
    return handle >= m_pool && handle < m_pool + kPoolSize;
}

cWin32FileHandle* cWin32FileAPI::TakeHandle()
{
    // m_freeCount counts pool entries holding INVALID_HANDLE_VALUE; the scan runs only while it is
    // non-zero.
    if (m_freeCount > 0) {
        for (cWin32FileHandle& entry : m_pool) {
            if (entry.handle == INVALID_HANDLE_VALUE) {
                --m_freeCount;
                return &entry;
            }
        }
    }
    // With no free pool entry, the handle comes from the heap; Close deletes it because
    // IsPoolHandle is false.
    return new (0) cWin32FileHandle();
}

cFileHandle* cWin32FileAPI::Open(const cString& path, uint32_t flags, uint32_t& mode)
{
    // mode is set before any check, so even a failed Open reports StreamCapabilities.
    mode = StreamCapabilities;
    cString full;
    const bool write = (flags & StreamWrite) != 0;
    if (write ? !WritablePath(path, full) : !FullPath(path, full)) {
        return nullptr;
    }
    // Writing creates or truncates the file and shares nothing; reading needs an existing file and
    // lets others read it too.
    HANDLE os = write ? CreateFileA(full.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)
                      : CreateFileA(full.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (os == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    cWin32FileHandle* handle = TakeHandle();
    if (!handle) {
        CloseHandle(os);
        return nullptr;
    }
    handle->handle = os;
    return handle;
}

void cWin32FileAPI::Close(cFileHandle* handle)
{
    if (!handle) {
        return;
    }
    auto* entry = static_cast<cWin32FileHandle*>(handle);
    CloseHandle(entry->handle);
    entry->handle = INVALID_HANDLE_VALUE;
    // A pool entry becomes free again; any other entry is deleted.
    if (IsPoolHandle(entry)) {
        ++m_freeCount;
    } else {
        delete entry;
    }
}

bool cWin32FileAPI::GetFileInfo(const cString& path, cFileDescriptor& descriptor)
{
    cString full;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!FullPath(path, full) || !GetFileAttributesExA(full.CStr(), GetFileExInfoStandard, &data)) {
        return false;
    }
    // The modification time is the latest of the write, creation and access times.
    const FILETIME* latest = &data.ftLastWriteTime;
    for (const FILETIME* other : {&data.ftCreationTime, &data.ftLastAccessTime}) {
        if (CompareFileTime(other, latest) > 0) {
            latest = other;
        }
    }
    PackFileTime(*latest, descriptor.modificationTime, descriptor.modificationDate);
    PackFileTime(data.ftCreationTime, descriptor.creationTime, descriptor.creationDate);
    descriptor.size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    descriptor.directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
    return true;
}

// A path that cannot be resolved counts as not locked. An exclusive open that succeeds means no
// one else holds the file; of the failures, only a sharing violation counts as locked, so a
// missing file also gives true.
bool cWin32FileAPI::IsNotLocked(const cString& path)
{
    cString full;
    if (!FullPath(path, full)) {
        return true;
    }
    HANDLE os = CreateFileA(full.CStr(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (os != INVALID_HANDLE_VALUE) {
        CloseHandle(os);
        return true;
    }
    return GetLastError() != ERROR_SHARING_VIOLATION;
}

std::size_t cWin32FileAPI::Read(cFileHandle* handle, void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        // Capping at kMaxTransfer keeps each request within a DWORD.
        DWORD want = DWORD(std::min(count - done, kMaxTransfer));
        DWORD got = 0;
        if (!ReadFile(OsHandle(handle), static_cast<uint8_t*>(buffer) + done, want, &got, nullptr)) {
            // A failed call makes the whole result 0, whatever earlier chunks moved.
            return 0;
        }
        done += got;
        // A short read means end of file, so the loop stops with what it has.
        if (got < want) {
            break;
        }
    }
    return done;
}

std::size_t cWin32FileAPI::Write(cFileHandle* handle, const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        DWORD want = DWORD(std::min(count - done, kMaxTransfer));
        DWORD put = 0;
        if (!WriteFile(OsHandle(handle), static_cast<const uint8_t*>(buffer) + done, want, &put, nullptr)) {
            return 0;
        }
        done += put;
        if (put < want) {
            break;
        }
    }
    return done;
}

int64_t cWin32FileAPI::GetSize(cFileHandle* handle)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(OsHandle(handle), &size) ? size.QuadPart : -1;
}

int64_t cWin32FileAPI::Tell(cFileHandle* handle)
{
    LARGE_INTEGER position{};
    // Moving by 0 from the current position returns the position without changing it.
    return SetFilePointerEx(OsHandle(handle), LARGE_INTEGER{0}, &position, FILE_CURRENT) ? position.QuadPart : -1;
}

int64_t cWin32FileAPI::Seek(cFileHandle* handle, int64_t offset, int origin)
{
    // Any origin other than SeekCurrent or SeekEnd is treated as SeekBegin.
    DWORD method = origin == SeekCurrent ? FILE_CURRENT : origin == SeekEnd ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER position{};
    return SetFilePointerEx(OsHandle(handle), LARGE_INTEGER{offset}, &position, method) ? position.QuadPart : -1;
}

bool cWin32FileAPI::Flush(cFileHandle* handle)
{
    return FlushFileBuffers(OsHandle(handle)) != FALSE;
}

bool cWin32FileAPI::Rename(const cString& from, const cString& to, bool replace)
{
    cString fullFrom;
    cString fullTo;
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move is on disk; both paths must
    // be under the writable root.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return WritablePath(from, fullFrom) && WritablePath(to, fullTo) &&
           MoveFileExA(fullFrom.CStr(), fullTo.CStr(), flags) != FALSE;
}

bool cWin32FileAPI::Delete(const cString& path)
{
    cString full;
    return WritablePath(path, full) && DeleteFileA(full.CStr()) != FALSE;
}
