#include "engine/online/player_profile_win32.h"

#include "engine/core/io/byte_array.h"
#include "engine/core/io/memory_stream.h"
#include "engine/online/profile_system.h"
#include "host/win32/file_api.h"
#include "host/win32/user_name.h"

BRISOLT_REGISTER_CLASS(cPlayerProfile_Win32);

namespace {

constexpr uint32_t kSaveWrite = StreamWrite | StreamNoHeader | StreamBinaryObjects;
constexpr DWORD kUserNameSize = 256;
// The largest save file read; a larger one is taken for unreadable.
constexpr int64_t kMaxSaveBytes = int64_t(64) << 20;
// How many names "<file>.unreadable-<n>" are tried before keeping aside gives up.
constexpr int32_t kMaxKeptAside = 1000;

// A status group: its bits and the pending bit a change of them sets.
struct StatusGroup {
    uint32_t bits;
    uint32_t pending;
};
constexpr StatusGroup kStatusGroups[] = {
    {0x40, cPlayerProfile::kPendingOnlineChanged},
    {0x02, cPlayerProfile::kPendingStatus2Changed},
    {0x04, cPlayerProfile::kPendingStatus4Changed},
    {0x30, cPlayerProfile::kPendingStatus30Changed},
};

bool WrappedForm()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr && profiles->Settings().storageMode == 1;
}

const cString& LocalFile()
{
    static const cString none;
    const cProfileSystem_Win32* profiles = cProfileSystem_Win32::Instance();
    return profiles != nullptr ? profiles->LocalFileName() : none;
}

cString WithSuffix(const cString& path, const char* suffix)
{
    cString name = path;
    name.AppendCStr(suffix);
    return name;
}

// The whole file; false when it cannot be opened or read, `missing` when it does not exist.
bool ReadWholeFile(const cString& path, cByteArray& bytes, bool& missing)
{
    HANDLE file = CreateFileA(path.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    missing = file == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    DWORD read = 0;
    const bool whole = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxSaveBytes &&
                       bytes.Resize(static_cast<std::size_t>(size.QuadPart)) &&
                       (size.QuadPart == 0 || ReadFile(file, bytes.GetData(), DWORD(size.QuadPart), &read, nullptr)) &&
                       read == size.QuadPart;
    CloseHandle(file);
    return whole;
}

}  // namespace

void cPlayerProfile_Win32::RefreshStatus(bool signIn)
{
    const uint32_t status = kSignedIn;
    const uint32_t changed = status ^ stateFlags;
    if (signIn) {
        Reset(status);
        WCHAR buffer[kUserNameSize];
        DWORD size = kUserNameSize;
        if (GetUserNameW(buffer, &size))
            name = cStringW(buffer);
        pendingEvents |= kPendingFriends | kPendingAchievements;
        Load();
        pendingEvents |= kPendingLoaded;
    }
    for (const StatusGroup& group : kStatusGroups) {
        if (!(changed & group.bits))
            continue;
        stateFlags = (stateFlags & ~group.bits) | (status & group.bits);
        pendingEvents |= group.pending;
    }
}

void cPlayerProfile_Win32::Load()
{
    m_keptAside.Clear();
    const cString& path = LocalFile();
    if (path.IsEmpty()) {
        m_lastLoad = eLoadOutcome::Missing;
        return;
    }
    cByteArray bytes;
    bool missing = false;
    if (!ReadWholeFile(path, bytes, missing)) {
        m_lastLoad = missing ? eLoadOutcome::Missing : eLoadOutcome::Failed;
        if (!missing)
            pendingEvents |= kPendingLoadFailed;
        return;
    }
    cFixMemoryStream stream(bytes.GetData(), bytes.GetLength());
    if (stream.Open(StreamRead) && ReadSaveData(stream, WrappedForm())) {
        m_lastLoad = eLoadOutcome::Loaded;
        return;
    }
    KeepAside(path);
    pendingEvents |= kPendingLoadFailed;
}

void cPlayerProfile_Win32::KeepAside(const cString& path)
{
    m_lastLoad = eLoadOutcome::Failed;
    for (int32_t n = 1; n <= kMaxKeptAside; ++n) {
        cString suffix;
        suffix.Format(".unreadable-%d", n);
        const cString aside = WithSuffix(path, suffix.CStr());
        if (MoveFileExA(path.CStr(), aside.CStr(), MOVEFILE_WRITE_THROUGH)) {
            m_keptAside = aside;
            m_lastLoad = eLoadOutcome::KeptAside;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

bool cPlayerProfile_Win32::Save(uint8_t)
{
    Notify(cProfileSystem::kEventSaveBegins);
    const cString& path = LocalFile();
    cMemoryStream stream;
    bool saved = !path.IsEmpty() && stream.Open(kSaveWrite) && WriteSaveData(stream, WrappedForm());
    stream.Close();
    saved = saved && WriteLocalFile(path, stream.GetBytes());
    Notify(cProfileSystem::kEventSaveWritten);
    pendingEvents |= kPendingSaved | (saved ? 0u : kPendingSaveFailed);
    return true;
}

bool cPlayerProfile_Win32::WriteLocalFile(const cString& path, const cByteArray& bytes) const
{
    const cString temporary = WithSuffix(path, ".tmp");
    HANDLE file = CreateFileA(temporary.CStr(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const auto length = static_cast<DWORD>(bytes.GetLength());
    const bool whole = (length == 0 || WriteFile(file, bytes.GetData(), length, &written, nullptr)) &&
                       written == length && FlushFileBuffers(file);
    CloseHandle(file);
    if (whole && MoveFileExA(temporary.CStr(), path.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.CStr());
    return false;
}

void cPlayerProfile_Win32::Update(float elapsed)
{
    cPlayerProfile::Update(elapsed);
    RefreshStatus(false);
}
