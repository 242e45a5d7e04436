#pragma once
// PlaylistClass: the Lua class "Playlist" through which the menus set up the races to run, on
// the PlaylistSystem game system. So far the least that starts a single race:
//     setGameType (name)              "SINGLE", "MULTIPLAYER" or "ONLINE" (game types 0 to 2);
//                                     any other name changes nothing
//     createSingleRace ()             with exactly one race only clears the campaign-event flag;
//                                     otherwise empties the playlist (the game type stays)
//                                     and appends one race:
//                                     5 laps, time limit 50,000,000 s, finish wait 30 s,
//                                     "Class1" (class 0), shortcuts and barrels on,
//                                     difficulty 0.5, on track index 0
//     setTimeLimit (race, seconds)    the race's time limit, from which its time left starts
//                                     (a race past the end addresses the last; nothing on an
//                                     empty playlist)
//     clearPlaylist ()                empties the playlist
//     getPlaylistSize () -> count
// and the race set-up methods of playlist_races_script.h.
// Without a PlaylistSystem the functions change nothing and read empty. Main thread only.

#include "game/ui/script_object.h"

#include <cstdint>


class PlaylistClass : public ScriptObject {
public:
    static constexpr const char* kName = "Playlist";
    static constexpr uint32_t kSingle = 0;
    static constexpr uint32_t kMultiplayer = 1;
    static constexpr uint32_t kOnline = 2;
    // The laps of a race the menus add; its other settings are a new race's defaults.
    static constexpr uint32_t kDefaultLaps = 5;

    bool Bind(lua_State* L);

    // The playlist's game type (0 SINGLE, 1 MULTIPLAYER, 2 ONLINE); 0 without a playlist.
    static uint32_t GameType();
};
