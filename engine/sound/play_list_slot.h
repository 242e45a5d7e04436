#pragma once
// cPlayListSlot: one music slot of the music manager at run time: its tracks in playing order
// and two channels that take turns, so that a new track can fade in on one while the current
// one fades out on the other. The current channel plays CurrentIndex; NextIndex is the track on
// its way in. Each channel start sends the music-started message {cMusicManager, 0} with the
// track's text and the channel. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/sound/gl_sound_single.h"
#include "engine/sound/music_manager.h"

#include <cstdint>

class cPlayListSlot : public cObject {
    BRISOLT_CLASS(cPlayListSlot, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cPlayListSlot();

    // The current track's channel holds a sound that plays and is not paused.
    bool IsPlaying() const;
    // Stops the current track (and the one on its way in) over FadeTime, or at once, which also
    // forgets both. Whether a track was current.
    bool Stop(bool fade);
    // Starts a track (-1: the play mode's pick); 0 when there is none to start, else as PlayTrack.
    int32_t Start(int32_t trackIndex, bool fadeIn);
    // Goes on after the current track ended, as the play mode says; the manager's PlayState when
    // nothing new starts.
    int32_t PlayNext();
    // 1 playing, 2 fading in, 4 cross-fading, 5 the same track (none).
    int32_t PlayTrack(int32_t index, int32_t intensity, bool crossFade, bool fadeIn);
    // The cross-fade inside the slot ended: the incoming channel becomes the current one.
    void FinishCrossFade();

    cGLSoundSingle& CurrentChannel() { return m_channelBCurrent ? ChannelB : ChannelA; }
    cGLSoundSingle& OtherChannel() { return m_channelBCurrent ? ChannelA : ChannelB; }
    const cGLSoundSingle& CurrentChannel() const { return m_channelBCurrent ? ChannelB : ChannelA; }

    cWPtr Owner;   // the manager
    cMPtrArray<cMusicManagerItem> Musics;
    int32_t CurrentIndex = -1;
    int32_t NextIndex = -1;
    int32_t Intensity = 2;
    cGLSoundSingle ChannelA;
    cGLSoundSingle ChannelB;

private:
    cMusicManager* Manager() const;
    float FadeTime() const;
    int32_t PlayModeTrack(int32_t playMode) const;
    void StopChannel(cGLSoundSingle& channel, bool fade);
    void StartChannel(cGLSoundSingle& channel, int32_t track, bool fadeIn);

    bool m_channelBCurrent = false;
};
