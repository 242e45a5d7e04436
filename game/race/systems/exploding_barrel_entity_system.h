#pragma once
// ExplodingBarrelEntitySystem: the race system of the exploding barrels. Once per race tick:
// - the fuse pass: a burning barrel's countdown effect follows it 1 m above; its fuse time is
//   taken at the first update after the hit, and once `fuseTimeSeconds` have passed since, the
//   barrel explodes (state 2), whose blast the physics then grows;
// - "EXPLODING_BARREL_CHANGE_MESSAGE": a hit (value 0) lights an idle barrel's fuse (state 1)
//   with the countdown effect above it, which the effect server may refuse without stopping the
//   fuse; a blast reaching a burning barrel (value 1) explodes it at once;
// - "CAR_EXPLOSION_DAMAGE_MESSAGE": a car inside an exploding barrel's blast loses `damage` /
//   distance health (the distance counted as at least 1 m), at most once per 0.1 s per car: every
//   message pushes the car's guard time forward. A message whose car or barrel is gone is dropped.
// Messages are taken in the queues' pop order; without an exploding-barrel list nothing is
// popped. It keeps no state and stays filed from the first race on.

#include "game/app/component_system_base.h"

#include <cstdint>
#include <memory>

struct CarBody;
struct ExplodingBarrelEntityType;

class ExplodingBarrelEntitySystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "ExplodingBarrelEntitySystem";
    enum State : int32_t { kIdle = 0, kFuseBurning = 1, kExploding = 2, kFinished = 3 };
    static constexpr float kDamageInterval = 0.1f;   // s

    void Update() override;
    void Reset() override {}

private:
    static void LightFuse(ExplodingBarrelEntityType& barrel);
    static void Explode(ExplodingBarrelEntityType& barrel, float now);
    static void DamageCar(CarBody& car, const ExplodingBarrelEntityType& barrel, float now, float damage);
};

// The active exploding barrel with the entity id; empty when none has it.
std::shared_ptr<ExplodingBarrelEntityType> FindExplodingBarrel(uint32_t id);
