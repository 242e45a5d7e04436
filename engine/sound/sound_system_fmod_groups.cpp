// The channel groups and sound groups of the FMOD back end: the device groups behind the
// configuration's group objects.

#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "host/fmod/fmod.h"

namespace {

// Builds and releases the device channel groups and sound groups behind the configuration's group
// objects, and passes later changes of volume, filter and sound-group limits on to them. Each
// entry point first narrows the generic group to its FMOD form. It does nothing for a null group,
// a group of another class, or a system that is not started. Channel groups are made lazily: a
// group that already has a device handle is left alone, a named parent is created on demand before
// the child joins it, and a group with no parent name joins the master group. Release clears the
// handle even when the device object is gone.
constexpr int32_t kLowPassCutoff = 0;
// Both constants are parameter indices for setParameter on the low-pass DSP: the one above selects
// the cutoff and this one the resonance.
constexpr int32_t kLowPassResonance = 1;

// Returns the group in its FMOD form, or null for a null group or one of another class, so callers
// need only one null test.
cSoundSystemChannelGroup_FMOD* AsBackEnd(cSoundSystemChannelGroup* group)
{
    return group != nullptr && group->IsA(cSoundSystemChannelGroup_FMOD::Class())
               ? static_cast<cSoundSystemChannelGroup_FMOD*>(group)
               : nullptr;
}

cSoundSystemSoundGroup_FMOD* AsBackEnd(cSoundSystemSoundGroup* group)
{
    return group != nullptr && group->IsA(cSoundSystemSoundGroup_FMOD::Class())
               ? static_cast<cSoundSystemSoundGroup_FMOD*>(group)
               : nullptr;
}

// Maps the configured behaviour number to the device enum by position: 0 is fail, 1 is mute and 2
// is steal lowest. Any other value, such as -1 or 5, falls back to fail.
FMOD_SOUNDGROUP_BEHAVIOR DeviceBehaviour(int32_t behaviour)
{
    static constexpr FMOD_SOUNDGROUP_BEHAVIOR kBehaviours[] = {
        FMOD_SOUNDGROUP_BEHAVIOR_FAIL, FMOD_SOUNDGROUP_BEHAVIOR_MUTE, FMOD_SOUNDGROUP_BEHAVIOR_STEALLOWEST};
    return behaviour >= 0 && behaviour < 3 ? kBehaviours[behaviour] : FMOD_SOUNDGROUP_BEHAVIOR_FAIL;
}

}  // namespace

// Defaults for a new sound group: steal-lowest behaviour, a max-audible count of -1 and no mute
// fade. CreateSoundGroup sends these to the device unchanged.
cSoundSystemSoundGroup_FMOD::cSoundSystemSoundGroup_FMOD()
{
    m_maxAudibleBehaviour = ecMaxAudibleBehaviour::kStealLowest;
    m_maxAudibleSounds = -1;
    m_muteFadeSpeed = 0.0f;
}

// Creates the device group, gives it a volume and an optional bypassed low-pass filter, then
// attaches it to its parent. With standalone true the group is made but attached to nothing.
void cSoundSystem_FMOD::CreateChannelGroup(cSoundSystemChannelGroup* group, bool standalone)
{
    cSoundSystemChannelGroup_FMOD* target = AsBackEnd(group);
    // An existing handle means the group was already built, which also stops the on-demand
    // creation of parents from running twice.
    if (!m_started || target == nullptr || m_system == nullptr || target->Group != nullptr)
        return;
    if (m_system->createChannelGroup(target->GetName().CStr(), &target->Group) == FMOD_OK && target->Group != nullptr) {
        // The initial volume is the product of the two settings, e.g. 0.5 and 0.8 give 0.4.
        target->Group->setVolume(target->GetVolume() * target->GetDefaultVolume());
        if (target->FilterEnabled) {
            target->LowPass = nullptr;
            m_system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &target->LowPass);
            if (target->LowPass != nullptr) {
                // The filter starts bypassed; ApplyChannelGroupFilter switches it on once a cutoff
                // of zero or more is set.
                target->LowPass->setBypass(true);
                target->Group->addDSP(target->LowPass, nullptr);
            }
        }
    } else {
        // On failure the handle is cleared, and the parent step below then leaves ParentGroup
        // null.
        target->Group = nullptr;
    }
    FMOD::ChannelGroup* parent = nullptr;
    if (!target->ParentChannelGroupName.IsEmpty()) {
        cSoundSystemChannelGroup_FMOD* parentGroup = AsBackEnd(FindChannelGroup(target->ParentChannelGroupName));
        // A parent name with no matching group leaves this group unattached.
        if (parentGroup == nullptr) {
            target->ParentGroup = nullptr;
            return;
        }
        // A group that names itself, or a cycle of names, is linked to no group.
        if (NamesParentCycle(*target)) {
            target->ParentGroup = nullptr;
            return;
        }
        // The cycle test above runs first, so this on-demand creation of the parent cannot loop
        // back to this group.
        if (parentGroup->Group == nullptr)
            CreateChannelGroup(parentGroup, false);
        parent = parentGroup->Group;
    } else {
        m_system->getMasterChannelGroup(&parent);
    }
    // standalone is tested only after the parent lookup, so a named parent is still created even
    // when this group is not attached to it.
    if (parent == nullptr || standalone || target->Group == nullptr ||
        parent->addGroup(target->Group) != FMOD_OK) {
        target->ParentGroup = nullptr;
        return;
    }
    target->ParentGroup = parent;
}

// Follows parent names from the group for at most as many steps as there are groups. E.g. with A
// naming B and B naming A, the second step from A lands on A and the function returns true.
bool cSoundSystem_FMOD::NamesParentCycle(const cSoundSystemChannelGroup& group) const
{
    const cSoundSystemChannelGroup* step = &group;
    // A chain longer than the group list runs round a cycle that leaves this group out.
    for (int32_t i = 0; i < ChannelGroups.Count(); ++i) {
        if (step->ParentChannelGroupName.IsEmpty())
            return false;
        step = FindChannelGroup(step->ParentChannelGroupName);
        if (step == nullptr)
            return false;
        if (step == &group)
            return true;
    }
    return false;
}

void cSoundSystem_FMOD::ReleaseChannelGroup(cSoundSystemChannelGroup* group)
{
    cSoundSystemChannelGroup_FMOD* target = AsBackEnd(group);
    // Releases the device group only while the system runs; the handle is cleared either way, so a
    // later CreateChannelGroup builds a new one.
    if (target == nullptr || target->Group == nullptr)
        return;
    if (m_started && m_system != nullptr)
        target->Group->release();
    target->Group = nullptr;
}

void cSoundSystem_FMOD::ApplyChannelGroupVolume(cSoundSystemChannelGroup* group)
{
    cSoundSystemChannelGroup_FMOD* target = AsBackEnd(group);
    if (m_started && target != nullptr && target->Group != nullptr)
        target->Group->setVolume(target->EffectiveVolume());
}

// A negative cutoff bypasses the filter and keeps the device's last cutoff. Resonance is set in
// either case and its result is returned. Returns 0 when there is no filter or the system is
// stopped.
int32_t cSoundSystem_FMOD::ApplyChannelGroupFilter(cSoundSystemChannelGroup* group)
{
    cSoundSystemChannelGroup_FMOD* target = AsBackEnd(group);
    if (!m_started || target == nullptr || target->LowPass == nullptr)
        return 0;
    target->LowPass->setBypass(target->Cutoff < 0.0f);
    if (target->Cutoff >= 0.0f)
        target->LowPass->setParameter(kLowPassCutoff, target->Cutoff);
    return target->LowPass->setParameter(kLowPassResonance, target->Resonance);
}

// Creates a named device sound group and copies the three limits to it. A failure leaves
// SoundGroup null, so a later call can try again.
void cSoundSystem_FMOD::CreateSoundGroup(cSoundSystemSoundGroup* group)
{
    cSoundSystemSoundGroup_FMOD* target = AsBackEnd(group);
    if (!m_started || target == nullptr || m_system == nullptr || target->SoundGroup != nullptr)
        return;
    if (m_system->createSoundGroup(target->GetName().CStr(), &target->SoundGroup) != FMOD_OK ||
        target->SoundGroup == nullptr) {
        target->SoundGroup = nullptr;
        return;
    }
    target->SoundGroup->setMaxAudible(target->GetMaxAudibleSounds());
    target->SoundGroup->setMuteFadeSpeed(target->GetMuteFadeSpeed());
    target->SoundGroup->setMaxAudibleBehavior(DeviceBehaviour(target->GetMaxAudibleBehaviour()));
}

void cSoundSystem_FMOD::ReleaseSoundGroup(cSoundSystemSoundGroup* group)
{
    cSoundSystemSoundGroup_FMOD* target = AsBackEnd(group);
    if (target == nullptr || target->SoundGroup == nullptr)
        return;
    if (m_started && m_system != nullptr)
        target->SoundGroup->release();
    target->SoundGroup = nullptr;
}

// Each Apply function below re-sends one stored setting to an existing device sound group and does
// nothing before that group is created.
void cSoundSystem_FMOD::ApplySoundGroupMaxAudibleBehaviour(cSoundSystemSoundGroup* group)
{
    cSoundSystemSoundGroup_FMOD* target = AsBackEnd(group);
    if (m_started && target != nullptr && target->SoundGroup != nullptr)
        target->SoundGroup->setMaxAudibleBehavior(DeviceBehaviour(target->GetMaxAudibleBehaviour()));
}

void cSoundSystem_FMOD::ApplySoundGroupMaxAudible(cSoundSystemSoundGroup* group)
{
    cSoundSystemSoundGroup_FMOD* target = AsBackEnd(group);
    if (m_started && target != nullptr && target->SoundGroup != nullptr)
        target->SoundGroup->setMaxAudible(target->GetMaxAudibleSounds());
}

void cSoundSystem_FMOD::ApplySoundGroupMuteFadeSpeed(cSoundSystemSoundGroup* group)
{
    cSoundSystemSoundGroup_FMOD* target = AsBackEnd(group);
    if (m_started && target != nullptr && target->SoundGroup != nullptr)
        target->SoundGroup->setMuteFadeSpeed(target->GetMuteFadeSpeed());
}
