#pragma once
// cSoundSystem_FMOD: the sound server on the FMOD-Ex-shaped library (host/fmod). Init creates
// and configures the library's system with its output, speaker-mode and format fall-backs and
// starts it; Start opens the output and registers the periodic task (timer group 16, every
// tick, also while the game is paused) that places the listeners and runs Tick, which updates
// the library and steps the fades of the playing sounds. Samples, sounds and user streams are
// in sound_system_fmod_samples.cpp, playback in sound_system_fmod_playback.cpp, groups in
// sound_system_fmod_groups.cpp, reverbs in sound_system_fmod_reverb.cpp.
//
// Once stopped (Shutdown, or a failing update in Tick) the library system is released and
// every channel handle is forgotten, so nothing calls into a released system.

#include "engine/core/object/weak_ptr.h"
#include "engine/sound/sound_system.h"

#include <cstdint>

namespace FMOD {
class Channel;
class DSP;
class System;
}  // namespace FMOD

class cSoundSystemChannelGroup_FMOD;
class cSoundSystemSound_FMOD;

class cSoundSystem_FMOD : public cSoundSystem {
    BRISOLT_CLASS(cSoundSystem_FMOD, cSoundSystem);

public:
    static void DeclareProperties(cClassRecord& record);

    cSoundSystem_FMOD();
    ~cSoundSystem_FMOD() override;

    // The base initialisation, then the library system made and configured; true only when
    // Start succeeded.
    void Init() override;
    bool InitDevice();
    void Shutdown() override;

    bool Start() override;
    void Stop() override;
    int32_t GetMemoryUsed() override;
    void Tick() override;
    void SetListenerAttributes(const mat4x3& transform, const float3& velocity) override;
    void GetBankFileExtension(cString& out) override;

    void ReleaseSoundGroup(cSoundSystemSoundGroup* group) override;
    void CreateSoundGroup(cSoundSystemSoundGroup* group) override;
    void ApplySoundGroupMaxAudibleBehaviour(cSoundSystemSoundGroup* group) override;
    void ApplySoundGroupMaxAudible(cSoundSystemSoundGroup* group) override;
    void ApplySoundGroupMuteFadeSpeed(cSoundSystemSoundGroup* group) override;
    void CreateChannelGroup(cSoundSystemChannelGroup* group, bool standalone) override;
    void ReleaseChannelGroup(cSoundSystemChannelGroup* group) override;
    void ApplyChannelGroupVolume(cSoundSystemChannelGroup* group) override;
    int32_t ApplyChannelGroupFilter(cSoundSystemChannelGroup* group) override;
    void ApplyReverbPreset(cReverbPreset* preset) override;
    cSoundSystemReverb* CreateReverb(cReverbPreset* preset) override;
    void ReleaseReverb(cSoundSystemReverb* reverb) override;
    void SetAmbientReverb(cReverbPreset* preset) override;
    void SetReverbActive(cSoundSystemReverb* reverb, bool active) override;
    void SetReverb3DAttributes(cSoundSystemReverb* reverb, const float3& position,
                               const float2& minMaxDistance) override;

    cSoundSystemSample* LoadSample(const cSampleLoadRequest& request) override;
    void ReleaseSample(cSoundSystemSample* sample) override;
    cSoundSystemSound* FindSound(const cSoundRequest& request) override;
    cSoundSystemSound* CreateSoundFromResource(cSoundResourceCore* resource) override;
    cSoundSystemSoundBase* FindSoundBase(const cSoundBaseRequest& request) override;
    int32_t GetChannelsPlaying() override;
    void PollChannelsPlaying() override;

    bool PlaySound(const cPlayRequest& request) override;
    void SetSoundPosition(cSoundSystemSound* sound, const float3& position) override;
    void SetSoundVelocity(cSoundSystemSound* sound, const float3& velocity) override;
    void SetSoundConeOrientation(cSoundSystemSound* sound, const float3& orientation) override;
    void SetSoundInputMix2(cSoundSystemSound* sound, uint32_t maskA, float levelA, uint32_t maskB, float levelB,
                           float fadeSeconds) override;
    void SetSoundInputMix(cSoundSystemSound* sound, uint32_t mask, float level, float fadeSeconds) override;
    void SetSoundVolume(cSoundSystemSound* sound, float volume, float fadeSeconds) override;
    void StopSound(cSoundSystemSound* sound, float fadeSeconds) override;
    void StopSoundNow(cSoundSystemSound* sound) override;
    void SetSoundPaused(cSoundSystemSound* sound, bool paused, float fadeSeconds) override;
    bool IsSoundPlaying(cSoundSystemSound* sound) override;
    void SetSoundSpeakerMix(cSoundSystemSound* sound, const float levels[8]) override;
    void SetSoundMinMaxDistance(cSoundSystemSound* sound, const float2& distances) override;
    void SetSoundPlayPosition(cSoundSystemSound* sound, float seconds, int32_t mode) override;
    void SetMasterVolume(float volume) override;
    void SetMasterPaused(bool paused) override;
    void SetMuted(bool muted) override;
    void SetSoundFrequency(cSoundSystemSound* sound, float frequency) override;
    void SetGamePaused(bool paused) override;
    void StopSoundsInChannelGroup(const cString& prefix) override;
    cUserStreamSound* CreateUserStream(const cUserStreamRequest& request) override;
    bool PlayUserStream(cUserStreamSound* stream) override;
    void StopUserStream(cUserStreamSound* stream) override;
    void ReleaseUserStream(cUserStreamSound* stream) override;

    // The change callback of the compressor properties.
    void ApplyMasterCompressor();

    FMOD::System* GetSystem() const { return m_system; }
    FMOD::DSP* GetCompressor() const { return m_compressor; }
    int32_t ListenerCount() const { return m_listenerCount; }
    // The game pause last asked for, and how many requests changed it, whether started or not.
    bool IsGamePaused() const { return m_gamePaused; }
    int32_t GamePauseChanges() const { return m_gamePauseChanges; }

    cString PluginsPath;
    int32_t MaxActiveSounds = 92;
    int32_t AudibleSoftwareChannels = 64;
    float VirtualVolume = 0.0f;
    int32_t MaxMpegCodecs = 48;
    int32_t X360MaxXMACodecs = 48;
    int32_t X360MaxMemory = 40;
    float DopplerScale = 1.0f;
    float DistanceFactor = 1.0f;
    float RolloffScale = 1.0f;
    bool UseMasterChannelCompressor = false;
    float MasterChannelCompressorThreshold = 0.0f;
    float MasterChannelCompressorAttack = 50.0f;
    float MasterChannelCompressorRelease = 50.0f;
    float MasterChannelCompressorGainMakeUP = 0.0f;

private:
    void SetUseCompressor(bool use);
    void SetCompressorThreshold(float value);
    void SetCompressorAttack(float value);
    void SetCompressorRelease(float value);
    void SetCompressorGainMakeUp(float value);
    void SetMutedSetting(bool muted);
    void ApplyMute();
    // True when following the parent names from the group leads back to it.
    bool NamesParentCycle(const cSoundSystemChannelGroup& group) const;
    void RunPeriodicTask(float tickSeconds);
    void PlaceListener(int32_t index, const mat4x3& transform, const float3& velocity);
    // The channel rule: a stolen or invalid channel is forgotten.
    static void CheckChannel(cSoundSystemSound_FMOD& sound, int32_t result);
    // The back-end sound with a live channel, or null (also while not started).
    cSoundSystemSound_FMOD* LiveSound(cSoundSystemSound* sound) const;
    void ForgetChannels();
    void ReleaseSystem();

    FMOD::System* m_system = nullptr;
    FMOD::DSP* m_compressor = nullptr;
    cWPtr m_mainWindow;
    int32_t m_listenerCount = 1;
    uint64_t m_lastTickTime = 0;
    cSoundSystemChannelGroup_FMOD* m_userStreamGroup = nullptr;
    bool m_gamePaused = false;
    int32_t m_gamePauseChanges = 0;
};
