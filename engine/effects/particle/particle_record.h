#pragma once
// One slot of an emitter's particle array: the per-particle state of every part that keeps one,
// in birth order, and the slot's number. The slot holds a living particle while
// LifeTime.Alive is set. Each state keeps its part-state flag UpdateWhenHidden (the state is
// stepped even while the effect is hidden); the parts themselves are the emitter template's,
// which the emitter hands to every state operation.

#include "engine/effects/particle/particle_axis.h"
#include "engine/effects/particle/particle_color.h"
#include "engine/effects/particle/particle_life_time.h"
#include "engine/effects/particle/particle_pos.h"
#include "engine/effects/particle/particle_roll.h"
#include "engine/effects/particle/particle_size.h"
#include "engine/effects/particle/particle_uv.h"

#include <cstdint>

struct cParticleRecord {
    cParticleLifeTimeState LifeTime;
    cParticleUVState UV;
    cParticleSizeState Size;
    cParticleColorState Color;
    cParticlePosState Pos;
    cParticleRollState Roll;
    cParticleAxisState Axis;
    int32_t Index = 0;
};
