#pragma once
// cPlayerProfile_Win32: the profile of the user at the computer. With Steam (the application
// object's SteamInitialized) it is the Steam user: persona name, online status, friends, Steam
// achievements "ACHIEVEMENT_<n>" and the save data in the remote storage file "<application>.cfg";
// without Steam it is the Windows account (its name) with the local file of the profile system,
// which it reads and writes through the file system (the user data folder is its writable root).
//
// A save never loses the file there: the bytes go to "<file>.tmp", which is synced to the disk
// and renamed over the file, and the folder is synced; on any failure the old file stays whole
// and the save reports failure (event 14 false), with storageErrorKind telling a full storage
// from another write error. An unreadable save (short, another magic, a failing record, or
// larger than kMaxSaveBytes, which is not read at all) is renamed to "<file>.unreadable-<n>"
// (the first n not taken) and the load reports failure (event 13 false), so defaults never
// overwrite it. A missing file is no failure.

#include "engine/online/player_profile.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_user.h"

#include <cstdint>
#include <vector>

class cByteArray;

class cPlayerProfile_Win32 : public cPlayerProfile {
    BRISOLT_CLASS(cPlayerProfile_Win32, cPlayerProfile);

public:
    // What the last load found.
    enum class eLoadOutcome { None, Loaded, Missing, KeptAside, Failed };
    // The largest save file read, local or remote.
    static constexpr int64_t kMaxSaveBytes = int64_t(64) << 20;

    // Registers the statistics callback (1101) and reads the game id when Steam is up.
    cPlayerProfile_Win32();
    ~cPlayerProfile_Win32() override;

    // Steam's achievements page in the overlay when the overlay is enabled.
    bool ShowAchievements() override;
    // A user's page in the overlay when it is enabled.
    bool ShowUserInOverlay(uint64_t steamId);
    // Event 17, the save data into the remote storage or the local file, event 18, then the pending save-finished
    // bit (and save-failed on failure). True in every case.
    bool Save(uint8_t flag) override;
    // The deferred save, the status poll and, with Steam, the statistics request (retried until
    // accepted), the friends list, and once statistics arrived the achievement query and the
    // store of unlocked achievements (retried while it fails).
    void Update(float elapsed) override;
    // With Steam: "ACHIEVEMENT_<index>" is set and a store is pending.
    void UnlockAchievement(uint32_t index) override;

    // Status 0x01 (signed in), 0x57 when logged on to Steam. Signing in resets the profile,
    // takes the user's name and id, marks friends and achievements read (online: asks for them),
    // loads the save data and marks the load finished. Each status group that changed sets its
    // pending bit.
    void RefreshStatus(bool signIn);
    // The save data into the profile (see above).
    void Load();
    // Steam's UserStatsReceived for this game with result OK marks the statistics received.
    void OnUserStatsReceived(const cSteamUserStatsReceived& data);

    const std::vector<uint64_t>& Friends() const { return m_friends; }
    // The Steam user's id; 0 without Steam.
    uint64_t SteamId() const { return m_steamUserId; }
    // Asks for the user's statistics to be stored (with Steam, once they have arrived).
    void MarkStatsForStoring() { m_storePending = true; }

    eLoadOutcome LastLoad() const { return m_lastLoad; }
    // The file the profile is saved to: the remote storage's with Steam, else the local one.
    const cString& SaveFileName() const;
    // The name the unreadable save was kept under; empty when none.
    const cString& KeptAsideName() const { return m_keptAside; }

private:
    class cStatsCallback final : public cSteamCallback {
    public:
        explicit cStatsCallback(cPlayerProfile_Win32& owner) : m_owner(owner) {}
        void Run(void* payload) override;

    private:
        cPlayerProfile_Win32& m_owner;
    };

    void LoadLocal();
    void LoadRemote();
    // The save data in `bytes` into the profile; on failure the load is marked failed.
    bool ReadBytes(const cByteArray& bytes);
    void MarkLoadFailed();
    // The bytes to the file; false on a failure, with storageErrorKind set.
    bool WriteLocalFile(const cString& path, const cByteArray& bytes);
    bool WriteRemoteFile(const cString& name, const cByteArray& bytes);
    void KeepAside(const cString& path);
    void KeepRemoteAside(const cString& name);
    void RefreshFriends();
    void QueryAchievements();

    eLoadOutcome m_lastLoad = eLoadOutcome::None;
    cString m_keptAside;
    uint64_t m_gameId = 0;
    uint64_t m_steamUserId = 0;
    bool m_statsRequested = false;
    bool m_statsReceived = false;
    bool m_storePending = false;
    bool m_friendsRefreshPending = false;
    bool m_achievementQueryPending = false;
    std::vector<uint64_t> m_friends;
    cStatsCallback m_statsCallback{*this};
};
