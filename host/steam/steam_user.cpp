/*
 * Backs the user, friends, utils, remote storage and user stats interfaces with one process-wide
 * state behind gUserLock. The state is built from environment variables on first use and rebuilt
 * by ResetUser. Remote files and stored achievements live under the root in a folder named after
 * the user's ID; remote files sit in its "remote" folder. Names must be plain file names, and
 * writes replace a file through a temporary file and a rename. Test hooks set the persona,
 * friends, app ID and quota, and count down failures that make writes, reads, stores or stats
 * requests fail or come up short.
 */
#include "host/steam/steam_user.h"

#include "host/steam/steam_api.h"
#include "host/steam/steam_networking.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

struct cUserState {
    std::string root;
    std::string persona = "Player";
    bool loggedOn = true;
    std::vector<uint64_t> friends;
    bool overlay = true;
    uint32_t appId = 1;
    // Numbers of upcoming calls to fail or shorten. Each affected call takes one through Take
    // until the count reaches zero.
    int failWrites = 0;
    int shortReads = 0;
    int failStores = 0;
    int failRequests = 0;
    // A negative value means no limit was set, and the quota falls back to the disk's capacity and
    // free space.
    int64_t remoteLimit = -1;
    uint64_t remoteBytesRead = 0;
    std::vector<std::string> overlayCalls;
    std::set<std::string> achieved;
    bool achievementsRead = false;

    cUserState()
    {
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // The root comes from ZARNITH_HOST_STEAM_ROOT if set, which overrides a non-empty
        // XDG_DATA_HOME, which overrides HOME; otherwise it is a relative folder. For example,
        // with HOME=/h and no XDG_DATA_HOME, the root is /h/.local/share/zarnith_steam.
        root = data != nullptr && data[0] != '\0' ? std::string(data) + "/zarnith_steam"
               : home != nullptr                 ? std::string(home) + "/.local/share/zarnith_steam"
                                                 : "zarnith_steam";
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_ROOT"))
            root = value;
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_PERSONA"))
            persona = value;
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_LOGGED_ON"))
            loggedOn = std::strcmp(value, "0") != 0;
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_OVERLAY"))
            overlay = std::strcmp(value, "0") != 0;
        // strtoul gives 0 for a value with no leading digits.
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_APP_ID"))
            appId = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
        if (const char* value = std::getenv("ZARNITH_HOST_STEAM_FRIENDS")) {
            std::stringstream list(value);
            // Empty items are skipped, so "5,,6" gives friends 5 and 6. A non-numeric item becomes
            // 0.
            for (std::string id; std::getline(list, id, ',');) {
                if (!id.empty())
                    friends.push_back(std::strtoull(id.c_str(), nullptr, 10));
            }
        }
    }
};

std::mutex gUserLock;

cUserState& User()
{
    // A function-local static, so the environment is read at first use.
    static cUserState state;
    return state;
}

// The objects the accessors at the end of the file hand out while the API runs.
cSteamUser gUser;
cSteamFriends gFriends;
cSteamRemoteStorage gRemote;
cSteamUserStats gStats;

// Takes one from a failure count; true when the call is to fail.
bool Take(int& count)
{
    // A count of 2 fails the next two calls, then every call passes. A count of zero or below
    // never fails a call.
    if (count <= 0)
        return false;
    --count;
    return true;
}

std::filesystem::path UserFolder()
{
    // The folder follows steam_host::UserSteamId at each call, so changing the ID switches to
    // another user's files.
    return std::filesystem::path(User().root) / std::to_string(steam_host::UserSteamId());
}

// A plain file name: no folder part, so no name reaches outside the user's folder.
bool IsPlainName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strpbrk(name, "/\\") == nullptr && std::strcmp(name, "..") != 0 &&
           std::strcmp(name, ".") != 0;
}

std::filesystem::path RemoteFile(const char* name)
{
    return UserFolder() / "remote" / name;
}

// The bytes of the remote files, leaving out `except` (a file about to be replaced).
uint64_t RemoteBytesUsed(const std::filesystem::path& except)
{
    std::error_code error;
    uint64_t used = 0;
    // A missing folder sets `error`, gives no entries, and counts as 0 bytes used.
    for (const auto& entry : std::filesystem::directory_iterator(UserFolder() / "remote", error)) {
        if (entry.path() != except && entry.is_regular_file(error))
            used += entry.file_size(error);
    }
    return used;
}

// The remote storage's size and free bytes: the limit set, else the disk's.
void RemoteQuota(const std::filesystem::path& except, uint64_t& total, uint64_t& available)
{
    const int64_t limit = User().remoteLimit;
    // For example, with a limit of 100 and 60 bytes in other files, 40 are free. The file being
    // replaced is left out, so a 30-byte file can be rewritten with 40 bytes.
    if (limit >= 0) {
        const uint64_t used = RemoteBytesUsed(except);
        total = uint64_t(limit);
        available = used < total ? total - used : 0;
        return;
    }
    std::error_code error;
    std::filesystem::path folder = UserFolder();
    // space() needs a path that exists, so the walk climbs to the nearest existing ancestor, such
    // as when the root has not been created yet.
    while (!folder.empty() && !std::filesystem::exists(folder, error) && folder != folder.parent_path())
        folder = folder.parent_path();
    const std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, error);
    // If the disk cannot be asked, the quota is reported as unlimited rather than zero.
    total = error ? UINT64_MAX : space.capacity;
    available = error ? UINT64_MAX : space.available;
}

// All of the bytes to the descriptor; false with errno set on a failure.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        // An interrupted write is retried. A write of zero bytes is treated as a failure so the
        // loop cannot spin.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// The folder's entries to the disk, so that a rename in it outlives a power cut.
void SyncFolder(const std::filesystem::path& folder)
{
    // A folder that cannot be opened is left unsynced, and the write still counts as done.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Written to "<path>.tmp", synced to the disk unless `durability` says otherwise, renamed over
// the file, then the folder synced: a crash or a power cut at any moment leaves the old file or
// the new one, whole. Unsynced, a reader still sees one or the other, whole.
bool WriteReplacing(const std::filesystem::path& path, const void* data, std::size_t size,
                    steam_host::Durability durability = steam_host::Durability::Synced)
{
    const bool sync = durability == steam_host::Durability::Synced;
    std::error_code error;
    // An error making the folders is not reported here; it shows up when the temporary file cannot
    // be opened.
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // close is checked as well, because the system may report a write error only at close.
    const bool whole = WriteAll(fd, data, size) && (!sync || ::fsync(fd) == 0);
    const bool closed = ::close(fd) == 0;
    if (!whole || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (sync)
        SyncFolder(path.parent_path());
    return true;
}

void ReadAchievements()
{
    cUserState& user = User();
    // The file is loaded once. SetStorageRoot clears the flag so the next use loads from the new
    // root.
    if (user.achievementsRead)
        return;
    user.achievementsRead = true;
    // The file holds one name per line. A missing file leaves the set empty.
    std::ifstream file(UserFolder() / "achievements");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty())
            user.achieved.insert(line);
    }
}

bool IsAchievementName(const char* name)
{
    // Accepts "ACHIEVEMENT_" followed by one or more digits. "ACHIEVEMENT_7" passes;
    // "ACHIEVEMENT_" and "ACHIEVEMENT_7a" do not.
    if (name == nullptr || std::strncmp(name, "ACHIEVEMENT_", 12) != 0 || name[12] == '\0')
        return false;
    for (const char* c = name + 12; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

bool Running()
{
    return steam_host::IsRunning();
}

}  // namespace

bool cSteamUser::BLoggedOn()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    return User().loggedOn;
}

uint64_t cSteamUser::GetSteamID()
{
    return steam_host::UserSteamId();
}

const char* cSteamFriends::GetPersonaName()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // Points into the shared state and stays valid until the persona is set again or the user is
    // reset.
    return User().persona.c_str();
}

int cSteamFriends::GetFriendCount(int flags)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // Friends are listed only when the immediate flag is among the flags. Without it the count is
    // zero.
    return (flags & kSteamFriendFlagImmediate) ? static_cast<int>(User().friends.size()) : 0;
}

uint64_t cSteamFriends::GetFriendByIndex(int index, int flags)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    const std::vector<uint64_t>& friends = User().friends;
    // Returns 0 for any index outside 0 to count-1, or when the immediate flag is missing.
    if (!(flags & kSteamFriendFlagImmediate) || index < 0 || index >= static_cast<int>(friends.size()))
        return 0;
    return friends[std::size_t(index)];
}

void cSteamFriends::ActivateGameOverlay(const char* dialog)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // A null dialog is recorded as an empty string.
    User().overlayCalls.push_back(dialog != nullptr ? dialog : "");
}

void cSteamFriends::ActivateGameOverlayToUser(const char* dialog, uint64_t steamId)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().overlayCalls.push_back(std::string(dialog != nullptr ? dialog : "") + " " + std::to_string(steamId));
}

void cSteamFriends::ActivateGameOverlayInviteDialog(uint64_t lobbyId)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().overlayCalls.push_back("LobbyInvite " + std::to_string(lobbyId));
}

bool cSteamUtils::IsOverlayEnabled()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    return User().overlay;
}

uint32_t cSteamUtils::GetAppID()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    return User().appId;
}

bool cSteamRemoteStorage::FileExists(const char* name)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    std::error_code error;
    return IsPlainName(name) && std::filesystem::is_regular_file(RemoteFile(name), error);
}

int32_t cSteamRemoteStorage::GetFileSize(const char* name)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    std::error_code error;
    // A name that is not plain reports size 0, as does a file that cannot be measured. Larger
    // sizes are clamped to INT32_MAX.
    const auto size = IsPlainName(name) ? std::filesystem::file_size(RemoteFile(name), error) : 0;
    return error ? 0 : static_cast<int32_t>(std::min<std::uintmax_t>(size, INT32_MAX));
}

int32_t cSteamRemoteStorage::FileRead(const char* name, void* buffer, int32_t size)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (!IsPlainName(name) || buffer == nullptr || size <= 0)
        return 0;
    std::ifstream file(RemoteFile(name), std::ios::binary);
    file.read(static_cast<char*>(buffer), size);
    const auto whole = static_cast<int32_t>(file.gcount());
    // For example, with a 10-byte file and shortReads at 1, the call returns 9 and adds 9 to the
    // bytes read, though the buffer received all 10.
    const int32_t read = Take(User().shortReads) && whole > 0 ? whole - 1 : whole;
    User().remoteBytesRead += uint64_t(read);
    return read;
}

bool cSteamRemoteStorage::FileWrite(const char* name, const void* data, int32_t size)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // A zero-length write with null data is allowed and makes an empty file. Take comes last, so a
    // call rejected for bad arguments uses up no injected failure.
    if (!IsPlainName(name) || size < 0 || (size > 0 && data == nullptr) || Take(User().failWrites))
        return false;
    const std::filesystem::path path = RemoteFile(name);
    uint64_t total = 0;
    uint64_t available = 0;
    RemoteQuota(path, total, available);
    // A write larger than the free space fails before the file is touched.
    return uint64_t(size) <= available && WriteReplacing(path, data, std::size_t(size));
}

bool cSteamRemoteStorage::GetQuota(uint64_t* totalBytes, uint64_t* availableBytes)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (totalBytes == nullptr || availableBytes == nullptr)
        return false;
    // An empty `except` path means every remote file counts as used.
    RemoteQuota({}, *totalBytes, *availableBytes);
    return true;
}

bool cSteamRemoteStorage::FileRename(const char* from, const char* to)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (!IsPlainName(from) || !IsPlainName(to))
        return false;
    const std::filesystem::path target = RemoteFile(to);
    // RENAME_NOREPLACE makes the call fail when the target already exists. A missing source fails
    // too.
    if (::renameat2(AT_FDCWD, RemoteFile(from).c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
        return false;
    SyncFolder(target.parent_path());
    return true;
}

bool cSteamUserStats::RequestCurrentStats()
{
    uint32_t appId = 0;
    {
        // The lock is released before the callback is posted, so posting happens outside
        // gUserLock.
        std::lock_guard<std::mutex> guard(gUserLock);
        if (Take(User().failRequests))
            return false;
        appId = User().appId;
    }
    const cSteamUserStatsReceived received{appId, 1};
    steam_host::PostCallback(kSteamUserStatsReceivedCallback, &received, sizeof received);
    return true;
}

bool cSteamUserStats::GetAchievement(const char* name, bool* achieved)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (!IsAchievementName(name) || achieved == nullptr)
        return false;
    // The stored achievements are loaded before answering, so ones saved by an earlier run count.
    ReadAchievements();
    *achieved = User().achieved.count(name) != 0;
    return true;
}

bool cSteamUserStats::SetAchievement(const char* name)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (!IsAchievementName(name))
        return false;
    ReadAchievements();
    // Held only in memory until StoreStats writes the set out.
    User().achieved.insert(name);
    return true;
}

bool cSteamUserStats::StoreStats()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    if (Take(User().failStores))
        return false;
    ReadAchievements();
    std::string text;
    // The std::set yields the names sorted and without duplicates, one per line.
    for (const std::string& name : User().achieved)
        text += name + "\n";
    // The default durability applies, so the file and its folder are synced before StoreStats
    // reports success.
    return WriteReplacing(UserFolder() / "achievements", text.data(), text.size());
}

cSteamUser* SteamUser()
{
    // Null whenever the API is not running. The other accessors behave the same way.
    return Running() ? &gUser : nullptr;
}

cSteamFriends* SteamFriends()
{
    return Running() ? &gFriends : nullptr;
}

cSteamRemoteStorage* SteamRemoteStorage()
{
    return Running() ? &gRemote : nullptr;
}

cSteamUserStats* SteamUserStats()
{
    return Running() ? &gStats : nullptr;
}

namespace steam_host {

void ResetUser()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // A fresh state reads the environment again and clears the failure counts, the overlay log,
    // the bytes-read total and the loaded achievements.
    User() = cUserState();
}

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size, Durability durability)
{
    return WriteReplacing(path, data, size, durability);
}

std::string StorageRoot()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    return User().root;
}

void SetStorageRoot(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().root = folder;
    // Achievements under the old root are forgotten, so the next use loads them from the new root.
    User().achieved.clear();
    User().achievementsRead = false;
}

void SetPersonaName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().persona = name;
}

void SetLoggedOn(bool loggedOn)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().loggedOn = loggedOn;
}

void SetFriends(const std::vector<uint64_t>& friends)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().friends = friends;
}

void SetOverlayEnabled(bool enabled)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().overlay = enabled;
}

void SetAppId(uint32_t appId)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().appId = appId;
}

void FailFileWrites(int n)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().failWrites = n;
}

void ShortenFileReads(int n)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().shortReads = n;
}

void FailStoreStats(int n)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().failStores = n;
}

void FailRequestCurrentStats(int n)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().failRequests = n;
}

void LimitRemoteStorage(int64_t bytes)
{
    std::lock_guard<std::mutex> guard(gUserLock);
    User().remoteLimit = bytes;
}

uint64_t RemoteBytesRead()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    return User().remoteBytesRead;
}

std::vector<std::string> TakeOverlayCalls()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // Hands back the log and leaves it empty.
    return std::exchange(User().overlayCalls, {});
}

std::vector<std::string> StoredAchievements()
{
    std::lock_guard<std::mutex> guard(gUserLock);
    // Reads the file, not the in-memory set, so only what StoreStats has written shows up.
    std::ifstream file(UserFolder() / "achievements");
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

}
