// Playback on the FMOD back end: play requests become channels, and the operations that change
// a playing sound, its fades and the stop of a channel group's sounds.

#include "engine/sound/sample_definitions.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_resource_core.h"
#include "engine/sound/sound_system_fmod.h"
#include "host/fmod/fmod.h"

#include <algorithm>
#include <cstdint>

namespace {

// Turns play requests into device channels and carries later changes through to them. PlaySound
// picks an item and resolves its sample, definition and channel group. It starts the channel
// paused, sets group, frequency, volume, speaker and input mix and 3D data, lists the sound once
// in m_playingSounds, then unpauses it. The setters reach the channel only through LiveSound and
// pass the device result to CheckChannel, which drops a stolen or invalid handle. Volume, pause,
// stop and input-mix changes that carry a fade time only store targets and rates; AdvanceFades
// moves them on by elapsed seconds and sends FadeFactor × Volume to the channel.
constexpr int32_t kChannelNameLength = 199;

// Clamps to the range 0 to 1: 1.3 gives 1 and -0.2 gives 0.
float Clamp01(float value)
{
    return value <= 0.0f ? 0.0f : value >= 1.0f ? 1.0f : value;
}

FMOD_VECTOR ToVector(const float3& v)
{
    return {v.x, v.y, v.z};
}

// Channel callback that accepts every event and does nothing; PlaySound installs it on each
// channel it starts.
FMOD_RESULT ChannelCallback(FMOD::Channel*, int32_t, void*, void*)
{
    return FMOD_OK;
}

// Whether a fade moving at `rate` has reached `target`.
bool FadeEnded(float rate, float value, float target)
{
    // A zero rate counts as ended at once, because one of the two tests always holds.
    return (rate >= 0.0f && value >= target) || (rate <= 0.0f && value <= target);
}

}  // namespace

// Only a stolen or invalid handle clears Channel; any other error keeps the handle, so later calls
// still try it.
void cSoundSystem_FMOD::CheckChannel(cSoundSystemSound_FMOD& sound, int32_t result)
{
    if (result == FMOD_ERR_CHANNEL_STOLEN || result == FMOD_ERR_INVALID_HANDLE)
        sound.Channel = nullptr;
}

// Gives the FMOD sound only while the system runs and the sound holds a channel. Every per-sound
// setter starts here, so calls on sounds without a channel are ignored.
cSoundSystemSound_FMOD* cSoundSystem_FMOD::LiveSound(cSoundSystemSound* sound) const
{
    if (!m_started || sound == nullptr || !sound->IsA(cSoundSystemSound_FMOD::Class()))
        return nullptr;
    auto* target = static_cast<cSoundSystemSound_FMOD*>(sound);
    return target->Channel != nullptr ? target : nullptr;
}

bool cSoundSystem_FMOD::PlaySound(const cPlayRequest& request)
{
    if (!m_started || m_system == nullptr || request.Sound == nullptr ||
        !request.Sound->IsA(cSoundSystemSound_FMOD::Class()))
        return false;
    auto& sound = *static_cast<cSoundSystemSound_FMOD*>(request.Sound);
    // A looped or unique sound is stopped before it restarts, so it never holds two channels. For
    // other sounds the earlier channel is not stopped here, and only its handle is replaced.
    if ((sound.Looped || sound.Unique) && sound.Channel != nullptr) {
        sound.Channel->stop();
        sound.Channel = nullptr;
    }
    sound.ChosenItem = ChooseItem(sound);
    // ChooseItem gives a negative index when no item can be picked, and then nothing plays.
    if (sound.ChosenItem < 0)
        return false;
    const cSoundSystemSoundSampleItem* item = sound.SoundSystemSampleItems[sound.ChosenItem];
    cSoundResourceCore* resource = item != nullptr ? item->GetResource() : nullptr;
    if (resource == nullptr || resource->GetSample() == nullptr)
        return false;
    const cSampleDefinition* definition = resource->GetSampleDefinition();
    if (definition == nullptr || definition->GetChannelGroup() == nullptr)
        return false;
    const auto* sample = resource->GetSample()->IsA(cSoundSystemSample_FMOD::Class())
                             ? static_cast<const cSoundSystemSample_FMOD*>(resource->GetSample())
                             : nullptr;
    if (sample == nullptr || sample->Sound == nullptr)
        return false;

    sound.Channel = nullptr;
    FMOD::Sound* device = sample->Sound;
    int32_t subSounds = 0;
    if (device->getNumSubSounds(&subSounds) == FMOD_OK && subSounds > 0) {
        // An out-of-range sub-sound falls back to the first one: asking for index 5 of 3 plays
        // index 0.
        const int32_t index = request.SubSound >= 0 && request.SubSound < subSounds ? request.SubSound : 0;
        FMOD::Sound* sub = nullptr;
        device->getSubSound(index, &sub);
        if (sub == nullptr)
            return false;
        device = sub;
    }
    // The channel starts paused, so every setting below is applied before it is heard; it is
    // unpaused at the end.
    if (m_system->playSound(FMOD_CHANNEL_FREE, device, true, &sound.Channel) != FMOD_OK || sound.Channel == nullptr) {
        sound.Channel = nullptr;
        return false;
    }
    FMOD::Channel* channel = sound.Channel;
    channel->setPriority(definition->Priority);
    FMOD_MODE mode = 0;
    channel->getMode(&mode);

    cSoundSystemChannelGroup* group = definition->GetChannelGroup();
    if (group->IsA(cSoundSystemChannelGroup_FMOD::Class())) {
        auto* fmodGroup = static_cast<cSoundSystemChannelGroup_FMOD*>(group);
        // The definition's channel group is created on demand. If that fails, the channel keeps
        // the group the device gave it.
        if (fmodGroup->Group == nullptr)
            CreateChannelGroup(fmodGroup, false);
        if (fmodGroup->Group != nullptr)
            channel->setChannelGroup(fmodGroup->Group);
    }
    // A positive stored frequency, for example one set through SetSoundFrequency, overrides the
    // channel. Otherwise the channel's own frequency is read back into the sound.
    if (sound.Frequency > 0.0f)
        channel->setFrequency(sound.Frequency);
    else
        channel->getFrequency(&sound.Frequency);

    // Definition volume times request volume, clamped: 0.8 × 1.5 = 1.2, which becomes 1.
    const float volume = Clamp01(definition->Volume * (request.Volume != nullptr ? *request.Volume : 1.0f));
    sound.FadeMode = cSoundSystemSound::kFadeNone;
    sound.VolumeTarget = volume;
    float start = volume;
    // A fade-in starts at 0 and climbs at volume per second divided by the fade time: 0.6 over 2 s
    // gives 0.3 per second, advanced by AdvanceFades.
    if (request.FadeInTime > 0.0f) {
        sound.VolumeRate = volume / request.FadeInTime;
        sound.VolumeFading = true;
        start = 0.0f;
    }
    channel->setVolume(start);
    sound.Volume = start;
    // The pause/stop factor starts at full, so the channel volume equals Volume until a fade
    // changes it.
    sound.FadeFactor = 1.0f;
    sound.FadeTarget = 1.0f;

    if (definition->UseSPKRMIXParameters)
        channel->setSpeakerMix(definition->SpeakerFrontLeft, definition->SpeakerFrontRight, definition->SpeakerCenter,
                               definition->SpeakerLFE, definition->SpeakerBackLeft, definition->SpeakerBackRight,
                               definition->SpeakerSideLeft, definition->SpeakerSideRight);
    // The input mix comes from the sound's stored levels, so mix settings survive a restart.
    channel->setInputChannelMix(sound.InputLevels, cSoundSystemSound::kInputChannels);

    if ((mode & FMOD_3D) != 0) {
        // Doppler level is the request's when it is 0 or more, otherwise the definition's when it
        // is 0 or more, otherwise 0.
        const float doppler = request.DopplerLevel >= 0.0f         ? request.DopplerLevel
                              : definition->DopplerLevel >= 0.0f ? definition->DopplerLevel
                                                                 : 0.0f;
        channel->set3DDopplerLevel(doppler);
        // A missing position or velocity keeps the values the sound last had.
        if (request.Position != nullptr)
            sound.Position = *request.Position;
        if (request.Velocity != nullptr)
            sound.Velocity = *request.Velocity;
        sound.DistanceMinMax = request.MinMaxDistance != nullptr ? *request.MinMaxDistance : definition->DistanceMinMax;
        // Equal negative distances are spread apart: (-1, -1) becomes (-1, 9).
        if (sound.DistanceMinMax.x < 0.0f && sound.DistanceMinMax.x == sound.DistanceMinMax.y)
            sound.DistanceMinMax.y += 10.0f;
        channel->set3DMinMaxDistance(sound.DistanceMinMax.x, sound.DistanceMinMax.y);
        const FMOD_VECTOR position = ToVector(sound.Position);
        const FMOD_VECTOR velocity = ToVector(sound.Velocity);
        channel->set3DAttributes(&position, &velocity);
    }
    // The channel carries a pointer back to its sound.
    channel->setUserData(&sound);
    channel->setCallback(&ChannelCallback);

    // A sound restarted while it plays keeps its one entry, so its fades run once per tick.
    bool listed = false;
    for (int32_t i = 0; i < m_playingSounds.Count() && !listed; ++i)
        listed = m_playingSounds[i].Get() == &sound;
    if (!listed)
        AddPlayingSound(&sound);
    // Unpausing comes last, after the sound is listed for fade updates.
    channel->setPaused(false);
    sound.Paused = false;
    sound.Playing = true;
    return true;
}

void cSoundSystem_FMOD::SetSoundPosition(cSoundSystemSound* sound, const float3& position)
{
    if (cSoundSystemSound_FMOD* target = LiveSound(sound)) {
        const FMOD_VECTOR vector = ToVector(position);
        CheckChannel(*target, target->Channel->set3DAttributes(&vector, nullptr));
    }
}

void cSoundSystem_FMOD::SetSoundVelocity(cSoundSystemSound* sound, const float3& velocity)
{
    if (cSoundSystemSound_FMOD* target = LiveSound(sound)) {
        const FMOD_VECTOR vector = ToVector(velocity);
        CheckChannel(*target, target->Channel->set3DAttributes(nullptr, &vector));
    }
}

void cSoundSystem_FMOD::SetSoundConeOrientation(cSoundSystemSound* sound, const float3& orientation)
{
    if (cSoundSystemSound_FMOD* target = LiveSound(sound)) {
        FMOD_VECTOR vector = ToVector(orientation);
        CheckChannel(*target, target->Channel->set3DConeOrientation(&vector));
    }
}

void cSoundSystem_FMOD::SetSoundSpeakerMix(cSoundSystemSound* sound, const float levels[8])
{
    if (cSoundSystemSound_FMOD* target = LiveSound(sound))
        CheckChannel(*target, target->Channel->setSpeakerMix(levels[0], levels[1], levels[2], levels[3], levels[4],
                                                             levels[5], levels[6], levels[7]));
}

void cSoundSystem_FMOD::SetSoundMinMaxDistance(cSoundSystemSound* sound, const float2& distances)
{
    if (cSoundSystemSound_FMOD* target = LiveSound(sound))
        CheckChannel(*target, target->Channel->set3DMinMaxDistance(distances.x, distances.y));
}

// The frequency is stored even without a live channel, so the next PlaySound applies it.
void cSoundSystem_FMOD::SetSoundFrequency(cSoundSystemSound* sound, float frequency)
{
    if (!m_started || sound == nullptr)
        return;
    sound->Frequency = frequency;
    if (cSoundSystemSound_FMOD* target = LiveSound(sound))
        CheckChannel(*target, target->Channel->setFrequency(frequency));
}

bool cSoundSystem_FMOD::IsSoundPlaying(cSoundSystemSound* sound)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    if (target == nullptr)
        return false;
    bool playing = false;
    const FMOD_RESULT result = target->Channel->isPlaying(&playing);
    CheckChannel(*target, result);
    // The channel is tested again because CheckChannel may have just cleared a stolen handle.
    return target->Channel != nullptr && playing;
}

void cSoundSystem_FMOD::SetSoundVolume(cSoundSystemSound* sound, float volume, float fadeSeconds)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    if (target == nullptr)
        return;
    volume = Clamp01(volume);
    // A fade stores a signed rate for AdvanceFades: going from 1.0 to 0.4 over 3 s gives -0.2 per
    // second. Asking for the current volume, or giving no fade time, sets the volume at once and
    // cancels any volume fade.
    if (fadeSeconds > 0.0f && volume != target->Volume) {
        target->VolumeTarget = volume;
        target->VolumeRate = (volume - target->Volume) / fadeSeconds;
        target->VolumeFading = true;
        return;
    }
    target->VolumeFading = false;
    target->Volume = volume;
    // The sent level includes the pause/stop factor, so a fade-out already running keeps its
    // effect.
    CheckChannel(*target, target->Channel->setVolume(target->FadeFactor * volume));
}

void cSoundSystem_FMOD::SetSoundInputMix2(cSoundSystemSound* sound, uint32_t maskA, float levelA, uint32_t maskB,
                                          float levelB, float fadeSeconds)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    if (target == nullptr)
        return;
    levelA = Clamp01(levelA);
    levelB = Clamp01(levelB);
    // Handles each input channel whose bit is in either mask; when a bit is in both, maskA's level
    // wins. E.g. maskA 0b01 at 1.0 and maskB 0b10 at 0.5 set channel 0 to 1.0 and channel 1 to
    // 0.5.
    for (int32_t i = 0; i < cSoundSystemSound::kInputChannels; ++i) {
        const uint32_t bit = 1u << i;
        if ((maskA & bit) == 0 && (maskB & bit) == 0)
            continue;
        const float level = (maskA & bit) != 0 ? levelA : levelB;
        target->InputTargets[i] = level;
        // Without a fade, the level is set and its fade is cancelled. With a fade, a rate is
        // stored and AdvanceFades moves the level.
        if (fadeSeconds <= 0.0f) {
            target->InputLevels[i] = level;
            target->InputRates[i] = 0.0f;
            target->InputFading &= ~bit;
        } else {
            target->InputRates[i] = (level - target->InputLevels[i]) / fadeSeconds;
            target->InputFading |= bit;
        }
    }
    // Only the immediate case sends the mix now; fading levels reach the channel on the next
    // AdvanceFades.
    if (fadeSeconds <= 0.0f)
        CheckChannel(*target, target->Channel->setInputChannelMix(target->InputLevels, cSoundSystemSound::kInputChannels));
}

void cSoundSystem_FMOD::SetSoundInputMix(cSoundSystemSound* sound, uint32_t mask, float level, float fadeSeconds)
{
    // A maskB of 0 selects no second set of channels, so only the channels in mask change.
    SetSoundInputMix2(sound, mask, level, 0, 0.0f, fadeSeconds);
}

void cSoundSystem_FMOD::StopSound(cSoundSystemSound* sound, float fadeSeconds)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    if (target == nullptr)
        return;
    // A fade drives FadeFactor to 0: from 1 over 0.5 s the rate is -2 per second, and AdvanceFades
    // stops the sound when it gets there. A zero or negative time stops the sound at once.
    if (fadeSeconds > 0.0f) {
        target->FadeTarget = 0.0f;
        target->FadeRate = -target->FadeFactor / fadeSeconds;
        target->FadeMode = cSoundSystemSound::kFadeToStop;
        return;
    }
    StopSoundNow(target);
}

// Stops whether or not the system is started. The sound is removed from the playing list first,
// then its input mix is reset.
void cSoundSystem_FMOD::StopSoundNow(cSoundSystemSound* sound)
{
    if (sound == nullptr || !sound->IsA(cSoundSystemSound_FMOD::Class()))
        return;
    auto* target = static_cast<cSoundSystemSound_FMOD*>(sound);
    if (target->Channel == nullptr)
        return;
    RemovePlayingSound(target);
    target->ResetInputMix();
    target->Channel->stop();
    target->Playing = false;
    target->Channel = nullptr;
}

void cSoundSystem_FMOD::SetSoundPaused(cSoundSystemSound* sound, bool paused, float fadeSeconds)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    if (target == nullptr)
        return;
    // A request for the state already held is ignored, except a resume while a fade to pause is
    // still running, which turns that fade around.
    if (paused == target->Paused && !(!paused && target->FadeMode == cSoundSystemSound::kFadeToPause))
        return;
    const float goal = paused ? 0.0f : 1.0f;
    if (fadeSeconds > 0.0f) {
        target->FadeTarget = goal;
        // With a fade, a factor already at its goal needs no fade. Otherwise the rate covers the
        // remaining distance, e.g. from 0.25 to 1 over 1.5 s is 0.5 per second.
        if (target->FadeFactor == goal) {
            target->FadeMode = cSoundSystemSound::kFadeNone;
        } else {
            target->FadeRate = (goal - target->FadeFactor) / fadeSeconds;
            target->FadeMode = paused ? cSoundSystemSound::kFadeToPause : cSoundSystemSound::kFadeInAfterPause;
        }
    } else {
        target->FadeFactor = goal;
        target->FadeMode = cSoundSystemSound::kFadeNone;
    }
    // A fading pause leaves the channel playing; AdvanceFades pauses it when the factor reaches 0.
    if (paused && fadeSeconds > 0.0f && target->FadeMode != cSoundSystemSound::kFadeNone)
        return;
    // A fading resume also gets here: the channel receives the current factor and is unpaused,
    // then the fade raises the volume.
    FMOD_RESULT result = target->Channel->setVolume(target->Volume * target->FadeFactor);
    if (result == FMOD_ERR_CHANNEL_STOLEN || result == FMOD_ERR_INVALID_HANDLE) {
        target->Paused = false;
        target->Channel = nullptr;
        return;
    }
    // Paused changes only on success. A stolen or invalid handle drops the channel, and any other
    // error leaves Paused as it was.
    result = target->Channel->setPaused(paused);
    if (result == FMOD_OK) {
        target->Paused = paused;
    } else if (result == FMOD_ERR_CHANNEL_STOLEN || result == FMOD_ERR_INVALID_HANDLE) {
        target->Paused = false;
        target->Channel = nullptr;
    }
}

void cSoundSystem_FMOD::SetSoundPlayPosition(cSoundSystemSound* sound, float seconds, int32_t mode)
{
    cSoundSystemSound_FMOD* target = LiveSound(sound);
    // Mode 0 sets the position from the start, mode 1 moves it on from the current position and
    // mode 2 counts back from the end; other modes are ignored.
    if (target == nullptr || mode < 0 || mode > 2)
        return;
    // Times are converted from seconds to milliseconds, e.g. a 5 s sound has a length of 5000.
    const auto length = static_cast<uint32_t>(target->Length * 1000.0f);
    const auto offset = static_cast<uint32_t>(seconds * 1000.0f);
    uint32_t position = 0;
    // A length of 0 folds every position to 0.
    if (mode == 0) {
        position = offset < length ? offset : (offset == 0 ? 0 : length % offset);
    } else if (mode == 1) {
        uint32_t current = 0;
        target->Channel->getPosition(&current, FMOD_TIMEUNIT_MS);
        position = current + offset;
        if (position >= length)
            position = position == 0 ? 0 : length % position;
    } else {
        // Counting from the end, a length of 5000 and an offset of 1000 give 4000; an offset at or
        // past the length gives 0.
        position = offset < length ? length - offset : 0;
    }
    CheckChannel(*target, target->Channel->setPosition(position, FMOD_TIMEUNIT_MS));
}

void cSoundSystem_FMOD::StopSoundsInChannelGroup(const cString& prefix)
{
    if (!m_started)
        return;
    // Walks backwards so that removing entry i does not shift the entries still to be visited.
    for (int32_t i = m_playingSounds.Count() - 1; i >= 0; --i) {
        cObject* object = m_playingSounds[i].Get();
        if (object == nullptr || !object->IsA(cSoundSystemSound_FMOD::Class()))
            continue;
        auto* sound = static_cast<cSoundSystemSound_FMOD*>(object);
        // Sounds without a channel are skipped and stay in the list.
        if (sound->Channel == nullptr)
            continue;
        FMOD::ChannelGroup* group = nullptr;
        sound->Channel->getChannelGroup(&group);
        // The buffer is one char longer than the length passed to getName and is zero-filled, so
        // the name always ends in a zero.
        char name[kChannelNameLength + 1] = {};
        if (group == nullptr || group->getName(name, kChannelNameLength) != FMOD_OK)
            continue;
        // Matches the device group name by prefix, so one prefix can stop the sounds of more than
        // one group.
        if (!cString(name).StartsWith(prefix))
            continue;
        sound->ResetInputMix();
        sound->Channel->stop();
        sound->Channel = nullptr;
        sound->Playing = false;
        RemovePlayingSoundAt(i);
    }
}

// Moves the pause/stop factor, the volume and each fading input level on by rate × seconds,
// clamping each at its target. The channel volume is sent once, as FadeFactor × Volume.
void cSoundSystemSound_FMOD::AdvanceFades(float seconds)
{
    bool changed = false;
    if (FadeMode != kFadeNone) {
        changed = true;
        FadeFactor += FadeRate * seconds;
        if (FadeEnded(FadeRate, FadeFactor, FadeTarget)) {
            FadeFactor = FadeTarget;
            const int32_t mode = FadeMode;
            FadeMode = kFadeNone;
            // When a fade to pause ends, the channel is paused and any pending volume fade is set
            // straight to its target.
            if (Channel != nullptr && mode == kFadeToPause) {
                Channel->setPaused(true);
                Paused = true;
                if (VolumeFading) {
                    VolumeFading = false;
                    Volume = VolumeTarget;
                }
            } else if (Channel != nullptr && mode == kFadeToStop) {
                // A finished fade to stop goes through the system's StopSoundNow, which clears
                // Channel, so the volume update below is skipped.
                if (cSoundSystem* system = cSoundSystem::Instance())
                    system->StopSoundNow(this);
            }
        }
    }
    if (VolumeFading) {
        changed = true;
        Volume += VolumeRate * seconds;
        if (FadeEnded(VolumeRate, Volume, VolumeTarget)) {
            Volume = VolumeTarget;
            VolumeFading = false;
        }
    }
    if (changed && Channel != nullptr)
        Channel->setVolume(FadeFactor * Volume);
    // Each fading input channel steps by its own rate, and the whole mix is sent once after the
    // loop.
    if (InputFading != 0) {
        for (int32_t i = 0; i < kInputChannels; ++i) {
            const uint32_t bit = 1u << i;
            if ((InputFading & bit) == 0)
                continue;
            InputLevels[i] += InputRates[i] * seconds;
            if ((InputRates[i] > 0.0f && InputLevels[i] >= InputTargets[i]) ||
                (InputRates[i] < 0.0f && InputLevels[i] <= InputTargets[i])) {
                InputLevels[i] = InputTargets[i];
                InputFading &= ~bit;
            }
        }
        if (Channel != nullptr)
            Channel->setInputChannelMix(InputLevels, kInputChannels);
    }
}

// A negative fade time makes StopSound stop the sound at once rather than start a fade.
cSoundSystemSound_FMOD::~cSoundSystemSound_FMOD()
{
    if (cSoundSystem* system = cSoundSystem::Instance())
        system->StopSound(this, -1.0f);
}
