#pragma once
// Steam's user, friends, remote storage and user statistics, stand-in: one local user whose
// state lives in files under one folder, per user id (<root>/<id>/remote/<file> for the remote
// storage, <root>/<id>/achievements with one achieved name a line). Every file is written to a
// temporary file, synced, then renamed over the old one (steam_host::WriteFileReplacing).
//
// Environment, read when first needed (tests change them with the steam_host setters):
//   ZARNITH_HOST_STEAM_ROOT=folder       the folder (default: "zarnith_steam" in the user's data
//                                        folder, $XDG_DATA_HOME or $HOME/.local/share)
//   ZARNITH_HOST_STEAM_PERSONA=name      the persona name (default "Player")
//   ZARNITH_HOST_STEAM_LOGGED_ON=0       the user is logged off (default: logged on)
//   ZARNITH_HOST_STEAM_FRIENDS=id,...    the user's immediate friends (default none)
//   ZARNITH_HOST_STEAM_OVERLAY=0         the overlay is disabled (default: enabled)
//   ZARNITH_HOST_STEAM_APP_ID=n          the application id (default 1)
// The user id is steam_host::UserSteamId() (steam_networking.h).

#include "host/steam/steam_leaderboards.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSteamUserStatsReceivedCallback = 1101;
struct cSteamUserStatsReceived {
    uint64_t gameId;
    int32_t result;     // 1: OK
};

inline constexpr int kSteamFriendFlagImmediate = 4;

class cSteamUser {
public:
    bool BLoggedOn();
    uint64_t GetSteamID();
};

class cSteamFriends {
public:
    // UTF-8.
    const char* GetPersonaName();
    int GetFriendCount(int flags);
    // 0 for an index outside the list.
    uint64_t GetFriendByIndex(int index, int flags);
    // Recorded (steam_host::OverlayCalls).
    void ActivateGameOverlay(const char* dialog);
    void ActivateGameOverlayToUser(const char* dialog, uint64_t steamId);
    // Recorded as "LobbyInvite <lobby id>".
    void ActivateGameOverlayInviteDialog(uint64_t lobbyId);
    // The persona of any user: this user's own, another's as last written beside the
    // leaderboards (steam_leaderboards.h); "" when unknown.
    const char* GetFriendPersonaName(uint64_t steamId);
};

class cSteamRemoteStorage {
public:
    bool FileExists(const char* name);
    int32_t GetFileSize(const char* name);
    // The bytes read, at most `size`.
    int32_t FileRead(const char* name, void* buffer, int32_t size);
    // False, with nothing written, when the storage has no room for the bytes.
    bool FileWrite(const char* name, const void* data, int32_t size);
    // The storage's size and the bytes still free in it.
    bool GetQuota(uint64_t* totalBytes, uint64_t* availableBytes);
    // The stand-in's own call: the file under another name, unread; false when `to` exists.
    bool FileRename(const char* from, const char* to);
};

class cSteamUserStats {
public:
    // Queues UserStatsReceived (1101) for the next SteamAPI_RunCallbacks.
    bool RequestCurrentStats();
    // False for a name that is not "ACHIEVEMENT_<n>".
    bool GetAchievement(const char* name, bool* achieved);
    bool SetAchievement(const char* name);
    // Writes the achieved names.
    bool StoreStats();

    // Leaderboards (steam_leaderboards.h); a handle of 0 when the call cannot start.
    SteamAPICall_t FindLeaderboard(const char* name);
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int method, int32_t score, const int32_t* details,
                                          int detailCount);
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int request, int start, int end);
    // The board's entry count; 0 for an unknown handle.
    int GetLeaderboardEntryCount(SteamLeaderboard_t board);
    // Entry `index` of a download with up to `maxDetails` detail words; false for an unknown
    // download or index.
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, cSteamLeaderboardEntry* entry,
                                       int32_t* details, int maxDetails);
};

// Null while Steam is not running.
cSteamUser* SteamUser();
cSteamFriends* SteamFriends();
cSteamRemoteStorage* SteamRemoteStorage();
cSteamUserStats* SteamUserStats();

namespace steam_host {

// The settings back to the environment's, the failures and the records cleared.
void ResetUser();
// The folder of every user's files.
std::string StorageRoot();
// Synced: a file that must survive a crash. Unsynced: a file that lives only while the processes
// using it run, written under a lock that a sync on a busy disk would hold for seconds.
enum class Durability { Synced, Unsynced };
// Writes the bytes to "<path>.tmp", syncs it to the disk (when Synced), renames it over the file
// (making its folder) and syncs the folder (when Synced); false, with the old file whole, on any
// failure. Every file of the stand-in is written through it.
bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size,
                        Durability durability = Durability::Synced);
void SetStorageRoot(const std::string& folder);
void SetPersonaName(const std::string& name);
void SetLoggedOn(bool loggedOn);
void SetFriends(const std::vector<uint64_t>& friends);
void SetOverlayEnabled(bool enabled);
void SetAppId(uint32_t appId);
// The next n calls fail: FileWrite (nothing written), FileRead (one byte short),
// StoreStats and RequestCurrentStats (false).
void FailFileWrites(int n);
void ShortenFileReads(int n);
void FailStoreStats(int n);
void FailRequestCurrentStats(int n);
// The remote storage holds at most `bytes` (a full disk); negative: the free space of the disk.
void LimitRemoteStorage(int64_t bytes);
// The bytes FileRead has returned since the last ResetUser.
uint64_t RemoteBytesRead();
// The overlay calls made, "dialog" or "dialog <id>", oldest first; the record is emptied.
std::vector<std::string> TakeOverlayCalls();
// The achievements stored by StoreStats.
std::vector<std::string> StoredAchievements();

}
