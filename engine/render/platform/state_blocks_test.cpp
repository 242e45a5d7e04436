/*
 * Tests that turn state descriptions into Direct3D 9 values and apply the blocks through the
 * platform's state mirror. The first two tests call the translation functions directly. The
 * fixture tests make blocks with the platform's FindOrCreate calls and read the host's call
 * journal to see which device calls each Apply sends. Each FindOrCreate gives the test a reference
 * that it releases at the end.
 */
#include "engine/render/platform/state_blocks.h"

#include "engine/render/platform/platform_test_fixture.h"

#include <string>
#include <vector>

namespace {

// Gathers the argument text of every journaled SetRenderState call, in call order, so a test can
// compare the exact sequence of device calls.
std::vector<std::string> RenderStateCalls()
{
    std::vector<std::string> calls;
    for (const auto& entry : d3d9_host::JournalOf("SetRenderState"))
        calls.push_back(entry.arguments);
    return calls;
}

std::string State(DWORD state, DWORD value)
{
    return std::to_string(state) + ", " + std::to_string(value);
}

}  // namespace

TEST(StateBlockTranslation, SamplerFiltersAddressesAndBorderColour)
{
    struct cCase {
        uint32_t filter;
        uint32_t min, mag, mip;
        bool anisotropic;
    };
    // Each row holds a filter, the expected min, mag and mip filters, and whether the anisotropic
    // switch is set. Filter 9 expects the same values as filter 0.
    const cCase cases[] = {{0, 1, 1, 1, false}, {3, 1, 2, 2, false}, {5, 2, 1, 2, false},
                           {7, 2, 2, 2, false}, {8, 3, 2, 2, true},  {9, 1, 1, 1, false}};
    for (const cCase& c : cases) {
        c3DSamplerStateDesc desc;
        desc.filter = c.filter;
        desc.maxAnisotropy = 8;
        const cRISamplerStateValues values = TranslateSamplerState(desc);
        EXPECT_EQ(values.minFilter, c.min) << "filter " << c.filter;
        EXPECT_EQ(values.magFilter, c.mag) << "filter " << c.filter;
        EXPECT_EQ(values.mipFilter, c.mip) << "filter " << c.filter;
        EXPECT_EQ(values.anisotropic != 0, c.anisotropic) << "filter " << c.filter;
        // The described maxAnisotropy of 8 reaches the values only in the anisotropic row; every
        // other row expects 1.
        EXPECT_EQ(values.maxAnisotropy, c.anisotropic ? 8u : 1u) << "default unless anisotropic";
    }

    c3DSamplerStateDesc border;
    border.addressV = 3;
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    // Channels are given in red, green, blue, alpha order and packed as A R G B bytes. 0.5 gives
    // 127, because 127.5 is truncated, so the word is 0xFFFF7F00.
    std::copy(colour, colour + 4, border.borderColour);
    const cRISamplerStateValues values = TranslateSamplerState(border);
    EXPECT_EQ(values.borderColour, 0xFFFF7F00u) << "A255 R255 G127 B0";
    EXPECT_EQ(values.border, 1);
    EXPECT_EQ(values.address[0], 3u);
    EXPECT_EQ(values.address[1], 4u) << "border";

    // With no address set to border, the colour is not packed, even though the description still
    // holds one.
    border.addressV = 0;
    EXPECT_EQ(TranslateSamplerState(border).borderColour, 0u) << "no border address: the default colour";
    const float wild[4] = {-3.0f, 1e30f, 2.0f, 0.999f};
    // Traced: red -3 gives 0x00, green 1e30 and blue 2.0 give 0xFF, and alpha 0.999 gives 254
    // (254.7 truncated), so A R G B reads FE 00 FF FF.
    EXPECT_EQ(PackBorderColour(wild), 0xFE00FFFFu) << "out-of-range channels clamp";
}

TEST(StateBlockTranslation, DepthStencilRasterizerAndBlend)
{
    // Depth and stencil are both off, so the described function 5 and read mask 3 do not reach the
    // values; the fixed values checked below take their place.
    c3DDepthStencilStateDesc off;
    off.depthEnable = false;
    off.depthWriteEnable = false;
    off.depthFunction = 5;
    off.stencilReadMask = 3;
    const cRIDepthStencilStateValues depth = TranslateDepthStencilState(off);
    EXPECT_EQ(depth.depthWriteEnable, 1);
    EXPECT_EQ(depth.depthFunction, 2u) << "less";
    EXPECT_EQ(depth.readMask, 255);
    EXPECT_EQ(depth.back[0], 1u) << "keep";
    EXPECT_EQ(depth.back[3], 8u) << "always";

    c3DRasterizerStateDesc raster;
    // Pairs of described and translated cull modes; 7 expects the same value as 0.
    const uint32_t culls[][2] = {{0, 1}, {1, 2}, {2, 3}, {7, 1}};
    for (const auto& cull : culls) {
        raster.cullMode = cull[0];
        EXPECT_EQ(TranslateRasterizerState(raster).cullMode, cull[1]) << "cull " << cull[0];
    }
    raster.fillMode = 0;
    EXPECT_EQ(TranslateRasterizerState(raster).fillMode, 2u) << "wireframe";

    c3DBlendStateDesc blend;
    blend.targets[0].sourceBlend = 4;
    // Write masks are kept per target, while the single set of blend factors comes from target 0's
    // description.
    blend.targets[2].writeMask = 3;
    const cRIBlendStateValues values = TranslateBlendState(blend);
    EXPECT_EQ(values.sourceBlend, 5u);
    EXPECT_EQ(values.destinationBlend, 1u) << "zero";
    EXPECT_EQ(values.writeMasks[2], 3);
}

class StateBlockTest : public RenderPlatformTest {};

TEST_F(StateBlockTest, BlendWithAlphaToCoverageSwitchesCoverageOffAndRepeatsNothing)
{
    c3DBlendStateDesc desc;
    desc.alphaToCoverage = true;
    desc.targets[0].blendEnable = true;
    cRIBlendStateBlockWDX9* block = m_platform->FindOrCreateBlendStateBlock(desc);
    ASSERT_NE(block, nullptr);
    // On a new device only the blend switch and the coverage value in D3DRS_POINTSIZE differ from
    // the start values, so only those two calls are journaled.
    block->Apply(*m_platform);
    const std::vector<std::string> expected = {State(D3DRS_ALPHABLENDENABLE, 1),
                                               State(D3DRS_POINTSIZE, DWORD(FOURCC_A2M0))};
    EXPECT_EQ(RenderStateCalls(), expected) << "the blend factors and operations are the device's start values";

    d3d9_host::ClearJournal();
    block->Apply(*m_platform);
    EXPECT_TRUE(RenderStateCalls().empty()) << "every value already on the device";

    c3DBlendStateDesc coverage;
    coverage.alphaToCoverage = true;
    // This block has blending off, so only the blend switch and a different coverage value are
    // sent.
    cRIBlendStateBlockWDX9* other = m_platform->FindOrCreateBlendStateBlock(coverage);
    d3d9_host::ClearJournal();
    other->Apply(*m_platform);
    const std::vector<std::string> changed = {State(D3DRS_ALPHABLENDENABLE, 0),
                                              State(D3DRS_POINTSIZE, DWORD(FOURCC_A2M1))};
    EXPECT_EQ(RenderStateCalls(), changed) << "one call per changed value";
    block->Release();
    other->Release();
}

TEST_F(StateBlockTest, DepthAndStencilOffSetOnlyTheirSwitches)
{
    c3DDepthStencilStateDesc desc;
    desc.depthEnable = false;
    cRIDepthStencilStateBlockWDX9* block = m_platform->FindOrCreateDepthStencilStateBlock(desc);
    ASSERT_NE(block, nullptr);
    // Stencil is off as well, so even the reference 4 passed here is not sent.
    block->Apply(*m_platform, 4);
    EXPECT_TRUE(RenderStateCalls().empty()) << "a new device has depth and stencil off already";

    c3DDepthStencilStateDesc stencil;
    stencil.stencilEnable = true;
    stencil.back.function = 2;
    cRIDepthStencilStateBlockWDX9* on = m_platform->FindOrCreateDepthStencilStateBlock(stencil);
    d3d9_host::ClearJournal();
    on->Apply(*m_platform, 4);
    // Expected order: the depth switch and function, then the stencil switch, the reference given
    // to Apply, both masks, and the back-face function; back.function 2 is sent as 3.
    const std::vector<std::string> calls = {
        State(D3DRS_ZENABLE, 1),        State(D3DRS_ZFUNC, 2),         State(D3DRS_STENCILENABLE, 1),
        State(D3DRS_STENCILREF, 4),     State(D3DRS_STENCILMASK, 255), State(D3DRS_STENCILWRITEMASK, 255),
        State(D3DRS_CCW_STENCILFUNC, 3)};
    EXPECT_EQ(RenderStateCalls(), calls) << "the values that differ from the device's, the reference after depth";
    block->Release();
    on->Release();
}

TEST_F(StateBlockTest, SamplerAppliesPerStageAndMirrorsTheDeviceAcrossReset)
{
    c3DSamplerStateDesc desc;
    desc.filter = 8;
    desc.addressU = 3;
    cRISamplerStateBlockWDX9* block = m_platform->FindOrCreateSamplerStateBlock(desc);
    ASSERT_NE(block, nullptr);
    // The call count is never cleared here, so it adds up. The repeat on stage 2 adds nothing,
    // while stage 3 adds six more, which shows the mirror keeps each stage apart.
    block->Apply(*m_platform, 2);
    EXPECT_EQ(d3d9_host::CallCount("SetSamplerState"), 6u) << "the values that differ from the device's start values";
    block->Apply(*m_platform, 2);
    EXPECT_EQ(d3d9_host::CallCount("SetSamplerState"), 6u);
    block->Apply(*m_platform, 3);
    EXPECT_EQ(d3d9_host::CallCount("SetSamplerState"), 12u) << "another stage";

    m_platform->ResetDevice();
    d3d9_host::ClearJournal();
    block->Apply(*m_platform, 2);
    EXPECT_EQ(d3d9_host::CallCount("SetSamplerState"), 0u) << "the mirror holds what the reset device holds";
    IDirect3DDevice9* device = m_platform->Device();
    // Changes stage 2's U address on the device directly, where the mirror cannot see it. The next
    // reset reads it back, so Apply sends one call to restore the block's value.
    device->SetSamplerState(2, D3DSAMP_ADDRESSU, 1);
    m_platform->ResetDevice();
    d3d9_host::ClearJournal();
    block->Apply(*m_platform, 2);
    EXPECT_EQ(d3d9_host::CallCount("SetSamplerState"), 1u) << "a value changed behind the mirror is read back at reset";
    block->Release();
}

TEST_F(StateBlockTest, EqualDescriptionsShareOneBlockWhileItLives)
{
    c3DRasterizerStateDesc a;
    a.name = "a";
    c3DRasterizerStateDesc b;
    b.name = "b";
    // The name and depthBiasClamp are left out of the translated values, so a and b share one
    // listed block.
    b.depthBiasClamp = 4.0f;   // not translated
    cRIRasterizerStateBlockWDX9* first = m_platform->FindOrCreateRasterizerStateBlock(a);
    cRIRasterizerStateBlockWDX9* second = m_platform->FindOrCreateRasterizerStateBlock(b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_platform->Registry().rasterizerBlocks.Count(), 1);
    b.cullMode = 0;
    cRIRasterizerStateBlockWDX9* third = m_platform->FindOrCreateRasterizerStateBlock(b);
    EXPECT_NE(third, first);
    // first and second are one block holding two references, so all three releases are needed
    // before the list is empty.
    first->Release();
    second->Release();
    third->Release();
    EXPECT_EQ(m_platform->Registry().rasterizerBlocks.Count(), 0) << "destroyed blocks leave the list";
}
