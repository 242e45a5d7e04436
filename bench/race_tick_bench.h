#pragma once
// What the race-tick benchmarks share: the bare physics step they measure against, and emptying
// the game message queues the tick fills, so they never grow between iterations.

#include "game/physics/messages/physics_messages.h"
#include "game/physics/system/physx_component_system.h"
#include "game/states/race_messages.h"
#include "host/physx/nx_scene.h"

// One physics step of the scene alone, as the physics core runs it.
inline void StepBareScene(NxScene& scene)
{
    scene.simulate(PhysXCore::kStepLength);
    scene.flushStream();
    scene.fetchResults(NX_RIGID_BODY_FINISHED, true);
}

inline void DropRaceMessages()
{
    GetHealthChangeMessageQueue().clear();
    GetRumbleMessageQueue().clear();
    GetWheelMaterialChangeMessageQueue().clear();
}
