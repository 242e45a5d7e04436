/*
 * Bursts barrels on the physics side. Each burst posts a change message with the barrel id and 0
 * to that barrel kind's queue, then reshapes the actor. Water and oil barrels go through Spill;
 * exploding barrels only have their sphere shapes turned into triggers, and their collision flags
 * stay as they were.
 */
#include "game/physics/core/physx_barrel_burst.h"

#include "game/physics/messages/physics_messages.h"
#include "host/physx/nx_actor.h"

namespace {

void MakeSpheresTriggers(NxActor& barrel, bool collide)
{
    for (NxU32 i = 0; i < barrel.getNbShapes(); ++i) {
        NxShape& shape = *barrel.getShapes()[i];
        if (shape.isSphere()) {
            shape.setFlag(NxShapeFlag(NX_TRIGGER_ON_ENTER | NX_TRIGGER_ON_LEAVE), true);
            // With collide false, the spheres keep whatever disable-collision flag they already
            // had.
            if (collide)
                shape.setFlag(NX_SF_DISABLE_COLLISION, false);
        }
    }
}

void Spill(NxActor& barrel)
{
    // The barrel stops moving, and its boxes and capsules stop colliding, so only the trigger
    // sphere still interacts.
    barrel.raiseBodyFlag(NX_BF_FROZEN);
    for (NxU32 i = 0; i < barrel.getNbShapes(); ++i) {
        NxShape& shape = *barrel.getShapes()[i];
        if (shape.isBox() || shape.isCapsule())
            shape.setFlag(NX_SF_DISABLE_COLLISION, true);
    }
    MakeSpheresTriggers(barrel, true);
}

}  // namespace

void BurstWaterBarrel(NxActor& barrel, PhysXNameId barrelId)
{
    PostMessage(GetWaterBarrelChangeMessageQueue(), std::make_shared<WaterBarrelChangeMessage>(barrelId, 0));
    Spill(barrel);
}

void BurstOilBarrel(NxActor& barrel, PhysXNameId barrelId)
{
    PostMessage(GetOilBarrelChangeMessageQueue(), std::make_shared<OilBarrelChangeMessage>(barrelId, 0));
    Spill(barrel);
}

void BurstExplodingBarrel(NxActor& barrel, PhysXNameId barrelId)
{
    PostMessage(GetExplodingBarrelChangeMessageQueue(), std::make_shared<ExplodingBarrelChangeMessage>(barrelId, 0));
    MakeSpheresTriggers(barrel, false);
}
