#pragma once
// cGLSoundSingle: one named sound held as a member of a sound set (the game's UI sounds hold one
// per sound). So far its least form: until the mixer exists Play records the start and the
// sound counts as playing from then on. Main thread only.

#include "engine/core/object/object.h"

#include <cstdint>

class cGLSoundSingle : public cObject {
    BRISOLT_CLASS(cGLSoundSingle, cObject);

public:
    // Starts the sound; `volume` (null when absent) is the caller's volume.
    void Play(const float* volume = nullptr);
    bool IsPlaying() const { return m_playing; }
    // How many times Play started the sound.
    int32_t PlayCount() const { return m_playCount; }

private:
    bool m_playing = false;
    int32_t m_playCount = 0;
};
