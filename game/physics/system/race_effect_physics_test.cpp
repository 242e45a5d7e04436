// Physical particles in a race: the race's physics system serves the effects its own scene,
// carries out their queued births before each step, moves the clones of their physics objects
// after it, and releases their fluids and objects before the scene goes, while the effects that
// made them may still run.

#include "game/physics/system/physx_component_system.h"

#include "engine/effects/effect_physics_port.h"
#include "engine/effects/particle/particle_fluid.h"
#include "engine/effects/particle/particle_test_support.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/node/three_d_node.h"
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
    // A "Physical Object" emitter of four endless particles.
    cSlowParticle* PlayObjects()
    {
        base->SetParticlePosType(kParticlePosPhysicalObject);
        base->EmitTimer->ParticleCount = 4;
        base->SetParticleLifeTimeType(kParticleLifeInfinite);
        return Play();
    }
    c3DNode* MakeNode()
    {
        auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        node->AddRef();
        return node;
    }
    // The race's port, registered while the physics system lives.
    static RaceEffectPhysicsPort& RacePort() { return *static_cast<RaceEffectPhysicsPort*>(cEffectPhysicsPort::Instance()); }
    static NxActor& ActorOf(cObject* object) { return *static_cast<cRaceParticleObject*>(object)->Actor; }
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

// A particle's object is a sphere born and moving with z mirrored, in the particles' scene and not
// the race's, that carries the particle's clone in the effects' coordinates; without gravity it
// keeps its height.
TEST_F(RaceEffectPhysics, AParticleObjectIsAMirroredSphereThatCarriesItsClone)
{
    cEffectPhysicsPort* port = cEffectPhysicsPort::Instance();
    ASSERT_NE(port, nullptr);
    NxScene* race = physics->Core().GetScene();
    const NxU32 raceActors = race->getNbActors();
    c3DNode* clone = MakeNode();
    cObject* falling = port->CreateParticleObject({1, 5, 2}, {0, 0, 3}, 0.2f, true, clone);
    cObject* floating = port->CreateParticleObject({-1, 5, 0}, {0, 0, 0}, 0.004f, false, nullptr);
    ASSERT_TRUE(falling != nullptr && floating != nullptr);
    ASSERT_NE(RacePort().ParticleScene(), nullptr);
    EXPECT_EQ(RacePort().ParticleScene()->getNbActors(), 2u);
    EXPECT_EQ(race->getNbActors(), raceActors) << "the race scene is left alone";
    EXPECT_EQ(ActorOf(falling).getGlobalPosition(), NxVec3(1, 5, -2)) << "born in the race's frame";
    EXPECT_FLOAT_EQ(ActorOf(falling).getShapes()[0]->isSphere()->getRadius(), 0.1f);
    EXPECT_FLOAT_EQ(ActorOf(floating).getShapes()[0]->isSphere()->getRadius(), 0.005f) << "at least 5 mm";
    EXPECT_FLOAT_EQ(clone->GetWorldMatrix().m[2][3], 2.0f) << "the clone starts at the birth";

    for (int i = 0; i < 30; ++i)
        Tick();
    const mat4x3& at = clone->GetWorldMatrix();
    EXPECT_FLOAT_EQ(at.m[0][3], 1.0f);
    EXPECT_LT(at.m[1][3], 5.0f) << "it fell with the race's steps";
    EXPECT_NEAR(at.m[2][3], 2.0f + 3.0f * 0.5f, 0.05f) << "and flew on along the effects' +z";
    EXPECT_FLOAT_EQ(ActorOf(floating).getGlobalPosition().y, 5.0f);

    for (cObject* object : {falling, floating}) {
        port->RemoveParticleObject(*object);
        object->Release();
    }
    EXPECT_EQ(RacePort().ParticleScene()->getNbActors(), 0u);
    EXPECT_EQ(RacePort().ParticleObjectCount(), 0);
    clone->Release();
}

// The spheres land on copies of the race scene's static shapes and pass where its moving actors
// stand, which nothing pushes.
TEST_F(RaceEffectPhysics, ParticleObjectsLandOnTheLevelButNeverTouchTheRacesMovingActors)
{
    NxScene* race = physics->Core().GetScene();
    auto box = [&](float x, float y, bool isStatic) {
        NxBoxShapeDesc shape;
        shape.dimensions = {2.0f, 0.1f, 2.0f};
        NxBodyDesc body;
        body.flags |= NX_BF_DISABLE_GRAVITY;
        NxActorDesc desc;
        desc.shapes.push_back(&shape);
        desc.body = isStatic ? nullptr : &body;
        desc.density = 1.0f;
        desc.globalPose.t = {x, y, 0.0f};
        return race->createActor(desc);
    };
    box(0.0f, 0.0f, true);
    NxActor* prop = box(10.0f, 2.0f, false);
    cEffectPhysicsPort* port = cEffectPhysicsPort::Instance();
    cObject* onGround = port->CreateParticleObject({0, 1, 0}, {}, 0.2f, true, nullptr);
    cObject* throughProp = port->CreateParticleObject({10, 3, 0}, {}, 0.2f, true, nullptr);
    ASSERT_TRUE(onGround != nullptr && throughProp != nullptr);
    for (int i = 0; i < 90; ++i)
        Tick();
    EXPECT_NEAR(ActorOf(onGround).getGlobalPosition().y, 0.2f, 0.05f) << "resting on the static box";
    EXPECT_LT(ActorOf(throughProp).getGlobalPosition().y, 1.0f) << "fell through the moving box";
    EXPECT_FLOAT_EQ(prop->getGlobalPosition().y, 2.0f) << "which nothing pushed";
    for (cObject* object : {onGround, throughProp})
        object->Release();
    EXPECT_EQ(RacePort().ParticleObjectCount(), 0) << "a released object takes itself out";
}

// The emitter's births and deaths reach the particles' scene through the queued commands; a
// rebuilt race scene takes the particles' scene with it and leaves the objects carrying nothing.
TEST_F(RaceEffectPhysics, ParticleObjectsComeAndGoWithTheirCommandsAndTheScene)
{
    cSlowParticle* emitter = PlayObjects();
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->Fluid, nullptr);
    cParticleFluid& fluid = *emitter->Fluid;
    fluid.QueueAddObject({0, 5, 0}, {}, 0);
    fluid.QueueAddObject({1, 5, 0}, {}, 1);
    Tick();
    EXPECT_TRUE(fluid.HasObject(0) && fluid.HasObject(1));
    ASSERT_NE(RacePort().ParticleScene(), nullptr);
    EXPECT_EQ(RacePort().ParticleScene()->getNbActors(), 2u);

    fluid.QueueRemoveObject(0);
    Tick();
    EXPECT_FALSE(fluid.HasObject(0));
    EXPECT_EQ(RacePort().ParticleScene()->getNbActors(), 1u);

    physics->Reset();
    EXPECT_EQ(RacePort().ParticleScene(), nullptr);
    EXPECT_EQ(RacePort().ParticleObjectCount(), 0);
    EXPECT_TRUE(fluid.HasObject(1)) << "the particle keeps its object, which carries nothing";
    fluid.QueueAddObject({0, 5, 0}, {}, 2);
    Tick();
    EXPECT_TRUE(fluid.HasObject(2)) << "a new particles' scene beside the new race scene";
    server.Clear();
}

}  // namespace
