#pragma once
// The current profile's audio and display settings applied to the sound system and the render
// back end: master volume, the music volume on the channel groups named "music", the effects
// volume on every channel group whose name contains "sfx", and the gamma of the gamma step.
// Main thread only.

#include <cstdint>

class cPlayerProfile;

void SetMusicVolume(float volume);
void SetSfxVolume(float volume);
// The gamma of the step from the text table's platform gamma list; `current` when the step is
// outside the list or there is none.
float GammaOfStep(int32_t step, float current);
// The current profile's cUserSettings applied: volumes and, for a gamma step inside the list,
// the display gamma; and its screen brightness, screen ratio and controller configuration given
// to the GameSettingsSystem. Nothing without a current profile or its settings.
void ApplyProfileAudioSettings();
// The settings of a profile whose save data has just loaded, made safe to apply (volumes outside
// 0..1 and a brightness outside 0..10 clamped, a volume not a number the default; a gamma step
// outside the list, a resolution that is not a size, a screen ratio or controller configuration
// the menus do not offer the defaults; the rest of the profile is kept), then named in the run
// report: "settings loaded: music M, effects E, gamma G, resolution W X H, brightness B, screen
// ratio R, controller layout C" (volumes as the menus' levels 0..10, -1 for a resolution not
// chosen).
void CheckLoadedSettings(cPlayerProfile& profile);
