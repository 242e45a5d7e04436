#pragma once
// GameContentSystem: the game system of the fixed content tables that the menus list: the race
// modes (text keys), the tracks, the car classes and the cars with their names and statistics.
// Entries i of Cars, CarNames and CarStats belong to the same car. Filled once by
// BuildContentTables; only the three leaderboard indexes change afterwards.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <string>
#include <vector>

struct ContentCar {
    std::string name;
    int32_t classIndex = 0;
};

struct ContentCarStats {
    int32_t grip = 0;
    int32_t speed = 0;
};

class GameContentSystem : public SingleGameSystem<GameContentSystem> {
public:
    static constexpr const char* kName = "GameContentSystem";

    // Appends every table's rows.
    void BuildContentTables();

    std::vector<std::string> GameModes;
    std::vector<std::string> Tracks;
    std::vector<std::string> TrackNames;
    std::vector<std::string> Classes;
    std::vector<std::string> ClassNames;
    std::vector<ContentCar> Cars;
    std::vector<ContentCar> CarNames;
    std::vector<ContentCarStats> CarStats;
    int32_t Unused = 0;
    int32_t LeaderboardTrackIndex = 0;          // 0 .. 8
    int32_t LeaderboardTimeTrialModeIndex = 0;  // 0 .. 5
    int32_t LeaderboardClassIndex = 0;          // 0 .. 3
};
