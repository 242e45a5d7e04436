#pragma once
// The cars the race HUD's panels follow: the progress system's running cars, the local player's
// among them and the count the total digits show. Main thread only.

#include <cstdint>
#include <span>

struct CarBody;
struct ProgressEntry;
struct RaceData;

// The running cars, leader first; empty without a progress system.
std::span<const ProgressEntry> RunningCars();
// The running car of the local player ("Player_1"); null when it has none.
const ProgressEntry* FindLocalEntry();
// The position of the last running car, the one the next elimination takes out; 0 without one.
uint32_t LastRunningPosition();
// The cars still running plus the finished ones, less one: the last position's index.
int32_t CountRaceCars(const RaceData& race);
// floor(the car's health x 0.1): the damage gauge's level.
int32_t CarDamage(const CarBody& car);
