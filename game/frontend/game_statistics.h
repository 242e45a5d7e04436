#pragma once
// GameStatistics: the driver statistics of a profile's save data. The rank word and the score
// gain of the current race are not properties, so they are never saved.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

class GameStatistics : public cObject {
    BRISOLT_CLASS(GameStatistics, cObject);

public:
    static constexpr int32_t kTracks = 11;
    static constexpr int32_t kCars = 24;
    static constexpr int32_t kModes = 4;

    static void DeclareProperties(cClassRecord& record);

    GameStatistics();
    // Every field of `other`, the unsaved ones too.
    void CopyFrom(const GameStatistics& other);

    uint32_t driverScore_ = 0;
    uint32_t rank = 0;
    uint32_t totalRaces_ = 0;
    uint32_t totalRacesOnline_ = 0;
    uint32_t totalPodiumPlacement_ = 0;
    float totalKilometres_ = 0.0f;
    uint64_t totalRaceTime_ = 0;       // milliseconds
    uint32_t totalPoints_ = 0;
    uint32_t totalMedalPoints_ = 0;
    uint32_t totalWins_ = 0;
    uint32_t totalTimeTrialRaces_ = 0;
    uint32_t totalPitstops_ = 0;
    uint32_t totalBarrelsHit_ = 0;
    cArray<uint32_t> pointsPerCircuit_;    // by track index
    cArray<uint32_t> racesPerCircuit_;
    cArray<uint32_t> pointsPerCar_;        // by car index
    cArray<uint32_t> racesPerCar_;
    cArray<uint32_t> pointsPerMode_;       // by race mode
    cArray<uint32_t> racesPerMode_;
    uint32_t raceScoreGain = 0;
};

// Sets the array to `count` copies of `value`.
void FillTable(cArray<uint32_t>& table, int32_t count, uint32_t value);
