/*
 * Declares the driver statistics as saved properties, sizes their per-track, per-car and per-mode
 * count tables, and copies one whole set of statistics into another. The constructor gives each
 * table 11, 24 or 4 zero entries. DeclareProperties leaves out `rank` and `raceScoreGain`, while
 * CopyFrom copies them as well.
 */
#include "game/frontend/game_statistics.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(GameStatistics);

void FillTable(cArray<uint32_t>& table, int32_t count, uint32_t value)
{
    // Clearing first drops any old entries, so the result has exactly `count` entries; count 11
    // with value 0 gives eleven zeros. A count of 0 or less leaves the array empty.
    table.Clear();
    table.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
        table.PushBack(value);
}

GameStatistics::GameStatistics()
{
    // The tables are sized by track, car and mode so that an index below kTracks, kCars or kModes
    // has a slot before anything is recorded.
    FillTable(pointsPerCircuit_, kTracks, 0);
    FillTable(racesPerCircuit_, kTracks, 0);
    FillTable(pointsPerCar_, kCars, 0);
    FillTable(racesPerCar_, kCars, 0);
    FillTable(pointsPerMode_, kModes, 0);
    FillTable(racesPerMode_, kModes, 0);
}

void GameStatistics::CopyFrom(const GameStatistics& other)
{
    driverScore_ = other.driverScore_;
    // `rank` and `raceScoreGain` are copied although they are not saved, so a copy also carries
    // the current driver rank and this race's gain.
    rank = other.rank;
    totalRaces_ = other.totalRaces_;
    totalRacesOnline_ = other.totalRacesOnline_;
    totalPodiumPlacement_ = other.totalPodiumPlacement_;
    totalKilometres_ = other.totalKilometres_;
    totalRaceTime_ = other.totalRaceTime_;
    totalPoints_ = other.totalPoints_;
    totalMedalPoints_ = other.totalMedalPoints_;
    totalWins_ = other.totalWins_;
    totalTimeTrialRaces_ = other.totalTimeTrialRaces_;
    totalPitstops_ = other.totalPitstops_;
    totalBarrelsHit_ = other.totalBarrelsHit_;
    // The arrays are assigned whole, so the copy takes the other's sizes and not this object's.
    pointsPerCircuit_ = other.pointsPerCircuit_;
    racesPerCircuit_ = other.racesPerCircuit_;
    pointsPerCar_ = other.pointsPerCar_;
    racesPerCar_ = other.racesPerCar_;
    pointsPerMode_ = other.pointsPerMode_;
    racesPerMode_ = other.racesPerMode_;
    raceScoreGain = other.raceScoreGain;
}

void GameStatistics::DeclareProperties(cClassRecord& record)
{
    using C = GameStatistics;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32>("driverScore_", &C::driverScore_);
    declare.Add<cPropertyU32>("totalRaces_", &C::totalRaces_);
    declare.Add<cPropertyU32>("totalRacesOnline_", &C::totalRacesOnline_);
    declare.Add<cPropertyU32>("totalPodiumPlacement_", &C::totalPodiumPlacement_);
    declare.Add<cPropertyFloat>("totalKilometres_", &C::totalKilometres_);
    // The property types follow the fields' types: the race time uses a 64-bit property and the
    // distance uses a float.
    declare.Add<cPropertyU64>("totalRaceTime_", &C::totalRaceTime_);
    declare.Add<cPropertyU32>("totalPoints_", &C::totalPoints_);
    declare.Add<cPropertyU32>("totalMedalPoints_", &C::totalMedalPoints_);
    declare.Add<cPropertyU32>("totalWins_", &C::totalWins_);
    declare.Add<cPropertyU32>("totalTimeTrialRaces_", &C::totalTimeTrialRaces_);
    declare.Add<cPropertyU32>("totalPitstops_", &C::totalPitstops_);
    declare.Add<cPropertyU32>("totalBarrelsHit_", &C::totalBarrelsHit_);
    declare.Add<cPropertyU32Array>("pointsPerCircuit_", &C::pointsPerCircuit_);
    declare.Add<cPropertyU32Array>("racesPerCircuit_", &C::racesPerCircuit_);
    declare.Add<cPropertyU32Array>("pointsPerCar_", &C::pointsPerCar_);
    declare.Add<cPropertyU32Array>("racesPerCar_", &C::racesPerCar_);
    declare.Add<cPropertyU32Array>("pointsPerMode_", &C::pointsPerMode_);
    declare.Add<cPropertyU32Array>("racesPerMode_", &C::racesPerMode_);
}
