/*
 * Drives a PhysXCore holding two four-wheeled cars through its per-tick car calls and checks what
 * they return. A fixture builds the cars from shape, wheel, body and actor records. Each test then
 * sets a car's velocity, pose or wheel state and calls UpdateCarPhysics, UpdateWheelPose,
 * GetWheelContact or ReadActorPose, or posts force, network and hot-spot messages and runs a step.
 * The message queues and the force record pool are reached through global getters, so the fixture
 * clears the queues it uses around each test. A step is ApplyCarForces followed by a blocking
 * fetchResults.
 */
#include "game/physics/core/physx_core.h"

#include "game/app/pr_game.h"
#include "game/physics/core/physx_math.h"
#include "game/physics/core/physx_wheel_record.h"
#include "game/physics/messages/physics_messages.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/car_force_message_pool.h"
#include "game/states/race_messages.h"
#include "tests/support/cooked_mesh_cooker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Ids are small and spaced apart so the chassis shape ids (id + 1000) and body ids (id + 2000)
// built from them never collide with the wheel ids 11 to 14 and 21 to 24.
constexpr PhysXNameId kCar = 10;
constexpr PhysXNameId kWheels[4] = {11, 12, 13, 14};
constexpr PhysXNameId kOtherCar = 20;

// Only the name is set; every other field keeps its record default.
PhysXMaterialRecord SyncMaterial(const char* name)
{
    PhysXMaterialRecord record;
    record.name = StringHash(name);
    return record;
}

// A sphere chassis of 100 kg on four wheels: front ones steered, rear ones driven, all braked.
class PhysXCoreSync : public ::testing::Test {
protected:
    PhysXCoreSync()
    {
        // Every expected number assumes 1/60 s ticks. The wheel queue is cleared first because
        // tests count the exact messages a single update posts.
        cPRGame::SetTickTime(1.0f / 60.0f);
        GetWheelMaterialChangeMessageQueue().clear();
        // Both tyre curves are registered before the cars, so the wheels that name "lat" and "lng"
        // can find them; each has stiffness factor 1000.
        core.AddTyreFunction({StringHash("lat"), 0.1f, 0.02f, 0.2f, 0.01f, 1000.0f});
        core.AddTyreFunction({StringHash("lng"), 1.0f, 0.02f, 2.0f, 0.01f, 1000.0f});
        BuildCar(kCar, kWheels);
        const PhysXNameId otherWheels[4] = {21, 22, 23, 24};
        // The second car is built 10 m along x from the first.
        BuildCar(kOtherCar, otherWheels, 10.0f);
    }
    ~PhysXCoreSync() override
    {
        // The queues outlive the core, so messages a test leaves behind are removed here before
        // the next test runs.
        GetNetworkPhysicsMessageQueue().clear();
        GetNetworkPhysicsAccelerationMessageQueue().clear();
        GetWheelMaterialChangeMessageQueue().clear();
    }

    void BuildCar(PhysXNameId car, const PhysXNameId (&wheels)[4], float x = 0.0f)
    {
        PhysXShapeRecord chassis;
        // The offsets keep chassis shape and body ids apart from the actor and wheel ids of either
        // car.
        chassis.shapeId = car + 1000;
        chassis.ownerId = car;
        core.AddSphereShapeDescriptor(chassis, {chassis.shapeId, 0.5f});
        // Wheel mounts in the car frame: the first two at z = +1.2 are the front pair and the last
        // two the rear pair, all 0.2 below the centre.
        const NxVec3 corners[4] = {{-0.8f, -0.2f, 1.2f}, {0.8f, -0.2f, 1.2f}, {-0.8f, -0.2f, -1.2f}, {0.8f, -0.2f, -1.2f}};
        for (int i = 0; i < 4; ++i) {
            // By the record's field notes this gives radius 0.356, steered front pair, driven rear
            // pair, all braked, travel 1 x 0.4 = 0.4, spring 20 x 1500 = 30000 and damper 30 x 60
            // = 1800.
            PhysXWheelShapeRecord wheel{wheels[i], 0.356f, uint8_t(i < 2), uint8_t(i >= 2), 1, 1.0f, 20.0f, 30.0f, {1.0f, 1.0f},
                                        StringHash("lat"), StringHash("lng")};
            PhysXShapeRecord shape;
            shape.shapeId = wheels[i];
            shape.ownerId = car;
            shape.localPosition = corners[i];
            core.AddWheelShapeDescriptor(wheel, shape);
        }
        PhysXBodyRecord body;
        body.bodyId = car + 2000;
        core.AddBodyDescriptor(body);
        PhysXActorRecord actor;
        actor.actorId = car;
        actor.bodyId = body.bodyId;
        actor.density = 100.0f;
        // The car starts 5 m up with nothing built beneath it, so every wheel starts in the air.
        mat4x4 pose = kMat4x4Identity;
        pose.m[0][3] = x;
        pose.m[1][3] = 5.0f;
        // CreateActor returns the id of the actor it made; a failed assert here returns from this
        // helper only.
        ASSERT_EQ(core.CreateActor(actor, pose), car);
    }

    // Both helpers dereference the lookup result, so they rely on the fixture's car and wheels
    // existing.
    NxActor& Car() { return *core.FindActor(kCar); }
    NxWheelShape& Wheel(int i) { return *core.FindActorShape(kCar, kWheels[i])->isWheel(); }
    // Runs one fixed-length step at the given game time and blocks until the rigid-body results
    // are in, so poses and velocities read afterwards include the step.
    void Step(float gameTime = 0.0f)
    {
        core.ApplyCarForces(PhysXCore::kStepLength, gameTime);
        core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
    }

    PhysXCore core;
    VehicleComponentData vehicle;
};

TEST_F(PhysXCoreSync, TyreStiffnessMotorAndBrakeFollowTheCarsMotion)
{
    // Each case gives a world velocity (the car is unrotated, so +z is forward) and the tyre
    // stiffness, rear motor torque and front brake torque expected after one update.
    const struct {
        NxVec3 velocity;
        float stiffness;
        float motor;    // with motor input 1
        float brake;    // with brake input 1
        const char* why;
    } cases[] = {
        {{0, 0, 2}, 7000.0f, 2.4f * 0.8f, 0.8f * 0.01f, "straight at 2 m/s"},
        {{0, 0, 1}, 9000.0f, 2.4f * 0.8f, 0.8f, "slow enough for the full brake"},
        {{0, 0, -3}, 11000.0f, 2.4f * 0.8f, 0.8f * 0.01f, "backwards keeps the full stiffness"},
        {{0, 0, 6}, 1000.0f, 0.0f, 0.8f * 0.01f, "no motor beyond 5 m/s"},
        {{0, 0, -6}, 11000.0f, 0.0f, 0.8f * 0.01f, "no motor beyond 5 m/s backwards"},
        {{5, 0, 0}, 0.0f, 0.0f, 0.0f, "sliding sideways above 4 m/s"},
        {{3, 0, 0}, 5000.0f, 2.4f * 0.8f, 0.8f * 0.01f, "sideways but slow"},
    };
    // Full motor and brake input, so the expected torques are the tuning values scaled only by
    // what the car's speed and direction select.
    vehicle.wheelMotorInput = 1.0f;
    vehicle.wheelBrakeInput = 1.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Car().setLinearVelocity(c.velocity);
        core.UpdateCarPhysics(kCar, vehicle);
        // A front lateral curve and a rear longitudinal curve are both expected to carry the same
        // stiffness.
        EXPECT_FLOAT_EQ(Wheel(0).getLateralTireForceFunction().stiffnessFactor, c.stiffness);
        EXPECT_FLOAT_EQ(Wheel(3).getLongitudinalTireForceFunction().stiffnessFactor, c.stiffness);
        EXPECT_FLOAT_EQ(Wheel(2).getMotorTorque(), c.motor);
        EXPECT_FLOAT_EQ(Wheel(0).getMotorTorque(), 0.0f) << "front wheels are not driven";
        EXPECT_FLOAT_EQ(Wheel(1).getBrakeTorque(), c.brake);
    }
}

TEST_F(PhysXCoreSync, SteeringFallsWithSpeed)
{
    // At half input the expected angle is (e^(-0.2 v) + 1) x 0.5 x 0.4, for example 0.4 rad at 0
    // m/s and about 0.227 rad at 10 m/s.
    vehicle.wheelSteerInput = 0.5f;
    for (float speed : {0.0f, 3.0f, 10.0f}) {
        Car().setLinearVelocity({0, 0, speed});
        core.UpdateCarPhysics(kCar, vehicle);
        EXPECT_FLOAT_EQ(Wheel(0).getSteerAngle(), (std::exp(-0.2f * speed) + 1.0f) * 0.5f * 0.4f) << speed;
        EXPECT_FLOAT_EQ(Wheel(2).getSteerAngle(), 0.0f) << "rear wheels are not steered";
    }
}

TEST_F(PhysXCoreSync, MotionIsMeasuredInTheCarsFrame)
{
    NxMat34 pose = Car().getGlobalPose();
    pose.M = RotationFromAngles(0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f);   // forward is world +x
    Car().setGlobalPose(pose);
    // Because of the quarter turn, a world +x velocity of 3 m/s is 3 m/s forward in the car frame.
    Car().setLinearVelocity({3.0f, 0.0f, 0.0f});
    core.UpdateCarPhysics(kCar, vehicle);
    EXPECT_NEAR(vehicle.linearVelocity.z, 3.0f, 1e-5f);
    EXPECT_NEAR(vehicle.linearAcceleration.z, 3.0f, 1e-5f) << "the change since the last tick";
    EXPECT_NEAR(vehicle.forwardAxis.x, 1.0f, 1e-6f);
    EXPECT_EQ(vehicle.movingBackwards, 0);
    // Moving against the forward axis sets the backwards flag.
    Car().setLinearVelocity({-1.0f, 0.0f, 0.0f});
    core.UpdateCarPhysics(kCar, vehicle);
    EXPECT_EQ(vehicle.movingBackwards, 1);
    // The update also sets the chassis angular damping, expected here to be 8.
    EXPECT_FLOAT_EQ(Car().getAngularDamping(), 8.0f);
}

TEST_F(PhysXCoreSync, SurfaceChangePostsOneMessagePerWheel)
{
    // With the car in the air, each of the four wheels goes from the default surface to none, so
    // the first update posts four messages.
    core.UpdateCarPhysics(kCar, vehicle);
    ASSERT_EQ(GetWheelMaterialChangeMessageQueue().size(), 4u) << "from the default material to none";
    EXPECT_EQ(GetWheelMaterialChangeMessageQueue()[0]->newSurface, kUnknownPhysxMaterialId);
    GetWheelMaterialChangeMessageQueue().clear();

    core.AddMaterial(SyncMaterial("collision_oil"));
    // The override makes every wheel report oil even though none of them touches anything.
    vehicle.surfaceOverride = core.FindMaterialIndex(StringHash("collision_oil"));
    core.UpdateCarPhysics(kCar, vehicle);
    const auto& posted = GetWheelMaterialChangeMessageQueue();
    ASSERT_EQ(posted.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(posted[i]->carId, kCar);
        EXPECT_EQ(posted[i]->wheelId, kWheels[i]);
        EXPECT_EQ(posted[i]->previousSurface, kUnknownPhysxMaterialId);
        EXPECT_EQ(posted[i]->newSurface, StringHash("collision_oil"));
        EXPECT_EQ(vehicle.wheelSurface[i], StringHash("collision_oil"));
    }
    // The queue is not cleared, so a size that stays at 4 shows the repeated update posted
    // nothing.
    core.UpdateCarPhysics(kCar, vehicle);
    EXPECT_EQ(GetWheelMaterialChangeMessageQueue().size(), 4u) << "no change, no message";
}

TEST_F(PhysXCoreSync, InjectedContactGivesTheSurfaceAndTheWheelPose)
{
    core.AddMaterial(SyncMaterial("collision_dirt"));
    const uint16_t dirt = core.FindMaterialIndex(StringHash("collision_dirt"));
    // A contact 0.4 along the wheel with slips 3 and 4 is injected into the first front wheel
    // against the chassis shape.
    NxWheelContactData contact;
    contact.otherShapeMaterialIndex = dirt;
    contact.contactPosition = 0.4f;
    contact.lateralSlip = 3.0f;
    contact.longitudinalSlip = 4.0f;
    Wheel(0).injectContact(contact, Car().getShapes()[0]);

    mat4x4 pose;
    float slip = 0.0f, suspension = 0.0f;
    bool changed = false;
    PhysXNameId surface = 1;
    // GetWheelContact reports false until an update has read the injected contact.
    EXPECT_FALSE(core.GetWheelContact(kCar, kWheels[0], pose, slip, surface, changed, suspension)) << "not read yet";
    ASSERT_TRUE(core.UpdateWheelPose(kCar, 1.0f / 60.0f, kWheels[0], pose));
    // Expected height: car centre 5, wheel mount -0.2, then radius minus contact position 0.356 -
    // 0.4 = -0.044, giving 4.756.
    EXPECT_NEAR(pose.m[1][3], 5.0f - 0.2f + (0.356f - 0.4f), 1e-5f) << "the centre sits at the contact";
    core.UpdateCarPhysics(kCar, vehicle);
    EXPECT_EQ(vehicle.wheelSurface[0], StringHash("collision_dirt"));
    EXPECT_EQ(vehicle.wheelSurface[1], kUnknownPhysxMaterialId) << "a wheel in the air has no surface";
    ASSERT_TRUE(core.UpdateWheelPose(kCar, 1.0f / 60.0f, kWheels[0], pose));
    ASSERT_TRUE(core.GetWheelContact(kCar, kWheels[0], pose, slip, surface, changed, suspension));
    // 25 is 3 squared plus 4 squared, the sum of the squared lateral and longitudinal slips.
    EXPECT_FLOAT_EQ(slip, 25.0f);
    EXPECT_EQ(surface, StringHash("collision_dirt"));
    EXPECT_TRUE(changed);
    // The suspension is the same radius minus contact position, -0.044.
    EXPECT_NEAR(suspension, 0.356f - 0.4f, 1e-6f);

    // A surface argument holding kNoPhysXName is expected to come back unchanged.
    PhysXNameId untouched = kNoPhysXName;
    core.GetWheelContact(kCar, kWheels[0], pose, slip, untouched, changed, suspension);
    EXPECT_EQ(untouched, kNoPhysXName) << "the surface is written only when asked for";
    // Unknown car ids make both lookups fail.
    EXPECT_FALSE(core.GetWheelContact(kCar, 999, pose, slip, surface, changed, suspension));
    EXPECT_FALSE(core.UpdateWheelPose(999, 0.0f, kWheels[0], pose));
}

TEST_F(PhysXCoreSync, WheelPoseInTheAirHangsAtFullTravelAndAZeroStepKeepsTheSteeredTransform)
{
    Wheel(0).setSteerAngle(0.3f);
    // The test reads the core's wheel record through the wheel's userData.
    const PhysXWheelRecord& record = *static_cast<const PhysXWheelRecord*>(Wheel(0).userData);
    mat4x4 pose;
    ASSERT_TRUE(core.UpdateWheelPose(kCar, 1.0f / 60.0f, kWheels[0], pose));
    const float travel = Wheel(0).getSuspensionTravel();
    // With no contact, the suspension offset hangs the wheel a full travel below its mount.
    EXPECT_FLOAT_EQ(record.suspensionOffset.m[1][3], -travel) << "the car is in the air";
    EXPECT_NEAR(record.steeredTransform.m[1][3], 5.0f - 0.2f - travel, 1e-5f);
    const mat4x4 steered = record.steeredTransform;

    // A new steer angle with a zero time step must leave the steered transform unchanged byte for
    // byte.
    Wheel(0).setSteerAngle(0.6f);
    ASSERT_TRUE(core.UpdateWheelPose(kCar, 0.0f, kWheels[0], pose));
    EXPECT_EQ(std::memcmp(&record.steeredTransform, &steered, sizeof(mat4x4)), 0) << "a zero step neither steers nor rolls";
    EXPECT_NEAR(pose.m[0][0], 1.0f, 1e-6f) << "the pose carries the suspension only";
    EXPECT_NEAR(pose.m[1][3], 5.0f - 0.2f - travel, 1e-5f);
}

TEST_F(PhysXCoreSync, RollingAngleStaysWithinTwoPi)
{
    mat4x4 pose;
    // Large, negative, huge and infinite axle speeds; after each of 20 steps the rolling angle
    // must stay within plus or minus 2 pi.
    for (float axle : {500.0f, -700.0f, 1e30f, INFINITY}) {
        Wheel(2).setAxleSpeed(axle);
        for (int i = 0; i < 20; ++i) {
            core.UpdateWheelPose(kCar, 1.0f / 60.0f, kWheels[2], pose);
            const float angle = core.GetWheelRecord(kWheels[2]).rollingAngle;
            ASSERT_LE(std::fabs(angle), 2.0f * std::numbers::pi_v<float>) << axle;
        }
    }
}

TEST_F(PhysXCoreSync, ReadActorPoseReportsChangesOnly)
{
    mat4x4 pose = kMat4x4Identity;
    // The first read after creation reports the start pose, at y = 5.
    EXPECT_TRUE(core.ReadActorPose(kCar, pose));
    EXPECT_FLOAT_EQ(pose.m[1][3], 5.0f);
    EXPECT_FALSE(core.ReadActorPose(kCar, pose)) << "no step since";
    EXPECT_FALSE(core.ReadActorPose(999, pose));
    // Gravity moves the car during the step, so the next read reports a change.
    Step();
    EXPECT_TRUE(core.ReadActorPose(kCar, pose)) << "the car fell";
}

TEST_F(PhysXCoreSync, CarForcesPushInWorldOrCarAxes)
{
    NxMat34 pose = Car().getGlobalPose();
    pose.M = RotationFromAngles(0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f);   // car forward is world +x
    Car().setGlobalPose(pose);
    const float3 force{0.0f, 0.0f, 6000.0f};
    // Free records are counted before posting, to show that every posted force returns its record
    // after the step.
    const uint32_t free = GetCarForceMessagePool().FreeCount();
    // The last argument picks the axes, 0 for world and 1 for the car's own; id 999 names no
    // actor.
    ASSERT_TRUE(PostCarForce(kCar, nullptr, &force, 0));
    ASSERT_TRUE(PostCarForce(kOtherCar, nullptr, &force, 1));
    ASSERT_TRUE(PostCarForce(999, nullptr, &force, 1));
    Step(2.5f);
    EXPECT_EQ(core.GetGameTime(), 2.5f);
    EXPECT_EQ(GetCarForceMessagePool().FreeCount(), free) << "every record returns, applied or not";
    // In world axes the push stays along z even though the car's forward is x.
    EXPECT_GT(Car().getLinearVelocity().z, 0.1f) << "world axes";
    EXPECT_NEAR(Car().getLinearVelocity().x, 0.0f, 1e-3f);
    EXPECT_GT(core.FindActor(kOtherCar)->getLinearVelocity().z, 0.1f) << "the other car's own axes are the world's";
}

TEST_F(PhysXCoreSync, OnlyTheFirstNetworkAccelerationIsApplied)
{
    auto Acceleration = [](PhysXNameId car, float x) {
        auto message = std::make_shared<NetworkPhysicsAccelerationMessage>();
        message->carId = car;
        message->linearAcceleration[0] = x;
        return message;
    };
    PostMessage(GetNetworkPhysicsAccelerationMessageQueue(), Acceleration(999, 100.0f));
    PostMessage(GetNetworkPhysicsAccelerationMessageQueue(), Acceleration(kOtherCar, 50.0f));
    PostMessage(GetNetworkPhysicsAccelerationMessageQueue(), Acceleration(kCar, NAN));
    PostMessage(GetNetworkPhysicsAccelerationMessageQueue(), Acceleration(kCar, 60.0f));
    // Drain order: 999 (dropped), kCar 60 (applied), kCar NaN and kOtherCar 50 (too late).
    Step();
    // One 1/60 s step at 60 m/s squared gives 1 m/s along x.
    EXPECT_NEAR(Car().getLinearVelocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(core.FindActor(kOtherCar)->getLinearVelocity().x, 0.0f, 1e-6f);
    EXPECT_TRUE(GetNetworkPhysicsAccelerationMessageQueue().empty());
}

TEST_F(PhysXCoreSync, NetworkStatesOverwriteRegisteredCarsAndNonFiniteOnesAreDropped)
{
    auto State = [](PhysXNameId car, float x) {
        auto message = std::make_shared<NetworkPhysicsMessage>();
        message->carId = car;
        message->position[0] = x;
        message->position[1] = 2.0f;
        // Identity rotation, height 2 and 4 m/s along z.
        message->rotation[0] = message->rotation[4] = message->rotation[8] = 1.0f;
        message->linearVelocity[2] = 4.0f;
        return message;
    };
    PostMessage(GetNetworkPhysicsMessageQueue(), State(999, 1.0f));
    PostMessage(GetNetworkPhysicsMessageQueue(), State(kCar, 7.0f));
    // An infinite position makes this state non-finite.
    PostMessage(GetNetworkPhysicsMessageQueue(), State(kOtherCar, INFINITY));
    core.ApplyCarForces(PhysXCore::kStepLength, 0.0f);
    core.GetScene()->fetchResults(NX_RIGID_BODY_FINISHED, true);
    EXPECT_NEAR(Car().getGlobalPosition().x, 7.0f, 1e-3f);
    // One 1/60 s step at 4 m/s moves z to about 0.0667.
    EXPECT_NEAR(Car().getGlobalPosition().z, 4.0f / 60.0f, 1e-3f);
    EXPECT_EQ(core.FindActor(kOtherCar)->getGlobalPosition().x, 10.0f) << "a non-finite state never reaches the actor";
}

TEST_F(PhysXCoreSync, HotSpotPositionMovesItsActor)
{
    PostMessage(GetHotSpotPositionMessageQueue(), std::make_shared<HotSpotPositionMessage>(kOtherCar, 1.0f, 2.0f, 3.0f));
    PostMessage(GetHotSpotPositionMessageQueue(), std::make_shared<HotSpotPositionMessage>(999u, 1.0f, 2.0f, 3.0f));
    // No results are fetched, so the move must already reach the actor inside ApplyCarForces; the
    // message for 999 names no actor and is dropped.
    core.ApplyCarForces(PhysXCore::kStepLength, 0.0f);
    EXPECT_EQ(core.FindActor(kOtherCar)->getGlobalPosition().z, 3.0f);
    EXPECT_TRUE(GetHotSpotPositionMessageQueue().empty());
}

TEST(PhysXCoreSyncWithoutScene, QueuesAreStillDrained)
{
    PhysXCore core;
    // With the SDK released there are no actors, yet the calls must still return and drain the
    // force queue.
    core.ReleaseSdk();
    ASSERT_TRUE(PostCarForce(1, nullptr, nullptr, 0));
    VehicleComponentData vehicle;
    core.UpdateCarPhysics(1, vehicle);
    EXPECT_TRUE(core.ApplyCarForces(PhysXCore::kStepLength, 0.0f));
    EXPECT_TRUE(GetCarForceMessageQueue().empty());
}

TEST(InvertMatrix3x3, CofactorsOverTheDeterminantOrIdentity)
{
    const NxMat33 rotation = RotationFromAngles(0.3f, -1.1f, 2.0f);
    const NxMat33 product = InvertMatrix3x3(rotation) * rotation;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
    // A zero matrix has determinant 0 and falls back to the identity.
    EXPECT_EQ(InvertMatrix3x3(NxMat33::zero()), NxMat33::identity());
    const NxMat33 scaled = NxMat33::diagonal({2.0f, 4.0f, 0.5f});
    // diag(2, 4, 0.5) has determinant 4 and adjugate diag(2, 1, 8), so its inverse is diag(0.5,
    // 0.25, 2).
    EXPECT_EQ(InvertMatrix3x3(scaled), NxMat33::diagonal({0.5f, 0.25f, 2.0f}));
}

}  // namespace
