/*
 * After each race step this fetches the scene's results and steps the effects' particle objects.
 * It then copies each active car's pose, its four wheel poses and every tracked actor's pose into
 * the spatial system. Each pose read starts from the transform already stored, and is written back
 * only when the read returns true. Per wheel it also turns the ground contact's slip, material and
 * the car's speed into skid events, the recorded surface, rear-wheel effects and rumble messages.
 * The spatial system is looked up by name and cached; while it is missing, nothing after the
 * particle step runs.
 */
#include "game/physics/system/physx_component_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/physics/system/wheel_surface_rules.h"
#include "game/race/game_events.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_scene.h"

namespace {

// Speed above which rear wheels play surface effects and rear-wheel rumble applies; the tests
// drive at 12 to count as fast.
constexpr float kFastSpeed = 8.0f;
// Speed above which a kAnyAbove2 surface rumbles every wheel; the tests rumble at 5 and stay quiet
// standing still.
constexpr float kRumbleStripSpeed = 2.0f;
// Length given to every rumble message this file posts.
constexpr float kSurfaceRumbleSeconds = 0.1f;

// The last pose of the id, the starting point of a read that reports whether it changed.
mat4x4 LastPose(SpatialComponentSystem& spatial, uint32_t id)
{
    const mat4x4* last = spatial.GetWorldTransform(id);
    // Identity when the spatial system holds nothing yet for this id, as on an actor's first tick.
    return last != nullptr ? *last : kMat4x4Identity;
}

// The first three rows: the pose as the effects take it.
mat4x3 ThreeRows(const mat4x4& m)
{
    mat4x3 out;
    // Rows 0 to 2 of all four columns are kept, so the translation in column 3 survives and only
    // the bottom row is dropped.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}

void PostRumble(uint32_t car, float high)
{
    // One message per call: four qualifying wheels in one tick queue four messages.
    PostMessage(GetRumbleMessageQueue(), std::make_shared<RumbleMessage>(car, kSurfaceRumbleSeconds, 0.0f, high));
}

}  // namespace

void PhysXComponentSystem::UpdateCarWheelVisuals()
{
    // Blocks until the step started by Update has finished, so the poses and contacts read below
    // belong to this tick.
    if (NxScene* scene = m_core.GetScene())
        scene->fetchResults(NX_RIGID_BODY_FINISHED, true);
    m_effectPort.MoveParticleObjects();
    // The lookup is retried on every call until it succeeds.
    if (!m_spatialSystem)
        m_spatialSystem = GetGameSystemAs<SpatialComponentSystem>(StringHash(SpatialComponentSystem::kName));
    if (!m_spatialSystem)
        return;
    for (CarBody& car : EntityDatabase::Get().ActiveBodies<CarBody>()) {
        UpdateCarPose(car);
        // A car without a vehicle record counts as standing still, so none of the speed-gated
        // effects or rumbles fire for it.
        const float speed = car.vehicleRecord ? Length(car.vehicleRecord->linearVelocity) : 0.0f;
        for (int wheel = 0; wheel < 4; ++wheel)
            UpdateWheel(car, wheel, speed);
    }
    for (const uint32_t id : m_trackedActorIds) {
        // A zero slot is skipped, which lets the tracked list hold empty entries.
        if (id == 0)
            continue;
        mat4x4 pose = LastPose(*m_spatialSystem, id);
        if (m_core.ReadActorPose(id, pose))
            m_spatialSystem->SetWorldTransformById(id, pose);
    }
}

void PhysXComponentSystem::UpdateCarPose(CarBody& car)
{
    // The car's transform is stored by its entity; wheels and tracked actors are stored by id.
    mat4x4 pose = LastPose(*m_spatialSystem, car.Id());
    if (m_core.ReadActorPose(car.Id(), pose))
        m_spatialSystem->SetWorldTransform(car.Entity(), pose);
}

void PhysXComponentSystem::UpdateWheel(CarBody& car, int wheel, float speed)
{
    const uint32_t wheelId = car.WheelId(wheel);
    // Zero marks a wheel the car does not have.
    if (wheelId == 0)
        return;
    mat4x4 pose = LastPose(*m_spatialSystem, wheelId);
    if (m_core.UpdateWheelPose(car.Id(), cPRGame::GetTickTime(), wheelId, pose))
        m_spatialSystem->SetWorldTransformById(wheelId, pose);

    mat4x4 contact;
    float slip = 0.0f;
    PhysXNameId material = kUnknownPhysxMaterialId;
    bool changed = false;
    float suspension = 0.0f;
    // With no contact this wheel sends no skid event, records no surface and plays no effect or
    // rumble this tick.
    if (!m_core.GetWheelContact(car.Id(), wheelId, contact, slip, material, changed, suspension))
        return;

    // Wheels 2 and 3 are the rear pair.
    const bool rear = wheel >= 2;
    const bool fast = speed > kFastSpeed;
    // Every non-skidding wheel, front included, sends kSkidStop on each tick; only rear wheels
    // send kSkidStart. Per the tests, slip 20 to 29.9 skids, 30 to 80 does not, and 90 does.
    if (!WheelSkids(slip))
        SendGameEvent(car.EngineEntity(), GameEvent::kSkidStop);
    else if (rear)
        SendGameEvent(car.EngineEntity(), GameEvent::kSkidStart, SkidStartArgument(slip));

    const WheelSurfaceRule rule = WheelSurfaceRuleOf(material);
    // A negative kind (tarmac, ice, unknown) leaves the last recorded kind and time in place.
    if (rule.surfaceKind >= 0) {
        car.wheelSurfaceStates[wheel] = rule.surfaceKind;
        car.wheelValues[wheel] = m_now;
    }
    cZNTEventsWrapper& effects = cZNTEventsWrapper::Get();
    const mat4x3 wheelMatrix = ThreeRows(contact);
    // The trail plays at any speed, and whether the car is fast is passed along.
    if (rear && rule.effect == WheelSurfaceRule::kWheelEffect)
        effects.UpdateWheelTrail(car, wheel, slip, wheelMatrix, rule.effectKind, fast);
    if (rear && rule.effect == WheelSurfaceRule::kSurfaceEffectWhenFast && fast)
        effects.UpdateWheelSurfaceEffect(wheelMatrix, rule.effectKind, car, wheel);
    // Example: oil at 12 rumbles the two rear wheels, so two ticks post 4 messages. A rumble strip
    // at 5 rumbles all four wheels, so two ticks post 8.
    if ((rule.rumble == WheelSurfaceRule::kRearWhenFast && rear && fast) ||
        (rule.rumble == WheelSurfaceRule::kAnyAbove2 && speed > kRumbleStripSpeed))
        PostRumble(car.Id(), rule.rumbleHigh);
}
