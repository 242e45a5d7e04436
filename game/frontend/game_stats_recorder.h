#pragma once
// GameStatsRecorder: the game system that keeps, for the race being run, one statistics record
// per player of this machine: working copies of the player's driver statistics and time tables
// taken from the save data of the player's profile, with the player's identity, car and class.
// The race rules count into the records at race events; FinishRace writes every record back into
// its profile's save data, queues each player's driver-score and time-trial writes with the
// GameStatsManager, saves them with the statistics until they are uploaded, and hands them to the
// leaderboard submission.
//
// Records are rebuilt at every race start (BuildRecords) and keep the last race's values until
// the next one. A new recorder holds one blank record. Records stay at their address until the
// records are rebuilt or cleared. Main thread only.

#include "game/app/game_system_base.h"
#include "game/frontend/game_statistics.h"
#include "game/frontend/time_trial_statistics.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Player;
struct LeaderboardUserEntry;
using LeaderboardWriteRequest = std::vector<LeaderboardUserEntry>;

struct PlayerStatsRecord {
    GameStatistics statistics;
    std::vector<uint32_t> classRewards;         // per class: the time-trial challenge reward reached
    std::vector<uint32_t> classMedals;          // per class: this race's championship medal, 0 to 3
    std::vector<std::vector<uint32_t>> classTrackStars;     // per class and track: this race's star
    TimeTrialStatistics timeTrial;
    uint32_t playerId = 0;          // the session player's id: its car's entity id
    uint32_t lastBarrelId = 0;      // 0 when none
    std::shared_ptr<Player> player;
    int32_t userIndex = -1;         // of the player's profile; -1 without a player slot
    int32_t carIndex = -1;          // in the content's car list; -1 when unknown
    int32_t classIndex = -1;        // the class of that car; -1 when unknown

    // Default statistics and no times, as a new save data holds.
    PlayerStatsRecord();

    // totalPoints_, the circuit's, the mode's and (when known) the car's points and races.
    void AddRacePoints(uint32_t points);
    // The circuit's points and races; at the last race of a multiplayer playlist of several races
    // that is not a campaign event, totalRacesOnline_ too.
    void AddCircuitPoints(uint32_t points);
    // A barrel counts once however often it is touched in a row; an exploding barrel counts in
    // totalBarrelsHit_ and posts the "Zarnith Kaboom" achievement; for the current profile's
    // record every touch of a new barrel counts in the campaign's barrel count.
    void CountBarrelHit(uint32_t barrelId, uint32_t collisionGroupId);
    // The lap's milliseconds into the time tables of the current layout and class when below the
    // stored ones (the personal best keeping its top bit, with the car that set it).
    void RecordTime(float seconds);
    // The personal best of the current layout and class in seconds; 0 when none.
    float GetBestTime() const;
    // A lap of `seconds` beats the personal best of the current layout and class, or there is
    // none: compared in the whole milliseconds that RecordTime stores, so a tie is no record.
    bool IsNewBestTime(float seconds) const;
    // The personal best of (track, variant) in this record's class: milliseconds, kNoTime when
    // none or the class is unknown.
    uint32_t BestTimeEntry(int32_t track, int32_t variant) const;
    // Into the save data of the profile (the default save data without one), then the
    // leaderboard writes queued.
    void Commit();
};

class GameStatsRecorder : public SingleGameSystem<GameStatsRecorder> {
public:
    static constexpr const char* kName = "GameStatsRecorder";
    // Where the queued leaderboard writes go at the end of a race, and how an achievement
    // message is posted: installed by the game application.
    using Submission = std::function<void(const LeaderboardWriteRequest&)>;
    using AchievementPoster = std::function<void(uint32_t kindId, uint32_t playerId)>;

    GameStatsRecorder();

    // The instance, made by its creator on first use.
    static GameStatsRecorder& Get();

    // The records of the local peer's players that are not computer-driven, from their profiles'
    // save data; none without a session.
    void BuildRecords();
    // Appends a blank record for the player id.
    PlayerStatsRecord& AddPlayer(uint32_t playerId);
    // The record of the player id; null when none.
    PlayerStatsRecord* FindPlayerRecord(uint32_t playerId);
    // The record of the current profile's user; the first record when none is; null when there
    // are no records.
    PlayerStatsRecord* GetCurrentPlayerRecord();
    void Clear() { m_records.clear(); }
    int32_t RecordCount() const { return int32_t(m_records.size()); }

    // Commits every record, hands the player statistics over to the save data, saves the profiles
    // with the pending leaderboard writes kept in the current one's save, and submits those writes
    // (emptying the list): a crash once the race is reported committed loses none of it.
    void FinishRace();

    static void SetSubmission(Submission submission) { s_submission = std::move(submission); }
    static void SetAchievementPoster(AchievementPoster poster) { s_poster = std::move(poster); }
    static void PostAchievement(uint32_t kindId, uint32_t playerId);

private:
    void Setup(PlayerStatsRecord& record, const std::shared_ptr<Player>& player);

    static inline Submission s_submission;
    static inline AchievementPoster s_poster;

    std::vector<std::unique_ptr<PlayerStatsRecord>> m_records;
};
