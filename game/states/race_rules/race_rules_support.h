#pragma once
// What the rules of every race mode look up and post: the progress system and its running
// entries, whether a car is driven by a human or a player of this machine, and the HUD status
// lines. Main thread only.

#include <cstdint>
#include <string>

class Player;
class ProgressSystem;
struct CarBody;
struct ProgressEntry;

// The race's progress system; null outside a race.
ProgressSystem* Progress();
// The entry of the running car with the player key (the car's entity id); null when none.
ProgressEntry* FindRunningEntry(ProgressSystem& progress, int32_t playerKey);
// The entry of the running car of the session player; null when none.
ProgressEntry* FindRunningEntryOf(ProgressSystem& progress, const Player& player);
// The entry of the running car whose session player has the id (as a RaceOver record names it);
// null when none.
ProgressEntry* FindRunningEntryOfSessionPlayer(ProgressSystem& progress, uint16_t sessionPlayerId);

// The local setting for unattended races: the race AI drives this machine's human players' cars.
bool RaceAiDrivesLocalPlayers();
// A human drives the car: no race-AI component drives it, or only the one that the local setting
// lets race for a local human player.
bool IsHumanDriven(const CarBody& car);
// The car's session player is local to this machine.
bool IsLocalPlayerCar(const CarBody& car);

// At the race's end: tells the game application that the race ends, reports it and quietens
// every car's sounds.
void AnnounceRaceEnd();

// At the race's end: the running cars of this machine's players, in a RaceOver to the session's
// host (nothing without a session, a host or such a car).
void RouteRaceOverOfLocalCars();

// Posts a status line for the race HUD, which translates it as it shows it.
void PostHudStatus(const std::u16string& text);
void PostHudStatus(const std::string& text);

// The text key followed by the lap time as the literal " : mm:ss.hh" (minutes, seconds, the
// truncated hundredths), for a status line; a time outside 0 to 86400 s reads 0.
std::string TextWithLapTime(const char* key, float seconds);
