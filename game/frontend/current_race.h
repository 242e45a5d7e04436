#pragma once
// The race being run: the playlist's race at its current index (the last one past the end).

struct PlaylistRace;
struct RaceSettings;

// Null without a playlist system or without races.
PlaylistRace* CurrentRace();
// The current race's settings; null when there is no current race.
const RaceSettings* CurrentRaceSettings();
