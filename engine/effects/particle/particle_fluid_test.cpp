// Physical particles: a fluid carries kind-3 particles, whose queued births reach it before the
// physics step and whose positions come back after the fetch; "Physical Object" particles get
// a physics object each through the physics port, and their model clones show only while it
// exists.

#include "engine/effects/particle/particle_fluid.h"

#include "engine/effects/effect_activity.h"
#include "engine/effects/effect_physics_port.h"
#include "engine/effects/particle/particle_test_support.h"
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The physics system as the effects see it: the test world's scene and plain objects.
class cTestPhysicsPort final : public cEffectPhysicsPort {
public:
    // A port is registered that hands the fluid code the test world's scene and makes plain
    // counted cObjects, recording each creation's position, size, gravity and node, and counting
    // removals. The fixture registers it in SetUp and unregisters it after the base TearDown. Tick
    // repeats the world's order: queued commands for every fluid, then one physics step. The tests
    // check the fluid descriptor, the ballistic motion of queued births, growth of the command
    // table past sixteen entries, births that flow from an emitter's step and back, and the single
    // removal of an object slot.
    NxScene* FluidScene() override { return scene; }
    cObject* CreateParticleObject(const float3& position, const float3&, float size, bool gravity, c3DNode* node) override
    {
        cObject* object = cClassRecord::CreateInstance(cObject::Class(), 0);
        // The added reference is the counted one that the fluid's RemoveObject later drops through
        // Release.
        object->AddRef();
        created.push_back({position, size, gravity, node});
        return object;
    }
    void RemoveParticleObject(cObject&) override { ++removed; }

    struct cCreated {
        float3 position;
        float size;
        bool gravity;
        c3DNode* node;
    };
    NxScene* scene = nullptr;
    std::vector<cCreated> created;
    int32_t removed = 0;
};

class ParticleFluid : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        port.scene = world.scene;
        cEffectPhysicsPort::Register(&port);
    }
    void TearDown() override
    {
        ParticleTest::TearDown();
        // Unregistered only after the base teardown, so the port is still registered while that
        // teardown runs.
        cEffectPhysicsPort::Register(nullptr);
    }
    // The physics tick as the world runs it: the queued commands, then one step.
    void Tick(int32_t ticks = 1)
    {
        for (int32_t i = 0; i < ticks; ++i) {
            cParticleFluid::RunAllCommands();
            world.step();
        }
    }
    cSlowParticle* PlayPhysical(int32_t kind, bool gravity = true, int32_t count = 4)
    {
        base->SetParticlePosType(kind);
        base->ParticlePos->EnableGravity = gravity;
        base->EmitTimer->ParticleCount = count;
        base->SetParticleLifeTimeType(kParticleLifeInfinite);
        return Play();
    }

    NxTestWorld world;
    cTestPhysicsPort port;
};

TEST_F(ParticleFluid, TheFluidIsDescribedFromThePositionPart)
{
    for (const bool interaction : {false, true}) {
        for (const bool gravity : {false, true}) {
            // The type is set first so the interaction flag lands on the fluid position part;
            // PlayPhysical sets the same type again.
            base->SetParticlePosType(kParticlePosPhysicalFluid);
            base->ParticlePos->ParticleInteraction = interaction;
            cSlowParticle* emitter = PlayPhysical(kParticlePosPhysicalFluid, gravity);
            ASSERT_NE(emitter, nullptr);
            ASSERT_NE(emitter->Fluid, nullptr);
            ASSERT_NE(emitter->Fluid->Fluid(), nullptr);
            NxFluidDesc desc;
            emitter->Fluid->Fluid()->saveToDesc(desc);
            EXPECT_EQ(desc.simulationMethod, interaction ? NX_F_SPH : NX_F_NO_PARTICLE_INTERACTION);
            EXPECT_EQ((desc.flags & NX_FF_DISABLE_GRAVITY) != 0, !gravity);
            EXPECT_EQ(desc.flags & NX_FF_HARDWARE, 0u);
            EXPECT_EQ(desc.maxParticles, static_cast<NxU32>(emitter->Capacity));
            EXPECT_EQ(desc.restParticlesPerMeter, 10.0f);
            EXPECT_EQ(desc.kernelRadiusMultiplier, 1.8f);
            EXPECT_EQ(desc.stiffness, 50.0f);
            EXPECT_EQ(desc.viscosity, 22.0f);
            EXPECT_EQ(desc.restitutionForStaticShapes, 0.4f);
            // Clearing the server ends the emitter; the count after the loop checks that none of
            // the four fluids is left in the scene.
            server.Clear();
        }
    }
    EXPECT_EQ(world.scene->getNbFluids(), 0u) << "each emitter released its fluid";
}

TEST_F(ParticleFluid, QueuedParticlesFollowTheirBallisticPaths)
{
    for (const bool gravity : {true, false}) {
        cSlowParticle* emitter = PlayPhysical(kParticlePosPhysicalFluid, gravity);
        ASSERT_NE(emitter, nullptr);
        cParticleFluid& fluid = *emitter->Fluid;
        // Three slots start at height 2 with one velocity along each axis; a life of 0 keeps them
        // alive through the ten ticks.
        const float3 velocities[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, {0.0f, 0.0f, -2.0f}};
        for (int32_t slot = 0; slot < 3; ++slot) {
            fluid.QueueAddParticle(float3{0.0f, 2.0f, 0.0f}, velocities[slot], 0.0f, slot);
        }
        EXPECT_EQ(fluid.Fluid()->getNumParticles(), 0u) << "nothing reaches the scene before the command step";
        Tick(10);
        EXPECT_EQ(fluid.QueuedCommands(), 0);
        // t = 10/60 ≈ 0.1667 s. With gravity, slot 1 should reach 2 + 4 × 0.1667 − 4.9 × 0.0278 ≈
        // 2.53, with a vertical velocity of 4 − 1.633 ≈ 2.37.
        const float t = 10.0f / 60.0f;
        const float g = gravity ? -9.8f : 0.0f;
        for (int32_t slot = 0; slot < 3; ++slot) {
            float3 position{}, velocity{};
            fluid.ReadParticle(slot, position, velocity);
            const float3& v = velocities[slot];
            EXPECT_NEAR(position.x, v.x * t, 1e-5f) << slot;
            EXPECT_NEAR(position.y, 2.0f + v.y * t + 0.5f * g * t * t, 1e-4f) << slot << " gravity " << gravity;
            EXPECT_NEAR(position.z, v.z * t, 1e-5f) << slot;
            EXPECT_NEAR(velocity.y, v.y + g * t, 1e-4f) << slot;
        }
        server.Clear();
    }
}

TEST_F(ParticleFluid, MoreThanSixteenCommandsAreKeptAndUnknownSlotsReadNothing)
{
    cSlowParticle* emitter = PlayPhysical(kParticlePosPhysicalFluid, true, 20);
    ASSERT_NE(emitter, nullptr);
    cParticleFluid& fluid = *emitter->Fluid;
    // Seventeen births overflow the 16 initial entries. Slot 5 gets a life of one tick and is gone
    // after the step, which leaves 16 particles.
    for (int32_t slot = 0; slot < 17; ++slot) {
        fluid.QueueAddParticle(float3{static_cast<float>(slot), 0.0f, 0.0f}, float3{}, slot == 5 ? 1.0f / 60.0f : 0.0f, slot);
    }
    EXPECT_EQ(fluid.QueuedCommands(), 17) << "the table grows past its sixteen entries";
    Tick();
    EXPECT_EQ(fluid.Fluid()->getNumParticles(), 16u) << "the particle of one tick's life is gone";
    float3 position{}, velocity{};
    fluid.ReadParticle(16, position, velocity);
    EXPECT_EQ(position.x, 16.0f) << "the seventeenth was added";

    const float3 kept{7.0f, 8.0f, 9.0f};
    for (const int32_t slot : {5, 18, -1, 400}) {   // its particle died, never born, out of range
        // The outputs are preset, so an untouched result shows up as the kept values.
        position = kept;
        velocity = kept;
        fluid.ReadParticle(slot, position, velocity);
        EXPECT_EQ(position.x, kept.x) << slot;
        EXPECT_EQ(velocity.z, kept.z) << slot;
    }
}

TEST_F(ParticleFluid, BirthsReachTheFluidAndTheParticlesFollowIt)
{
    base->SetEmitShapeType(kEmitShapePoint);
    cSlowParticle* emitter = PlayPhysical(kParticlePosPhysicalFluid, true, 3);
    ASSERT_NE(emitter, nullptr);
    // The first step births three particles at the point and queues one command for each. After
    // six ticks, 0.1 s, the next step reads them back at −0.5 × 9.8 × 0.1² = −0.049.
    emitter->Step(1);
    ASSERT_EQ(Living(*emitter), 3);
    EXPECT_EQ(emitter->Fluid->QueuedCommands(), 3);
    Tick(6);
    emitter->Step(1);
    for (int32_t slot = 0; slot < 3; ++slot) {
        EXPECT_NEAR(emitter->Particles[slot].Pos.Position.y, -0.5f * 9.8f * 0.1f * 0.1f, 1e-4f)
            << "six ticks of fall, read back from the fluid";
    }
}

TEST_F(ParticleFluid, ObjectParticlesGetAnObjectEachAndLoseItOnceWhenTheyDie)
{
    // Object kind with gravity off and two slots; no platform fluid is made.
    cSlowParticle* emitter = PlayPhysical(kParticlePosPhysicalObject, false, 2);
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->Fluid, nullptr);
    EXPECT_TRUE(emitter->Fluid->UsesObjects());
    EXPECT_EQ(emitter->Fluid->Fluid(), nullptr);
    cParticleFluid& fluid = *emitter->Fluid;
    fluid.QueueAddObject(float3{1.0f, 2.0f, 3.0f}, float3{}, 0);
    EXPECT_FALSE(fluid.HasObject(0));
    // Activity is forgotten first so that only what this tick notes is counted; AddObject notes
    // activity only when the slot has a model clone.
    ForgetEffectActivity();
    Tick();
    ASSERT_TRUE(fluid.HasObject(0));
    EXPECT_EQ(TakeNewEffectActivity(), 0u) << "an object without a model clone shows nothing";
    ASSERT_EQ(port.created.size(), 1u);
    EXPECT_EQ(port.created[0].position.y, 2.0f);
    EXPECT_FALSE(port.created[0].gravity);
    // Three frames of removals for slot 0, plus slot 1, which never had an addition, leave one
    // command and produce exactly one port removal.
    for (int32_t frame = 0; frame < 3; ++frame) {
        fluid.QueueRemoveObject(0);
        fluid.QueueRemoveObject(1);   // never had one
    }
    EXPECT_EQ(fluid.QueuedCommands(), 1) << "a dead slot queues its removal once";
    Tick();
    EXPECT_FALSE(fluid.HasObject(0));
    EXPECT_EQ(port.removed, 1);
}

}  // namespace
