#include "engine/sound/gl_sound_single.h"

BRISOLT_REGISTER_CLASS(cGLSoundSingle);

void cGLSoundSingle::Play(const float*)
{
    m_playing = true;
    ++m_playCount;
}
