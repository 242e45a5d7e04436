#pragma once
// The Lua class "GameSettings" of the options menu:
//     setMusicVolume / setSfxVolume (level)   levels 0 to 10 (clamped), stored as level / 10 in
//                      the current profile's user settings (when there is one, its save armed)
//                      and applied to the channel groups at once; the effects test sound plays,
//                      the music test sound only during a race
//     getMusicVolume / getSfxVolume () -> int  the stored level, 0 without a profile
//     setScreenBrightness / getScreenBrightness, setScreenRatio / getScreenRatio,
//     setControllerConfig / getControllerConfig   the GameSettingsSystem's (the values when it
//                      was made without one), also kept in the current profile's settings (its
//                      save armed); a value the menus do not offer (GameSettingsSystem's ranges)
//                      changes nothing
//     setGamma (index) / getGamma () -> int   the profile's gamma step and the display gamma of
//                      the platform's gamma list; an index outside the list changes nothing;
//                      -1 without a profile
//     setCameraFollow (bool) / getCameraFollow () -> bool   the race cameras follow the car
//     changeResolution (index), getResolutionTextNum () -> int, getResolutionText (index) ->
//     string, getCurrentResolutionIndex () -> int   the display modes of the game application;
//                      an index outside the list changes nothing and reads ""
// Main thread only.

#include "game/ui/script_object.h"

class GameSettingsClass : public ScriptObject {
public:
    static constexpr const char* kName = "GameSettings";
    static constexpr int32_t kMaxVolumeLevel = 10;

    bool Bind(lua_State* L);

private:
    bool BindAudioMethods();
    bool BindDisplayMethods();
};
