/*
 * Tests materials, their passes and their presets on a program fixture that adds one car shader
 * file. Materials are made from descriptions through the platform. The tests check each pass's
 * programs, shared state blocks and clamped layers, the variation masks that precompiling builds,
 * the constants a preset writes into a program's block, and the platform registry listing
 * materials, passes and presets until ReleaseDeviceObjects.
 */
#include "engine/render/materials/ri_material.h"

#include "engine/render/materials/ri_material_pass.h"
#include "engine/render/materials/ri_material_preset.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/programs/precompile_shaders.h"
#include "engine/render/programs/programs_test_fixture.h"

namespace {

constexpr const char* kShaderFile = "common/render/shaders/car.hlsl";

c3DMaterialPassDesc PassDesc(const char* vertex, const char* fragment)
{
    c3DMaterialPassDesc pass;
    // Both programs name the shared car file with the given function, and 0 is the third field.
    pass.vertexProgram = {cString(kShaderFile), cString(vertex), 0};
    pass.fragmentProgram = {cString(kShaderFile), cString(fragment), 0};
    return pass;
}

// Appends a material parameter of the given kind. The tests use kinds 5 and 6 as variation
// switches and kind 3 as a plain value.
void AddSwitch(c3DMaterialDesc& desc, const char* name, uint32_t kind)
{
    c3DMaterialParamDesc parameter;
    parameter.name = name;
    parameter.kind = kind;
    desc.parameters.PushBack(parameter);
}

}  // namespace

class RenderMaterialTest : public ProgramResourcesTest {
protected:
    void SetUp() override
    {
        ProgramResourcesTest::SetUp();
        m_shader = AddShader(kShaderFile);
    }

    // Byte code with one constant under every key in `keys`.
    void StoreAll(std::initializer_list<const char*> keys, eShaderKind kind)
    {
        std::vector<uint8_t> code;
        // Every key gets the same byte code, which has one constant, Tint, placed where the preset
        // test later reads register 100.
        ASSERT_TRUE(WriteShaderByteCode(kind, {FloatConstant("Tint", 100, 1)}, &code));
        for (const char* key : keys)
            m_shader->MutableVariations().Add(cString(key), code.data(), uint32_t(code.size()));
    }

    cRIMaterial* Make(const c3DMaterialDesc& desc)
    {
        // The returned material carries one reference taken here, which each test drops with
        // Release.
        auto* material = new cRIMaterial(*m_platform, desc);
        material->AddRef();
        return material;
    }

    cShaderResource* m_shader = nullptr;
};

TEST_F(RenderMaterialTest, DescriptionBecomesPassesWithProgramsBlocksAndLayers)
{
    c3DMaterialDesc desc;
    desc.name = "cars/body.mat";
    desc.passCount = 2;
    desc.passes[0] = PassDesc("vpmain", "fpmain");
    desc.passes[0].bucketCount = 3;
    desc.passes[0].buckets[0] = "Opaque";
    desc.passes[0].buckets[1] = "Reflection";
    desc.passes[0].buckets[2] = "Opaque";
    desc.passes[0].bucketPriority = 4;
    desc.passes[0].depthStencil.depthEnable = false;
    // This count is clamped to 16 layers. This pass also names no programs, so it cannot be drawn.
    desc.passes[1].bucketCount = 99;   // more than a pass holds
    desc.samplerCount = 2;
    desc.samplers[0].name = "Diffuse";
    desc.samplers[0].dimension = 3;
    desc.samplers[1].dimension = 0;
    cRITextureDesc cubeDesc;
    auto* cube = new cRITexture(nullptr, cubeDesc);
    // The test expects a sampler of dimension 3 to receive the texture registered under this name,
    // and a sampler of dimension 0 to receive none.
    m_platform->SetNamedTexture(cString("ErrorTextureCube"), cube);

    cRIMaterial* material = Make(desc);
    ASSERT_EQ(material->Passes().Count(), 2);
    const cRIMaterialPass* pass = material->Passes()[0];
    ASSERT_NE(pass->VertexProgram(), nullptr);
    ASSERT_NE(pass->FragmentProgram(), nullptr);
    EXPECT_STREQ(pass->VertexProgram()->Function().CStr(), "vpmain");
    EXPECT_EQ(pass->DepthStencilState()->Values().depthEnable, 0);
    ASSERT_EQ(pass->Layers().Count(), 3);
    EXPECT_STREQ(pass->Layers()[2].CStr(), "Opaque") << "a bucket named twice is listed twice";
    EXPECT_EQ(pass->Priority(), 4);
    EXPECT_EQ(material->Passes()[1]->VertexProgram(), nullptr) << "names no program";
    EXPECT_EQ(material->Passes()[1]->Layers().Count(), 16);
    // Both passes keep the default blend description, so the platform hands back one block for
    // both.
    EXPECT_EQ(material->Passes()[1]->BlendState(), pass->BlendState()) << "equal blocks are shared";
    EXPECT_FALSE(material->Passes()[1]->IsDrawable());
    ASSERT_EQ(material->Samplers().Count(), 2);
    EXPECT_EQ(material->Samplers()[0].texture, cube) << "the error texture of its kind";
    EXPECT_EQ(material->Samplers()[1].texture, nullptr);
    EXPECT_NE(material->Samplers()[0].block, nullptr);
    material->Release();
}

TEST_F(RenderMaterialTest, PrecompileBuildsEveryVariationEachMaterialCanSwitchOn)
{
    // There are four keys per program, one for each combination of the two switches A and B, so
    // all four masks of the body material have byte code.
    StoreAll({"car_vpmain.bin", "car_vpmaina.bin", "car_vpmainb.bin", "car_vpmainab.bin"}, eShaderKind::Vertex);
    StoreAll({"car_fpmain.bin", "car_fpmaina.bin", "car_fpmainb.bin", "car_fpmainab.bin"}, eShaderKind::Pixel);
    c3DMaterialDesc desc;
    desc.name = "cars/body.mat";
    desc.passCount = 1;
    desc.passes[0] = PassDesc("vpmain", "fpmain");
    AddSwitch(desc, "A", 5);
    AddSwitch(desc, "Colour", 3);
    AddSwitch(desc, "B", 6);
    // The copies keep the three parameters, two of which are switches. Only the name and the
    // programs differ.
    c3DMaterialDesc terrain = desc;
    terrain.name = "levels/terrain.mat";
    terrain.passes[0] = PassDesc("vpterrain", "fpterrain");
    c3DMaterialDesc editor = desc;
    editor.name = "tools/editor/gizmo.mat";
    editor.passes[0] = PassDesc("vpeditor", "fpeditor");
    // The editor's fragment program names a file the fixture never added, so that program stays
    // null.
    editor.passes[0].fragmentProgram.name = "common/render/editor/gizmo.hlsl";
    c3DMaterialDesc skipping = desc;
    skipping.name = "cars/glass.mat";
    AddShader("common/render/shaders/glass.hlsl");
    skipping.passes[0] = PassDesc("vpmain", "fpmain");
    skipping.passes[0].vertexProgram.name = "common/render/shaders/glass.hlsl";
    // The glass file serves only the vertex program. The fragment program repeats the body's key,
    // and the pass is marked to skip the cache.
    skipping.passes[0].skipFromCache = true;

    cArray<cRIMaterial*> materials;
    for (const c3DMaterialDesc* d : {&desc, &terrain, &editor, &skipping})
        materials.PushBack(Make(*d));
    // One precompile call covers all four materials at once.
    PrecompileShaders(*m_platform, materials);

    const cRIMaterialPass* body = materials[0]->Passes()[0];
    EXPECT_EQ(body->VertexProgram()->VariationCount(), 4) << "2^2 masks";
    EXPECT_EQ(body->FragmentProgram()->VariationCount(), 4);
    // This count covers every material together, so keys without byte code add no vertex shader.
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexShader"), 4u) << "only keys with byte code";
    EXPECT_EQ(materials[1]->Passes()[0]->VertexProgram()->VariationCount(), 1) << "terrain: mask 0 only";
    EXPECT_EQ(materials[2]->Passes()[0]->VertexProgram()->VariationCount(), 1)
        << "no pass variations for an editor material; its program still gets mask 0";
    EXPECT_EQ(materials[2]->Passes()[0]->FragmentProgram(), nullptr) << "its file is not loaded";
    EXPECT_EQ(materials[3]->Passes()[0]->VertexProgram()->VariationCount(), 0)
        << "on the skip list: its file is skipped in the mask-0 round";
    // The same file and function give the same program object, shared across both materials.
    EXPECT_EQ(materials[3]->Passes()[0]->FragmentProgram(), body->FragmentProgram()) << "one program per key";
    for (cRIMaterial* material : materials)
        material->Release();
}

TEST_F(RenderMaterialTest, PresetWritesKindsOneToFourAndSkipsSwitches)
{
    StoreAll({"car_vpmain.bin"}, eShaderKind::Vertex);
    c3DMaterialDesc desc;
    desc.passCount = 1;
    desc.passes[0] = PassDesc("vpmain", "fpmain");
    cRIMaterial* material = Make(desc);
    cRIVertexProgram* vertex = material->Passes()[0]->VertexProgram();
    // Selecting mask 0 gives the vertex program a current variation, which WriteToProgram needs
    // before it writes anything.
    ASSERT_NE(vertex->SelectVariation(material, 0), nullptr);
    // Tint's index in the server is what each preset value addresses.
    const int32_t tint = m_server->FindOrAddConstant(cString("Tint"), 4, 1);

    cRIPresetValue three;
    three.kind = 3;
    three.constantIndex = tint;
    const float values[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::memcpy(three.values, values, sizeof values);
    cRIPresetValue flag = three;
    flag.kind = 5;
    // Word 3 of the switch value is non-zero, so if kind 5 were written, registers[3] would
    // change.
    flag.values[3] = 77;
    cRIPresetValue unset = three;
    unset.kind = 7;
    cRIMaterialPreset preset(cString("body.psts"));
    // The switch comes first, then the three-word value, then the unset value. Only the middle one
    // may write.
    preset.AddValue(&flag);
    preset.AddValue(&three);
    preset.AddValue(&unset);
    preset.Apply(vertex, material->Passes()[0]->FragmentProgram());
    const float* registers = vertex->ConstantBlock() + 100 * 4;
    EXPECT_EQ(registers[0], 1.0f);
    EXPECT_EQ(registers[2], 3.0f);
    // registers[3] stays 0 because kind 3 copies words 0 to 2, while kinds 5 and 7 are skipped.
    EXPECT_EQ(registers[3], 0.0f) << "kind 3 writes three words; kinds 5 and 7 write nothing";
    material->Release();
}

TEST_F(RenderMaterialTest, MaterialsAreFoundByNameInTheRegistryAndHeldUntilItIsCleared)
{
    cRIDeviceObjectRegistry& registry = m_platform->Registry();
    // These materials are made by name alone, with no description. Each gets a test reference
    // here, which is dropped at the end.
    auto* first = new cRIMaterial("test");
    auto* second = new cRIMaterial("test");
    auto* other = new cRIMaterial("test");
    for (cRIMaterial* material : {first, second, other})
        material->AddRef();
    registry.RegisterMaterial("materials/car/body", first);
    // Registering the same name a second time adds a second entry instead of replacing the first.
    registry.RegisterMaterial("materials/car/body", second);
    registry.RegisterMaterial("materials/track", other);

    EXPECT_EQ(registry.MaterialCount(), 3) << "a name registered twice keeps both entries";
    EXPECT_EQ(registry.FindMaterial("materials/car/body"), first) << "the first entry of a name";
    EXPECT_EQ(registry.FindMaterial("materials/track"), other);
    // A prefix of a registered name matches nothing.
    EXPECT_EQ(registry.FindMaterial("materials/car"), nullptr);
    EXPECT_EQ(first->RefCount(), 2) << "the map holds a reference";

    // Clearing the registry drops the map's reference on each material, leaving only the test's
    // reference.
    m_platform->ReleaseDeviceObjects();
    EXPECT_EQ(registry.MaterialCount(), 0);
    EXPECT_EQ(registry.FindMaterial("materials/track"), nullptr);
    for (cRIMaterial* material : {first, second, other}) {
        EXPECT_EQ(material->RefCount(), 1) << "released by the clear";
        material->Release();
    }
}

TEST_F(RenderMaterialTest, PassesAndPresetsAreListedByThePlatformWhileTheyLive)
{
    c3DMaterialDesc desc;
    desc.name = "cars/body.mat";
    desc.passCount = 2;
    desc.passes[0] = PassDesc("vpmain", "fpmain");
    desc.passes[1] = PassDesc("vpmain", "fpmain");
    cRIDeviceObjectRegistry& registry = m_platform->Registry();
    // Making a material from a description lists both of its passes and enters the material in the
    // map under its name.
    cRIMaterial* material = Make(desc);
    EXPECT_EQ(registry.materialPasses.Count(), 2);
    EXPECT_EQ(registry.FindMaterial("cars/body.mat"), material) << "a material enters the map when made";

    // One preset lives on the heap and the other in an inner scope, so leaving that scope shows
    // the destructor unlisting it.
    auto* kept = new cRIMaterialPreset(cString("kept.psts"));
    {
        cRIMaterialPreset gone(cString("gone.psts"));
        EXPECT_EQ(registry.materialPresets.Count(), 2);
    }
    ASSERT_EQ(registry.materialPresets.Count(), 1);
    EXPECT_EQ(registry.materialPresets[0], kept);

    m_platform->ReleaseDeviceObjects();
    EXPECT_EQ(registry.materialPresets.Count(), 0) << "the release unlinks the presets";
    // The passes belong to the material, and the material still holds a test reference, so they
    // stay listed until its Release.
    EXPECT_EQ(registry.materialPasses.Count(), 2) << "the caller still holds the material";
    material->Release();
    EXPECT_EQ(registry.materialPasses.Count(), 0);
    // The heap preset is not reference counted here, so it is deleted directly.
    delete kept;
}
