#pragma once
// MusicManagerScript: the Lua table "MusicManager" through which the menus ask for music:
//     requestPlayCurrentPreviewMusic ()   the preview of the current race's track (music cue 2)
//     requestPlayFrontendMusic ()         the menus' music (music cue 0)
// Both go through the game's music-cue scheduling (cPRGame::RequestMusicCue, with cross-fade):
// within 2 s of the last change a request waits as the pending cue. Nothing without the game.
// The run report names the first preview that cross-fades in over the menus' music.
// Main thread only.

#include "game/ui/script_object.h"

class MusicManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "MusicManager";
    static constexpr int32_t kFrontendCue = 0;
    static constexpr int32_t kPreviewCue = 2;

    bool Bind(lua_State* L);
};
