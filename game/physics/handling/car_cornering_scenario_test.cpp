// The car of game-like values on the stand-in in whole race ticks: cornering at full lock,
// straightening, slippery surfaces, a figure-of-eight course, and hits on a wall.

#include "game/physics/handling/race_track_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

namespace {

using namespace race_track;

constexpr float kPi = std::numbers::pi_v<float>;

// The radius of the circle through three points on the ground.
float CircleRadius(const NxVec3& a, const NxVec3& b, const NxVec3& c)
{
    const float ab = std::hypot(b.x - a.x, b.z - a.z);
    const float bc = std::hypot(c.x - b.x, c.z - b.z);
    const float ca = std::hypot(a.x - c.x, a.z - c.z);
    const float twiceArea = std::fabs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
    return ab * bc * ca / (2.0f * twiceArea);
}

// Brings the car up to `speed` on a straight line, then holds the wheel at `steering` and the
// speed with the throttle; `each` runs after every tick of the turn.
template <typename Each>
void DriveFullLock(Track& track, float speed, float steering, int ticks, Each each)
{
    track.car->control.accelerate = 1.0f;
    ASSERT_TRUE(track.RunUntil(1200, [&] { return track.vehicle.linearVelocity.z >= speed; }));
    track.car->control.steering = steering;
    for (int t = 0; t < ticks; ++t) {
        track.HoldSpeed(speed);
        track.Run(1);
        each(t);
    }
}

// Open ground, room for a circle of 45 m radius either side of the run-up, all of it inside the
// race scene's bounds (150 m from the centre), beyond which the scene is closed.
Track OpenGround()
{
    Layout layout;
    layout.groundHalfSize = 250.0f;
    return Track(layout, Spawn(0.0f, -110.0f));
}

TEST(CarCornering, FullLockOnTarmacGoesRoundACircleWithoutSpinning)
{
    for (const float speed : {10.0f, 16.5f, 25.0f}) {
        SCOPED_TRACE(speed);
        Track track = OpenGround();
        float worstSlip = 0.0f;
        std::vector<NxVec3> path;
        float yawRate = 0.0f, pathSpeed = 0.0f;
        constexpr int kTurn = 300, kSteady = 120;   // the last 2 s of 5 s are measured
        DriveFullLock(track, speed, -1.0f, kTurn, [&](int t) {
            worstSlip = std::max(worstSlip, track.SlipDegrees());
            if (t >= kTurn - kSteady) {
                path.push_back(track.Position());
                yawRate += track.vehicle.angularVelocity.y / kSteady;
                pathSpeed += track.Velocity().magnitude() / kSteady;
            }
        });
        EXPECT_LT(worstSlip, 45.0f) << "heading and velocity stay together";
        const float radius = CircleRadius(path.front(), path[path.size() / 2], path.back());
        EXPECT_LT(radius, 60.0f);
        EXPECT_NEAR(std::fabs(yawRate), pathSpeed / radius, 0.2f * pathSpeed / radius) << "radius " << radius;
        EXPECT_TRUE(track.AllWheelsDown());

        track.car->control.steering = 0.0f;
        track.Run(60);
        const float3 heading = track.vehicle.forwardAxis;
        track.Run(60);
        EXPECT_LT(std::acos(std::min(1.0f, Dot(heading, track.vehicle.forwardAxis))), 0.05f) << "straight again within 2 s";
        EXPECT_LT(track.SlipDegrees(), 3.0f);
    }
}

TEST(CarCornering, IceAndOilTurnWiderThanTarmac)
{
    // How far the velocity turns per metre driven at full lock from 16.5 m/s over 3 s.
    const auto curvature = [](int surfaceKind) {
        Track track = OpenGround();
        float turned = 0.0f, driven = 0.0f;
        NxVec3 previous = track.Velocity();
        DriveFullLock(track, 16.5f, -1.0f, 180, [&](int t) {
            for (int i = 0; i < 4; ++i) {
                track.car->wheelSurfaceStates[i] = surfaceKind;
                track.car->wheelValues[i] = track.Time();
            }
            const NxVec3 velocity = track.Velocity();
            if (t == 0)
                previous = velocity;
            turned += std::atan2(previous.z * velocity.x - previous.x * velocity.z, previous.x * velocity.x + previous.z * velocity.z);
            driven += velocity.magnitude() / 60.0f;
            previous = velocity;
        });
        return std::fabs(turned) / driven;
    };
    constexpr int kTarmac = 0, kIce = 4, kOil = 5;
    const float tarmac = curvature(kTarmac);
    EXPECT_GT(tarmac, 1.0f / 40.0f);
    EXPECT_LT(curvature(kIce), 0.8f * tarmac);
    EXPECT_LT(curvature(kOil), 0.8f * tarmac);
}

// A figure of eight: the lemniscate of half-length 80 m along z, driven at 13 m/s, with an
// island of walls inside each loop and a wall round the whole course, 14 m or more from the line.
class FigureOfEight {
public:
    static constexpr int kWaypoints = 64;
    static constexpr float kSpeed = 13.0f;

    FigureOfEight() : track(CourseLayout(), Spawn(0.0f, 80.0f, kPi / 2.0f)) {}

    // Aims at the next waypoint; true once the car has passed `laps` laps of waypoints.
    bool Drive(int laps, int ticks)
    {
        for (int t = 0; t < ticks && m_passed < laps * kWaypoints; ++t) {
            const NxVec3 position = track.Position();
            NxVec3 target = Waypoint(m_passed + 1);
            if (std::hypot(target.x - position.x, target.z - position.z) < 10.0f) {
                ++m_passed;
                target = Waypoint(m_passed + 1);
            }
            const float3 forward = track.vehicle.forwardAxis;
            const float3 left = Cross(track.vehicle.upAxis, forward);
            const float3 to = {target.x - position.x, 0.0f, target.z - position.z};
            const float angle = std::atan2(Dot(to, left), Dot(to, forward));
            track.car->control.steering = std::clamp(-3.0f * angle, -1.0f, 1.0f);
            track.HoldSpeed(kSpeed);
            track.Run(1);
            poses.push_back(track.Pose());
        }
        return m_passed >= laps * kWaypoints;
    }

    Track track;
    std::vector<mat4x4> poses;

private:
    static NxVec3 Waypoint(int i)
    {
        const float t = 2.0f * kPi * float(i % kWaypoints) / kWaypoints;
        const float d = 1.0f + std::sin(t) * std::sin(t);
        return {80.0f * std::sin(t) * std::cos(t) / d, 0.0f, 80.0f * std::cos(t) / d};
    }
    static Layout CourseLayout()
    {
        Layout layout;
        layout.walls = {{-45, -95, 45, -95}, {45, -95, 45, 95}, {45, 95, -45, 95}, {-45, 95, -45, -95}};
        for (const float centre : {50.0f, -50.0f}) {
            constexpr int kSides = 8;
            for (int i = 0; i < kSides; ++i) {
                const float a0 = 2.0f * kPi * float(i) / kSides, a1 = 2.0f * kPi * float(i + 1) / kSides;
                layout.walls.push_back({14.0f * std::cos(a0), centre + 14.0f * std::sin(a0), 14.0f * std::cos(a1),
                                        centre + 14.0f * std::sin(a1)});
            }
        }
        return layout;
    }

    int m_passed = 0;
};

TEST(CarCornering, TwoLapsOfAFigureOfEightTouchNoWallAndRepeatByteForByte)
{
    const auto drive = [] {
        FigureOfEight course;
        EXPECT_TRUE(course.Drive(2, 2 * 60 * 60)) << "two laps within two minutes";
        EXPECT_EQ(course.track.HealthChanges(HealthChangeMessage::kWall), 0);
        EXPECT_EQ(course.track.car->wallSteerTime, 0.0f) << "no wall touched";
        return course.poses;
    };
    const std::vector<mat4x4> first = drive();
    const std::vector<mat4x4> second = drive();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(mat4x4)), 0);
}

TEST(CarCornering, AfterAWallHitTheCarStaysOnTheGroundRegainsItsWheelsAndReversesAway)
{
    constexpr float kWallZ = 100.0f, kSkin = 0.025f;
    Layout layout;
    layout.walls = {{-150, kWallZ, 150, kWallZ}};
    for (const float speed : {5.0f, 13.0f, 25.0f}) {
        for (const float degrees : {0.0f, 30.0f}) {
            SCOPED_TRACE(testing::Message() << speed << " m/s at " << degrees << " degrees");
            const float yaw = degrees * kPi / 180.0f;
            Track track(layout, Spawn(-170.0f * std::sin(yaw), kWallZ - 170.0f * std::cos(yaw), yaw));
            float lowest = INFINITY;
            const auto run = [&](int ticks) {
                for (int t = 0; t < ticks; ++t) {
                    track.Run(1);
                    lowest = std::min(lowest, track.LowestBodyPoint());
                }
            };
            const auto RunUntil = [&](int ticks, auto done) {
                for (int t = 0; t < ticks && !done(); ++t)
                    run(1);
                return done();
            };
            ASSERT_TRUE(track.RunUntil(60 * 60, [&] {
                track.HoldSpeed(speed);
                return track.HealthChanges(HealthChangeMessage::kWall) > 0;
            })) << "reaches the wall";
            track.car->control.accelerate = 0.0f;
            bool regained = false;
            for (int t = 0; t < 60 && !regained; ++t) {
                track.Run(1);
                regained = track.AllWheelsDown();
            }
            EXPECT_TRUE(regained) << "four wheels down within 1 s";
            // Held, the brake stops the car, which may slide along the wall after a hit at an
            // angle, and then reverses it. From half a second after the hit on, no body shape
            // dips into the ground.
            track.car->control.brake = 1.0f;
            track.Run(30);
            EXPECT_TRUE(RunUntil(300, [&] { return track.vehicle.linearVelocity.z < -0.2f; })) << "reverses";
            const NxVec3 start = track.Position();
            const float3 heading = track.vehicle.forwardAxis;
            run(150);
            const NxVec3 moved = track.Position() - start;
            EXPECT_LT(moved.x * heading.x + moved.z * heading.z, -2.0f) << "backs away";
            EXPECT_GT(lowest, -kSkin) << "no body shape rests inside the ground";
        }
    }
}

}  // namespace
