/*
 * Drives a box chassis on four wheels over the test world's ground and checks the wheel model's
 * visible results. These are the resting compression and load, how motor and brake change axle
 * speed and car motion, the sign of lateral slip and the tyres resisting a slide, the contact
 * state in the air, and the read-back of tyre functions and injected contacts. The fixture builds
 * the actor once. wheels holds shapes 1 to 4 in descriptor order, so indices 2 and 3 are the rear
 * pair.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kWheelRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kSpring = 30000.0f;

// A 400 kg box chassis on four wheels hanging from its underside; the rear wheels drive.
class NxWheelShapeTest : public ::testing::Test {
protected:
    NxWheelShapeTest()
    {
        world.ground();
        NxBoxShapeDesc box;
        // Half-extents of 1, 0.25 and 2 give a volume of 2 x 0.5 x 4 = 4, and density 100 makes
        // the 400 kg.
        box.dimensions = {1.0f, 0.25f, 2.0f};
        std::vector<NxWheelShapeDesc> wheelDescs(4);
        NxActorDesc desc;
        desc.shapes.push_back(&box);
        // The x and z of each wheel: the front pair at z = +1.5 and the rear pair at z = -1.5,
        // listed after the box in shape order.
        const float corners[4][2] = {{-0.8f, 1.5f}, {0.8f, 1.5f}, {-0.8f, -1.5f}, {0.8f, -1.5f}};
        for (int i = 0; i < 4; ++i) {
            NxWheelShapeDesc& wheel = wheelDescs[i];
            wheel.radius = kWheelRadius;
            wheel.suspensionTravel = kTravel;
            wheel.suspension.spring = kSpring;
            wheel.suspension.damper = 2000.0f;
            wheel.lateralTireForceFunction = {0.1f, 0.02f, 0.2f, 0.01f, 11000.0f};
            wheel.longitudinalTireForceFunction = {1.0f, 0.02f, 2.0f, 0.01f, 11000.0f};
            // A tiny density keeps the wheels from adding noticeable mass; the axle inertia comes
            // from inverseWheelMass instead.
            wheel.density = 1e-5f;
            wheel.wheelFlags = NX_WF_INPUT_LAT_SLIPVELOCITY | NX_WF_INPUT_LNG_SLIPVELOCITY;
            // y = -0.25 places each wheel at the box's underside, one half-height below its
            // centre.
            wheel.localPose.t = {corners[i][0], -0.25f, corners[i][1]};
            desc.shapes.push_back(&wheel);
        }
        NxBodyDesc body;
        desc.body = &body;
        desc.density = 100.0f;
        desc.globalPose.t = {0.0f, 1.0f, 0.0f};
        car = world.scene->createActor(desc);
        for (NxU32 i = 1; i < car->getNbShapes(); ++i) {
            wheels.push_back(car->getShapes()[i]->isWheel());
        }
    }

    NxTestWorld world;
    NxActor* car = nullptr;
    std::vector<NxWheelShape*> wheels;
};

TEST_F(NxWheelShapeTest, ChassisRestsWithCompressionOfItsWeightOverFourSprings)
{
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(wheels.size(), 4u);
    world.step(300);
    // 400 x 9.8 / (4 x 30000) is about 0.033 m of compression per wheel, checked to within 10 %.
    const float expected = car->getMass() * 9.8f / (4.0f * kSpring);
    for (NxWheelShape* wheel : wheels) {
        NxWheelContactData contact;
        ASSERT_NE(wheel->getContact(contact), nullptr);
        EXPECT_NEAR(kWheelRadius + kTravel - contact.contactPosition, expected, expected * 0.1f);
        // Each wheel should carry about a quarter of the weight, 980 N, to within 100 N.
        EXPECT_NEAR(contact.contactForce, car->getMass() * 9.8f / 4.0f, car->getMass() * 0.25f);
        EXPECT_EQ(contact.otherShapeMaterialIndex, 0);
    }
    EXPECT_NEAR(car->getLinearVelocity().magnitude(), 0.0f, 0.01f);
}

TEST_F(NxWheelShapeTest, MotorTorqueRaisesAxleSpeedAndBrakeStopsIt)
{
    world.step(120);
    // Only the rear wheels are driven, so the front wheels must gain axle speed from their tyre
    // slip alone.
    wheels[2]->setMotorTorque(200.0f);
    wheels[3]->setMotorTorque(200.0f);
    world.step(60);
    EXPECT_GT(wheels[2]->getAxleSpeed(), 0.5f);
    EXPECT_EQ(wheels[0]->getAxleSpeed() > 0.0f, true) << "the front wheels roll along";
    const float speed = car->getLinearVelocity().z;
    EXPECT_GT(speed, 0.3f) << "the car drives forward";

    for (NxWheelShape* wheel : wheels) {
        wheel->setMotorTorque(0.0f);
        // All four wheels brake. The axle speed must end at exactly 0, because braking clamps at
        // zero instead of crossing it.
        wheel->setBrakeTorque(5000.0f);
    }
    // The locked wheels' slip slows the car until it stays below the sleep velocity and sleeps.
    world.step(360);
    EXPECT_NEAR(car->getLinearVelocity().z, 0.0f, 0.05f);
    for (NxWheelShape* wheel : wheels) {
        EXPECT_FLOAT_EQ(wheel->getAxleSpeed(), 0.0f);
    }
}

TEST_F(NxWheelShapeTest, SidewaysPushGivesLateralSlipOfItsSign)
{
    world.step(120);
    // With steer 0 on flat ground the lateral direction is +x, so this velocity is a pure lateral
    // slip of +2, and the still axles give no longitudinal slip.
    car->setLinearVelocity({2.0f, 0.0f, 0.0f});
    world.step();
    for (NxWheelShape* wheel : wheels) {
        NxWheelContactData contact;
        ASSERT_NE(wheel->getContact(contact), nullptr);
        EXPECT_GT(contact.lateralSlip, 1.5f) << "moving along the car's +x";
        EXPECT_NEAR(contact.longitudinalSlip, 0.0f, 0.1f);
    }
    world.step(60);
    // The lateral tyre force opposes the slip, so the speed along x falls.
    EXPECT_LT(car->getLinearVelocity().x, 1.5f) << "the tyres hold the car against the slide";
}

TEST_F(NxWheelShapeTest, WheelInTheAirHasNoContactAndHangsAtFullTravel)
{
    car->setGlobalPosition({0.0f, 20.0f, 0.0f});
    world.step();
    NxWheelContactData contact;
    EXPECT_EQ(wheels[0]->getContact(contact), nullptr);
    EXPECT_FLOAT_EQ(contact.contactPosition, kWheelRadius + kTravel);
    wheels[0]->setMotorTorque(1.0f);
    // With no contact there is no tyre reaction, so a torque of 1 over the disc inertia 0.5 x
    // 0.35² = 0.06125 raises the axle speed every step.
    world.step(10);
    EXPECT_GT(wheels[0]->getAxleSpeed(), 0.0f) << "a free wheel spins up";
    wheels[0]->setMotorTorque(0.0f);
    // Each step brakes 1000 times what a step of torque 1 added, and ten such steps added less
    // than one step of braking removes, so one step stops the axle.
    wheels[0]->setBrakeTorque(1000.0f);
    world.step();
    EXPECT_FLOAT_EQ(wheels[0]->getAxleSpeed(), 0.0f);
}

TEST_F(NxWheelShapeTest, TyreFunctionsAndInjectedContactsReadBack)
{
    const NxTireFunctionDesc lateral{0.3f, 0.04f, 0.6f, 0.02f, 7000.0f};
    wheels[1]->setLateralTireForceFunction(lateral);
    const NxTireFunctionDesc read = wheels[1]->getLateralTireForceFunction();
    EXPECT_EQ(read.extremumSlip, lateral.extremumSlip);
    EXPECT_EQ(read.extremumValue, lateral.extremumValue);
    EXPECT_EQ(read.asymptoteSlip, lateral.asymptoteSlip);
    EXPECT_EQ(read.asymptoteValue, lateral.asymptoteValue);
    EXPECT_EQ(read.stiffnessFactor, lateral.stiffnessFactor);
    // 0.3 equals extremumSlip, so curve takes the easing branch with u = 0 and returns
    // extremumValue; 5.0 is past asymptoteSlip and returns asymptoteValue.
    EXPECT_FLOAT_EQ(lateral.curve(0.3f), 0.04f);
    EXPECT_FLOAT_EQ(lateral.curve(5.0f), 0.02f);

    NxWheelContactData injected;
    injected.lateralSlip = 9.0f;
    injected.otherShapeMaterialIndex = 7;
    // The car's own box serves as the touched shape; getContact returns it with the injected data
    // while the injection lasts.
    wheels[1]->injectContact(injected, car->getShapes()[0]);
    NxWheelContactData contact;
    EXPECT_EQ(wheels[1]->getContact(contact), car->getShapes()[0]);
    EXPECT_EQ(contact.lateralSlip, 9.0f);
    EXPECT_EQ(contact.otherShapeMaterialIndex, 7);
    wheels[1]->clearInjectedContact();
    world.step();
    // Once the injection is cleared the measured contact shows again, and one step from the
    // starting height is not enough for the wheel to reach the ground.
    EXPECT_EQ(wheels[1]->getContact(contact), nullptr) << "still falling towards the ground";
}

}  // namespace
