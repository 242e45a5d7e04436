#pragma once
// cFreePlaySetup: the player's last free-play choices, kept in the profile's save data.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>
#include <string>
#include <vector>

class PlaylistSystem;

class cFreePlaySetup : public cObject {
    BRISOLT_CLASS(cFreePlaySetup, cObject);

public:
    static constexpr int32_t kCarClasses = 4;

    static void DeclareProperties(cClassRecord& record);

    cFreePlaySetup();

    // Takes the playlist's first race (class index, mode, track index, reverse, short, shortcuts,
    // laps) and AI level; false, nothing taken, when the playlist has no race.
    bool Store(const PlaylistSystem& playlist);
    // The reverse copy into the first race: the class index with its name from `classNames` and
    // the track index with its name from `trackNames` (an index past the end takes the last
    // name), mode, flags, laps, and the playlist's AI level. Nothing when the playlist has no race.
    void Restore(PlaylistSystem& playlist, const std::vector<std::string>& classNames,
                 const std::vector<std::string>& trackNames) const;

    int32_t RaceClass = 0;
    int32_t RaceMode = 0;
    int32_t TrackIndex = 0;
    bool Reverse = false;
    bool Short = false;
    bool Shortcuts = false;
    int32_t Laps = 3;
    int32_t AILevel = 2;
    cArray<int32_t> CarIndex;      // the car last chosen per car class
    int32_t SkinIndex = 0;
};
