/*
 * Each Update hands the oil-barrel change queue, burst state 2, the "collision_oil" hash and the
 * material lookup to the shared spilled-barrel handler.
 */
#include "game/race/systems/oil_barrel_entity_system.h"

#include "engine/platform/string_hash.h"
#include "game/physics/messages/physics_messages.h"

void OilBarrelEntitySystem::Update()
{
    HandleSpilledBarrelMessages<OilBarrelEntityType>(GetOilBarrelChangeMessageQueue(), kBurstState,
                                                     StringHash("collision_oil"), m_findMaterialIndex);
}
