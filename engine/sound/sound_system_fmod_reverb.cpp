// The reverbs of the FMOD back end: presets filled from the standard environments, 3D reverbs
// and the ambient reverb.

#include "engine/sound/reverb_environments.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "host/fmod/fmod.h"

namespace {

// Links reverb presets and reverb objects to the device. Presets take their fields from the
// standard environment table, CreateReverb builds a device reverb from a preset's properties, and
// the ambient reverb is set directly from a preset. Every call ignores objects of other classes,
// and all but ApplyReverbPreset also ignore a stopped system. ReleaseReverb frees only the device
// object.
cReverbPreset_FMOD* AsBackEnd(cReverbPreset* preset)
{
    return preset != nullptr && preset->IsA(cReverbPreset_FMOD::Class()) ? static_cast<cReverbPreset_FMOD*>(preset)
                                                                           : nullptr;
}

FMOD::Reverb* DeviceReverb(cSoundSystemReverb* reverb)
{
    return reverb != nullptr && reverb->IsA(cSoundSystemReverb_FMOD::Class())
               ? static_cast<cSoundSystemReverb_FMOD*>(reverb)->Reverb
               : nullptr;
}

}  // namespace

// Fills the preset from the environment that its Preset number selects.
void cSoundSystem_FMOD::ApplyReverbPreset(cReverbPreset* preset)
{
    cReverbPreset_FMOD* target = AsBackEnd(preset);
    FMOD_REVERB_PROPERTIES environment;
    // A Preset outside the table (possible from a file) leaves the fields as they are.
    if (target != nullptr && ReverbEnvironment(target->GetPreset(), environment))
        AssignReverbProperties(*target, environment);
}

cSoundSystemReverb* cSoundSystem_FMOD::CreateReverb(cReverbPreset* preset)
{
    cReverbPreset_FMOD* source = AsBackEnd(preset);
    if (!m_started || m_system == nullptr || source == nullptr)
        return nullptr;
    FMOD::Reverb* device = nullptr;
    if (m_system->createReverb(&device) != FMOD_OK || device == nullptr)
        return nullptr;
    auto* made = static_cast<cSoundSystemReverb_FMOD*>(cClassRecord::CreateInstance(cSoundSystemReverb_FMOD::Class(), 0));
    // If the wrapper object cannot be made, the device reverb is released again, so no device
    // object is left without an owner.
    if (made == nullptr) {
        device->release();
        return nullptr;
    }
    made->Init();
    made->Reverb = device;
    const FMOD_REVERB_PROPERTIES properties = ToReverbProperties(*source);
    device->setProperties(&properties);
    return made;
}

void cSoundSystem_FMOD::ReleaseReverb(cSoundSystemReverb* reverb)
{
    // Frees the device reverb only; the wrapper keeps its Reverb pointer.
    if (FMOD::Reverb* device = DeviceReverb(reverb); m_started && device != nullptr)
        device->release();
}

void cSoundSystem_FMOD::SetAmbientReverb(cReverbPreset* preset)
{
    cReverbPreset_FMOD* source = AsBackEnd(preset);
    if (!m_started || m_system == nullptr || source == nullptr)
        return;
    FMOD_REVERB_PROPERTIES properties = ToReverbProperties(*source);
    m_system->setReverbAmbientProperties(&properties);
}

void cSoundSystem_FMOD::SetReverbActive(cSoundSystemReverb* reverb, bool active)
{
    if (FMOD::Reverb* device = DeviceReverb(reverb); m_started && device != nullptr)
        device->setActive(active);
}

// Places the reverb at a point, with its minimum and maximum distance taken from x and y.
void cSoundSystem_FMOD::SetReverb3DAttributes(cSoundSystemReverb* reverb, const float3& position,
                                              const float2& minMaxDistance)
{
    FMOD::Reverb* device = DeviceReverb(reverb);
    if (!m_started || device == nullptr)
        return;
    const FMOD_VECTOR at{position.x, position.y, position.z};
    device->set3DAttributes(&at, minMaxDistance.x, minMaxDistance.y);
}
