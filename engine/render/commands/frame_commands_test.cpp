#include "engine/render/commands/frame_commands.h"

#include "engine/render/materials/ri_material.h"
#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/programs/programs_test_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kShaderFile = "common/render/shaders/car.hlsl";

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
    for (const char* key : {"car_vpmain.bin", "car_vpmaina.bin", "car_vpmainb.bin", "car_vpmainab.bin"})
        shader->MutableVariations().Add(cString(key), code.data(), uint32_t(code.size()));

    auto* body = new cRIMaterial(*m_platform, SwitchedMaterial("cars/body.mat"));
    auto* gizmo = new cRIMaterial(*m_platform, SwitchedMaterial("tools/editor/gizmo.mat"));
    EXPECT_EQ(m_platform->Registry().FindMaterial("cars/body.mat"), body) << "a new material enters the map";
    EXPECT_EQ(body->RefCount(), 1) << "held by the map alone";
    cRIVertexProgram* vertex = body->Passes()[0]->VertexProgram();
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(gizmo->Passes()[0]->VertexProgram(), vertex) << "one program per key";

    cRC3DToRI queue;
    queue.Journal().Start();
    EXPECT_TRUE(EnqueuePrecompileShaders(queue));
    EXPECT_TRUE(queue.IsEmpty()) << "synchronous";
    EXPECT_EQ(queue.Journal().Commands(), std::vector<std::string>{"cRC3DToRI::ExecPrecompileShaders"});
    EXPECT_EQ(vertex->VariationCount(), 4) << "2^2 masks of the game material; the editor one adds none";
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexShader"), 4u);
}
