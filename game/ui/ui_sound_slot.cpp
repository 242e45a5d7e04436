/*
 * Keeps one registered back sound in a file-scope pointer; playing while none is registered does
 * nothing.
 */
#include "game/ui/ui_sound_slot.h"

#include "engine/sound/gl_sound_single.h"

namespace {

cGLSoundSingle* s_backSound = nullptr;

}  // namespace

void SetUiBackSound(cGLSoundSingle* sound)
{
    s_backSound = sound;
}

void PlayUiBackSound()
{
    if (s_backSound != nullptr)
        s_backSound->Play();
}
