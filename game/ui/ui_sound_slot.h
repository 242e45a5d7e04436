#pragma once
// The game's "Back" UI sound, which leaving a page for the previous one plays. The game object
// keeps its UI sounds and registers this one here for its life; until then nothing plays.

class cGLSoundSingle;

// The sound to play; null unregisters it.
void SetUiBackSound(cGLSoundSingle* sound);
void PlayUiBackSound();
