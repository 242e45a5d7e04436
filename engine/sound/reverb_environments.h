#pragma once
// The 27 standard reverb environments in the order of ecSNDSYS_ENV_PRESETS, as the device's
// reverb record, and the copies between that record and a cReverbPreset.

#include "host/fmod/fmod.h"

#include <cstdint>

class cReverbPreset;

// False, and `out` untouched, for an environment outside 0 .. 26.
bool ReverbEnvironment(int32_t environment, FMOD_REVERB_PROPERTIES& out);
FMOD_REVERB_PROPERTIES ToReverbProperties(const cReverbPreset& preset);
void AssignReverbProperties(cReverbPreset& preset, const FMOD_REVERB_PROPERTIES& properties);
