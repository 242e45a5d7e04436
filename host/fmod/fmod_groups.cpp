/*
 * Implements channel-group, sound-group, DSP and reverb methods as plain changes to the host's
 * objects, plus read-out functions for tests. Each method begins with FMOD_OBJECT_CALL, which lets
 * EnterCall record the call and return a forced result, then casts `this` to its implementation
 * type. The mixer and effects read the state set here. Release methods move or clear the system's
 * references to the object before EraseOwned removes it.
 */
#include "host/fmod/fmod_journal.h"
#include "host/fmod/fmod_objects.h"

#include <algorithm>
#include <cstring>

using fmod_host::EnterCall;

// The prefix and method literals join into "Class::method" for EnterCall. A forced result is
// returned at once with no state change; otherwise `self` is the implementation object that `this`
// is cast to.
#define FMOD_OBJECT_CALL(Impl, prefix, method, ...)                  \
    if (const auto forced = EnterCall(prefix method, __VA_ARGS__)) \
        return *forced;                                             \
    auto& self = *static_cast<fmod_host::Impl*>(this)

namespace FMOD {

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "setVolume", volume);
    // The volume is clamped to [0, 1], so 1.5 is stored as 1.
    self.volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "setPaused", paused);
    self.paused = paused;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "setMute", mute);
    self.mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, void* connection)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "addDSP", static_cast<const void*>(dsp), connection);
    if (dsp == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // No duplicate check: adding one unit twice lists it twice.
    self.dsps.push_back(static_cast<fmod_host::cDspImpl*>(dsp));
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "addGroup", static_cast<const void*>(group));
    auto* child = static_cast<fmod_host::cGroupImpl*>(group);
    // A group cannot be its own child, and the master cannot be anyone's child.
    if (child == nullptr || child == &self || child == self.system->master.get())
        return FMOD_ERR_INVALID_PARAM;
    // Walks up from this group; if the child is already an ancestor, linking would make a loop.
    // Example: A is B's parent, so B.addGroup(A) walks B and then A, and is refused.
    for (const fmod_host::cGroupImpl* up = &self; up != nullptr; up = up->parent) {
        if (up == child)
            return FMOD_ERR_INVALID_PARAM;    // would make a cycle
    }
    // Only the child's parent pointer is set, and it replaces any earlier parent; no list of
    // children is kept.
    child->parent = &self;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int32_t nameLength)
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "getName", static_cast<const void*>(name), nameLength);
    if (name == nullptr || nameLength <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // Copies at most nameLength - 1 characters and always terminates, so longer names are cut; a
    // nameLength of 1 gives an empty string.
    std::strncpy(name, self.name.c_str(), static_cast<size_t>(nameLength) - 1);
    name[nameLength - 1] = '\0';
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::release()
{
    FMOD_OBJECT_CALL(cGroupImpl, "ChannelGroup::", "release", static_cast<const void*>(this));
    fmod_host::cSystemImpl& system = *self.system;
    // The master group cannot be released.
    if (&self == system.master.get())
        return FMOD_ERR_INVALID_PARAM;
    // Voices and child groups of this group move to the master before it is erased, so none of
    // them still points at it.
    for (fmod_host::cVoice& voice : system.voices) {
        if (voice.group == &self)
            voice.group = system.master.get();
    }
    for (auto& group : system.groups) {
        if (group->parent == &self)
            group->parent = system.master.get();
    }
    fmod_host::EraseOwned(system.groups, &self);
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::setMaxAudible(int32_t count)
{
    FMOD_OBJECT_CALL(cSoundGroupImpl, "SoundGroup::", "setMaxAudible", count);
    // -1 means no limit, which is the default in cSoundGroupState; 0 and above are caps.
    if (count < -1)
        return FMOD_ERR_INVALID_PARAM;
    self.state.maxAudible = count;
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::setMaxAudibleBehavior(FMOD_SOUNDGROUP_BEHAVIOR behavior)
{
    FMOD_OBJECT_CALL(cSoundGroupImpl, "SoundGroup::", "setMaxAudibleBehavior", behavior);
    // Only values from FAIL through STEALLOWEST are accepted.
    if (behavior < FMOD_SOUNDGROUP_BEHAVIOR_FAIL || behavior > FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST)
        return FMOD_ERR_INVALID_PARAM;
    self.state.behavior = behavior;
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::setMuteFadeSpeed(float speed)
{
    FMOD_OBJECT_CALL(cSoundGroupImpl, "SoundGroup::", "setMuteFadeSpeed", speed);
    self.state.muteFadeSpeed = speed;
    return FMOD_OK;
}

FMOD_RESULT SoundGroup::release()
{
    FMOD_OBJECT_CALL(cSoundGroupImpl, "SoundGroup::", "release", static_cast<const void*>(this));
    fmod_host::cSystemImpl& system = *self.system;
    // Sounds and sub-sounds lose the group; a sub-sound left without one then falls back to its
    // parent's group through SoundGroupOf.
    auto clear = [&](fmod_host::cSoundImpl& sound) {
        if (sound.soundGroup == &self)
            sound.soundGroup = nullptr;
    };
    for (auto& sound : system.sounds) {
        clear(*sound);
        for (auto& sub : sound->subSounds)
            clear(*sub);
    }
    fmod_host::EraseOwned(system.soundGroups, &self);
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int32_t index, float value)
{
    FMOD_OBJECT_CALL(cDspImpl, "DSP::", "setParameter", index, value);
    // The index must fall within the eight-slot parameter array.
    if (index < 0 || index >= static_cast<int32_t>(std::size(self.state.parameters)))
        return FMOD_ERR_INVALID_PARAM;
    self.state.parameters[index] = value;
    return FMOD_OK;
}

FMOD_RESULT DSP::setBypass(bool bypass)
{
    FMOD_OBJECT_CALL(cDspImpl, "DSP::", "setBypass", bypass);
    self.state.bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    FMOD_OBJECT_CALL(cReverbImpl, "Reverb::", "setProperties", static_cast<const void*>(properties));
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    self.state.properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    FMOD_OBJECT_CALL(cReverbImpl, "Reverb::", "setActive", active);
    self.state.active = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float minDistance, float maxDistance)
{
    FMOD_OBJECT_CALL(cReverbImpl, "Reverb::", "set3DAttributes", position, minDistance, maxDistance);
    // A null position keeps the stored one, while both distances are still updated.
    if (position != nullptr)
        self.state.position = *position;
    self.state.minDistance = minDistance;
    self.state.maxDistance = maxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::release()
{
    FMOD_OBJECT_CALL(cReverbImpl, "Reverb::", "release", static_cast<const void*>(this));
    fmod_host::EraseOwned(self.system->reverbs, &self);
    return FMOD_OK;
}

}  // namespace FMOD

namespace fmod_host {

bool GetGroupState(FMOD::ChannelGroup* group, cGroupState& out)
{
    if (group == nullptr)
        return false;
    // The group's fields are copied one by one; its units are reported only as a count.
    const auto& self = *static_cast<cGroupImpl*>(group);
    out.name = self.name;
    out.parent = self.parent;
    out.volume = self.volume;
    out.paused = self.paused;
    out.mute = self.mute;
    out.dspCount = static_cast<int32_t>(self.dsps.size());
    return true;
}

bool GetSoundGroupState(FMOD::SoundGroup* group, cSoundGroupState& out)
{
    if (group == nullptr)
        return false;
    out = static_cast<cSoundGroupImpl*>(group)->state;
    return true;
}

bool GetReverbState(FMOD::Reverb* reverb, cReverbState& out)
{
    if (reverb == nullptr)
        return false;
    out = static_cast<cReverbImpl*>(reverb)->state;
    return true;
}

bool GetDspState(FMOD::DSP* dsp, cDspState& out)
{
    if (dsp == nullptr)
        return false;
    out = static_cast<cDspImpl*>(dsp)->state;
    return true;
}

}  // namespace fmod_host
