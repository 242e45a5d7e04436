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

    static constexpr int32_t kLeaderboardTracks = 9;
    static constexpr int32_t kLeaderboardLayouts = 6;     // 0 full, 1 short, 2 shortcuts, + 3 reversed
    static constexpr int32_t kLeaderboardClasses = 4;

    // Appends every table's rows.
    void BuildContentTables();

    // Leaderboard browsing. The layout steps within its direction (0 to 2 or 3 to 5); stepping
    // past either end moves the track on (0 after 8, 8 before 0).
    void NextLeaderboardLayout();
    void PreviousLeaderboardLayout();
    // The class after the current one, 0 after 3; returns it.
    int32_t NextLeaderboardClass();
    // 3 before 0.
    void PreviousLeaderboardClass();
    // The board of the playlist's current race: its class and track, and its layout (1 short,
    // else 2 with shortcuts, else 0; plus 3 reversed). Nothing without a race.
    void SetLeaderboardFromCurrentRace();
    // The first car of the class; the table's first car when none is of that class; null when
    // there are no cars.
    const ContentCar* FindCarOfClass(int32_t classIndex) const;
    // The skins that the loaded car packs give car i (an index past the end: the last car): the
    // skin descriptors loaded for its chassis, "game/bases/car_<identifier in lower case>
    // _chassis.base". 0 for a car without a chassis of its own or when no car exists.
    int32_t CarSkinsTotal(int32_t car) const;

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
