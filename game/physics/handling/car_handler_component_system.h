#pragma once
// The race's car handling: once per race tick, before the physics system's update, turns every
// car's controls (steering, brake, accelerate, boost) and the wheel contacts and velocities of
// its vehicle component into forces on its body. Every force is posted as a car force message
// for the physics core to apply in the same tick; the handling never calls the physics itself.
//
// Per car and tick (car_stability.cpp): wheel scan, stuck hop, grip recovery, roll and reverse
// yaw damping, attitude and the righting couple. A car with a wheel on the ground then steers
// (car_steering.cpp) and drives (car_drive.cpp). At most 22 forces per car and tick.
// Main thread only.

#include "game/app/component_system_base.h"

#include <cstdint>
#include <map>

struct CarBody;

// The handling's scale factors, fixed at construction.
struct CarHandlingTuning {
    float SideForceScale = 600.0f;
    float SteerSpeedScale = 1.75f;
    float DownforceScale = -30.0f;
    float WheelSteerForceScale = 0.2f;
    float SlideTractionScale = 5.0f;
    float TractionRateScale = 0.9f;
    float SlideThresholdScale = 1.0f;
    float YawCorrectionOffset = 1.0f;
    float AirSteerDecayScale = 20.0f;
    float ForceHeightOffset = 0.5f;
    float RollingResistanceOffset = 20.0f;
    float SlipAngleOffset = 0.0f;   // degrees
    float SlipAngleWidthScale = 3.0f;
    float LateralGripScale = 15.0f;
    float ContactClampScale = 3.0f;
    float BrakeScale = 0.8f;
    float DriveScale = 2.4f;
};

// What the handling keeps of a car between ticks.
struct CarHandlingState {
    float overturnTime = 0.0f;      // s upside down, decaying while upright
    float stuckTime = 0.0f;         // s nearly still with a pedal pressed and a wheel in the air
    float reverseHoldTime = 0.0f;   // s of brake above 0.8 while slow
};

class CarHandlerComponentSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "CarHandlerComponentSystem";
    static constexpr uint32_t kInitialStates = 128;
    static constexpr int kMaxForcesPerCar = 22;

    CarHandlerComponentSystem();

    void Update() override;
    // Drops every car's state.
    void Reset() override;
    // The state of the car at position n of the car list, made zeroed when missing.
    CarHandlingState& GetCarState(uint32_t n);
    const CarHandlingTuning& Tuning() const { return m_tuning; }

private:
    const CarHandlingTuning m_tuning;
    std::map<uint32_t, CarHandlingState> m_states;   // by position in the car list
};
