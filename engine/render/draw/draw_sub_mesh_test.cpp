/*
 * Checks the sub-mesh draw and render-target binding against the d3d9_host journal, which records
 * each device call with its arguments and keeps a snapshot of the vertex constants at each draw.
 * The fixture builds a material with one "Opaque" pass, a sub-mesh with two LOD index ranges, and
 * a node that holds it. Tests clear the journal before the calls they count. Split-screen
 * viewports live in globals that outlast a test, so the test that sets them clears them again
 * before it ends.
 */
#include "engine/render/draw/draw_sub_mesh.h"

#include "engine/render/draw/render_targets.h"
#include "engine/render/draw/split_screen_views.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/scene/ri_light.h"
#include "engine/render/scene/scene_test_fixture.h"

#include <string>

class DrawSubMeshTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        m_material = Material("draw.mat", {{"Opaque"}});
        m_subMesh = SubMesh(m_material, 2);
        // Two (start index, primitive count) pairs: level 0 draws 2 primitives from index 0, and
        // level 1 draws 1 primitive from index 3. The expected DrawIndexedPrimitive arguments
        // below match this reading.
        const float lod[] = {0.0f, 2.0f, 3.0f, 1.0f};
        m_subMesh->SetLodParams(1.0f, lod, 2);
        m_node = Node({m_subMesh});
    }

    // An item with the fixture's node, sub-mesh and first pass, at fade 1 with sort key -1. `mask`
    // is the camera mask that hides views.
    cRILayerItem Item(uint32_t mask = 0) const
    {
        return {m_node, m_subMesh, m_material->Passes()[0], 1.0f, -1, mask};
    }

    // A 100 by 100 viewport at horizontal offset `x`, owned by the fixture.
    cRIViewport* Viewport(int32_t x)
    {
        auto* viewport = Own(new cRIViewport());
        viewport->x = x;
        viewport->width = 100;
        viewport->height = 100;
        return viewport;
    }

    cRIMaterial* m_material = nullptr;
    cRISubMesh* m_subMesh = nullptr;
    cRINode* m_node = nullptr;
};

TEST_F(DrawSubMeshTest, ALevelBeyondTheLastRangeDrawsTheLastRange)
{
    const struct {
        int32_t level;
        const char* arguments;
    } cases[] = {{0, "4, 0, 0, 4, 0, 2"}, {1, "4, 0, 0, 4, 3, 1"}, {7, "4, 0, 0, 4, 3, 1"}};
    for (const auto& c : cases) {
        m_node->SetLODLevel(c.level);
        // Cleared per case so that each case sees only its own single draw.
        d3d9_host::ClearJournal();
        DrawSubMesh(*m_platform, Item());
        ASSERT_EQ(d3d9_host::JournalOf("DrawIndexedPrimitive").size(), 1u);
        EXPECT_EQ(d3d9_host::JournalOf("DrawIndexedPrimitive")[0].arguments, c.arguments) << c.level;
    }
}

TEST_F(DrawSubMeshTest, SplitScreenViewsDrawOncePerVisibleViewWithTheirConstants)
{
    // View 2 has no viewport, so it is never drawn, whatever the mask.
    cRIViewport* const viewports[4] = {Viewport(0), Viewport(100), nullptr, Viewport(300)};
    SetViewViewports(viewports);
    // Before a split-screen layout is set there is one draw. No SetVertexShaderConstantF upload
    // starts at register 0, where a per-view block would go.
    DrawSubMesh(*m_platform, Item());
    EXPECT_EQ(d3d9_host::DrawCount(), 1u);
    for (const auto& upload : d3d9_host::JournalOf("SetVertexShaderConstantF"))
        EXPECT_NE(upload.arguments.rfind("0, ", 0), 0u) << "a single view uploads no view constants";

    const float factor[4] = {0.5f, 1.0f, 0.5f, 0.5f};
    m_platform->SetSplitScreenLayout(4, factor);
    const struct {
        uint32_t mask;
        size_t draws;
    } cases[] = {{0x0, 3}, {0x8, 2}, {0xA, 1}, {0xAA, 0}};   // view 2 has no viewport
    for (const auto& c : cases) {
        d3d9_host::ClearJournal();
        DrawSubMesh(*m_platform, Item(c.mask));
        EXPECT_EQ(d3d9_host::DrawCount(), c.draws) << "mask " << c.mask;
    }
    d3d9_host::ClearJournal();
    // Each visible view gets its own SetViewport and its own view block, so two draws bring two
    // viewport calls.
    DrawSubMesh(*m_platform, Item(0x8));
    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_EQ(d3d9_host::DrawSnapshot(1).vertexConstants[26][0], 0.5f) << "view 3's offset in register 26";
    EXPECT_EQ(d3d9_host::JournalOf("SetViewport").size(), 2u);
    // The viewport globals outlast the test, so they are emptied here.
    cRIViewport* const none[4] = {};
    SetViewViewports(none);
}

TEST_F(DrawSubMeshTest, APassWithoutProgramsIsSkippedAndReportedOnce)
{
    cRIMaterial* bare = Material("bare.mat", {{"Opaque"}}, false);
    cRISubMesh* mesh = SubMesh(bare);
    const cRILayerItem item{m_node, mesh, bare->Passes()[0], 1.0f, -1, 0};
    // Stderr is captured so that the number of reports can be counted.
    testing::internal::CaptureStderr();
    DrawSubMesh(*m_platform, item);
    DrawSubMesh(*m_platform, item);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
    EXPECT_NE(report.find("bare.mat, pass 0"), std::string::npos);
    // The second search starts just after the first match and finds nothing: two draws give one
    // report.
    EXPECT_EQ(report.find("bare.mat", report.find("bare.mat") + 1), std::string::npos) << "once";
    // The pass is rejected before any stream is bound.
    EXPECT_TRUE(d3d9_host::JournalOf("SetStreamSource").empty()) << "nothing of the draw is sent";
}

TEST_F(DrawSubMeshTest, TerrainNodesWriteTheirSizeInsteadOfTheColour)
{
    m_node->SetNodeFlags(0x22);
    DrawSubMesh(*m_platform, Item());
    m_node->SetNodeFlags(0x2);
    const cRILayerItem faded{m_node, m_subMesh, m_material->Passes()[0], 0.25f, -1, 0};
    DrawSubMesh(*m_platform, faded);
    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    // The first item's fade is 1, so an ObjectColor write would leave 1 in w. A 0 shows that the
    // terrain path wrote none. Register 71 is where ObjectColor lands.
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[71][3], 0.0f) << "no ObjectColor for terrain";
    EXPECT_EQ(d3d9_host::DrawSnapshot(1).vertexConstants[71][3], 0.25f) << "ObjectColor alpha is the fade";
}

TEST_F(DrawSubMeshTest, ALightWritesItsBlockWithTheCurrentPositionAndDirection)
{
    auto* light = Own(new cRILight());
    cRILightValues values;
    values.colour[0] = 0.5f;
    values.intensity = 3.0f;
    values.maxRange = 40.0f;
    values.specularPower = 8.0f;
    light->SetValues(values);
    mat4x3 world = kMat4x3Identity;
    Mat4x3SetColumn(world, 3, {1, 2, 3});
    light->SetWorldMatrix(world);
    // Variations are selected first, so that each program has the constant block that
    // ApplyConstants writes and the last check reads.
    m_material->Passes()[0]->VertexProgram()->SelectVariation(m_material, 0);
    m_material->Passes()[0]->FragmentProgram()->SelectVariation(m_material, 0);
    cRIShader* const programs[2] = {m_material->Passes()[0]->VertexProgram(),
                                    m_material->Passes()[0]->FragmentProgram()};
    light->ApplyConstants(programs, 0.5f);
    const float* block = light->Block();
    // Block layout by these checks: colour at 0, max range at 5, position at 8 to 10 (1, 2, 3),
    // intensity at 11, direction at 12 to 14 (the z axis of an identity rotation), specular power
    // at 15.
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(block[5], 40.0f);
    EXPECT_EQ(block[8], 1.0f);
    EXPECT_EQ(block[10], 3.0f);
    EXPECT_EQ(block[11], 3.0f);
    EXPECT_EQ(block[14], 1.0f) << "the z axis";
    EXPECT_EQ(block[15], 8.0f);
    // Only the world matrix changes; the next ApplyConstants picks up the new position.
    Mat4x3SetColumn(world, 3, {7, 8, 9});
    light->SetWorldMatrix(world);
    light->ApplyConstants(programs, 0.5f);
    EXPECT_EQ(light->Block()[8], 7.0f) << "moved without a values command";
    // Float 71 * 4 + 3 = 287 is the w of register 71: the ObjectColor alpha, which equals the 0.5
    // fade.
    EXPECT_EQ(programs[0]->ConstantBlock()[71 * 4 + 3], 0.5f) << "ObjectColor = (1, 1, 1, fade)";
}

TEST_F(DrawSubMeshTest, BindingATargetUnbindsItsTextureAndWritesInvRT0Size)
{
    cRITextureDesc textureDesc;
    textureDesc.name = "target";
    textureDesc.format = kFormatA8R8G8B8;
    textureDesc.flags = kMemoryDevice | kFlagColourTarget;
    textureDesc.width = 64;
    textureDesc.height = 32;
    auto* texture = Own(new cRITexture(nullptr, textureDesc));
    texture->CreateDeviceTexture();
    cRIRenderTargetDesc desc;
    desc.name = "offscreen";
    desc.texture = texture;
    auto* target = Own(new cRIRenderTarget(desc));
    EXPECT_EQ(target->Surface(), nullptr) << "a single-sampled texture target draws into its level 0";
    // The texture is put on stage 4 before the journal is cleared, so only SetRenderTargets' own
    // calls are counted.
    m_platform->StateCache().SetTexture(m_platform->Device(), 4, texture, texture->DeviceTexture());
    d3d9_host::ClearJournal();
    cRIRenderTarget* const colour[4] = {target, nullptr, nullptr, nullptr};
    SetRenderTargets(*m_platform, colour, nullptr);
    // Only slot 0 changes. Slots 1 to 3 stay null and cost no call.
    EXPECT_EQ(d3d9_host::CallCount("SetRenderTarget"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << "stage 4 no longer samples the target";
    EXPECT_EQ(m_platform->StateCache().Texture(4), nullptr);
    // Row 16 is kConstInvRT0Size. The 64 by 32 texture gives 1/64 and 1/32.
    const float* inverse = m_server->RegisterImage() + m_server->Constant(m_server->WellKnownIndex(16)).valueOffset;
    EXPECT_EQ(inverse[0], 1.0f / 64);
    EXPECT_EQ(inverse[1], 1.0f / 32);

    cRIRenderTargetDesc own;
    own.name = "own";
    own.surfaceDesc.kind = 6;
    own.surfaceDesc.format = kFormatA8R8G8B8;
    own.surfaceDesc.flags = kMemoryDevice | kFlagColourTarget;
    own.surfaceDesc.width = own.surfaceDesc.height = 16;
    own.texture = texture;
    own.surfaceDesc.multiSampleType = 4;
    auto* resolved = Own(new cRIRenderTarget(own));
    ASSERT_NE(resolved->Surface(), nullptr) << "a multisampled target gets a surface of its own";
    cRIRenderTarget* const second[4] = {resolved, nullptr, nullptr, nullptr};
    // `resolved` is bound first and the journal is cleared. Binding `target` then copies the bound
    // `resolved` surface into its texture with one StretchRect.
    SetRenderTargets(*m_platform, second, nullptr);
    d3d9_host::ClearJournal();
    SetRenderTargets(*m_platform, colour, nullptr);
    EXPECT_EQ(d3d9_host::CallCount("StretchRect"), 1u) << "the bound target is resolved into its texture";

    own.contextBuffer = true;
    auto* buffer = Own(new cRIRenderTarget(own));
    EXPECT_EQ(buffer->Surface(), nullptr) << "a context buffer never makes a surface";
    // Ends with no colour target bound. `target`, the one bound before, has no surface of its own,
    // so this call resolves nothing.
    cRIRenderTarget* const none[4] = {};
    SetRenderTargets(*m_platform, none, nullptr);
}
