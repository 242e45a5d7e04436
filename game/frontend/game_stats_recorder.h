#pragma once
// GameStatsRecorder: the game system of the players' race statistics: the barrel hits (a
// player's hit of a barrel counts once, until the player hits another barrel), the pit stops, and
// the counters that a race's results add to (scores, races, points, podiums, time and distance,
// per circuit, mode and car). Best times are kept as one time per record, not yet per track
// layout and class, and no time gains score yet. The time-trial medals of a race sit in the
// record's grid of stars per event (car class) and track and its reward level per event.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <map>
#include <vector>

inline constexpr uint8_t kPlayerTypeAi = 2;

struct PlayerStatsRecord {
    uint32_t carId = 0;
    int32_t barrelHits = 0;
    uint32_t lastBarrelId = 0;
    uint32_t lastBarrelGroup = 0;
    uint32_t pitStops = 0;

    uint8_t playerType = 0;         // kPlayerTypeAi for a computer driver
    int32_t carIndex = -1;          // the car among the game content's cars; -1 none
    int32_t raceScore = 0;          // the score gained in the current race
    int32_t driverScore = 0;        // "driverScore_"
    int32_t totalRaces = 0;         // "totalRaces_"
    int32_t totalRacesOnline = 0;   // "totalRacesOnline_"
    int32_t totalPodiums = 0;       // "totalPodiumPlacement_"
    float totalKilometres = 0.0f;   // "totalKilometres_"
    int64_t totalRaceTimeMs = 0;    // "totalRaceTime_"
    int32_t totalPoints = 0;        // "totalPoints_"
    int32_t totalMedalPoints = 0;   // "totalMedalPoints_"
    int32_t totalWins = 0;          // "totalWins_"
    std::map<int32_t, int32_t> pointsPerCircuit, racesPerCircuit;   // by track index
    std::map<int32_t, int32_t> pointsPerCar, racesPerCar;           // by car index
    std::map<int32_t, int32_t> pointsPerMode, racesPerMode;         // by race mode
    uint8_t racePending = 0;        // the per-race marker
    float bestTime = 0.0f;          // seconds; 0 none
    std::vector<uint32_t> classRewards;                 // per event: the medal level 0 to 3
    std::vector<std::vector<uint32_t>> classTrackStars; // per event, per track: the medal 0 to 3

    // The best time of the current track layout and class in seconds; 0 when none.
    float GetBestTime() const { return bestTime; }
    // Records a finished time in seconds: it becomes the best time when it beats it. A time
    // outside a day (a lap never completed) is no time.
    void RecordTime(float seconds)
    {
        if (seconds > 0.0f && seconds < 86400.0f && (bestTime <= 0.0f || seconds < bestTime))
            bestTime = seconds;
    }
    // The driver score that the time gains against the stored best; 0 outside the scoring window.
    int32_t TimeTrialScoreGain(float /*seconds*/) const { return 0; }
};

class GameStatsRecorder : public SingleGameSystem<GameStatsRecorder> {
public:
    static constexpr const char* kName = "GameStatsRecorder";

    // The instance, made by its creator on first use.
    static GameStatsRecorder& Get();

    PlayerStatsRecord& AddPlayer(uint32_t carId);
    // The player's record of that car, null when none.
    PlayerStatsRecord* FindPlayerRecord(uint32_t carId);
    // The record of the current profile's player: until profiles have ids, the first record
    // (lowest car key); null when there is none.
    PlayerStatsRecord* GetCurrentPlayerRecord() { return m_players.empty() ? nullptr : &m_players.begin()->second; }
    void RecordBarrelHit(uint32_t barrelId, uint32_t barrelGroup, PlayerStatsRecord& player);
    void Clear() { m_players.clear(); }

    // Opens the race's records; FinishRace closes them. Closing a race not open does nothing.
    void BeginRace() { m_raceOpen = true; }
    void FinishRace() { m_raceOpen = false; }
    bool RaceOpen() const { return m_raceOpen; }

private:
    std::map<uint32_t, PlayerStatsRecord> m_players;
    bool m_raceOpen = false;
};
