/*
 * Drives the FMOD-style library through the server's life. Init runs InitDevice, which creates the
 * library system, checks its version, picks an output, and sets the speaker mode, buffer and
 * software format before calling Start. Start opens the output, reads the mute setting, schedules
 * RunPeriodicTask and attaches an optional master compressor. Each tick places the listeners and
 * runs Tick, which advances fades and drops sounds whose channels have ended. Stop releases the
 * system and clears every sound's channel handle, so later calls find no live channel.
 */
#include "engine/sound/sound_system_fmod.h"

#include "engine/core/app/main_window.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/app/synchronised_clock.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/platform/window/window_manager.h"
#include "engine/sound/sound_objects_fmod.h"
#include "host/fmod/fmod.h"

#include <cstring>

// The back end's classes, in their registration order.
BRISOLT_REGISTER_CLASS(cSoundSystem_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemChannelGroup_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemSample_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemSoundBase_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemSound_FMOD);
BRISOLT_REGISTER_CLASS(cUserStreamSound_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemSoundGroup_FMOD);
BRISOLT_REGISTER_CLASS(cSoundSystemReverb_FMOD);
BRISOLT_REGISTER_CLASS(cReverbPreset_FMOD);

namespace {

// InitDevice rejects any library whose reported version is equal to or below this value.
constexpr uint32_t kLowestVersion = 0x43402;    // must be above
constexpr int32_t kOutputRate = 48000;
constexpr int32_t kMaxInputChannels = 6;
constexpr uint32_t kTaskGroup = 16;
constexpr int32_t kTaskOrder = 19;
constexpr const char* kPluginFolder = "./PlugIns/";

// Accepts every system callback and always answers FMOD_OK.
FMOD_RESULT SystemCallback(FMOD::System*, int32_t, void*, void*)
{
    return FMOD_OK;
}

FMOD_VECTOR ToVector(const float3& v)
{
    return {v.x, v.y, v.z};
}

}  // namespace

void cSoundSystem_FMOD::DeclareProperties(cClassRecord& record)
{
    using C = cSoundSystem_FMOD;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("PluginsPath", &C::PluginsPath);
    declare.Add<cPropertyInt>("MaxActiveSounds", &C::MaxActiveSounds).Help("Max Real + Virtual sounds handled by FMOD.");
    declare.Add<cPropertyInt>("AudibleSoftwareChannels", &C::AudibleSoftwareChannels)
        .Help("Max Audible sounds handled by FMOD software mixer.");
    declare.Add<cPropertyFloat>("VirtualVolume", &C::VirtualVolume)
        .Help("Below this volume audible channel becomes virtual");
    declare.Add<cPropertyInt>("MaxMpegCodecs", &C::MaxMpegCodecs)
        .Help("Max codecs created to decode mpeg data simultaneously.");
    declare.Add<cPropertyInt>("X360MaxXMACodecs", &C::X360MaxXMACodecs)
        .Help("Max codecs created to decode xma data simultaneously.");
    declare.Add<cPropertyInt>("X360MaxMemory", &C::X360MaxMemory)
        .Help("Size of memory block in MegaBytes allocated for FMOD memory management");
    declare.Add<cPropertyFloat>("DopplerScale", &C::DopplerScale).Help("Scaling factor for doppler shift. Default = 1.0.");
    declare.Add<cPropertyFloat>("DistanceFactor", &C::DistanceFactor)
        .Help("Relative distance factor to FMOD's units. Default = 1.0. (1.0 = 1 metre).");
    declare.Add<cPropertyFloat>("RolloffScale", &C::RolloffScale)
        .Help("Scaling factor for 3D sound rolloff or attenuation for FMOD_3D_LOGROLLOFF based sounds only (which is "
              "the default type). Default = 1.0.");
    declare.Add<cPropertyBool>("UseMasterChannelCompressor", &C::UseMasterChannelCompressor, &C::SetUseCompressor)
        .Help("Enable compressor feature.");
    declare.Add<cPropertyFloat>("MasterChannelCompressorThreshold", &C::MasterChannelCompressorThreshold,
                                &C::SetCompressorThreshold)
        .Help("dB (-60 - 0, 0)")
        .Range(-60, 0);
    declare.Add<cPropertyFloat>("MasterChannelCompressorAttack", &C::MasterChannelCompressorAttack,
                                &C::SetCompressorAttack)
        .Help("ms (10 - 200, 50)")
        .Range(10, 200);
    declare.Add<cPropertyFloat>("MasterChannelCompressorRelease", &C::MasterChannelCompressorRelease,
                                &C::SetCompressorRelease)
        .Help("ms (20 - 1000, 50)")
        .Range(20, 1000);
    declare.Add<cPropertyFloat>("MasterChannelCompressorGainMakeUP", &C::MasterChannelCompressorGainMakeUP,
                                &C::SetCompressorGainMakeUp)
        .Help("dB (0 - 30, 0)")
        .Range(0, 30);
    // Replaces the base Muted property so that editing it goes through SetMutedSetting, which also
    // applies the mute to the master group.
    declare.Add<cPropertyBool>("Muted", static_cast<bool C::*>(&C::Muted), &C::SetMutedSetting).Flag(kPropAttrReplacesInherited);
}

cSoundSystem_FMOD::cSoundSystem_FMOD()
{
    // Indexed by platform, 0 to 3; SampleExtension falls back to entry 0 when an entry is empty.
    m_sampleExtensions[0].AssignLiteral(".wav");
    m_sampleExtensions[1].AssignLiteral("_pc.mp3");
    m_sampleExtensions[2].AssignLiteral(".xma");
    m_sampleExtensions[3].AssignLiteral("_ps3.mp3");
}

cSoundSystem_FMOD::~cSoundSystem_FMOD()
{
    // The user-stream group is destroyed before the system it belongs to is released.
    if (m_userStreamGroup != nullptr)
        m_userStreamGroup->Destroy();
    // A server destroyed without Shutdown still frees the library system.
    Stop();
    // Runs even when Stop returned early because the server was never started, so a system made by
    // InitDevice but never started is still released.
    ReleaseSystem();
}

void cSoundSystem_FMOD::Init()
{
    cSoundSystem::Init();
    InitDevice();
}

bool cSoundSystem_FMOD::InitDevice()
{
    // Cleared here and set again by Start, so a failed set-up leaves no stale window.
    m_mainWindow = nullptr;
    FMOD_System_Create(&m_system);
    if (m_system == nullptr)
        return false;
    uint32_t version = 0;
    // A failed query and a too-old version are handled the same way: the system is released and
    // InitDevice returns false.
    if (m_system->getVersion(&version) != FMOD_OK || version <= kLowestVersion) {
        ReleaseSystem();
        return false;
    }
    m_system->setCallback(&SystemCallback);
    FMOD_CAPS caps = 0;
    FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
    // The caps and speaker mode of driver 0 are used for the rest of the set-up; the speaker mode
    // stays stereo unless the driver reports another.
    if (m_system->getDriverCaps(0, &caps, nullptr, nullptr, &speakerMode) != FMOD_OK) {
        ReleaseSystem();
        return false;
    }
    int32_t drivers = 0;
    m_system->getNumDrivers(&drivers);
    // With no drivers the library renders to no output, and the driver-specific steps below are
    // skipped.
    if (drivers == 0) {
        m_system->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
    } else {
        FMOD_OUTPUTTYPE previous = FMOD_OUTPUTTYPE_AUTODETECT;
        // Tries DirectSound first; if that fails, it restores the output type read a moment
        // before. The set-up fails only when the read fails or both writes fail.
        if (m_system->getOutput(&previous) != FMOD_OK ||
            (m_system->setOutput(FMOD_OUTPUTTYPE_DSOUND) != FMOD_OK && m_system->setOutput(previous) != FMOD_OK)) {
            ReleaseSystem();
            return false;
        }
        m_system->setSpeakerMode(speakerMode);
        // Emulated hardware gets a larger mix buffer, 10 blocks of 1024 samples.
        if ((caps & FMOD_CAPS_HARDWARE_EMULATED) != 0)
            m_system->setDSPBufferSize(1024, 10);
        char name[256] = {};
        m_system->getDriverInfo(0, name, sizeof name, nullptr);
        // A driver whose name contains this string gets a float software format.
        if (std::strstr(name, "SigmaTel") != nullptr)
            m_system->setSoftwareFormat(kOutputRate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, FMOD_DSP_RESAMPLER_LINEAR);
    }
    m_system->setPluginPath(kPluginFolder);
    FMOD_ADVANCEDSETTINGS settings{};
    // cbsize tells the library how large a settings struct the caller passes.
    settings.cbsize = FMOD_ADVANCEDSETTINGS::kAdvancedSettingsSize;
    settings.maxMPEGcodecs = MaxMpegCodecs;
    settings.maxXMAcodecs = X360MaxXMACodecs;
    settings.vol0virtualvol = VirtualVolume;
    // Evaluated left to right and stops at the first failure, so a rejected advanced setting skips
    // the format and channel calls and releases the system.
    if (m_system->setAdvancedSettings(&settings) != FMOD_OK ||
        m_system->setSoftwareFormat(kOutputRate, FMOD_SOUND_FORMAT_PCM16, 0, kMaxInputChannels,
                                    FMOD_DSP_RESAMPLER_LINEAR) != FMOD_OK ||
        m_system->setSoftwareChannels(AudibleSoftwareChannels) != FMOD_OK) {
        ReleaseSystem();
        return false;
    }
    // InitDevice succeeds only when Start does.
    return Start();
}

void cSoundSystem_FMOD::ReleaseSystem()
{
    if (m_system != nullptr)
        m_system->release();
    // Both handles are cleared, whether or not a system existed. The compressor belongs to the
    // released system, so its handle must not outlive it.
    m_system = nullptr;
    m_compressor = nullptr;
}

void cSoundSystem_FMOD::Shutdown()
{
    Stop();
}

bool cSoundSystem_FMOD::Start()
{
    // Also refuses a second start, so the periodic task is never registered twice.
    if (m_system == nullptr || m_started)
        return false;
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    m_mainWindow = window;
    m_listenerCount = 1;
    // The main window's handle is passed to init only when a main window exists.
    void* driverData = window != nullptr ? static_cast<void*>(GetMainWindowHandle()) : nullptr;
    const FMOD_INITFLAGS flags = FMOD_INIT_OCCLUSION_LOWPASS | FMOD_INIT_VOL0_BECOMES_VIRTUAL;
    FMOD_RESULT result = m_system->init(MaxActiveSounds, flags, driverData);
    // When the output buffer cannot be created in the driver's speaker mode, the code retries once
    // in stereo. If switching to stereo fails, that error is returned.
    if (result == FMOD_ERR_OUTPUT_CREATEBUFFER) {
        result = m_system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO);
        if (result == FMOD_OK)
            result = m_system->init(MaxActiveSounds, flags, driverData);
    }
    if (result != FMOD_OK)
        return false;
    m_system->set3DSettings(DopplerScale, DistanceFactor, RolloffScale);
    m_started = true;
    // Sets the base time for Tick's first fade step, so the first step does not cover the time
    // since the server was created.
    m_lastTickTime = GetSynchronisedTime();
    if (const cLocalSettings* settings = cLocalSettings::Instance()) {
        // The local setting replaces whatever Muted held from loaded properties.
        Muted = settings->IsSoundMuted();
        ApplyMute();
    }
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kTaskGroup, kTaskOrder, 1, this, &cSoundSystem_FMOD::RunPeriodicTask);
    if (UseMasterChannelCompressor) {
        FMOD::ChannelGroup* master = nullptr;
        m_system->getMasterChannelGroup(&master);
        // The compressor is configured by ApplyMasterCompressor before it joins the master group.
        // If creation fails, m_compressor stays null and later compressor setters do nothing.
        if (master != nullptr && m_system->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &m_compressor) == FMOD_OK) {
            ApplyMasterCompressor();
            master->addDSP(m_compressor, nullptr);
        } else {
            m_compressor = nullptr;
        }
    }
    return true;
}

void cSoundSystem_FMOD::Stop()
{
    if (!m_started)
        return;
    // The system is released before the flag is cleared. Clearing the channels afterwards means no
    // sound keeps a handle into the released system.
    ReleaseSystem();
    m_started = false;
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cSoundSystem_FMOD::RunPeriodicTask);
    ForgetChannels();
}

void cSoundSystem_FMOD::ForgetChannels()
{
    for (int32_t i = 0; i < m_playingSounds.Count(); ++i) {
        cObject* sound = m_playingSounds[i].Get();
        // Only back-end sounds carry a Channel; other entries are left as they are.
        if (sound != nullptr && sound->IsA(cSoundSystemSound_FMOD::Class()))
            static_cast<cSoundSystemSound_FMOD*>(sound)->Channel = nullptr;
    }
}

void cSoundSystem_FMOD::RunPeriodicTask(float)
{
    if (Listener != nullptr) {
        const int32_t count = Listener->GetListenerCount();
        // The library is told the listener count only when it changes, e.g. from 1 to 2 when a
        // split screen adds a second listener.
        if (count != m_listenerCount) {
            m_listenerCount = count;
            if (m_system != nullptr)
                m_system->set3DNumListeners(count);
        }
        for (int32_t i = 0; i < m_listenerCount; ++i) {
            mat4x3 transform = kMat4x3Identity;
            float3 velocity{0, 0, 0};
            // A listener the object does not report keeps its previous placement.
            if (Listener->GetListener(i, transform, velocity))
                PlaceListener(i, transform, velocity);
        }
    }
    Tick();
}

void cSoundSystem_FMOD::PlaceListener(int32_t index, const mat4x3& transform, const float3& velocity)
{
    if (m_system == nullptr)
        return;
    // Reads the transform's columns as 3 for position, 2 for forward and 1 for up.
    const FMOD_VECTOR position = ToVector(Mat4x3Column(transform, 3));
    const FMOD_VECTOR speed = ToVector(velocity);
    const FMOD_VECTOR forward = ToVector(Mat4x3Column(transform, 2));
    const FMOD_VECTOR up = ToVector(Mat4x3Column(transform, 1));
    m_system->set3DListenerAttributes(index, &position, &speed, &forward, &up);
}

void cSoundSystem_FMOD::SetListenerAttributes(const mat4x3& transform, const float3& velocity)
{
    // Places only listener 0; other listeners are placed by RunPeriodicTask.
    PlaceListener(0, transform, velocity);
}

void cSoundSystem_FMOD::Tick()
{
    if (!m_started || m_system == nullptr)
        return;
    const uint64_t now = GetSynchronisedTime();
    // A failed update stops the server but the loop still runs. With every channel already cleared
    // by Stop, each remaining sound is reset and removed.
    if (m_system->update() != FMOD_OK)
        Stop();
    // Converts the clock difference by the factor 0.001; e.g. a difference of 16 gives 0.016
    // seconds of fade.
    const float seconds = static_cast<float>(now - m_lastTickTime) * 0.001f;
    // Walks backwards because RemovePlayingSoundAt moves the last entry into the freed slot, and
    // that entry has already been visited.
    for (int32_t i = m_playingSounds.Count() - 1; i >= 0; --i) {
        cObject* object = m_playingSounds[i].Get();
        // Entries whose sound has been destroyed are dropped.
        if (object == nullptr) {
            RemovePlayingSoundAt(i);
            continue;
        }
        auto* sound = static_cast<cSoundSystemSound_FMOD*>(object);
        bool playing = false;
        if (sound->Channel != nullptr && sound->Channel->isPlaying(&playing) == FMOD_OK && playing) {
            sound->AdvanceFades(seconds);
            continue;
        }
        // A sound whose channel is gone, has ended, or cannot be queried is reset to not playing
        // and loses its channel and its place in the list.
        sound->ResetInputMix();
        sound->Playing = false;
        sound->Channel = nullptr;
        RemovePlayingSoundAt(i);
    }
    m_lastTickTime = now;
}

int32_t cSoundSystem_FMOD::GetMemoryUsed()
{
    if (!m_started || m_system == nullptr)
        return 0;
    uint32_t used = 0;
    m_system->getMemoryInfo(FMOD_MEMBITS_ALL, 0, &used, nullptr);
    return static_cast<int32_t>(used);
}

int32_t cSoundSystem_FMOD::GetChannelsPlaying()
{
    // Answers -1 rather than 0, so callers can tell a stopped server from a silent one.
    if (!m_started || m_system == nullptr)
        return -1;
    int32_t count = 0;
    m_system->getChannelsPlaying(&count);
    return count;
}

void cSoundSystem_FMOD::PollChannelsPlaying()
{
    // The count is discarded; the call only queries the library.
    GetChannelsPlaying();
}

void cSoundSystem_FMOD::GetBankFileExtension(cString& out)
{
    out.AssignLiteral(".fsb");
}

void cSoundSystem_FMOD::ApplyMute()
{
    FMOD::ChannelGroup* master = nullptr;
    if (m_system != nullptr)
        m_system->getMasterChannelGroup(&master);
    if (master != nullptr)
        master->setMute(Muted);
}

void cSoundSystem_FMOD::SetMutedSetting(bool muted)
{
    // The property setter stores the value even without a system.
    Muted = muted;
    ApplyMute();
}

void cSoundSystem_FMOD::SetMuted(bool muted)
{
    // Ignored entirely without a system, so Muted stays unchanged.
    if (m_system == nullptr)
        return;
    SetMutedSetting(muted);
}

void cSoundSystem_FMOD::SetMasterVolume(float volume)
{
    if (m_system == nullptr)
        return;
    // The request is scaled by the default; e.g. a default of 0.8 and a volume of 0.5 give 0.4.
    // The result is stored even when no master group is found.
    MasterVolume = DefaultMasterVolume * volume;
    FMOD::ChannelGroup* master = nullptr;
    m_system->getMasterChannelGroup(&master);
    if (master != nullptr)
        master->setVolume(MasterVolume);
}

void cSoundSystem_FMOD::SetMasterPaused(bool paused)
{
    if (m_system == nullptr)
        return;
    m_masterPaused = paused;
    FMOD::ChannelGroup* master = nullptr;
    m_system->getMasterChannelGroup(&master);
    if (master != nullptr)
        master->setPaused(paused);
}

void cSoundSystem_FMOD::SetGamePaused(bool paused)
{
    // Counts only real changes, even while not started; e.g. the calls false, true, true from the
    // initial false add 1.
    if (paused != m_gamePaused)
        ++m_gamePauseChanges;
    m_gamePaused = paused;
    // The requested state is recorded but not applied to any group while the server is not
    // started.
    if (!m_started)
        return;
    for (int32_t i = 0; i < ChannelGroups.Count(); ++i) {
        cSoundSystemChannelGroup* group = ChannelGroups[i];
        if (group == nullptr || !group->IsA(cSoundSystemChannelGroup_FMOD::Class()))
            continue;
        auto* fmodGroup = static_cast<cSoundSystemChannelGroup_FMOD*>(group);
        // Groups without a library group are created here, not standalone, so they can be paused.
        if (fmodGroup->Group == nullptr)
            CreateChannelGroup(fmodGroup, false);
        // Groups with IgnorePause keep playing through a game pause.
        if (!fmodGroup->IgnorePause && fmodGroup->Group != nullptr)
            fmodGroup->Group->setPaused(paused);
    }
}

void cSoundSystem_FMOD::ApplyMasterCompressor()
{
    if (m_compressor == nullptr)
        return;
    // Parameters 0 to 3 are written in the order of the compressor DSP's parameters: threshold,
    // attack, release, gain make-up.
    m_compressor->setParameter(0, MasterChannelCompressorThreshold);
    m_compressor->setParameter(1, MasterChannelCompressorAttack);
    m_compressor->setParameter(2, MasterChannelCompressorRelease);
    m_compressor->setParameter(3, MasterChannelCompressorGainMakeUP);
    // Disabling the compressor only bypasses an existing one. Enabling it has no effect until a
    // Start creates it.
    m_compressor->setBypass(!UseMasterChannelCompressor);
}

void cSoundSystem_FMOD::SetUseCompressor(bool use)
{
    // Each setter stores the value before applying it, so it is kept for the next Start even when
    // no compressor exists.
    UseMasterChannelCompressor = use;
    ApplyMasterCompressor();
}

void cSoundSystem_FMOD::SetCompressorThreshold(float value)
{
    MasterChannelCompressorThreshold = value;
    ApplyMasterCompressor();
}

void cSoundSystem_FMOD::SetCompressorAttack(float value)
{
    MasterChannelCompressorAttack = value;
    ApplyMasterCompressor();
}

void cSoundSystem_FMOD::SetCompressorRelease(float value)
{
    MasterChannelCompressorRelease = value;
    ApplyMasterCompressor();
}

void cSoundSystem_FMOD::SetCompressorGainMakeUp(float value)
{
    MasterChannelCompressorGainMakeUP = value;
    ApplyMasterCompressor();
}
