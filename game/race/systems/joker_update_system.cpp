/*
 * Fades out knocked props. Update adds the fades started since the last take to a running count
 * and returns at once while the count is zero. Otherwise it steps every active cone and tyre and
 * recounts how many are still fading. UpdateFade takes one step off a positive timer and sets the
 * model's alpha during the last second. When the timer runs out it hides the model, freezes the
 * actor, disables collisions and parks the timer at -1.
 */
#include "game/race/systems/joker_update_system.h"

#include "engine/core/math/color.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "game/app/entity_database.h"
#include "game/app/game_entity.h"
#include "host/physx/nx_actor.h"
#include "host/physx/nx_shape.h"

namespace {

// The six frozen flags, then no shape of the actor collides.
void StopColliding(NxActor& actor)
{
    actor.raiseBodyFlag(NX_BF_FROZEN);
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
        actor.getShapes()[i]->setFlag(NX_SF_DISABLE_COLLISION, true);
}

}  // namespace

void JokerUpdateSystem::Update()
{
    // Adds whatever TakeStartedFades returns.
    m_runningFades += FadingPropEntityBody::TakeStartedFades();
    if (m_runningFades == 0)
        return;
    // Counted afresh: a race that ends empties the lists with fades still running.
    m_runningFades = 0;
    // A prop still counts as running only if its timer is still positive after its step.
    const auto step = [this](FadingPropEntityBody& prop) {
        UpdateFade(prop);
        m_runningFades += prop.fadeTimer > 0.0f ? 1 : 0;
    };
    EntityDatabase& entities = EntityDatabase::Get();
    for (ConeEntityType& cone : entities.ActiveBodies<ConeEntityType>())
        step(cone);
    for (TyreEntityType& tyre : entities.ActiveBodies<TyreEntityType>())
        step(tyre);
}

void JokerUpdateSystem::UpdateFade(FadingPropEntityBody& prop) const
{
    // Written as a negation so a NaN timer is skipped as well as 0 or -1.
    if (!(prop.fadeTimer > 0.0f))
        return;
    prop.fadeTimer -= kFadeStep;
    cEntity* entity = prop.Entity().EngineEntity();
    if (prop.fadeTimer <= 0.0f) {
        if (entity != nullptr)
            if (c3DNode* node = entity->GetModelNode())
                node->SetTravelStop(true);
        // With no lookup, or no actor for the id, the physics is left as it is but the fade still
        // ends.
        if (NxActor* actor = m_findActor ? m_findActor(prop.actor) : nullptr)
            StopColliding(*actor);
        // -1 is not positive, so later passes skip the prop and it never fades again.
        prop.fadeTimer = -1.0f;
    } else if (prop.fadeTimer < 1.0f && entity != nullptr) {
        // The cast truncates: a timer of 0.5 gives 127.5, stored as 127. Timers in (0, 1) give
        // alphas from 0 to 254.
        const auto alpha = static_cast<uint8_t>(static_cast<int32_t>(prop.fadeTimer * 255.0f));
        entity->SetModelColor(cColor{{255, 255, 255, alpha}});
    }
}
