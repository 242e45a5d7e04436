#pragma once
// What the engine sound reads of its car: the car's component implements this, and the engine
// sound finds it among its entity's run-time components. An entity without one is no car: its
// sounds get zero velocity, relative speed 0 and both flags false. Main thread only.

#include "engine/core/math/vector.h"

class cEntity;

class CarSoundSource {
public:
    // The car's squared reference speed (m²/s²); 0 while the car has none.
    virtual float SquaredReferenceSpeed() const = 0;
    // The car has a player whose record is active.
    virtual bool IsPlayerCar() const = 0;
    virtual float3 LinearVelocity() const = 0;
    virtual bool IsReversing() const = 0;
    // The car is in the finish camera.
    virtual bool InFinishCamera() const = 0;

protected:
    ~CarSoundSource() = default;
};

// The first run-time component of the entity that is a car sound source; null when none.
const CarSoundSource* FindCarSoundSource(const cEntity& entity);
