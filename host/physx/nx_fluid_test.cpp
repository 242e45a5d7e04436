/*
 * Tests the fluid through a test world's scene. Particles should follow exact falling paths and
 * reach the user buffers only at a fetch. The tests also cover disabled gravity, expiring lives
 * with id reuse, the particle maximum, refused descriptors and the recorder lines.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A fluid's user buffers as a particle effect keeps them.
struct FluidBuffers {
    float positions[8][3] = {};
    float velocities[8][3] = {};
    NxU32 ids[8] = {};
    NxU32 count = 0;
    NxU32 createdIds[8] = {};
    NxU32 createdCount = 0;

    NxFluidDesc Desc(NxU32 flags = NX_FF_ENABLED)
    {
        NxFluidDesc desc;
        desc.maxParticles = 8;
        desc.simulationMethod = NX_F_NO_PARTICLE_INTERACTION;
        desc.flags = flags;
        // Strides of 12 bytes step over three floats, and 4 bytes over one id. No life buffer is
        // given, and a maxParticles of 0 lets the fluid's maximum of 8 bound the write-out.
        desc.particlesWriteData = {&count, &positions[0][0], 12, &velocities[0][0], 12, nullptr, 0, ids, 4, 0};
        // The initial data shares the write buffers, whose count is still 0, so creation adds
        // nothing.
        desc.initialParticleData = desc.particlesWriteData;
        desc.particleCreationIdWriteData = {&createdCount, createdIds, 4, 0};
        return desc;
    }
};

NxU32 Add(NxFluid& fluid, NxVec3 position, NxVec3 velocity, float life)
{
    // One particle is read from the stack values, with its life taken from the given pointer.
    NxU32 one = 1;
    NxParticleData data;
    data.numParticlesPtr = &one;
    data.bufferPos = &position.x;
    data.bufferVel = &velocity.x;
    data.bufferLife = &life;
    return fluid.addParticles(data);
}

TEST(NxFluid, ParticlesFallOnTheirOwnPathsAndReachTheUserBuffersAtTheFetch)
{
    NxTestWorld world;
    FluidBuffers buffers;
    NxFluid* fluid = world.scene->createFluid(buffers.Desc());
    ASSERT_NE(fluid, nullptr);
    EXPECT_EQ(fluid->getNumParticles(), 0u) << "the initial data is the empty write buffer";

    const NxVec3 velocities[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, -2.0f}};
    for (int i = 0; i < 3; ++i) {
        // A life of 0 keeps these particles alive for ever.
        ASSERT_EQ(Add(*fluid, {0.0f, 10.0f, 0.0f}, velocities[i], 0.0f), 1u);
        EXPECT_EQ(buffers.createdCount, 1u) << "each call reports its own ids";
        EXPECT_EQ(buffers.createdIds[0], NxU32(i)) << "the lowest free id";
    }
    EXPECT_EQ(buffers.count, 0u) << "written only by a fetch";

    world.step(10);
    // The expectations take elapsed time as ten steps of kStep and assume a gravity of 9.8
    // downwards.
    const float t = 10.0f * NxTestWorld::kStep;
    ASSERT_EQ(buffers.count, 3u);
    for (int i = 0; i < 3; ++i) {
        // Each particle is looked up by its reported id, so the checks do not rely on buffer
        // order.
        const NxU32 id = buffers.ids[i];
        ASSERT_LT(id, 3u);
        const NxVec3 v = velocities[id];
        EXPECT_NEAR(buffers.positions[i][0], v.x * t, 1e-5f);
        EXPECT_NEAR(buffers.positions[i][1], 10.0f + v.y * t - 0.5f * 9.8f * t * t, 1e-4f) << id;
        EXPECT_NEAR(buffers.positions[i][2], v.z * t, 1e-5f);
        EXPECT_NEAR(buffers.velocities[i][1], v.y - 9.8f * t, 1e-4f);
    }
}

TEST(NxFluid, GravityCanBeDisabledAndLivesRunOut)
{
    NxTestWorld world;
    FluidBuffers buffers;
    NxFluid* fluid = world.scene->createFluid(buffers.Desc(NX_FF_ENABLED | NX_FF_DISABLE_GRAVITY));
    ASSERT_NE(fluid, nullptr);
    Add(*fluid, {0.0f, 5.0f, 0.0f}, {}, 0.0f);
    // This life outlasts five steps by 0.001 seconds, so the particle dies in the sixth step.
    Add(*fluid, {1.0f, 5.0f, 0.0f}, {}, 5.0f * NxTestWorld::kStep + 0.001f);
    world.step(5);
    ASSERT_EQ(buffers.count, 2u);
    EXPECT_EQ(buffers.positions[0][1], 5.0f) << "no gravity keeps the height";
    world.step(1);
    ASSERT_EQ(buffers.count, 1u) << "the short life ended";
    // Only the first particle, with id 0, remains.
    EXPECT_EQ(buffers.ids[0], 0u);
    Add(*fluid, {}, {}, 0.0f);
    // Id 1 was freed when its particle died, so it is again the lowest free id.
    EXPECT_EQ(buffers.createdIds[0], 1u) << "a dead particle's id is given again";
}

TEST(NxFluid, TheFluidHoldsNoMoreThanItsMaximumAndBadDescriptorsAreRefused)
{
    NxTestWorld world;
    FluidBuffers buffers;
    NxFluid* fluid = world.scene->createFluid(buffers.Desc());
    ASSERT_NE(fluid, nullptr);
    for (int i = 0; i < 8; ++i) {
        Add(*fluid, {}, {}, 0.0f);
    }
    // With eight particles the room is 0, so nothing is added. The creation count is rewritten as
    // 0 because each call restarts it.
    EXPECT_EQ(Add(*fluid, {}, {}, 0.0f), 0u) << "full";
    EXPECT_EQ(buffers.createdCount, 0u);

    NxFluidDesc bad = buffers.Desc();
    // Two simulation methods at once fail isValid.
    bad.simulationMethod = NX_F_SPH | NX_F_NO_PARTICLE_INTERACTION;
    EXPECT_EQ(world.scene->createFluid(bad), nullptr);
    bad = buffers.Desc();
    bad.maxParticles = 0;
    EXPECT_EQ(world.scene->createFluid(bad), nullptr);
    // Refused descriptors leave no fluid behind; only the first one counts.
    EXPECT_EQ(world.scene->getNbFluids(), 1u);
    world.scene->releaseFluid(*fluid);
    EXPECT_EQ(world.scene->getNbFluids(), 0u);
}

TEST(NxFluid, TheRecorderListsTheFluidCalls)
{
    NxTestWorld world;
    NxRecorder& recorder = world.sdk->getRecorder();
    ASSERT_TRUE(recorder.start());
    FluidBuffers buffers;
    NxFluid* fluid = world.scene->createFluid(buffers.Desc());
    Add(*fluid, {}, {}, 0.0f);
    world.scene->releaseFluid(*fluid);
    recorder.stop();
    const auto& lines = recorder.lines();
    ASSERT_EQ(lines.size(), 3u);
    // rfind at position 0 returning 0 checks that the line starts with this prefix.
    EXPECT_EQ(lines[0].rfind("createFluid 8 2 8 ", 0), 0u) << lines[0];
    // The two numbers are the offered and added counts written by addParticles.
    EXPECT_EQ(lines[1], "addParticles 1 1");
    EXPECT_EQ(lines[2], "releaseFluid 1");
}

}  // namespace
