#pragma once
// ZNTUserSaveData: the game's profile component, the one object in which the game keeps what it
// saves for a player apart from settings: challenge rewards, hosted games, time-trial stars,
// driver statistics, time-trial records, unlock states, campaign results and the last free-play
// set-up, and the leaderboard writes of finished races that are not uploaded yet. Every value is a
// property stored by name and type, so a save written with fewer or more keys still loads, keys
// it lacks keeping the defaults.
//
// Every change to the current profile's save data ends with RequestProfileSaves or the current
// profile's deferred save, so that several changes within a second are written once.

#include "engine/online/leaderboard.h"
#include "engine/online/player_profile_component.h"
#include "game/frontend/free_play_setup.h"
#include "game/frontend/game_statistics.h"
#include "game/frontend/player_campaign_results.h"
#include "game/frontend/player_unlock_state.h"
#include "game/frontend/time_trial_statistics.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class ZNTUserSaveData : public cPlayerProfileComponent {
    BRISOLT_CLASS(ZNTUserSaveData, cPlayerProfileComponent);

public:
    static constexpr int32_t kTimeTrialStars = 44;     // 11 * class + track

    static void DeclareProperties(cClassRecord& record);

    ZNTUserSaveData();
    // Before a save's values are read: notes whether it stores the unsent leaderboard writes as
    // another kind, which the load skips.
    void OnLoad(bool begin, cObjectLoader* loader) override;

    uint32_t nDuraChampionshipChallengeReward = 0;
    uint32_t evoGtChampionshipChallengeReward = 0;
    uint32_t proTechChampionshipChallengeReward = 0;
    uint32_t apexChampionshipChallengeReward = 0;
    uint32_t nDuraTimeTrialChallengeReward = 0;
    uint32_t evoGtTimeTrialChallengeReward = 0;
    uint32_t proTechTimeTrialChallengeReward = 0;
    uint32_t apexTimeTrialChallengeReward = 0;
    uint32_t hostedGames = 0;
    cArray<uint32_t> timeTrialStar;
    GameStatistics gameStatistics;                  // member object
    TimeTrialStatistics timeTrialStatistics;        // member object
    cPlayerUnlockState PlayerUnlockState;           // member object
    cPlayerCampaignResults PlayerCampaignResults;   // member object
    cFreePlaySetup FreePlaySetup;                   // member object
    // The leaderboard writes of finished races not uploaded yet, in the order of the races
    // (leaderboard_write_words.h), kept with the statistics they come from so that a crash
    // before their upload loses none of them: the next start writes them.
    cArray<uint32_t> unsentLeaderboardWrites;
    // How many of those words, from the front, belong to writes that failed and that the player
    // was told of, so that a retry of them failing again is not told again.
    uint32_t unsentLeaderboardWritesTold = 0;
    // Not a property: the save read stored unsentLeaderboardWrites as another kind, so its
    // words were dropped; UnsentLeaderboardWrites answers nullopt once for it.
    bool unsentLeaderboardWritesSkipped = false;
    // Not a property: the name of the profile the statistics were loaded for.
    cStringW ownerName;
};

// The save data of the profile whose user index is `profileId`; when there is none or it has no
// save data, one shared default object, made on first use and never stored. Never null.
ZNTUserSaveData& GetProfileSaveData(int32_t profileId);
// The save data of the current profile (the shared default without one).
ZNTUserSaveData& GetCurrentProfileSaveData();
// The save data of the current profile; null when there is no current profile or it has none.
ZNTUserSaveData* FindCurrentProfileSaveData();
// Arms the current profile's deferred save (1 s) unless one is pending; nothing without one.
void RequestCurrentProfileSave();
// Arms the deferred save (1 s) of every profile whose save data is loaded and that is active,
// unless one is pending.
void RequestProfileSaves();
// Saves those profiles at once: a race's committed statistics are on the disk before the race
// end goes on, so no crash after it loses the race.
void SaveProfilesNow();

// The leaderboard writes that the current profile's save keeps until they are uploaded: a race's
// are added before its statistics are saved, and dropped (with a save asked for) once they have
// been written; a failed write stays for the next start. Dropping takes the writes' groups out
// wherever they follow one another in the save, so a write that failed earlier stays in front.
// The save keeps at most kMaxUnsentLeaderboardWords words: adding drops the oldest groups past
// that, with a report line. Nothing without a current profile.
void KeepUnsentLeaderboardWrites(const LeaderboardWriteRequest& writes);
void DropUnsentLeaderboardWrites(const LeaderboardWriteRequest& writes);
// A one-player race writes one group of 52 words (its driver-score entry's 12 values) and a time
// trial 10 more; a four-player race four such groups. 16384 words (64 KiB) keep over 300
// one-player races or 78 of four players, a thousandth of the largest save a profile reads.
inline constexpr std::size_t kMaxUnsentLeaderboardWords = 16384;
// The writes failed and the player is told: the save notes its words up to theirs as told. True
// when the player is to be told, that is when some of them were not told before or the save does
// not keep them; false for a retry of writes whose failure was told already.
bool NoteFailedLeaderboardWritesTold(const LeaderboardWriteRequest& writes);
// Every write the current profile's save keeps, oldest first; nullopt when its words do not read,
// or the save held them as another kind (they are dropped then).
std::optional<LeaderboardWriteRequest> UnsentLeaderboardWrites();
