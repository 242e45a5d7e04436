/*
 * Exercises shader programs built from stored byte code against a recording device. Each test
 * stores byte code under a variation key and selects a variation through a program. It then checks
 * the records read from the constant table, the device calls made on Apply, and how a failed mask
 * is cached. The journal is cleared before each Apply under test, so call counts cover only that
 * Apply.
 */
#include "engine/render/programs/programs_test_fixture.h"
#include "engine/render/platform/ri_texture.h"

namespace {

// Collects the argument text of every journal entry for one device call, in journal order, so a
// test can compare exact stage and register arguments.
std::vector<std::string> ArgumentsOf(const char* call)
{
    std::vector<std::string> arguments;
    for (const auto& entry : d3d9_host::JournalOf(call))
        arguments.push_back(entry.arguments);
    return arguments;
}

}  // namespace

TEST_F(ProgramsTest, SelectBuildsEachMaskOnceFailuresIncluded)
{
    cRIVertexProgram* program = MakeProgram<cRIVertexProgram>("vpmain");
    EXPECT_EQ(program->SelectVariation(nullptr, 0), nullptr) << "no byte code yet";
    // The byte code arrives only after mask 0 has failed once.
    Store("test_vpmain.bin", eShaderKind::Vertex, {FloatConstant("Tint", 70, 1)});
    EXPECT_EQ(program->SelectVariation(nullptr, 0), nullptr) << "the failure is cached";
    // The failed mask 0 still takes an entry, so the count is 1 although no variation exists.
    EXPECT_EQ(program->VariationCount(), 1);

    cRIMaterial material(cString("m.mat"));
    cRIMaterialConstant flag;
    flag.name = "Shiny";
    // Kind 5 is a variation switch, as in the key tests, so "Shiny" takes mask bit 0 and mask 1
    // adds its lower-cased name to the key.
    flag.kind = 5;
    material.AddConstant(flag);
    Store("test_vpmainshiny.bin", eShaderKind::Vertex, {FloatConstant("Tint", 70, 1)});
    cRIShaderVariation* built = program->SelectVariation(&material, 1);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->VertexShader(), nullptr);
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexShader"), 1u);
    // Selecting the same mask again returns the cached variation and creates no second device
    // shader.
    EXPECT_EQ(program->SelectVariation(&material, 1), built);
    EXPECT_EQ(program->CurrentVariation(), built);
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexShader"), 1u) << "built once";
    // One entry is the failed mask 0 and one is the built mask 1.
    EXPECT_EQ(program->VariationCount(), 2);

    // Mask 0 is cached as a failure, so this selection leaves the program with no current
    // variation.
    program->SelectVariation(nullptr, 0);
    d3d9_host::ClearJournal();
    program->Apply(*m_platform, {}, nullptr);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShader"), 0u) << "no current variation: nothing applied";
    program->Release();
}

TEST_F(ProgramsTest, ByteCodeWithoutAReadableConstantTableIsAMissingVariation)
{
    // None of these byte sequences yields a readable constant table, so BuildVariation reports
    // each one and returns no variation.
    const std::vector<std::vector<uint8_t>> hostile = {
        {0x00, 0x03, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'C', 'T', 'A', 'B'},
        {0xFF, 0xFF, 0x00, 0x00},
        {0x01}};
    cRIFragmentProgram* program = MakeProgram<cRIFragmentProgram>("fpmain");
    cRIMaterial material(cString("m.mat"));
    for (int i = 0; i < 3; ++i) {
        cRIMaterialConstant flag;
        // Three switches named a, b and c take bits 0, 1 and 2, so the single-bit mask 1u << i
        // selects exactly one name per key.
        flag.name = std::string(1, char('a' + i)).c_str();
        flag.kind = 5;
        material.AddConstant(flag);
    }
    const char* keys[] = {"test_fpmaina.bin", "test_fpmainb.bin", "test_fpmainc.bin"};
    for (size_t i = 0; i < hostile.size(); ++i) {
        StoreBytes(keys[i], hostile[i]);
        EXPECT_EQ(program->SelectVariation(&material, 1u << i), nullptr) << keys[i];
        // The second selection hits the cached failure instead of reading the bytes again.
        EXPECT_EQ(program->SelectVariation(&material, 1u << i), nullptr) << keys[i];
    }
    // There is one cached failure per mask: 3.
    EXPECT_EQ(program->VariationCount(), 3);
    program->Release();
}

TEST_F(ProgramsTest, ConstantTableBecomesRecordsLastConstantFirst)
{
    // ReadConstants walks the table last first (Unmatched, Diffuse, Early, Late), so Early is
    // recorded before Late and Unmatched before Diffuse.
    Store("test_fpmain.bin", eShaderKind::Pixel,
          {FloatConstant("Late", 80, 2), FloatConstant("Early", 72, 1), SamplerConstant("Diffuse", D3DXPT_SAMPLER2D, 0),
           SamplerConstant("Unmatched", D3DXPT_SAMPLERCUBE, 3)});
    cRIMaterial material(cString("m.mat"));
    material.AddSampler(1, cString("Other"), nullptr, nullptr);
    material.AddSampler(1, cString("Diffuse"), nullptr, nullptr);
    cRIFragmentProgram* program = MakeProgram<cRIFragmentProgram>("fpmain");
    const cRIShaderVariation* variation = program->SelectVariation(&material, 0);
    ASSERT_NE(variation, nullptr);
    ASSERT_EQ(variation->Constants().Count(), 2);
    EXPECT_STREQ(variation->Constants()[0].name.CStr(), "Early");
    EXPECT_STREQ(variation->Constants()[1].name.CStr(), "Late");
    // The server returns the existing global slot for "Late", so this must equal the index
    // recorded at build time.
    EXPECT_EQ(variation->Constants()[1].globalIndex, m_server->FindOrAddConstant(cString("Late"), 4, 1));
    // Early starts at register 72 and Late ends at 80 + 2 = 82, so the span is 82 - 72 = 10.
    EXPECT_EQ(variation->FirstRegister(), 72);
    EXPECT_EQ(variation->RegisterSpan(), 10);
    ASSERT_EQ(variation->Samplers().Count(), 2);
    EXPECT_STREQ(variation->Samplers()[0].name.CStr(), "Unmatched");
    // A cube sampler maps to record kind 3.
    EXPECT_EQ(variation->Samplers()[0].kind, 3u);
    EXPECT_EQ(variation->Samplers()[0].materialSampler, -1) << "named like no material sampler";
    // Samplers are matched to the material by name only, so Diffuse finds its material entry even
    // though another sampler was added first.
    EXPECT_EQ(variation->Samplers()[1].materialSampler, 1);
    program->Release();
}

TEST_F(ProgramsTest, PerObjectConstantsStartAboveTheGlobalBlock)
{
    // There are four floats per register, so this is the register count of the global block.
    const uint32_t globalRegisters = m_server->GlobalBlockFloats() / 4u;
    ASSERT_GT(globalRegisters, 2u);
    // The constant starts 2 registers below the block's end and spans 6, so 4 of its registers lie
    // above the block and must be uploaded per object.
    Store("test_vpmain.bin", eShaderKind::Vertex, {FloatConstant("Straddle", globalRegisters - 2, 6)});
    Store("test_vpinside.bin", eShaderKind::Vertex, {FloatConstant("Inside", 0, 2)});
    cRIVertexProgram* straddling = MakeProgram<cRIVertexProgram>("vpmain");
    cRIVertexProgram* inside = MakeProgram<cRIVertexProgram>("vpinside");
    ASSERT_NE(straddling->SelectVariation(nullptr, 0), nullptr);
    ASSERT_NE(inside->SelectVariation(nullptr, 0), nullptr);
    d3d9_host::ClearJournal();
    straddling->Apply(*m_platform, {}, nullptr);
    const auto uploads = ArgumentsOf("SetVertexShaderConstantF");
    ASSERT_EQ(uploads.size(), 1u);
    const std::string start = std::to_string(globalRegisters) + ", ";
    EXPECT_EQ(uploads[0].substr(0, start.size()), start) << uploads[0];
    // The upload starts at the first register past the global block and sets 4 registers.
    EXPECT_EQ(uploads[0].substr(uploads[0].rfind(", ") + 2), "4") << uploads[0];

    d3d9_host::ClearJournal();
    inside->Apply(*m_platform, {}, nullptr);
    // Registers 0 and 1 both lie inside the global block, so nothing is uploaded for this
    // constant.
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShaderConstantF"), 0u) << "all inside the global block";
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShader"), 1u);
    straddling->Release();
    inside->Release();
}

TEST_F(ProgramsTest, SamplersWithoutTexturesBindTheErrorTextureOfTheirKind)
{
    cRITextureDesc cubeDesc;
    cubeDesc.kind = kKindCubeTexture;
    cubeDesc.format = kFormatA8R8G8B8;
    // A cube texture registered under the name the binding code looks up for the cube kind.
    IDirect3DBaseTexture9* device = m_platform->CreateD3DTexture(cubeDesc);
    ASSERT_NE(device, nullptr);
    auto* cube = new cRITexture(device, cubeDesc);
    device->Release();
    m_platform->SetNamedTexture(cString("ErrorTextureCube"), cube);

    Store("test_fpmain.bin", eShaderKind::Pixel, {SamplerConstant("Sky", D3DXPT_SAMPLERCUBE, 2)});
    cRIMaterial material(cString("m.mat"));
    // The material sampler has no texture, so Apply must fall back to the error texture matching
    // the sampler's cube kind.
    material.AddSampler(3, cString("Sky"), nullptr, nullptr);
    cRIFragmentProgram* program = MakeProgram<cRIFragmentProgram>("fpmain");
    ASSERT_NE(program->SelectVariation(&material, 0), nullptr);
    d3d9_host::ClearJournal();
    program->Apply(*m_platform, {}, &material);
    const auto bindings = ArgumentsOf("SetTexture");
    ASSERT_EQ(bindings.size(), 1u);
    // Stage 2 is the sampler's register, and the bound texture is identified by its host id.
    EXPECT_EQ(bindings[0], "2, #" + std::to_string(device->HostId()));
    program->Release();
}

TEST_F(ProgramsTest, ADestroyedBoundTextureLeavesTheStageAndTheNextApplyBindsAgain)
{
    Store("test_fpmain.bin", eShaderKind::Pixel, {SamplerConstant("Albedo", D3DXPT_SAMPLER2D, 1)});
    cRIMaterial material(cString("m.mat"));
    material.AddSampler(1, cString("Albedo"), nullptr, nullptr);
    cRIFragmentProgram* program = MakeProgram<cRIFragmentProgram>("fpmain");
    ASSERT_NE(program->SelectVariation(&material, 0), nullptr);
    cRITextureDesc desc;
    desc.width = desc.height = 4;
    desc.format = kFormatA8R8G8B8;
    auto* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    // One override texture for the program's single sampler, bound at stage 1.
    cRITexture* overrides[] = {texture};
    program->Apply(*m_platform, {1, overrides}, &material);
    program->Apply(*m_platform, {1, overrides}, &material);
    // The state cache already holds the texture at stage 1, so the second Apply issues no
    // SetTexture.
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << "the repeated binding is filtered";
    EXPECT_EQ(d3d9_host::CallCount("SetPixelShader"), 1u);

    d3d9_host::ClearJournal();
    texture->Release();
    // Destroying a bound texture unbinds its stage on the device and clears the state cache entry.
    EXPECT_EQ(ArgumentsOf("SetTexture"), std::vector<std::string>{"1, null"}) << "the device lets go of it";
    EXPECT_EQ(m_platform->StateCache().Texture(1), nullptr);
    texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    overrides[0] = texture;
    program->Apply(*m_platform, {1, overrides}, &material);
    // After the clear, the unbinding counted 1, so 2 means the new texture was bound even though
    // the stage was previously filtered.
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 2u) << "the new texture is bound";
    texture->Release();
    program->Release();
}
