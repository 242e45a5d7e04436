/*
 * Tests the frame commands against the program fixtures. The first test checks that the
 * synchronous precompile builds every variation of the registered materials. The second drains a
 * batch of state, layout and constant commands and inspects the state cache, the views and the
 * register image. The third checks that each no-op command stops a drain.
 */
#include "engine/render/commands/frame_commands.h"

#include "engine/render/materials/ri_material.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/programs/programs_test_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kShaderFile = "common/render/shaders/car.hlsl";

// One pass whose vertex and fragment programs come from kShaderFile at mask 0, plus two variation
// parameters, A and B, so the switches can select four masks.
c3DMaterialDesc SwitchedMaterial(const char* name)
{
    c3DMaterialDesc desc;
    desc.name = name;
    desc.passCount = 1;
    desc.passes[0].vertexProgram = {cString(kShaderFile), cString("vpmain"), 0};
    desc.passes[0].fragmentProgram = {cString(kShaderFile), cString("fpmain"), 0};
    for (const char* switchName : {"A", "B"}) {
        c3DMaterialParamDesc parameter;
        parameter.name = switchName;
        parameter.kind = kMaterialConstantVariation;
        desc.parameters.PushBack(parameter);
    }
    return desc;
}

}  // namespace

// The synchronous precompile command walks the platform's material map: the materials that
// entered it when they were made get every variation their switches can select.
TEST_F(ProgramResourcesTest, PrecompileCommandBuildsTheVariationsOfTheRegisteredMaterials)
{
    cShaderResource* shader = AddShader(kShaderFile);
    std::vector<uint8_t> code;
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {FloatConstant("Tint", 100, 1)}, &code));
    // Four keys, all holding the same byte code with one float constant, so each mask the two
    // switches select has a variation to build.
    for (const char* key : {"car_vpmain.bin", "car_vpmaina.bin", "car_vpmainb.bin", "car_vpmainab.bin"})
        shader->MutableVariations().Add(cString(key), code.data(), uint32_t(code.size()));

    auto* body = new cRIMaterial(*m_platform, SwitchedMaterial("cars/body.mat"));
    auto* gizmo = new cRIMaterial(*m_platform, SwitchedMaterial("tools/editor/gizmo.mat"));
    EXPECT_EQ(m_platform->Registry().FindMaterial("cars/body.mat"), body) << "a new material enters the map";
    EXPECT_EQ(body->RefCount(), 1) << "held by the map alone";
    cRIVertexProgram* vertex = body->Passes()[0]->VertexProgram();
    ASSERT_NE(vertex, nullptr);
    // Both materials share a key, so a variation built for one is counted once on the shared
    // program.
    ASSERT_EQ(gizmo->Passes()[0]->VertexProgram(), vertex) << "one program per key";

    cRC3DToRI queue;
    // The journal is started so the command names can be compared below.
    queue.Journal().Start();
    EXPECT_TRUE(EnqueuePrecompileShaders(queue));
    EXPECT_TRUE(queue.IsEmpty()) << "synchronous";
    EXPECT_EQ(queue.Journal().Commands(), std::vector<std::string>{"cRC3DToRI::ExecPrecompileShaders"});
    EXPECT_EQ(vertex->VariationCount(), 4) << "2^2 masks of the game material; the editor one adds none";
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexShader"), 4u);
}

TEST_F(ProgramsTest, FrameCommandsSetStatesLayoutsAndGlobalConstants)
{
    cRC3DToRI queue;
    // Enqueuing the value the state cache already holds, then 7, should reach the device only
    // once, because the cache absorbs the first.
    const DWORD cached = m_platform->StateCache().RenderState(168);
    EnqueueSetColorWriteEnable(queue, cached);
    EnqueueSetColorWriteEnable(queue, 7);
    const float factor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    EnqueueSetSplitScreenLayout(queue, 3, factor);
    const int32_t time = m_server->WellKnownIndex(cRIShaderConstServer::kTime);
    const float clock[2] = {12.0f, 34.0f};
    EnqueueSetGlobalConstant(queue, time, clock, 2);
    EnqueueSetGlobalTexture(queue, cString("ShadowMapBinding"), 3, 4);
    mat4x4 matrix = kMat4x4Identity;
    matrix.m[3][0] = 9.0f;
    EnqueueSetGlobalMatrix(queue, cString("StaticShadowMatrix"), matrix);
    // The end-of-batch marker lets the single Drain below run every command queued above.
    queue.EnqueueEndOfBatch();
    queue.Drain();
    EXPECT_EQ(d3d9_host::JournalOf("SetRenderState").size(), 1u) << "the cached value issues no call";
    EXPECT_EQ(m_platform->StateCache().RenderState(168), 7u);
    EXPECT_EQ(m_platform->ViewCount(), 3);
    EXPECT_EQ(m_platform->ViewRegister(0, cRIPlatformDX9::kSplitScreenRegister)[0], 0.25f);
    const auto valueOf = [this](int32_t index) {
        // Points at the constant's values in the server's register image.
        return m_server->RegisterImage() + m_server->Constant(index).valueOffset;
    };
    EXPECT_EQ(valueOf(time)[1], 34.0f);
    // The name already exists after the drain, so this returns the index the matrix command used
    // instead of adding another.
    const int32_t shadow = m_server->FindOrAddConstant(cString("StaticShadowMatrix"), 16, 1);
    EXPECT_EQ(valueOf(shadow)[12], 9.0f) << "row 3 of the matrix in the constant's fourth register";
    const int32_t binding = m_server->FindOrAddConstant(cString("ShadowMapBinding"), 2, 1);
    EXPECT_GE(binding, cRIShaderConstServer::kWellKnownCount) << "a new name is added";
}

TEST(FrameCommands, TheNoOpCommandsEndTheBatchTheyAreIn)
{
    cRC3DToRI queue;
    queue.Journal().Start();
    // Each no-op ends its own batch, so two drains are needed to empty the queue.
    EnqueueTargetNoOp(queue, nullptr);
    EnqueuePairNoOp(queue, 1, 2);
    queue.Drain();
    EXPECT_FALSE(queue.IsEmpty()) << "the drain returned after the first";
    queue.Drain();
    EXPECT_TRUE(queue.IsEmpty());
}
