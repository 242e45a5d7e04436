#pragma once
// cUISounds: the sounds of the menus and of a few race events, one single sound each, played
// by index: 0 Accept, 1 Decline, 2 Cursor, 3 Beep, 4 BeepGo, 5 Elimination, 6 EliminationStart,
// 7 PlayerRepaired, 8 BeepGoTimeTrial, 9 Back, 11 SfxTest, 12 MusicTest. Index 10 is an empty
// slot; other indexes play nothing. The game application holds it as a member object.

#include "engine/core/object/object.h"
#include "engine/sound/gl_sound_single.h"

#include <cstdint>

class cUISounds : public cObject {
    BRISOLT_CLASS(cUISounds, cObject);

public:
    static constexpr int32_t kSoundCount = 13;
    enum : int32_t {
        kAccept = 0,
        kDecline = 1,
        kCursor = 2,
        kBeep = 3,
        kBeepGo = 4,
        kElimination = 5,
        kEliminationStart = 6,
        kPlayerRepaired = 7,
        kBeepGoTimeTrial = 8,
        kBack = 9,
        kSfxTest = 11,
        kMusicTest = 12,
    };

    static void DeclareProperties(cClassRecord& record);

    cUISounds();

    // Plays the sound of the index; Cursor stays silent while the SFX or the music test sound
    // plays.
    void Play(int32_t index);

    // The sound of a play index 0 .. 12.
    cGLSoundSingle& Sound(int32_t index);

    // Member objects, in play-index order.
    cGLSoundSingle Accept;
    cGLSoundSingle Decline;
    cGLSoundSingle Cursor;
    cGLSoundSingle Beep;
    cGLSoundSingle BeepGo;
    cGLSoundSingle Elimination;
    cGLSoundSingle EliminationStart;
    cGLSoundSingle PlayerRepaired;
    cGLSoundSingle BeepGoTimeTrial;
    cGLSoundSingle Back;
    cGLSoundSingle Spare;       // index 10: no property, never played
    cGLSoundSingle SfxTest;
    cGLSoundSingle MusicTest;
};
