/*
 * Turns the scene's contact and trigger notifications into posted game messages, game events,
 * sparks and direct changes to actors. Each callback first names both sides by the core's
 * collision-group names and reads each actor's id from its user data. It then tests every case in
 * turn without stopping, so one pair can fire several cases. Health, rumble and spill messages are
 * keyed by id and post even when the entity database finds no car. Car events, spin correction and
 * knocks need the looked-up entity and are skipped when the lookup returns null.
 */
#include "game/physics/core/physx_reports.h"

#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/physics/core/physx_barrel_burst.h"
#include "game/physics/core/physx_collision_groups.h"
#include "game/physics/core/physx_core.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/game_events.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/race_messages.h"
#include "host/physx/nx_actor.h"

namespace {

// Every rumble posted from this file lasts this long, whatever its strengths.
constexpr float kRumbleSeconds = 0.125f;

bool HasId(const NxActor& actor) { return actor.userData != nullptr; }
// An actor with null user data has no id; IdOf then yields kNoPhysXName, and that value is what
// any message about the actor carries.
PhysXNameId IdOf(const NxActor& actor) { return HasId(actor) ? *static_cast<const PhysXNameId*>(actor.userData) : kNoPhysXName; }

// The amount is the pair's summed normal force for car and wall hits, and zero for a loose tyre.
void PostHealthChange(PhysXNameId car, int32_t kind, float amount)
{
    PostMessage(GetHealthChangeMessageQueue(), std::make_shared<HealthChangeMessage>(car, kind, amount));
}

void PostRumble(PhysXNameId car, float low, float high)
{
    PostMessage(GetRumbleMessageQueue(), std::make_shared<RumbleMessage>(car, kRumbleSeconds, low, high));
}

void StopSpin(NxActor& actor)
{
    // Static actors are left untouched.
    if (!actor.isDynamic())
        return;
    // Damping is zeroed along with the motion, so a later push makes the actor spin freely again.
    actor.setAngularDamping(0.0f);
    actor.setAngularMomentum({});
    actor.setAngularVelocity({});
}

// Sparks of a kind at every contact point of the pair, in stream order.
void Sparks(const NxContactPair& pair, int kind)
{
    // A pair reported without a contact stream gives no sparks at all.
    if (!pair.stream)
        return;
    NxContactStreamIterator it(pair.stream);
    // The stream nests points in patches in pairs, so every point of every patch gets one spark
    // update.
    while (it.goNextPair())
        while (it.goNextPatch())
            while (it.goNextPoint()) {
                const NxVec3& p = it.getPoint();
                cZNTEventsWrapper::Get().UpdateSparks({p.x, p.y, p.z}, kind);
            }
}

void SendCarEvent(const CarBody* car, GameEvent event)
{
    // A car that the entity database did not find gets no event.
    if (car)
        SendGameEvent(car->EngineEntity(), event);
}

void RecordBarrelHit(PhysXNameId car, PhysXNameId barrel, PhysXNameId barrelGroup)
{
    // Only a car with a player stats record counts the hit.
    if (PlayerStatsRecord* player = GameStatsRecorder::Get().FindPlayerRecord(car))
        player->CountBarrelHit(barrel, barrelGroup);
}

// Two touching cars stop spinning apart: two AI cars spin as they steer, heavily damped; else an
// AI car keeps only its yaw, fully damped, and a player car yaws as it steers.
void CorrectSpin(NxActor* const (&actors)[2], CarBody* const (&cars)[2])
{
    // Both cars must be found and both must carry race AI components; otherwise each car takes its
    // own branch below.
    const bool bothAi = cars[0] && cars[1] && AnyRaceAiComponents(*cars[0]) && AnyRaceAiComponents(*cars[1]);
    for (int i = 0; i < 2; ++i) {
        // A missing car or vehicle record skips only that car; the other car of the pair is still
        // corrected.
        if (!cars[i] || !cars[i]->vehicleRecord)
            continue;
        NxActor& actor = *actors[i];
        const float steer = cars[i]->vehicleRecord->steerInput;
        if (bothAi) {
            actor.setAngularVelocity({0.0f, steer, 0.0f});
            actor.setAngularDamping(0.9f);
        } else if (AnyRaceAiComponents(*cars[i])) {
            actor.setAngularDamping(1.0f);
            // Only the yaw component survives: an angular velocity of (0.3, 1.2, -0.4) becomes (0,
            // 1.2, 0).
            actor.setAngularVelocity({0.0f, actor.getAngularVelocity().y, 0.0f});
        } else {
            // A player at full left lock, steer -1, gets a yaw rate of -1.8 and keeps its damping.
            actor.setAngularVelocity({0.0f, 1.8f * steer, 0.0f});
        }
    }
}

// One side of a contact pair: its actor, id and group name.
struct Side {
    NxActor* actor;
    PhysXNameId id;
    PhysXNameId group;
};

// The barrel side of a pair whose actor 0 or 1 (tested in that order) is in the group.
const Side* BarrelSide(const Side (&sides)[2], PhysXNameId group)
{
    // When both sides are in the group, side 0 is returned.
    return sides[0].group == group ? &sides[0] : sides[1].group == group ? &sides[1] : nullptr;
}

// The car of a pair of a car and something of the given group, or null.
const Side* CarAgainst(const Side (&sides)[2], PhysXNameId group)
{
    // Car against car, or group against group, gives null.
    if (sides[0].group == group && sides[1].group == kCarBodyCollisionGroup)
        return &sides[1];
    if (sides[1].group == group && sides[0].group == kCarBodyCollisionGroup)
        return &sides[0];
    return nullptr;
}

}  // namespace

void PhysXContactReport::onContactNotify(NxContactPair& pair, NxU32 events)
{
    // Both actors are dereferenced below, so a pair with a deleted or missing actor is dropped
    // before anything else.
    if (pair.isDeletedActor[0] || pair.isDeletedActor[1] || !pair.actors[0] || !pair.actors[1])
        return;
    const Side sides[2] = {
        {pair.actors[0], IdOf(*pair.actors[0]), m_core.CollisionGroupName(pair.actors[0]->getGroup())},
        {pair.actors[1], IdOf(*pair.actors[1]), m_core.CollisionGroupName(pair.actors[1]->getGroup())},
    };
    const float force = pair.sumNormalForce.magnitude();
    // One notification can carry both bits, and then both the start-of-touch and the touch work
    // run.
    const bool startOfTouch = (events & NX_NOTIFY_ON_START_TOUCH) != 0;
    const bool touch = (events & NX_NOTIFY_ON_TOUCH) != 0;
    const EntityDatabase& entities = EntityDatabase::Get();

    if (sides[0].group == kCarBodyCollisionGroup && sides[1].group == kCarBodyCollisionGroup) {
        CarBody* const cars[2] = {entities.FindCar(sides[0].id).get(), entities.FindCar(sides[1].id).get()};
        if (startOfTouch) {
            PostHealthChange(sides[0].id, HealthChangeMessage::kCar, force);
            PostHealthChange(sides[1].id, HealthChangeMessage::kCar, force);
            // Only the second car gets the event and the rumble; both cars get the health change.
            SendCarEvent(cars[1], GameEvent::kHitCollision);
            PostRumble(sides[1].id, 1.0f, 0.0f);
            Sparks(pair, 0);
        }
        // CorrectSpin is called on every touch notification even when neither car was found; it
        // skips those itself.
        if (touch)
            CorrectSpin(pair.actors, cars);
    }
    if (sides[0].group == kWallCollisionGroup || sides[1].group == kWallCollisionGroup) {
        // The car is whichever side is not the wall, and FindCar may return null, which skips the
        // event and the touch work below.
        const PhysXNameId carId = sides[0].group == kWallCollisionGroup ? sides[1].id : sides[0].id;
        CarBody* car = entities.FindCar(carId).get();
        if (startOfTouch) {
            PostHealthChange(carId, HealthChangeMessage::kWall, force);
            SendCarEvent(car, GameEvent::kVehicleToWallCollision);
            PostRumble(carId, 1.0f, 0.0f);
            Sparks(pair, 1);
        }
        if (touch && car) {
            // The steer time is set back to 1 on each touch, not added to.
            car->wallSteerTime = 1.0f;
            // Touch notifications add sparks only while the car's linearVelocity.z exceeds 1.
            if (car->vehicleRecord && car->vehicleRecord->linearVelocity.z > 1.0f)
                Sparks(pair, 1);
        }
    }
    // The tyre case ignores the event bits, so every notification for the pair, start or touch,
    // repeats all of it.
    if (const Side* car = CarAgainst(sides, kTyreCollisionGroup)) {
        const Side& tyre = car == &sides[0] ? sides[1] : sides[0];
        SendCarEvent(entities.FindCar(car->id).get(), GameEvent::kVehicleToTyreCollision);
        // The knock needs the tyre entity; the car's health change and rumble are posted either
        // way.
        if (const auto body = entities.FindTyre(tyre.id))
            body->Knock(tyre.id);
        PostHealthChange(car->id, HealthChangeMessage::kLooseTyre, 0.0f);
        PostRumble(car->id, 0.0f, 0.3f);
        Sparks(pair, 2);
    }
    // Handled like a tyre, but with no health change.
    if (const Side* car = CarAgainst(sides, kTrafficConeCollisionGroup)) {
        const Side& cone = car == &sides[0] ? sides[1] : sides[0];
        SendCarEvent(entities.FindCar(car->id).get(), GameEvent::kVehicleToConeCollision);
        if (const auto body = entities.FindCone(cone.id))
            body->Knock(cone.id);
        PostRumble(car->id, 0.0f, 0.2f);
        Sparks(pair, 2);
    }

    // Burst threshold is this share of the barrel actor's own contact-report threshold; with a
    // threshold of 1000, an exploding barrel bursts at F of 500 or more, a water or oil barrel at
    // 1000.
    const struct {
        PhysXNameId group;
        float thresholdShare;
        void (*burst)(NxActor&, PhysXNameId);
        bool stopsSpin;
        bool hasEvent;
        GameEvent event;
    } barrels[] = {
        {kExplodingBarrelCollisionGroup, 0.5f, BurstExplodingBarrel, false, false, GameEvent::kHitCollision},
        {kWaterBarrelCollisionGroup, 1.0f, BurstWaterBarrel, true, true, GameEvent::kWaterBarrelHit},
        {kOilBarrelCollisionGroup, 1.0f, BurstOilBarrel, true, true, GameEvent::kOilBarrelHit},
    };
    // Kinds are tested in table order; each kind looks for its group on either side.
    for (const auto& kind : barrels) {
        const Side* barrel = BarrelSide(sides, kind.group);
        if (!barrel)
            continue;
        const Side& other = barrel == &sides[0] ? sides[1] : sides[0];
        // The burst depends on force alone, whatever the other side is, and is called on every
        // notification that reaches the threshold.
        if (force >= kind.thresholdShare * barrel->actor->contactReportThreshold())
            kind.burst(*barrel->actor, barrel->id);
        // The event, rumble, spin stop, sparks and stats count follow only when the barrel's other
        // side is a car body.
        if (other.group == kCarBodyCollisionGroup) {
            if (kind.hasEvent)
                SendCarEvent(entities.FindCar(other.id).get(), kind.event);
            PostRumble(other.id, 0.0f, 0.4f);
            if (kind.stopsSpin) {
                // Both actors of the pair are passed; StopSpin leaves any static one alone.
                StopSpin(*sides[0].actor);
                StopSpin(*sides[1].actor);
            }
            Sparks(pair, 0);
            // The hit is counted once per notification that reaches here, not once per touch.
            RecordBarrelHit(other.id, barrel->id, kind.group);
        }
    }
}

void PhysXTriggerReport::onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status)
{
    NxActor& other = otherShape.getActor();
    const PhysXNameId otherActorGroup = m_core.CollisionGroupName(other.getGroup());
    const PhysXNameId otherShapeGroup = m_core.CollisionGroupName(otherShape.getGroup());
    const NxActor& trigger = triggerShape.getActor();
    const PhysXNameId triggerActorGroup = m_core.CollisionGroupName(trigger.getGroup());
    const PhysXNameId triggerShapeGroup = m_core.CollisionGroupName(triggerShape.getGroup());
    // Each side's actor group and shape group are both read, so a trigger matches a group named at
    // either level.
    auto triggerIs = [&](PhysXNameId group) { return triggerActorGroup == group || triggerShapeGroup == group; };

    // Whether the other side is a car is decided by its actor group alone, and the car branch
    // returns, so none of the later cases run for cars.
    if (otherActorGroup == kCarBodyCollisionGroup) {
        if (!HasId(other))
            return;
        const PhysXNameId car = IdOf(other);
        // Enter maps to 1 and leave to 2; any other status maps to 0 and posts no spill message.
        const int32_t spillState = status == NX_TRIGGER_ON_ENTER ? 1 : status == NX_TRIGGER_ON_LEAVE ? 2 : 0;
        if (triggerIs(kWaterSpillCollisionGroup) && spillState != 0)
            PostMessage(GetWaterBarrelChangeMessageQueue(), std::make_shared<WaterBarrelChangeMessage>(car, spillState));
        if (triggerIs(kOilSpillCollisionGroup) && spillState != 0)
            PostMessage(GetOilBarrelChangeMessageQueue(), std::make_shared<OilBarrelChangeMessage>(car, spillState));
        // The car's body capsules score the hot spot; its wheels do not.
        if (otherShape.isCapsule() && triggerActorGroup == kHotSpotCollisionGroup)
            PostMessage(GetHotSpotMessageQueue(), std::make_shared<HotSpotMessage>(car));
        // Explosion damage also needs the trigger's own id, which is sent as the explosion's
        // source.
        if (triggerIs(kExplosionCollisionGroup) && HasId(trigger))
            PostMessage(GetCarExplosionDamageMessageQueue(), std::make_shared<CarExplosionDamageMessage>(car, IdOf(trigger)));
        return;
    }
    // A non-car object is caught by the explosion when the trigger's shape group matches; state 1
    // is posted on every status. An object with no id returns here, which also skips the water
    // barrel check.
    if (triggerShapeGroup == kExplosionCollisionGroup) {
        if (!HasId(other))
            return;
        PostMessage(GetExplodingBarrelChangeMessageQueue(), std::make_shared<ExplodingBarrelChangeMessage>(IdOf(other), 1));
    }
    // A water barrel bursts on reaching any trigger, on any status, matched by its actor or shape
    // group.
    if ((otherActorGroup == kWaterBarrelCollisionGroup || otherShapeGroup == kWaterBarrelCollisionGroup) && HasId(other))
        BurstWaterBarrel(other, IdOf(other));
}
