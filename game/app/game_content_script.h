#pragma once
// GameContentScript: the Lua table "GameContent" through which the menus read the content tables
// (GameContentSystem) and browse the time-trial leaderboards:
//     getTracksTotal, getClassesTotal, getCarsTotal, getGameModesTotal () -> int
//     getTrack, getTrackName, getClass, getClassName, getGameMode (i) -> string
//     getCar, getCarName (i) -> string, "-" when i is not below the number of car names
//     getCarClassIndex (i) -> int       getCarStatSpeed, getCarStatGrip (i) -> unsigned
//     getCarSkinsTotal (i) -> int       the skins the loaded car packs give car i
//     nextLeaderboardTrackIndex, prevLeaderboardTrackIndex ()   step the layout, then the track
//     nextLeaderboardCarClassIndex, prevLeaderboardCarClassIndex ()
//     getLeaderboardTrackIndex, getLeaderboardTTRaceModeIndex, getLeaderboardCarClassIndex () -> unsigned
// An index past the end of a table (negative too) addresses its last entry; an empty table answers
// "" or 0, as does every function without the content system. Main thread only.

#include "game/ui/script_object.h"

class GameContentScript : public ScriptObject {
public:
    static constexpr const char* kName = "GameContent";

    bool Bind(lua_State* L);
};
