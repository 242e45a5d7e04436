// Growth of an exploding barrel's blast: the force field's spheres and the explosion trigger
// grow with time up to the blast radius while the barrel stays frozen; at the full radius the
// field and the trigger are switched off and the barrel's remains stop colliding.
#include "game/physics/core/physx_core.h"

#include "game/physics/core/exploding_barrel_physics_state.h"
#include "game/physics/core/physx_math.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/states/race_messages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The radius a growing blast must pass before anything is resized; until then UpdateExplosion
// returns without changes.
constexpr float kSmallestRadius = 0.01f;

// Stops collision on each non-trigger shape of the barrel; trigger shapes are left for
// UpdateExplosion to handle by name.
void DisableCollisionOfSolidShapes(NxActor& actor)
{
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i) {
        NxShape& shape = *actor.getShapes()[i];
        if ((shape.getFlags() & NX_TRIGGER_ENABLE) == 0)
            shape.setFlag(NX_SF_DISABLE_COLLISION, true);
    }
}

}  // namespace

// Advances one barrel's blast to the current game time. The barrel is the actor of the force field
// named by the barrel id. The field's include spheres, its exclude spheres and the barrel's
// trigger sphere are all sized from one radius; at full size the shape groups are removed and the
// barrel stops colliding.
void PhysXCore::UpdateExplosion(ExplodingBarrelPhysicsState& state)
{
    NxForceField* field = FindForceField(state.barrelId);
    NxActor* barrel = field ? field->getActor() : nullptr;
    if (!barrel || state.explosionPhase == ExplodingBarrelPhysicsState::kComplete)
        return;
    const ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();
    // A blast that never passes the smallest radius (too small, not growing with time, or
    // without a finite radius) is complete at once.
    const bool grows = settings.explosionScaler > 0.0f && std::isfinite(settings.blastRadius) && settings.blastRadius > kSmallestRadius;
    // The radius grows linearly and is capped at the blast radius: with a scaler of 10 and 0.3 s
    // since the start it is 3. fmin gives 0.01 even when the blast radius is NaN.
    const float radius = grows ? std::min((m_gameTime - state.explosionStartTime) * settings.explosionScaler, settings.blastRadius)
                               : std::fmin(settings.blastRadius, kSmallestRadius);
    if (grows && radius <= kSmallestRadius)
        return;

    *m_debugTransform = MatrixFromPose(barrel->getGlobalPose());
    NxForceFieldShapeGroup& include = field->getIncludeShapeGroup();
    include.resetShapesIterator();
    while (NxForceFieldShape* shape = include.getNextShape())
        if (shape->isSphere())
            shape->setRadius(radius);

    state.previousExplosionPhase = state.explosionPhase;
    // std::min returns blastRadius itself once growth reaches it, so this equality detects the
    // full size.
    const bool complete = !grows || radius == settings.blastRadius;
    if (!complete) {
        state.explosionPhase = ExplodingBarrelPhysicsState::kGrowing;
        // The barrel stays frozen while the blast grows.
        barrel->raiseBodyFlag(NX_BF_FROZEN);
    } else {
        state.explosionPhase = ExplodingBarrelPhysicsState::kComplete;
        state.explosionStartTime = 0.0f;
        // Removing the include group ends the field's push once the blast is at full size.
        field->removeShapeGroup(include);
        DisableCollisionOfSolidShapes(*barrel);
    }
    if (settings.showDebugGraphic)
        PostMessage(GetHotSpotGraphicPositionMessageQueue(),
                    std::make_shared<HotSpotGraphicPositionMessage>(m_debugTransform, radius, uint8_t(complete ? 0 : 1)));

    // Exclude groups are collected first and changed afterwards, so no group is removed while the
    // field's group iterator is running.
    std::vector<NxForceFieldShapeGroup*> excludeGroups;
    field->resetShapeGroupsIterator();
    while (NxForceFieldShapeGroup* group = field->getNextShapeGroup())
        if ((group->getFlags() & NX_FFSG_EXCLUDE_GROUP) && group->getNbShapes() > 0)
            excludeGroups.push_back(group);
    // Exclude spheres follow the barrel and keep a fixed difference to the blast radius; a sum of
    // zero or less leaves their radius unchanged.
    const float excludeRadius = radius + settings.negativeSphereRadiusDelta;
    for (NxForceFieldShapeGroup* group : excludeGroups) {
        group->resetShapesIterator();
        while (NxForceFieldShape* shape = group->getNextShape()) {
            shape->setPose(barrel->getGlobalPose());
            if (excludeRadius > 0.0f)
                shape->setRadius(excludeRadius);
        }
        if (complete)
            field->removeShapeGroup(*group);
    }

    // The trigger is the barrel's shape named by the barrel id; a barrel with a single shape has
    // no separate trigger to update.
    if (barrel->getNbShapes() > 1) {
        if (NxShape* trigger = FindActorShape(state.barrelId, state.barrelId)) {
            if (NxSphereShape* sphere = trigger->isSphere())
                sphere->setRadius(radius);
            if (complete) {
                trigger->setFlag(NX_SF_DISABLE_COLLISION, true);
                trigger->setFlag(NX_TRIGGER_ENABLE, false);
                // Once disabled, the trigger is released, so later calls find no trigger shape.
                ReleaseActorShape(state.barrelId, state.barrelId);
            }
        }
    }
}
