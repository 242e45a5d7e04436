#pragma once
// The car visual component: one on every car's chassis entity. Each frame it turns the car's
// driving state into game events ("BrakeOn"/"BrakeOff", "HighSpeedBrakeOn" about once a second
// while braking hard at speed, "BoostOn"/"BoostOff", "Elimination Threat On"/"Off" in an
// elimination race) raised only when a state flips, and fades the car that is about to be
// eliminated, the one the race record names (the threat events follow the car's own race
// position, last): its body and wheels switch to the alpha-tested materials and their model
// alpha follows the race's elimination fraction. The first fade of each car shows in the run report:
// "race elimination fade: <driver> fading". Main thread only.

#include "engine/world/entity/component.h"
#include "engine/world/sound/car_sound_source.h"
#include "game/race/entities/car_bound_component.h"

#include <cstdint>

struct CarBody;

class cZNTCarComponentBase : public cComponentBase {
    BRISOLT_CLASS(cZNTCarComponentBase, cComponentBase);

public:
    // Registers the per-frame update of the run-time component.
    void Start() override;
};

class cZNTCarComponent : public cComponent, public CarBoundComponent, public CarSoundSource {
    BRISOLT_CLASS(cZNTCarComponent, cComponent);

public:
    // What the car's engine sound reads: the handling's top speed as the reference speed, the
    // player's status, the vehicle's velocity and moving-backwards flag, and the hand-over to
    // the race AI at the end of the player's race, which is when the finish camera takes over.
    float SquaredReferenceSpeed() const override;
    bool IsPlayerCar() const override;
    float3 LinearVelocity() const override;
    bool IsReversing() const override;
    bool InFinishCamera() const override;

    static constexpr float kHighSpeedBrakeSeconds = 1.0f;

    void BindCar(CarBody& car) override;
    void OnUpdate(float dt);
    // The car is being taken out of the race and deleted: the component lets go of it, so the
    // engine sound, which still updates, reads a standing car.
    void Suspend() override { m_car = nullptr; }

    CarBody* Car() const { return m_car; }
    float Alpha() const { return m_alpha; }
    void SetDisabled(bool disabled) { m_disabled = disabled ? 1 : 0; }

private:
    friend void BindCarVisual(CarBody& car, cZNTCarComponent& component);

    void UpdateBrake(float dt);
    void UpdateBoost();
    // The alpha the car should have, raising the threat events when the threat flips.
    float UpdateEliminationThreat();
    void Fade(float alpha);

    CarBody* m_car = nullptr;
    uint8_t m_braking = 0;
    float m_highSpeedBrakeTimer = 0.0f;
    uint8_t m_boosting = 0;
    uint8_t m_threatened = 0;
    float m_alpha = 1.0f;
    uint8_t m_disabled = 0;
    bool m_fadeReported = false;
};

// Binds the car to its component. With more than one local player slot, the slot whose player
// key is the car's id raises "MultiPlayer1" to "MultiPlayer4" (by its local player index) on
// the component's entity; otherwise nothing is raised.
void BindCarVisual(CarBody& car, cZNTCarComponent& component);
