/*
 * Runs a profile on Steam when the Win32 stub reports Steam initialised and a Steam user exists,
 * and on local files otherwise. Signing in through RefreshStatus resets the profile, takes the
 * player name, loads the save file and sets pending events. Update then runs the base deferred
 * save and re-reads the status. On Steam it also requests stats and refreshes friends; once stats
 * have arrived it reads achievements and retries storing unlocked ones. A save file that is too
 * large or fails to parse is renamed aside. Saves are serialised into memory, then written to
 * Steam remote storage or through a temporary local file.
 */
#include "engine/online/player_profile_win32.h"

#include "engine/core/app/win32_stub.h"
#include "engine/core/io/byte_array.h"
#include "engine/core/io/file.h"
#include "engine/core/io/file_descriptor.h"
#include "engine/core/io/file_system.h"
#include "engine/core/io/memory_stream.h"
#include "engine/online/profile_system.h"
#include "host/win32/file_api.h"
#include "host/win32/handle.h"
#include "host/win32/user_name.h"

BRISOLT_REGISTER_CLASS(cPlayerProfile_Win32);

namespace {

constexpr uint32_t kSaveWrite = StreamWrite | StreamNoHeader | StreamBinaryObjects;
// Status used when the Steam user is logged on. It includes the kOnline bit, which RefreshStatus
// tests after Reset.
constexpr uint32_t kOnlineStatus = 0x57;
constexpr int32_t kStatsResultOk = 1;
constexpr DWORD kUserNameSize = 256;
// The largest save file read, local or remote; a larger one is unreadable and kept aside unread.
constexpr int64_t kMaxSaveBytes = cPlayerProfile_Win32::kMaxSaveBytes;
// How many names "<file>.unreadable-<n>" are tried before keeping aside gives up.
constexpr int32_t kMaxKeptAside = 1000;

// A status group: its bits and the pending bit a change of them sets.
struct StatusGroup {
    uint32_t bits;
    uint32_t pending;
};
// Going from kSignedIn (0x01) to 0x57 changes bits 0x56, which touch all four groups, so all four
// pending bits are set. Bit 0x01 is in no group and changes only through Reset.
constexpr StatusGroup kStatusGroups[] = {
    {0x40, cPlayerProfile::kPendingOnlineChanged},
    {0x02, cPlayerProfile::kPendingStatus2Changed},
    {0x04, cPlayerProfile::kPendingStatus4Changed},
    {0x30, cPlayerProfile::kPendingStatus30Changed},
};

// Every Steam call below is guarded by this check: the stub must be a cWin32Stub with Steam
// initialised, and a Steam user must be present.
bool SteamAvailable()
{
    const cStub* stub = cStub::Instance();
    return stub != nullptr && stub->IsA(cWin32Stub::Class()) && static_cast<const cWin32Stub*>(stub)->SteamInitialized != 0 &&
           SteamUser() != nullptr;
}

cString AchievementName(uint32_t index)
{
    cString name;
    name.Format("ACHIEVEMENT_%u", index);
    return name;
}

const cString& RemoteFile()
{
    static const cString none;
    const cProfileSystem_Win32* profiles = cProfileSystem_Win32::Instance();
    return profiles != nullptr ? profiles->RemoteFileName() : none;
}

int32_t AchievementCount()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr ? profiles->Settings().achievementCount : 0;
}

bool WrappedForm()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    // Storage mode 1 selects the deflated form for both saving and loading.
    return profiles != nullptr && profiles->Settings().storageMode == 1;
}

const cString& LocalFile()
{
    static const cString none;
    const cProfileSystem_Win32* profiles = cProfileSystem_Win32::Instance();
    // Without a profile system the name is empty, which LoadLocal reports as a missing file and
    // Save treats as a failure.
    return profiles != nullptr ? profiles->LocalFileName() : none;
}

cString WithSuffix(const cString& path, const char* suffix)
{
    cString name = path;
    name.AppendCStr(suffix);
    return name;
}

// "<file>.unreadable-<n>".
cString UnreadableName(const cString& file, int32_t n)
{
    cString suffix;
    suffix.Format(".unreadable-%d", n);
    // "save.dat" with 2 gives "save.dat.unreadable-2".
    return WithSuffix(file, suffix.CStr());
}

// What reading a whole save file found.
enum class eFileRead { Read, Missing, TooLarge, Failed };

// The whole file, read through the file system; a file over the size limit is not read at all.
eFileRead ReadWholeFile(const cString& path, cByteArray& bytes)
{
    cFileSystem* files = cFileSystem::GetCurrent();
    cFileDescriptor descriptor;
    if (files == nullptr || !files->GetFileInfo(path, descriptor))
        return eFileRead::Missing;
    // A directory at the path counts as a read failure, not a missing file, so it is never renamed
    // aside.
    if (descriptor.directory != 0)
        return eFileRead::Failed;
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory.
    if (descriptor.size > uint64_t(kMaxSaveBytes))
        return eFileRead::TooLarge;
    cFile file;
    const auto size = static_cast<std::size_t>(descriptor.size);
    // An empty file reads as zero bytes, which then fails as save data on its short magic.
    const bool read = file.Open(path, StreamRead | StreamNoHeader) && bytes.Resize(size) &&
                      (size == 0 || file.Read(size, bytes.GetData()) == size);
    return read ? eFileRead::Read : eFileRead::Failed;
}

// The remote storage has no room for `size` more bytes.
bool RemoteStorageFull(std::size_t size)
{
    uint64_t total = 0;
    uint64_t available = 0;
    // When the quota cannot be read this is false, so the error stays a write error.
    return SteamRemoteStorage()->GetQuota(&total, &available) && available < size;
}

}  // namespace

cPlayerProfile_Win32::cPlayerProfile_Win32()
{
    // Without Steam, m_gameId keeps its default. OnUserStatsReceived checks Steam as well, so it
    // ignores stats events in that case.
    if (SteamAvailable())
        m_gameId = SteamUtils()->GetAppID();
    SteamAPI_UnregisterCallback(&m_statsCallback);
    SteamAPI_RegisterCallback(&m_statsCallback, kSteamUserStatsReceivedCallback);
}

cPlayerProfile_Win32::~cPlayerProfile_Win32()
{
    SteamAPI_UnregisterCallback(&m_statsCallback);
}

void cPlayerProfile_Win32::cStatsCallback::Run(void* payload)
{
    m_owner.OnUserStatsReceived(*static_cast<const cSteamUserStatsReceived*>(payload));
}

void cPlayerProfile_Win32::OnUserStatsReceived(const cSteamUserStatsReceived& data)
{
    // Only a successful result for this game sets the flag. Update gates the achievement query and
    // stats storing on it.
    if (SteamAvailable() && data.gameId == m_gameId && data.result == kStatsResultOk)
        m_statsReceived = true;
}

bool cPlayerProfile_Win32::ShowAchievements()
{
    if (!SteamAvailable() || !SteamUtils()->IsOverlayEnabled())
        return false;
    SteamFriends()->ActivateGameOverlay("Achievements");
    return true;
}

bool cPlayerProfile_Win32::ShowUserInOverlay(uint64_t steamId)
{
    if (!SteamAvailable() || !SteamUtils()->IsOverlayEnabled())
        return false;
    SteamFriends()->ActivateGameOverlayToUser("steamid", steamId);
    return true;
}

void cPlayerProfile_Win32::RefreshStatus(bool signIn)
{
    const bool steam = SteamAvailable();
    const uint32_t status = steam && SteamUser()->BLoggedOn() ? kOnlineStatus : kSignedIn;
    // Computed against the flags as they were before Reset. After Reset has written `status`, the
    // loop below still sets the pending bit of each group that differs from the old flags.
    const uint32_t changed = status ^ stateFlags;
    if (signIn) {
        Reset(status);
        if (steam) {
            m_steamUserId = SteamUser()->GetSteamID();
            cString(SteamFriends()->GetPersonaName()).UTF8ToWide(name);
            // When online, friends and achievements are fetched later by Update, which sets their
            // pending bits. When offline, both events are posted now without data.
            if (stateFlags & kOnline) {
                m_friendsRefreshPending = true;
                m_achievementQueryPending = true;
            } else {
                pendingEvents |= kPendingFriends | kPendingAchievements;
            }
        } else {
            WCHAR buffer[kUserNameSize];
            DWORD size = kUserNameSize;
            // If GetUserNameW fails, the name stays empty from Reset.
            if (GetUserNameW(buffer, &size))
                name = cStringW(buffer);
            pendingEvents |= kPendingFriends | kPendingAchievements;
        }
        Load();
        // Set whatever Load found; a failed load has also set kPendingLoadFailed.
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
    // Cleared first so that m_keptAside names only a file set aside by this load.
    m_keptAside.Clear();
    if (SteamAvailable())
        LoadRemote();
    else
        LoadLocal();
}

void cPlayerProfile_Win32::LoadRemote()
{
    cSteamRemoteStorage* storage = SteamRemoteStorage();
    const cString& name = RemoteFile();
    const int32_t size = storage->FileExists(name.CStr()) ? storage->GetFileSize(name.CStr()) : 0;
    // An absent or empty remote file counts as missing and sets no pending event.
    if (size < 1) {
        m_lastLoad = eLoadOutcome::Missing;
        return;
    }
    if (size > kMaxSaveBytes) {
        MarkLoadFailed();
        KeepRemoteAside(name);
        return;
    }
    cByteArray bytes;
    // A failed read marks the load as failed but leaves the file where it is.
    if (!bytes.Resize(std::size_t(size)) || storage->FileRead(name.CStr(), bytes.GetData(), size) != size) {
        MarkLoadFailed();
        return;
    }
    // Only content that fails as save data is renamed aside, after ReadBytes has marked the
    // failure.
    if (!ReadBytes(bytes))
        KeepRemoteAside(name);
}

void cPlayerProfile_Win32::KeepRemoteAside(const cString& name)
{
    cSteamRemoteStorage* storage = SteamRemoteStorage();
    // Names are tried from 1 upwards. The first free name ends the search whether or not the
    // rename succeeds; if all 1000 names are taken, the file stays in place.
    for (int32_t n = 1; n <= kMaxKeptAside; ++n) {
        const cString aside = UnreadableName(name, n);
        if (storage->FileExists(aside.CStr()))
            continue;
        if (storage->FileRename(name.CStr(), aside.CStr())) {
            m_keptAside = aside;
            m_lastLoad = eLoadOutcome::KeptAside;
        }
        return;
    }
}

void cPlayerProfile_Win32::LoadLocal()
{
    const cString& path = LocalFile();
    if (path.IsEmpty()) {
        m_lastLoad = eLoadOutcome::Missing;
        return;
    }
    cByteArray bytes;
    switch (ReadWholeFile(path, bytes)) {
    case eFileRead::Missing: m_lastLoad = eLoadOutcome::Missing; return;
    // A read error or a directory fails the load without renaming anything.
    case eFileRead::Failed: MarkLoadFailed(); return;
    case eFileRead::TooLarge:
        MarkLoadFailed();
        KeepAside(path);
        return;
    case eFileRead::Read: break;
    }
    if (!ReadBytes(bytes))
        KeepAside(path);
}

void cPlayerProfile_Win32::MarkLoadFailed()
{
    m_lastLoad = eLoadOutcome::Failed;
    pendingEvents |= kPendingLoadFailed;
}

bool cPlayerProfile_Win32::ReadBytes(const cByteArray& bytes)
{
    cFixMemoryStream stream(bytes.GetData(), bytes.GetLength());
    // When this is false, ReadSaveData has already removed the components it appended.
    if (stream.Open(StreamRead) && ReadSaveData(stream, WrappedForm())) {
        m_lastLoad = eLoadOutcome::Loaded;
        return true;
    }
    MarkLoadFailed();
    return false;
}

void cPlayerProfile_Win32::KeepAside(const cString& path)
{
    cFileSystem* files = cFileSystem::GetCurrent();
    for (int32_t n = 1; files != nullptr && n <= kMaxKeptAside; ++n) {
        const cString aside = UnreadableName(path, n);
        cFileDescriptor taken;
        if (files->GetFileInfo(aside, taken))
            continue;
        if (files->Rename(path, aside, false)) {
            m_keptAside = aside;
            m_lastLoad = eLoadOutcome::KeptAside;
        }
        return;
    }
}

const cString& cPlayerProfile_Win32::SaveFileName() const
{
    return SteamAvailable() ? RemoteFile() : LocalFile();
}

// Always returns true. The outcome goes into kPendingSaved, into kPendingSaveFailed on failure,
// and into storageErrorKind. The begin and written events are sent on failure too, and the flag
// argument is ignored.
bool cPlayerProfile_Win32::Save(uint8_t)
{
    Notify(cProfileSystem::kEventSaveBegins);
    const bool steam = SteamAvailable();
    const cString& path = SaveFileName();
    cMemoryStream stream;
    bool saved = !path.IsEmpty() && stream.Open(kSaveWrite) && WriteSaveData(stream, WrappedForm());
    stream.Close();
    // Reset before each write so that only this save's write can report full storage. A failed
    // serialisation stays a write error.
    storageErrorKind = kStorageWriteError;
    saved = saved && (steam ? WriteRemoteFile(path, stream.GetBytes()) : WriteLocalFile(path, stream.GetBytes()));
    Notify(cProfileSystem::kEventSaveWritten);
    pendingEvents |= kPendingSaved | (saved ? 0u : kPendingSaveFailed);
    return true;
}

bool cPlayerProfile_Win32::WriteLocalFile(const cString& path, const cByteArray& bytes)
{
    cFileSystem* files = cFileSystem::GetCurrent();
    if (files == nullptr)
        return false;
    // "save.dat" is written as "save.dat.tmp" and renamed over the original only after a whole
    // write and flush. Any failure deletes the temporary file and leaves the old one in place.
    const cString temporary = WithSuffix(path, ".tmp");
    const std::size_t length = bytes.GetLength();
    cFile file;
    // Cleared first so that an earlier error code is not taken for a full disk.
    SetLastError(0);
    const bool whole = file.Open(temporary, StreamWrite | StreamNoHeader) && file.Write(length, bytes.GetData()) == length &&
                       file.Flush();
    if (!whole && GetLastError() == ERROR_DISK_FULL)
        storageErrorKind = kStorageFull;
    file.Close();
    if (whole && files->Rename(temporary, path, true))
        return true;
    files->Delete(temporary);
    return false;
}

bool cPlayerProfile_Win32::WriteRemoteFile(const cString& name, const cByteArray& bytes)
{
    const std::size_t length = bytes.GetLength();
    if (SteamRemoteStorage()->FileWrite(name.CStr(), bytes.GetData(), static_cast<int32_t>(length)))
        return true;
    if (RemoteStorageFull(length))
        storageErrorKind = kStorageFull;
    return false;
}

void cPlayerProfile_Win32::Update(float elapsed)
{
    // The base class runs any due deferred save before the status is refreshed.
    cPlayerProfile::Update(elapsed);
    RefreshStatus(false);
    if (!SteamAvailable())
        return;
    // Requested every frame until one request call succeeds; after that the flag stays set.
    m_statsRequested = m_statsRequested || SteamUserStats()->RequestCurrentStats();
    if (m_friendsRefreshPending)
        RefreshFriends();
    if (!m_statsReceived)
        return;
    if (m_achievementQueryPending)
        QueryAchievements();
    // Retried each frame until StoreStats succeeds.
    if (m_storePending)
        m_storePending = !SteamUserStats()->StoreStats();
}

void cPlayerProfile_Win32::RefreshFriends()
{
    cSteamFriends* friends = SteamFriends();
    const int count = friends->GetFriendCount(kSteamFriendFlagImmediate);
    // Rebuilt from scratch each time, listing only immediate friends.
    m_friends.clear();
    for (int i = 0; i < count; ++i)
        m_friends.push_back(friends->GetFriendByIndex(i, kSteamFriendFlagImmediate));
    pendingEvents |= kPendingFriends;
    m_friendsRefreshPending = false;
}

void cPlayerProfile_Win32::QueryAchievements()
{
    for (int32_t i = 0; i < AchievementCount(); ++i) {
        bool achieved = false;
        // Only earned achievements are marked, with no unlock or event per achievement, and bits
        // already set are never cleared here.
        if (SteamUserStats()->GetAchievement(AchievementName(uint32_t(i)).CStr(), &achieved) && achieved)
            MarkAchievement(uint32_t(i));
    }
    pendingEvents |= kPendingAchievements;
    m_achievementQueryPending = false;
}

void cPlayerProfile_Win32::UnlockAchievement(uint32_t index)
{
    // Without Steam this does nothing, so AwardAchievement marks the bit locally only.
    if (!SteamAvailable())
        return;
    SteamUserStats()->SetAchievement(AchievementName(index).CStr());
    // Storing is left to Update, which waits until the stats have arrived.
    m_storePending = true;
}
