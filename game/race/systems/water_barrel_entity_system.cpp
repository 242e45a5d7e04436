/*
 * Runs the shared barrel-message pass over the water queue, with burst state 1 and the water spill
 * material's name id.
 */
#include "game/race/systems/water_barrel_entity_system.h"

#include "engine/platform/string_hash.h"
#include "game/physics/messages/physics_messages.h"

void WaterBarrelEntitySystem::Update()
{
    HandleSpilledBarrelMessages<WaterBarrelEntityType>(GetWaterBarrelChangeMessageQueue(), kBurstState,
                                                       StringHash("Col_Barrel_Water"), m_findMaterialIndex);
}
