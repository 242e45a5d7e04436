#pragma once
// cLeaderboard_Win32: the leaderboard service over Steam's leaderboards (the one the stub
// content makes). Boards are found by name; a write uploads each entry of each group in turn
// (keeping the best score, the other columns in the entry's details); a read finds the board and
// downloads a range of global ranks, the ranks around the user, or the user's friends, then
// turns the downloaded entries into rows. Without Steam or a current profile nothing starts (10).
//
// Downloaded data comes from outside: at most the requested count of rows is kept and at most
// 64 detail words are read; unreadable details give no columns.

#include "engine/online/leaderboard.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_leaderboards.h"

#include <cstdint>
#include <vector>

class cLeaderboard_Win32 : public cLeaderboard {
    BRISOLT_CLASS(cLeaderboard_Win32, cLeaderboard);

public:
    enum : uint8_t { kSteamIdle = 0, kSteamFindingForWrite = 1, kSteamUploading = 2 };
    enum : int32_t { kReadIdle = 0, kReadCancelled = 1, kReadFinding = 2, kReadDownloading = 3 };

    // The first and last rank a read asks Steam for (global ranks, or relative to the user's).
    struct RankRange {
        int32_t first;
        int32_t last;
    };
    // {0, 0} for friends; {1, 0} for a kind without a range.
    static RankRange DownloadRange(int32_t kind, int32_t start, int32_t count);

    int32_t ShowEntryUser(int32_t index) override;
    int32_t ShowRowUser(int32_t index) override;
    int32_t CancelRead() override;

    uint8_t SteamBusy() const { return m_steamBusy; }
    int32_t ReadState() const { return m_readState; }
    const std::vector<uint64_t>& CollectedUserIds() const { return m_userIds; }

protected:
    int32_t PlatformStartWrite() override;
    int32_t PlatformStartRead() override;
    int32_t PlatformReadCheck() override;
    int32_t CollectUserIds() override;

private:
    // A Steam call result forwarded to one of the service's handlers.
    template <class Record, void (cLeaderboard_Win32::*Handler)(const Record&, bool)>
    class cResult final : public cSteamCallResult {
    public:
        explicit cResult(cLeaderboard_Win32& owner) : m_owner(owner) {}
        ~cResult() override { Cancel(); }
        void Set(SteamAPICall_t call)
        {
            Cancel();
            m_call = call;
            SteamAPI_RegisterCallResult(this, call);
        }
        void Cancel()
        {
            if (m_call != k_uAPICallInvalid)
                SteamAPI_UnregisterCallResult(this, m_call);
            m_call = k_uAPICallInvalid;
        }
        void Run(void* payload, bool ioFailure) override
        {
            m_call = k_uAPICallInvalid;
            (m_owner.*Handler)(*static_cast<const Record*>(payload), ioFailure);
        }

    private:
        cLeaderboard_Win32& m_owner;
        SteamAPICall_t m_call = k_uAPICallInvalid;
    };

    int32_t WriteNext();
    void EndWriteChain(int32_t code);
    bool AdvanceCursor();
    int32_t Download();
    void FillRows(const cSteamLeaderboardScoresDownloaded& downloaded);
    LeaderboardRow MakeRow(const cSteamLeaderboardEntry& entry, const std::vector<LeaderboardColumnValue>& decoded) const;

    void OnFoundForWrite(const cSteamLeaderboardFindResult& found, bool ioFailure);
    void OnUploaded(const cSteamLeaderboardScoreUploaded& uploaded, bool ioFailure);
    void OnFoundForRead(const cSteamLeaderboardFindResult& found, bool ioFailure);
    void OnDownloaded(const cSteamLeaderboardScoresDownloaded& downloaded, bool ioFailure);

    uint8_t m_steamBusy = kSteamIdle;
    int32_t m_groupIndex = 0;
    int32_t m_entryIndex = 0;
    int32_t m_score = 0;
    std::vector<uint8_t> m_details;
    int32_t m_readState = kReadIdle;
    SteamLeaderboard_t m_board = 0;
    std::vector<uint64_t> m_userIds;

    cResult<cSteamLeaderboardFindResult, &cLeaderboard_Win32::OnFoundForWrite> m_foundForWrite{*this};
    cResult<cSteamLeaderboardScoreUploaded, &cLeaderboard_Win32::OnUploaded> m_uploaded{*this};
    cResult<cSteamLeaderboardFindResult, &cLeaderboard_Win32::OnFoundForRead> m_foundForRead{*this};
    cResult<cSteamLeaderboardScoresDownloaded, &cLeaderboard_Win32::OnDownloaded> m_downloaded{*this};
};
