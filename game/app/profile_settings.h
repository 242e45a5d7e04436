#pragma once
// The current profile's audio and display settings applied to the sound system and the render
// back end: master volume, the music volume on the channel groups named "music", the effects
// volume on every channel group whose name contains "sfx", and the gamma of the gamma step.
// Main thread only.

#include <cstdint>

void SetMusicVolume(float volume);
void SetSfxVolume(float volume);
// The gamma of the step from the text table's platform gamma list; `current` when the step is
// outside the list or there is none.
float GammaOfStep(int32_t step, float current);
// The current profile's cUserSettings applied: volumes and, for a gamma step inside the list,
// the display gamma. Nothing without a current profile or its settings.
void ApplyProfileAudioSettings();
