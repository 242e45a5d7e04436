/*
 * Keeps a car's health, damage level, damage meshes and heavy-damage latch in step. ApplyDamage
 * clamps the new health at 0 and goes through SetHealth. SetHealth stores the health, works out
 * the level from the share of the maximum health lost, sends events when the level changes, and
 * switches the meshes through SetDamageMeshes.
 */
#include "game/race/entities/car_damage.h"

#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/game_events.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr uint32_t kHeavyDamageHealth = 70;

// The damage level of the share of the health lost, in percent; -1 outside 0 to 100.
int32_t LevelOfLoss(float lost)
{
    // With a maximum of 200, health 80 has lost 60 percent (level 1) and health 20 has lost 90
    // percent (level 3).
    if (lost >= 0.0f && lost <= 43.75f)
        return 0;
    if (lost > 43.75f && lost <= 68.75f)
        return 1;
    if (lost > 68.75f && lost <= 87.5f)
        return 2;
    if (lost > 87.5f && lost <= 100.0f)
        return 3;
    return -1;
}

void MarkHeavyDamage(CarBody& car)
{
    // The latch limits the playlist update to one per car, and later drops do nothing.
    if (car.heavyDamageLatch != 0)
        return;
    car.heavyDamageLatch = 1;
    if (PlaylistSystem* playlist = PlaylistSystem::Instance())
        for (PlaylistPlayer& player : playlist->Players)
            if (player.playerKey == car.Id())
                player.heavyDamage = 1;
}

}  // namespace

void SetHealth(CarBody& car, uint32_t health)
{
    VehicleComponentData* vehicle = car.vehicleRecord;
    if (vehicle == nullptr)
        return;
    const uint32_t oldHealth = vehicle->health;
    const int32_t oldLevel = vehicle->damageLevel;
    vehicle->health = health;
    cEntity* engine = car.EngineEntity();
    // A rise of health sends Repaired here, and sends it again below if the level also falls.
    if (health > oldHealth)
        SendGameEvent(engine, GameEvent::kRepaired);

    // Health 70 or less latches, tested on the integer (the rounding of H x 0.1 would decide 70).
    if (health != vehicle->maxHealth && health <= kHeavyDamageHealth)
        MarkHeavyDamage(car);

    int32_t level = oldLevel;
    // The level is recomputed only when the health moves in a direction that can change it: down
    // while the level is below 3, or up while it is above 0. A share outside 0 to 100, which means
    // health above the maximum, keeps the old level.
    if ((health < oldHealth && level < 3) || (health > oldHealth && level > 0)) {
        const float max = float(vehicle->maxHealth);
        const float lost = std::fabs(float(health) - max) / max * 100.0f;
        if (const int32_t computed = LevelOfLoss(lost); computed >= 0)
            level = computed;
    }
    level = std::max(level, 0);
    // Health at or above the maximum is clamped, and the level is forced to 0 whatever the band
    // gave.
    if (health >= vehicle->maxHealth) {
        vehicle->health = vehicle->maxHealth;
        level = 0;
    }
    vehicle->damageLevel = level;
    // The meshes stop at level 2, so level 3 shows the same meshes as level 2.
    car.damageMeshLevel = std::min(level, 2);
    // An unchanged level sends no level events and leaves the meshes as they are.
    if (level == oldLevel)
        return;
    SendGameEvent(engine, level > oldLevel ? GameEvent::kDamaged : GameEvent::kRepaired);
    // The level events follow kNoDamage in order, so level 2 sends kNoDamage + 2.
    SendGameEvent(engine, GameEvent(int32_t(GameEvent::kNoDamage) + level));
    SetDamageMeshes(car, std::min(level, 2));
}

void ApplyDamage(CarBody& car, uint32_t amount)
{
    // A car already at 0 takes no more damage and raises no events.
    if (car.vehicleRecord == nullptr || car.vehicleRecord->health == 0)
        return;
    const uint32_t health = car.vehicleRecord->health;
    // Damage at or above the health gives 0 rather than an unsigned wrap: 50 damage at health 30
    // gives 0.
    SetHealth(car, amount >= health ? 0 : health - amount);
}

void SetDamageMeshes(CarBody& car, int32_t level)
{
    const cEntity* engine = car.EngineEntity();
    c3DNode* node = engine != nullptr ? engine->GetModelNode() : nullptr;
    if (node == nullptr)
        return;
    constexpr std::string_view kTags[] = {"_nodam", "_dam01", "_dam02"};
    for (int32_t i = 0; i < node->ChildCount(); ++i) {
        c3DNode* child = node->ChildAt(i);
        if (child == nullptr)
            continue;
        const cString& name = child->GetName();
        const std::string_view text(name.Text(), size_t(name.Length()));
        for (int32_t tag = 0; tag < 3; ++tag) {
            if (text.find(kTags[tag]) == std::string_view::npos)
                continue;
            // SetHealth and SpawnCar pass at most 2, so each tagged child matches the level or is
            // hidden.
            child->SetState(k3DNodeHidden, tag != level);
            child->MarkDirty(k3DNodeFlagsChanged);
        }
    }
}
