/*
 * Computes a chase camera for one local player's car each frame. Update finds the car through the
 * static car lookup and the player settings slots, BlendParameters refreshes m_tuning from
 * cCameraParameters blended towards the finish set, and Follow turns the heading, filters the
 * field of view and places the eye behind and above the car. The first Follow call seeds
 * m_heading, m_angularVelocity, m_fov and m_alternateHeading; later calls integrate them, so
 * BlendParameters has to run before Follow for the tuning to be current. Every Follow stores its
 * result in m_saved, which Update replays when the player has no car.
 */
#include "game/race/follow_camera.h"

#include "engine/core/app/scheduler.h"
#include "engine/platform/main_target/main_target.h"
#include "game/frontend/current_race.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/camera_parameters.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegrees = kPi / 180.0f;
constexpr float kMinLength = 1e-6f;
// Weights of the per-frame field-of-view filter; they sum to 1, so a steady target is reached
// without offset.
constexpr float kFovKeep = 0.98f;
constexpr float kFovTake = 0.02f;
// Fraction of the distance from the eye to the car that is reported as focus distance.
constexpr float kFocusFactor = 0.6f;

float Blend(float normal, float finish, float b)
{
    // Linear mix: b = 0 gives the normal value and b = 1 the finish value, e.g. Blend(16, 26, 0.5)
    // = 21.
    return normal + (finish - normal) * b;
}

// The game's time in seconds: ticks of the scheduler's first timer group times the tick length.
float SchedulerTime()
{
    const cScheduler* scheduler = cScheduler::Instance();
    if (scheduler == nullptr || scheduler->Group(1) == nullptr)
        return 0.0f;
    return static_cast<float>(static_cast<uint32_t>(scheduler->Group(1)->CurrentTick())) * scheduler->TickLength();
}

bool RaceReversed()
{
    const PlaylistRace* race = CurrentRace();
    // No current race counts as a forward race.
    return race != nullptr && race->settings.reverse != 0;
}

bool TwoViewports()
{
    const cMainTarget* target = cMainTarget::Instance();
    // Only exactly two views narrow the view; three or four use the full field of view.
    return target != nullptr && target->ViewCount == 2;
}

// The blend factor b towards the finish set: 0 until the AI has the car, then smoothstep over
// the transition time from the car's finish time (set to now on the first call).
float FinishBlend(CarBody& car, float transitionTime, float now)
{
    if (car.aiControlled == 0)
        return 0.0f;
    // A zero or negative transition jumps to the finish set at once and leaves finishTime unset.
    if (transitionTime <= 0.0f)
        return 1.0f;
    // A negative finishTime marks a take-over whose transition has not started yet.
    if (car.finishTime < 0.0f)
        car.finishTime = now;
    // Example with transition 2 and finishTime 10: at now 11.5, d = 0.75 and b = (3 - 1.5) x
    // 0.5625 = 0.84375.
    const float d = std::clamp((now - car.finishTime) / transitionTime, 0.0f, 1.0f);
    return (3.0f - 2.0f * d) * d * d;
}

}  // namespace

float WrapAngle(float angle)
{
    // fmod keeps the sign of the dividend, so the remainder lies in (-2 pi, 2 pi) and one
    // correction is enough: 3 pi / 2 becomes -pi / 2.
    angle = std::fmod(angle, kTwoPi);
    if (angle > kPi)
        angle -= kTwoPi;
    else if (angle < -kPi)
        angle += kTwoPi;
    return angle;
}

void TurnTowards(float& heading, float& angularVelocity, float goal, float maxSpeed, float accel, float dt)
{
    const float error = WrapAngle(goal - heading);
    const float x = 2.0f * accel * error;
    // The speed from which a constant deceleration of accel stops exactly on the goal (v squared =
    // 2 x accel x error), keeping the sign of the error; accel 2 and error 1 give 2.
    const float desired = (x >= 0.0f ? 1.0f : -1.0f) * std::sqrt(std::fabs(x));
    const float step = accel * dt;
    // The velocity moves towards that speed by at most one step and snaps to it once within a
    // step, so it never overshoots the desired speed.
    if (desired - angularVelocity < -step)
        angularVelocity -= step;
    else if (desired - angularVelocity > step)
        angularVelocity += step;
    else
        angularVelocity = desired;
    // The cap is applied after the step, so maxSpeed limits the result even when accel x dt is
    // large.
    angularVelocity = std::clamp(angularVelocity, -maxSpeed, maxSpeed);
    heading += angularVelocity * dt;
}

void FollowCamera::BlendParameters(CarBody& car)
{
    BlendParameters(car, SchedulerTime());
}

void FollowCamera::BlendParameters(CarBody& car, float now)
{
    const cCameraParameters* parameters = cCameraParameters::Instance();
    // Without parameters the defaults hold and the alternate view is off; the car's finishTime is
    // not touched.
    if (parameters == nullptr) {
        m_tuning = Tuning{};
        m_alternateView = false;
        return;
    }
    const cCameraParameters& p = *parameters;
    // One factor drives every field, so all tuning values move towards the finish set together.
    const float b = FinishBlend(car, p.CameraTransitionTime, now);
    m_tuning.fovMin = Blend(p.FOVRange.x, p.FinishFOVRange.x, b);
    m_tuning.fovMax = Blend(p.FOVRange.y, p.FinishFOVRange.y, b);
    m_tuning.fovSpeedRange = Blend(p.FOVSpeedRange, p.FinishFOVSpeedRange, b);
    m_tuning.height = Blend(p.CameraHeight, p.FinishCameraHeight, b);
    m_tuning.distance = Blend(p.CameraHorizontalDistance, p.FinishCameraHorizontalDistance, b);
    m_tuning.turnMaxSpeed = Blend(p.TurnMaxSpeed, p.FinishTurnMaxSpeed, b);
    m_tuning.turnAccel = Blend(p.TurnAccel, p.FinishTurnAccel, b);
    m_tuning.splitScreenFovMultiplier = Blend(p.SplitScreen2FOVMultiplier, p.FinishSplitScreen2FOVMultiplier, b);
    // Offsets are stored in degrees and converted to radians before the blend.
    m_tuning.directionOffset = Blend(p.DirectionOffset * kDegrees, p.FinishDirectionOffset * kDegrees, b);
    // Player 0 reads its switch from the parameters; every other player reads the static switch
    // array at its index.
    m_alternateView =
        m_playerIndex == 0 ? p.alternateViewPlayer0 : cCameraParameters::AlternateViewSwitches()[m_playerIndex];
    // Once the AI has the car, the alternate view ends and the offset jumps to the full finish
    // offset without the smoothstep.
    if (car.aiControlled != 0 && m_alternateView) {
        m_alternateView = false;
        m_tuning.directionOffset = p.FinishDirectionOffset * kDegrees;
    }
}

void FollowCamera::Update(CameraState& out)
{
    // m_saved is indexed by the player index, so an index outside 0 to kPlayers - 1 leaves out
    // unchanged.
    if (m_playerIndex < 0 || m_playerIndex >= kPlayers)
        return;
    Car car;
    const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    // cmp_less compares the signed index with the unsigned size correctly; without a lookup,
    // settings or slot the car keeps its null body.
    if (s_carLookup != nullptr && players != nullptr && std::cmp_less(m_playerIndex, players->Slots.size()))
        car = s_carLookup(players->Slots[m_playerIndex].playerKey);
    if (car.body == nullptr) {
        // A player without a car gets its last saved state, or nothing while no state has been
        // saved yet.
        if (m_saved[m_playerIndex].empty == 0)
            out = m_saved[m_playerIndex];
        return;
    }
    m_subject = car.sceneObject;
    BlendParameters(*car.body);
    Follow(*car.body, FrameTime(), out);
}

void FollowCamera::Follow(const CarBody& car, float dt, CameraState& out)
{
    float3 position = {};
    if (car.spatialRecord != nullptr)
        std::memcpy(&position, car.spatialRecord, sizeof(position));
    float3 heading = {};
    float speed = 0.0f;
    if (const VehicleComponentData* vehicle = car.vehicleRecord) {
        heading = {vehicle->forwardAxis.x, 0.0f, vehicle->forwardAxis.z};
        const float length = Length(heading);
        // The forward axis is flattened onto the ground plane; a nearly vertical axis gives a zero
        // heading, so atan2 yields 0 and the goal is the offset alone.
        heading = length >= kMinLength ? heading * (1.0f / length) : float3{};
        speed = Length(vehicle->linearVelocity);
    }

    out.empty = 0;
    out.subject = position;
    // This reads the eye before it is overwritten below, so the focus distance is measured from
    // the previous state's eye.
    out.focusDistance = kFocusFactor * Length(out.eye - position);

    const float goal = WrapAngle(std::atan2(heading.x, heading.z) + m_tuning.directionOffset);
    // The speed as a fraction of the speed range, e.g. 16 of 32 gives 0.5 and a field of view of
    // 45 + 45 x 0.5 = 67.5; a non-positive range gives the maximum.
    const float s = m_tuning.fovSpeedRange > 0.0f ? std::clamp(speed / m_tuning.fovSpeedRange, 0.0f, 1.0f) : 1.0f;
    const float fov = m_tuning.fovMin + (m_tuning.fovMax - m_tuning.fovMin) * s;
    // The first frame snaps heading and field of view with no turn or filter.
    if (m_firstUpdate) {
        m_heading = goal;
        m_angularVelocity = 0.0f;
        m_fov = fov;
        m_firstUpdate = false;
        // The alternate heading is fixed once, a quarter turn off the first goal, towards the
        // other side in a reversed race.
        m_alternateHeading = RaceReversed() ? goal - kPi / 2.0f : goal + kPi / 2.0f;
    } else {
        TurnTowards(m_heading, m_angularVelocity, m_alternateView ? m_alternateHeading : goal, m_tuning.turnMaxSpeed,
                    m_tuning.turnAccel, dt);
        // Example: from 45 towards 90 one frame gives 0.98 x 45 + 0.02 x 90 = 45.9.
        m_fov = kFovKeep * m_fov + kFovTake * fov;
    }

    const float3 forward = {std::sin(m_heading), 0.0f, std::cos(m_heading)};
    // The split-screen multiplier applies only to the output, so the filtered m_fov stays
    // unscaled.
    out.fov = TwoViewports() ? m_fov * m_tuning.splitScreenFovMultiplier : m_fov;
    // With the car at (10, 0, 20) heading along +z, distance 12 and height 16 put the eye at (10,
    // 16, 8).
    out.eye = position - m_tuning.distance * forward + float3{0.0f, m_tuning.height, 0.0f};
    LookAtCar(out, &position);
    // Saved per player for Update's no-car case.
    m_saved[m_playerIndex] = out;
}
