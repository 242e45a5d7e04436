#pragma once
// The sound back end's own subclasses of the interface objects: each adds the device handles.
// The back end accepts only objects of these classes (or derived ones).

#include "engine/sound/reverb_preset.h"
#include "engine/sound/sound_groups.h"
#include "engine/sound/sound_objects.h"

namespace FMOD {
class Channel;
class ChannelGroup;
class DSP;
class Reverb;
class Sound;
class SoundGroup;
}  // namespace FMOD

class cSoundSystemChannelGroup_FMOD : public cSoundSystemChannelGroup {
    BRISOLT_CLASS(cSoundSystemChannelGroup_FMOD, cSoundSystemChannelGroup);

public:
    FMOD::ChannelGroup* Group = nullptr;
    FMOD::ChannelGroup* ParentGroup = nullptr;    // the group it was added to
    FMOD::DSP* LowPass = nullptr;
};

class cSoundSystemSoundGroup_FMOD : public cSoundSystemSoundGroup {
    BRISOLT_CLASS(cSoundSystemSoundGroup_FMOD, cSoundSystemSoundGroup);

public:
    // "Steal Lowest", no limit, no mute fade.
    cSoundSystemSoundGroup_FMOD();

    FMOD::SoundGroup* SoundGroup = nullptr;
};

class cSoundSystemSample_FMOD : public cSoundSystemSample {
    BRISOLT_CLASS(cSoundSystemSample_FMOD, cSoundSystemSample);

public:
    // Releases the device sound through the sound system.
    ~cSoundSystemSample_FMOD() override;

    FMOD::Sound* Sound = nullptr;
};

class cSoundSystemSoundBase_FMOD : public cSoundSystemSoundBase {
    BRISOLT_CLASS(cSoundSystemSoundBase_FMOD, cSoundSystemSoundBase);

public:
    // Widens MaxLength, MinDistance and MaxDistance by every item with a loaded back-end
    // sample; the values are not reset first.
    void RecomputeLimits() override;
    // The same for one item.
    void WidenLimits(const cSoundSystemSoundSampleItem& item);
};

class cSoundSystemSound_FMOD : public cSoundSystemSound {
    BRISOLT_CLASS(cSoundSystemSound_FMOD, cSoundSystemSound);

public:
    // Stops the channel at once through the sound system.
    ~cSoundSystemSound_FMOD() override;

    void AdvanceFades(float seconds) override;

    FMOD::Channel* Channel = nullptr;
};

class cUserStreamSound_FMOD : public cUserStreamSound {
    BRISOLT_CLASS(cUserStreamSound_FMOD, cUserStreamSound);

public:
    // Releases the stream through the sound system.
    ~cUserStreamSound_FMOD() override;

    FMOD::Sound* Sound = nullptr;
    FMOD::Channel* Channel = nullptr;
};

class cSoundSystemReverb_FMOD : public cSoundSystemReverb {
    BRISOLT_CLASS(cSoundSystemReverb_FMOD, cSoundSystemReverb);

public:
    FMOD::Reverb* Reverb = nullptr;
};

class cReverbPreset_FMOD : public cReverbPreset {
    BRISOLT_CLASS(cReverbPreset_FMOD, cReverbPreset);
};
