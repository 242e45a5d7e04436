#pragma once
// cSoundSystem: the engine's one sound server. It holds the sound configuration (root folder,
// sample definitions, compression-quality groups, channel groups, sound groups, variation
// definitions, reverb, ducking and low-pass presets), the listener object, the master volume and mute state, the sounds that have a
// live channel and the generator that picks a sound's sample, and declares the operations that
// the audio back end (cSoundSystem_FMOD, sound_system_fmod.h) implements.
//
// While the server is not started every operation is a harmless no-op answering null, false or
// 0; an operation on a sound without a live channel does nothing. Objects the server returns
// belong to their callers. The current server is g_soundSystem, set by the constructor and
// cleared by the destructor. Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/sound/sound_requests.h"

#include <cstdint>

class cCompressionQualityGroup;
class cRandom;
class cSampleDefinition;
class cSampleVariationDefinition;
class cSoundResourceCore;
class cSoundSystemChannelGroup;
class cAudioDuckingPreset;
class cLowPassFilterPreset;
class cReverbPreset;
class cSoundSystemListener;
class cSoundSystemReverb;
class cSoundSystemSoundGroup;

class cSoundSystem : public cStubContent {
    BRISOLT_CLASS(cSoundSystem, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr int32_t kPlatformCount = 4;

    cSoundSystem();
    ~cSoundSystem() override;

    // Null while none exists.
    static cSoundSystem* Instance() { return g_soundSystem; }

    // The common initialisation, then Random seeded from the local time.
    void Init() override;

    // False without a device or when already started.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetMemoryUsed() = 0;
    virtual void Tick() = 0;
    virtual void SetListenerAttributes(const mat4x3& transform, const float3& velocity) = 0;
    virtual void GetBankFileExtension(cString& out) = 0;

    virtual void ReleaseSoundGroup(cSoundSystemSoundGroup* group) = 0;
    virtual void CreateSoundGroup(cSoundSystemSoundGroup* group) = 0;
    virtual void ApplySoundGroupMaxAudibleBehaviour(cSoundSystemSoundGroup* group) = 0;
    virtual void ApplySoundGroupMaxAudible(cSoundSystemSoundGroup* group) = 0;
    virtual void ApplySoundGroupMuteFadeSpeed(cSoundSystemSoundGroup* group) = 0;
    virtual void CreateChannelGroup(cSoundSystemChannelGroup* group, bool standalone) = 0;
    virtual void ReleaseChannelGroup(cSoundSystemChannelGroup* group) = 0;
    virtual void ApplyChannelGroupVolume(cSoundSystemChannelGroup* group) = 0;
    // Bypasses the group's low-pass filter while Cutoff < 0, else sets its cut-off; sets its
    // resonance. 0 when the group has no filter.
    virtual int32_t ApplyChannelGroupFilter(cSoundSystemChannelGroup* group) = 0;
    // Overwrites the preset's reverb fields with the environment its Preset names; a Preset
    // outside the environments leaves them. Works also while not started.
    virtual void ApplyReverbPreset(cReverbPreset* preset) = 0;
    // A new 3D reverb with the preset's settings, owned by the caller; null on failure.
    virtual cSoundSystemReverb* CreateReverb(cReverbPreset* preset) = 0;
    virtual void ReleaseReverb(cSoundSystemReverb* reverb) = 0;
    // The reverb heard where no 3D reverb applies.
    virtual void SetAmbientReverb(cReverbPreset* preset) = 0;
    virtual void SetReverbActive(cSoundSystemReverb* reverb, bool active) = 0;
    virtual void SetReverb3DAttributes(cSoundSystemReverb* reverb, const float3& position,
                                       const float2& minMaxDistance) = 0;

    virtual cSoundSystemSample* LoadSample(const cSampleLoadRequest& request) = 0;
    virtual void ReleaseSample(cSoundSystemSample* sample) = 0;
    virtual cSoundSystemSound* FindSound(const cSoundRequest& request) = 0;
    virtual cSoundSystemSound* CreateSoundFromResource(cSoundResourceCore* resource) = 0;
    virtual cSoundSystemSoundBase* FindSoundBase(const cSoundBaseRequest& request) = 0;
    // -1 when not started.
    virtual int32_t GetChannelsPlaying() = 0;
    virtual void PollChannelsPlaying() = 0;

    virtual bool PlaySound(const cPlayRequest& request) = 0;
    virtual void SetSoundPosition(cSoundSystemSound* sound, const float3& position) = 0;
    virtual void SetSoundVelocity(cSoundSystemSound* sound, const float3& velocity) = 0;
    virtual void SetSoundConeOrientation(cSoundSystemSound* sound, const float3& orientation) = 0;
    // Level i becomes levelA when bit i of maskA is set, else levelB when bit i of maskB is.
    virtual void SetSoundInputMix2(cSoundSystemSound* sound, uint32_t maskA, float levelA, uint32_t maskB,
                                   float levelB, float fadeSeconds) = 0;
    virtual void SetSoundInputMix(cSoundSystemSound* sound, uint32_t mask, float level, float fadeSeconds) = 0;
    virtual void SetSoundVolume(cSoundSystemSound* sound, float volume, float fadeSeconds) = 0;
    virtual void StopSound(cSoundSystemSound* sound, float fadeSeconds) = 0;
    virtual void StopSoundNow(cSoundSystemSound* sound) = 0;
    virtual void SetSoundPaused(cSoundSystemSound* sound, bool paused, float fadeSeconds) = 0;
    virtual bool IsSoundPlaying(cSoundSystemSound* sound) = 0;
    // Front left, front right, centre, low frequency, back left, back right, side left, side right.
    virtual void SetSoundSpeakerMix(cSoundSystemSound* sound, const float levels[8]) = 0;
    virtual void SetSoundMinMaxDistance(cSoundSystemSound* sound, const float2& distances) = 0;
    // Mode 0: from the start; 1: from the present position; 2: before the end.
    virtual void SetSoundPlayPosition(cSoundSystemSound* sound, float seconds, int32_t mode) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetMasterPaused(bool paused) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual void SetSoundFrequency(cSoundSystemSound* sound, float frequency) = 0;
    // Pauses (true) or resumes (false) the channel groups whose IgnorePause is off.
    virtual void SetGamePaused(bool paused) = 0;
    // Stops every playing sound whose channel group's name begins with `prefix` (same case).
    virtual void StopSoundsInChannelGroup(const cString& prefix) = 0;
    virtual cUserStreamSound* CreateUserStream(const cUserStreamRequest& request) = 0;
    virtual bool PlayUserStream(cUserStreamSound* stream) = 0;
    virtual void StopUserStream(cUserStreamSound* stream) = 0;
    virtual void ReleaseUserStream(cUserStreamSound* stream) = 0;

    // The index of the item to play: the only one, else a weighted draw; -1 when none.
    int32_t ChooseItem(cSoundSystemSound& sound);
    // The element of ChannelGroups of exactly that name, or null.
    cSoundSystemChannelGroup* FindChannelGroup(const cString& name) const;
    bool IsStarted() const { return m_started; }
    bool IsMasterPaused() const { return m_masterPaused; }
    cRandom* GetRandom() const { return m_random; }
    // The file extension of samples on a platform (0 to 3); entry 0 when that one is empty.
    const cString& SampleExtension(int32_t platform) const;
    const cWPtrArray& PlayingSounds() const { return m_playingSounds; }

    cString ResourcePath;
    cMPtrArray<cSampleDefinition> SampleDefinitions;
    cMPtrArray<cCompressionQualityGroup> CompressionQualityGroups;
    cMPtrArray<cSoundSystemChannelGroup> ChannelGroups;
    cMPtrArray<cSoundSystemSoundGroup> SoundGroups;
    cMPtrArray<cSampleVariationDefinition> SampleVariationDefinitions;
    cMPtrArray<cReverbPreset> ReverbPresets;
    cMPtrArray<cAudioDuckingPreset> AudioDuckingPresets;
    cMPtrArray<cLowPassFilterPreset> LowPassFilterPresets;
    bool Muted = false;
    float MasterVolume = 1.0f;
    float DefaultMasterVolume = 1.0f;
    cSoundSystemListener* Listener = nullptr;

protected:
    void AddPlayingSound(cSoundSystemSound* sound);
    // Removes entry `index` by moving the last entry into its place.
    void RemovePlayingSoundAt(int32_t index);
    // The first entry that refers to the sound, by the same rule; nothing when there is none.
    void RemovePlayingSound(const cSoundSystemSound* sound);

    cString m_sampleExtensions[kPlatformCount];
    bool m_started = false;
    bool m_masterPaused = false;
    cWPtrArray m_playingSounds;
    cRandom* m_random = nullptr;
};

// The one back end, which the program creates as its sound server.
#include "engine/sound/sound_system_fmod.h"
