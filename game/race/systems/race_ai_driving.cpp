/*
 * Carries out the per-car steps of the race AI on a CarContext that bundles the car, its
 * RaceAiRecord, its AiSettings, the race line, the race's cars and the current game time. SenseCar
 * fills in position, flat heading, forward speed and look-ahead point, and the later steps read
 * those fields, so it runs first. Start places the car on the line and picks its first route
 * segment. Drive aims at a line or route target and sets steering, throttle, brake and boost.
 * CheckStuck moves a standing car into Recover, which brakes with a steering pattern until the car
 * is over 1 m from where it stuck.
 */
#include "game/race/systems/race_ai_driving.h"

#include "engine/core/object/random.h"
#include "engine/world/game/game.h"
#include "engine/world/race_graph/race_graph.h"
#include "game/app/car_global_parameters.h"
#include "game/app/record_fields.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/race_ai_geometry.h"
#include "game/race/vehicle_component_data.h"
#include "host/win32/standard_rand.h"

#include <algorithm>
#include <cmath>

namespace RaceAi {

namespace {

// Returns the zero vector instead of dividing by a length near zero, so a target on the car's own
// position gives a zero direction rather than NaN.
float3 UnitOrZero(const float3& v)
{
    const float length = Length(v);
    return length > 1e-6f ? v * (1.0f / length) : float3{};
}

// Steering towards T: the cross product while T is ahead, full lock towards its side behind.
// The handling turns a positive steering value into a negative yaw rate (towards -x when heading
// +z), the way a pad's stick to the right turns the car right; the cross product is positive for a
// target on the other side, towards +x, so the steering value is its negation.
// Turning round, the car turns towards T's side; only while T lies within a few degrees of dead
// astern does the turn keep the side of the previous steering output: there the side flips with
// every wiggle of the car, so the rate-limited output would average out to straight on and a car
// facing the wrong way would drive off backwards for good. Beyond that cone T's side decides,
// so a car that a wall has turned along itself steers away from the wall towards T.
constexpr float kDeadAsternCross = 0.1f;   // the sine of about 6 degrees

struct Aim {
    float dot;
    float steering;
};

// Direction and heading are flattened to the ground plane; dot acts as the cosine and cross as the
// signed sine between them. Example: heading +z with a target due +x gives dot 0, cross 1,
// steering -1. Since y is zeroed after normalising, a target above or below shrinks both values.
// Ahead, -cross is returned unclamped; behind, the result is always ±1.
Aim AimAt(const CarContext& c, const float3& T, float previousSteering)
{
    float3 dir = UnitOrZero(T - c.ai.position);
    dir.y = 0.0f;
    float3 h = c.ai.heading;
    h.y = 0.0f;
    const float dot = Dot(h, dir);
    const float cross = h.z * dir.x - dir.z * h.x;
    if (dot >= 0.0f)
        return {dot, -cross};
    const bool deadAstern = std::fabs(cross) < kDeadAsternCross;
    // With no previous steering the cone falls back to T's side; a cross of exactly 0 then gives
    // +1, since -0.0 is not below 0.
    const float side = deadAstern && previousSteering != 0.0f ? previousSteering : -cross;
    return {dot, side < 0.0f ? -1.0f : 1.0f};
}

// A timer never goes below zero: a value at or under dt snaps to 0.
float CountDown(float value, float dt) { return value > dt ? value - dt : 0.0f; }

float HealthRatio(const CarBody& car)
{
    const VehicleComponentData* vehicle = car.vehicleRecord;
    // A car without a vehicle record, or with a max health of 0, counts as fully healthy, which
    // also avoids a division by zero.
    if (vehicle == nullptr || vehicle->maxHealth == 0)
        return 1.0f;
    return float(vehicle->health) / float(vehicle->maxHealth);
}

bool ShortcutsAllowed()
{
    // False when no race is current, so shortcuts are only taken when the current race's settings
    // allow them.
    const PlaylistRace* race = CurrentRace();
    return race != nullptr && race->settings.shortcuts != 0;
}

// The next segment by weighted choice among the eligible connections; R itself when none has
// weight.
cRaceSegment* NextSegment(const CarBody& car, cRaceSegment* R)
{
    const cZNTCarGlobalParameters& tuning = cZNTCarGlobalParameters::Get();
    const bool shortcuts = ShortcutsAllowed();
    const bool pits = car.pitsAllowed != 0;
    // The pit multiplier applies only at or below AIPreferPitstopHPRatio; above it, pit lanes keep
    // their plain weight.
    const float pitFactor = HealthRatio(car) > tuning.AIPreferPitstopHPRatio ? 1.0f : tuning.AIPreferPitstopWeightMultiplier;
    const auto weight = [&](const cRaceConnection* connection) {
        const auto* S = connection != nullptr ? static_cast<cRaceSegment*>(connection->Destination.Get()) : nullptr;
        // Missing and disabled destinations weigh 0 and are never chosen, as do shortcuts and pit
        // lanes when they are not allowed.
        if (S == nullptr || !S->Enabled || (!shortcuts && S->Shortcut) || (!pits && S->Pitstop))
            return 0.0f;
        return S->Pitstop ? S->Weight * pitFactor : S->Weight;
    };
    float total = 0.0f;
    for (int32_t i = 0; i < R->NextConnections.Count(); ++i)
        total += weight(R->NextConnections[i]);
    // Also true for a NaN total. R stays current, so FollowRoute loops the same segment.
    if (!(total > 0.0f))
        return R;
    // Roulette choice: r lies in [0, total), and the first connection whose running sum reaches r
    // wins. Example: road 1 and pit 8 give a total of 9; r = 0.7 picks the road, r = 3 the pit.
    const float r = GameUniform() * total;
    float sum = 0.0f;
    for (int32_t i = 0; i < R->NextConnections.Count(); ++i) {
        const float w = weight(R->NextConnections[i]);
        sum += w;
        // The w > 0 test stops a zero-weight entry from winning when r is 0.
        if (w > 0.0f && sum >= r)
            return static_cast<cRaceSegment*>(R->NextConnections[i]->Destination.Get());
    }
    // Reached only if rounding leaves the final sum short of r.
    return R;
}

}   // namespace

float GameUniform()
{
    // Uses the game's generator when a game exists, otherwise a function-local fallback. The
    // lowest bit of Next is dropped and the rest scaled by 2^-31.
    static cRandom fallback;
    cGame* game = cGame::Instance();
    cRandom& random = game != nullptr ? game->Random() : fallback;
    return float(random.Next() >> 1) * 0x1p-31f;
}

void SenseCar(CarContext& c)
{
    // The spatial record is read as a position in bytes 0 to 11, then a row-major 3×3 rotation
    // from byte 12. Without a record the car sits at the origin with the identity rotation, facing
    // +z.
    const uint8_t* s = c.car.spatialRecord;
    float rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    c.ai.position = {};
    if (s != nullptr) {
        c.ai.position = {ReadRecordF32(s), ReadRecordF32(s + 4), ReadRecordF32(s + 8)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rotation[i][j] = ReadRecordF32(s + 12 + 4 * (3 * i + j));
    }
    // The heading is the rotation's third column with y dropped: the car's local +z axis flattened
    // onto the ground.
    c.ai.heading = UnitOrZero({rotation[0][2], 0.0f, rotation[2][2]});
    float3 v = {};
    if (c.car.vehicleRecord != nullptr) {
        const float3 u = c.car.vehicleRecord->linearVelocity;
        // The vehicle record's velocity is rotated by the same matrix, into the frame the heading
        // is expressed in.
        for (int i = 0; i < 3; ++i)
            (&v.x)[i] = rotation[i][0] * u.x + rotation[i][1] * u.y + rotation[i][2] * u.z;
    }
    // Only horizontal velocity along the heading counts, so a car going backwards has a negative
    // forward speed.
    c.ai.forwardSpeed = Dot({v.x, 0.0f, v.z}, c.ai.heading);
    c.ai.lookAhead = c.ai.position + c.ai.heading * c.settings.lookAheadDistance;
}

float Start(CarContext& c, const cRaceGraph* graph)
{
    RaceAiRecord& ai = c.ai;
    // Zeroing the lane offset first makes the node search run on the centre line. The offset then
    // becomes 0.7 of the car's signed distance from that segment: 4 m off the line gives 2.8.
    ai.laneOffset = 0.0f;
    // The wheels' current steer angle becomes the stored and returned steering.
    const float steering = c.car.vehicleRecord != nullptr ? c.car.vehicleRecord->steerAngle : 0.0f;
    c.car.control.aiSteering = steering;
    float3 A, B;
    ai.node = OffsetSegmentAhead(c.line, ai.laneOffset, ai.node, 1, A, B);
    ai.lookAheadNode = ai.node;
    ai.laneOffset = SignedLineOffset(B, A, ai.position) * 0.7f;
    ai.state = RaceAiRecord::kDrive;
    // One random draw in [3, 7] s sets both the lane timer and the first traffic-check delay.
    const float delay = 3.0f + 4.0f * (float(StandardRand()) / float(kStandardRandMax));
    ai.laneTimer = delay;
    ai.trafficCheckDelay = delay;
    // A car handed over mid-race skips the 1.5 s launch, which Drive runs while the delay is above
    // 0.5 s.
    ai.startDelay = c.car.aiControlled != 0 ? 0.0f : 1.5f;
    c.car.routeSegment = nullptr;
    // The graph's start segment, else its first segment; with no graph, or an empty one, the car
    // has no route.
    if (graph != nullptr) {
        c.car.routeSegment = static_cast<cRaceSegment*>(graph->StartSegment.Get());
        if (c.car.routeSegment == nullptr && graph->Segments.Count() > 0)
            c.car.routeSegment = graph->Segments[0];
    }
    c.car.routePointIndex = 0;
    return steering;
}

void Drive(CarContext& c, float dt, bool trafficChecks)
{
    RaceAiRecord& ai = c.ai;
    CarBody& car = c.car;
    const AiSettings& s = c.settings;
    if (ai.trafficCheckDelay > 0.0f)
        ai.trafficCheckDelay = CountDown(ai.trafficCheckDelay, dt);

    float3 A, B;
    // The node is advanced by the car's position before the search for the current and look-ahead
    // segments starts from it.
    ai.node = AdvanceNode(c.line, ai.node, ai.position);
    ai.node = OffsetSegmentAhead(c.line, ai.laneOffset, ai.node, 1, A, B);
    // The look-ahead grows with speed: count = int((1.5k + 0.5) × 4 + 1) with k = speed / 32
    // clamped to [0, 1]. That gives 3 nodes standing, 6 at 16 m/s and 9 from 32 m/s.
    const float k = std::clamp(ai.forwardSpeed / 32.0f, 0.0f, 1.0f);
    const int32_t count = int32_t((1.5f * k + 0.5f) * 4.0f + 1.0f);
    float3 C, D;
    ai.lookAheadNode = OffsetSegmentAhead(c.line, ai.laneOffset, ai.node, count, C, D);
    // The line target is the look-ahead point projected onto the segment at the look-ahead node.
    ProjectOnSegment(ai.lookAhead, D, C, ai.lineTarget);

    FollowRoute(c);
    bool routeTarget = car.hasRouteTarget != 0;
    const float3 routePoint{car.routeTarget[0], car.routeTarget[1], car.routeTarget[2]};
    const float previousSteering = car.control.aiSteering;
    Aim aim = AimAt(c, routeTarget ? routePoint : ai.lineTarget, previousSteering);
    // A route waypoint more than about 75° off the heading is dropped for this step in favour of
    // the line target. Past about 104° it is also marked to be skipped, so FollowRoute moves on to
    // the next one.
    if (routeTarget && aim.dot < 0.25f) {
        if (aim.dot < -0.25f)
            car.routeSkip = 1;
        aim = AimAt(c, ai.lineTarget, previousSteering);
        routeTarget = false;
    }
    car.control.aiSteering = aim.steering;

    const bool behind = aim.dot < 0.0f;
    float throttle = 1.0f;
    float brake = 0.0f;
    const float a = std::fabs(aim.steering);
    if (behind) {
        throttle = 0.75f;
        // turnedBack makes other cars' CheckObstacle treat this car as an obstacle whatever its
        // speed.
        ai.turnedBack = 1;
    } else if (a >= s.sharpTurnSteer && ai.forwardSpeed >= 2.5f * s.sharpTurnSpeed) {
        throttle = s.sharpTurnThrottle;
        brake = s.sharpTurnBrake * 0.5f;
    } else if (a >= s.mediumTurnSteer && ai.forwardSpeed >= 2.5f * s.mediumTurnSpeed) {
        throttle = s.mediumTurnThrottle;
        brake = s.mediumTurnBrake * 0.5f;
    }
    // While more than 0.5 s of start delay remains, full throttle, boost and straight-ahead
    // steering override the aim.
    if (ai.startDelay > 0.5f) {
        throttle = 1.0f;
        car.control.aiBoost = 1.0f;
        car.control.aiSteering = 0.0f;
    }
    // Recover calls Drive with trafficChecks false, so the mirrored drive of a recovery never
    // slows for traffic.
    if (trafficChecks) {
        if (ai.trafficCheckDelay > 0.0f) {
            ai.trafficCheckDelay = CountDown(ai.trafficCheckDelay, dt);
        } else if (CheckObstacle(c) && !behind && ai.forwardSpeed >= s.trafficSlowSpeed) {
            throttle = 0.5f;
            brake = 0.2333333f;
        }
    }
    if (routeTarget) {
        // Route speeds scale by the global AI speed multiplier and drop to a quarter for a
        // handed-over car. d is an eighth of the speed error. With V = 20 at 12 m/s, d = 1 gives
        // full throttle, no brake and boost; at 28 m/s, d = -1 drops the throttle by 1, raises the
        // brake by 1 and cuts boost.
        const float V = car.routeSpeed * cZNTCarGlobalParameters::Get().CurrentAISpeedMul * (car.aiControlled != 0 ? 0.25f : 1.0f);
        const float d = (V - ai.forwardSpeed) * 0.125f;
        throttle = std::clamp(throttle + d, 0.0f, 1.0f);
        brake = std::clamp(brake - d, 0.0f, 1.0f);
        if (d < 0.0f || car.aiControlled != 0 || std::fabs(car.control.aiSteering) > 0.375f)
            car.control.aiBoost = 0.0f;
        else if (d > 0.25f)
            car.control.aiBoost = 1.0f;
    }
    car.control.aiThrottle = throttle;
    car.control.aiBrake = brake;
}

void FollowRoute(CarContext& c)
{
    CarBody& car = c.car;
    cRaceSegment* R = car.routeSegment;
    // A segment's waypoints are those with a speed: the shorter of the two lists counts.
    const auto points = [](const cRaceSegment* segment) {
        return segment != nullptr ? std::min(segment->Waypoints.Count(), segment->Speeds.Count()) : 0;
    };
    car.hasRouteTarget = 0;
    if (points(R) == 0)
        return;
    // An index past the counted waypoints is clamped, not read out of range.
    int32_t i = std::clamp(car.routePointIndex, 0, points(R) - 1);
    const float3 w = R->Waypoints[i];
    // Waypoint z is negated before comparing with the car's position.
    const float3 target{w.x, w.y, -w.z};
    car.routeTarget[0] = target.x;
    car.routeTarget[1] = target.y;
    car.routeTarget[2] = target.z;
    car.routeSpeed = R->Speeds[i];
    // Reach grows from 4 m standing to 16 m at 32 m/s. A waypoint is a target only within reach +
    // 8 m and with a non-zero speed.
    const float k = std::clamp(c.ai.forwardSpeed / 32.0f, 0.0f, 1.0f);
    const float reach = (1.5f * k + 0.5f) * 8.0f;
    const float distance = Length(c.ai.position - target);
    car.hasRouteTarget = distance < reach + 8.0f && car.routeSpeed != 0.0f;
    // There is no route target while recovering or within 4 s after the last recovery.
    if (c.ai.state == RaceAiRecord::kRecover || car.lastRecoveryTime > c.now - 4.0f)
        car.hasRouteTarget = 0;
    // Reaching the waypoint, or a skip flag from Drive, advances the index even while the target
    // is suppressed. Past the last waypoint the index wraps to 0 and the next segment is chosen.
    if (distance < reach || car.routeSkip != 0) {
        ++i;
        car.routeSkip = 0;
        if (i >= points(R)) {
            i = 0;
            car.routeSegment = NextSegment(car, R);
        }
    }
    car.routePointIndex = i;
}

bool CheckObstacle(const CarContext& c)
{
    const float3 P = c.ai.position;
    const float3 L = c.ai.lookAhead;
    // The probe runs from a third of the way to the look-ahead point out to the look-ahead point
    // itself.
    const float3 from = P + (L - P) * (1.0f / 3.0f);
    for (const CarBody* other : c.cars) {
        if (other == &c.car || other->raceAiRecord == nullptr)
            continue;
        // The other car's position, speed and turnedBack flag come from its stored race-AI record.
        const RaceAiRecord them = RaceAiRecord::Load(other->raceAiRecord);
        // A 20 m box around this car cuts out distant cars before the segment test.
        if (std::fabs(them.position.x - P.x) > 20.0f || std::fabs(them.position.z - P.z) > 20.0f)
            continue;
        // A car at least as fast and not turning round is skipped.
        if (them.forwardSpeed >= c.ai.forwardSpeed && them.turnedBack == 0)
            continue;
        // Any remaining car within 2 m of the probe segment is an obstacle.
        if (PointNearSegment(L, from, them.position, 2.0f))
            return true;
    }
    return false;
}

void CheckStuck(CarContext& c, float dt)
{
    RaceAiRecord& ai = c.ai;
    // Any speed of 1.25 m/s or more, forward or reverse, resets the stuck time.
    if (std::fabs(ai.forwardSpeed) >= 1.25f) {
        ai.stuckTime = 0.0f;
        return;
    }
    ai.stuckTime += dt;
    // After 0.75 s under that speed (45 ticks at 1/60 s) the car switches to Recover and its
    // position is remembered. Recovery ends once the car is more than 1 m from there.
    if (ai.stuckTime >= 0.75f) {
        ai.state = RaceAiRecord::kRecover;
        c.car.stuckPosition[0] = ai.position.x;
        c.car.stuckPosition[1] = ai.position.y;
        c.car.stuckPosition[2] = ai.position.z;
        ai.stuckTime = 0.0f;
        ai.recoverTime = 0.0f;
    }
}

void Recover(CarContext& c, float dt)
{
    RaceAiRecord& ai = c.ai;
    CarBody& car = c.car;
    // A handed-over car that has recovered four times gives up: all its controls go to 0, and it
    // stays in Recover because the exit check below is never reached.
    if (car.aiControlled != 0 && car.recoveryCount >= 4) {
        car.control.aiSteering = car.control.aiBrake = car.control.aiThrottle = car.control.aiBoost = 0.0f;
        return;
    }
    ai.recoverTime += dt;
    // The phases follow recover time: the first second drives with mirrored steering, the next
    // second goes straight, then full lock switches side each whole second (2.x s gives +1, 3.x s
    // gives -1).
    if (ai.recoverTime > 2.0f) {
        car.control.aiSteering = int64_t(ai.recoverTime) % 2 == 0 ? 1.0f : -1.0f;
    } else if (ai.recoverTime > 1.0f) {
        car.control.aiSteering = 0.0f;
    } else {
        Drive(c, dt, false);
        car.control.aiSteering = -car.control.aiSteering;
    }
    // In every phase, throttle and boost are cut and brake is held at 1, replacing whatever the
    // mirrored Drive wrote.
    car.control.aiBoost = 0.0f;
    car.control.aiThrottle = 0.0f;
    car.control.aiBrake = 1.0f;
    const float3 stuck{car.stuckPosition[0], car.stuckPosition[1], car.stuckPosition[2]};
    // Exit needs a squared distance above 1 from the stuck position. The traffic-check delay then
    // restarts from recoverCheckDelay, and only handed-over cars add to recoveryCount.
    if (LengthSq(stuck - ai.position) > 1.0f) {
        ai.state = RaceAiRecord::kDrive;
        car.lastRecoveryTime = c.now;
        ai.stuckTime = 0.0f;
        ai.recoverTime = 0.0f;
        ai.trafficCheckDelay = c.settings.recoverCheckDelay;
        if (car.aiControlled != 0)
            ++car.recoveryCount;
    }
}

}   // namespace RaceAi
