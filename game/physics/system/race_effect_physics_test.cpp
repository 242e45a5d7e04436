// Physical-fluid particles in a race: the race's physics system serves the effects its own scene,
// carries out their queued births before each step, and releases their fluids before the scene
// goes, while the effects that made them may still run.

#include "game/physics/system/physx_component_system.h"

#include "engine/effects/effect_physics_port.h"
#include "engine/effects/particle/particle_fluid.h"
#include "engine/effects/particle/particle_test_support.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/ui/game_system.h"
#include "host/physx/nx_scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RaceEffectPhysics : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(0.0f);
        AddGameSystem(StringHash(SpatialComponentSystem::kName), spatial);
        previousPort = cEffectPhysicsPort::Instance();
        physics = std::make_unique<PhysXComponentSystem>();
    }
    void TearDown() override
    {
        physics.reset();
        RemoveGameSystem(StringHash(SpatialComponentSystem::kName));
        ParticleTest::TearDown();
    }
    // A fluid emitter of four endless particles.
    cSlowParticle* PlayFluid()
    {
        base->SetParticlePosType(kParticlePosPhysicalFluid);
        base->EmitTimer->ParticleCount = 4;
        base->SetParticleLifeTimeType(kParticleLifeInfinite);
        return Play();
    }
    // One race tick of the physics: the step, then its results fetched.
    void Tick()
    {
        physics->Update();
        physics->UpdateCarWheelVisuals();
    }

    std::shared_ptr<SpatialComponentSystem> spatial = std::make_shared<SpatialComponentSystem>();
    std::unique_ptr<PhysXComponentSystem> physics;
    cEffectPhysicsPort* previousPort = nullptr;
};

TEST_F(RaceEffectPhysics, FluidParticlesLiveInTheRaceSceneAndFallWithItsSteps)
{
    NxScene* scene = physics->Core().GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(cEffectPhysicsPort::Instance(), nullptr);
    EXPECT_EQ(cEffectPhysicsPort::Instance()->FluidScene(), scene);

    cSlowParticle* emitter = PlayFluid();
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->Fluid, nullptr);
    cParticleFluid& fluid = *emitter->Fluid;
    ASSERT_NE(fluid.Fluid(), nullptr);
    EXPECT_EQ(scene->getNbFluids(), 1u);

    fluid.QueueAddParticle(float3{0.0f, 5.0f, 0.0f}, float3{1.0f, 0.0f, 0.0f}, 0.0f, 0);
    Tick();
    EXPECT_EQ(fluid.QueuedCommands(), 0) << "the birth ran before the step";
    EXPECT_EQ(fluid.Fluid()->getNumParticles(), 1u);
    float3 position{}, velocity{};
    fluid.ReadParticle(0, position, velocity);
    EXPECT_NEAR(position.x, 1.0f / 60.0f, 1e-5f) << "the particle took the race's step";
    EXPECT_LT(position.y, 5.0f) << "and fell";
    EXPECT_LT(velocity.y, 0.0f);
}

TEST_F(RaceEffectPhysics, FluidsGoBeforeTheSceneAndThePreviousPortComesBack)
{
    cSlowParticle* emitter = PlayFluid();
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->Fluid, nullptr);
    emitter->Fluid->QueueAddParticle(float3{0.0f, 5.0f, 0.0f}, float3{}, 0.0f, 0);
    Tick();

    // A new race rebuilds the scene while the effect still runs.
    physics->Reset();
    EXPECT_EQ(emitter->Fluid->Fluid(), nullptr);
    float3 position{7.0f, 7.0f, 7.0f}, velocity{};
    emitter->Fluid->ReadParticle(0, position, velocity);
    EXPECT_EQ(position.y, 7.0f) << "a released fluid gives no positions";
    emitter->Fluid->QueueAddParticle(float3{}, float3{}, 0.0f, 1);
    Tick();
    EXPECT_EQ(physics->Core().GetScene()->getNbFluids(), 0u);

    // An emitter started after the rebuild uses the new scene; the system's end releases it.
    server.Clear();
    cSlowParticle* next = PlayFluid();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->Fluid, nullptr);
    EXPECT_NE(next->Fluid->Fluid(), nullptr);
    physics.reset();
    EXPECT_EQ(next->Fluid->Fluid(), nullptr);
    EXPECT_EQ(cEffectPhysicsPort::Instance(), previousPort);
    server.Clear();
}

}  // namespace
