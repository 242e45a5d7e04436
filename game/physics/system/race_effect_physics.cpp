#include "game/physics/system/race_effect_physics.h"

#include "game/physics/core/physx_core.h"

NxScene* RaceEffectPhysicsPort::FluidScene()
{
    return m_core.GetScene();
}
