/*
 * Runs the exploding barrels each race tick: first the fuse pass over burning barrels, then the
 * barrel change messages, then the car damage messages. A barrel goes from idle to burning through
 * LightFuse, and from burning to exploding through Explode, either when its fuse runs out or when
 * a blast message reaches it. previousState tells the fuse pass whether it has already taken the
 * fuse's start time. Damage messages look up car and barrel bodies in the entity database and
 * lower the car's health by distance.
 */
#include "game/race/systems/exploding_barrel_entity_system.h"

#include "engine/effects/effect.h"
#include "engine/world/entity/entity.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_damage.h"
#include "game/race/exploding_barrel_settings.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>

namespace {

// The barrel's world matrix raised by 1 m; the identity raised so without its engine entity.
mat4x3 AboveBarrel(const ExplodingBarrelEntityType& barrel)
{
    const cEntity* entity = barrel.EngineEntity();
    mat4x3 matrix = entity != nullptr ? entity->GetWorldMatrix() : kMat4x3Identity;
    // Row 1, column 3 is the y translation, so this raises the point by 1 m.
    matrix.m[1][3] += 1.0f;
    return matrix;
}

float3 PositionOf(const cEntity* entity)
{
    if (entity == nullptr)
        return {};
    const mat4x3& m = entity->GetWorldMatrix();
    // Column 3 of the three rows holds the translation.
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

}  // namespace

std::shared_ptr<ExplodingBarrelEntityType> FindExplodingBarrel(uint32_t id)
{
    return EntityDatabase::Get().FindBody<ExplodingBarrelEntityType>(id);
}

void ExplodingBarrelEntitySystem::LightFuse(ExplodingBarrelEntityType& barrel)
{
    // previousState is set to idle, not burning, so the next fuse pass sees the change and takes
    // the start time then. The countdown handle may come back empty if the effect server refuses
    // it, and the fuse burns anyway.
    barrel.countdownEffect = cZNTEventsWrapper::Get().Play(cZNTEventsWrapper::kCountDown, AboveBarrel(barrel));
    barrel.previousState = kIdle;
    barrel.state = kFuseBurning;
}

// The physics grows the blast of a barrel in its growing phase, from the phase's start time.
void ExplodingBarrelEntitySystem::Explode(ExplodingBarrelEntityType& barrel, float now)
{
    barrel.stateTime = now;
    barrel.previousState = kFuseBurning;
    barrel.state = kExploding;
    barrel.physics.explosionPhase = ExplodingBarrelPhysicsState::kGrowing;
    barrel.physics.explosionStartTime = now;
}

void ExplodingBarrelEntitySystem::Update()
{
    EntityDatabase& entities = EntityDatabase::Get();
    // With no barrel type present, Update returns before popping, so both queues keep their
    // messages for a later tick.
    if (!entities.HasType(ExplodingBarrelEntityType::kTypeId))
        return;
    const float now = cPRGame::GetGameTime();
    const ExplodingBarrelSettings& settings = GetExplodingBarrelSettings();

    for (ExplodingBarrelEntityType& barrel : entities.ActiveBodies<ExplodingBarrelEntityType>()) {
        if (barrel.state != kFuseBurning)
            continue;
        // An empty countdown handle is skipped, and the fuse still counts down.
        if (auto* countdown = static_cast<cEffect*>(barrel.countdownEffect.Get()))
            countdown->SetMatrix(AboveBarrel(barrel));
        if (barrel.previousState != kFuseBurning) {
            barrel.stateTime = now;
            barrel.previousState = kFuseBurning;
        }
        // With a 1 s fuse started at 10.5, a tick at 11.4 leaves the barrel burning and one at
        // 11.5 explodes it. A zero fuse explodes at the first pass that takes the start time.
        if (now - barrel.stateTime >= settings.fuseTimeSeconds)
            Explode(barrel, now);
    }

    MessageQueue<ExplodingBarrelChangeMessage> barrelMessages(GetExplodingBarrelChangeMessageQueue());
    while (const auto message = barrelMessages.Pop())
        for (ExplodingBarrelEntityType& barrel : entities.ActiveBodies<ExplodingBarrelEntityType>()) {
            if (barrel.Id() != message->id)
                continue;
            // Value 1 explodes only a burning barrel, and value 0 lights only an idle one. Any
            // other pairing leaves the barrel as it is, so a second hit in the same tick finds the
            // barrel burning and does nothing.
            if (message->state == 1 && barrel.state == kFuseBurning)
                Explode(barrel, now);
            else if (message->state == 0 && barrel.state == kIdle)
                LightFuse(barrel);
        }

    MessageQueue<CarExplosionDamageMessage> damageMessages(GetCarExplosionDamageMessageQueue());
    while (const auto message = damageMessages.Pop()) {
        const auto car = entities.FindBody<CarBody>(message->carId);
        const auto barrel = FindExplodingBarrel(message->barrelId);
        // A message whose car or barrel is no longer found is dropped without moving the car's
        // guard time.
        if (car && barrel)
            DamageCar(*car, *barrel, now, settings.damage);
    }
}

// At most once per kDamageInterval per car; every message pushes the car's guard time forward.
void ExplodingBarrelEntitySystem::DamageCar(CarBody& car, const ExplodingBarrelEntityType& barrel, float now, float damage)
{
    // Damage needs the guard interval passed, an exploding barrel and a vehicle record. Otherwise
    // only the guard time moves.
    if (now > car.lastExplosionTime + kDamageInterval && barrel.state == kExploding && car.vehicleRecord != nullptr) {
        // A distance under 1 m counts as 1 m, so a touching car takes the full damage value.
        const float distance = std::max(Length(PositionOf(car.EngineEntity()) - PositionOf(barrel.EngineEntity())), 1.0f);
        // The amount is truncated: damage 100 at 3 m gives 33.33, stored as 33.
        const auto amount = static_cast<uint32_t>(damage / distance);
        const uint32_t health = car.vehicleRecord->health;
        // Health is clamped at zero, so 20 health losing 25 ends at 0. A car already at 0 is left
        // alone.
        if (health > 0)
            SetHealth(car, health > amount ? health - amount : 0);
    }
    car.lastExplosionTime = now;
}
