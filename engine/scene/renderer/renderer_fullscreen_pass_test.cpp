/*
 * Tests the full-screen quad and pass against a fixture that has an engine, the full-screen
 * materials, a 1280 x 720 window and a tracing run mapper. The quad test reads back the vertex
 * buffer and checks, by barycentric interpolation, that each of the four screen corners lies
 * inside the triangle with the expected texture coordinate. The pass tests compare the mapper's
 * traced steps and the journal's command names. They also check that a preset does not carry over
 * to the next pass, that an unknown record stops a pass completely, that texel sizes come from
 * texture records, and that nothing is queued without an engine.
 */
#include "engine/scene/renderer/renderer_fullscreen_pass.h"

#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/renderer/renderer_fullscreen_pass_test_support.h"

namespace {

using FullScreenPass = FullScreenTest;
using Renderer = RendererTest;

const char* const kBlur = "common/render/materials/fullscreeneffect/blur.mat";
// One tolerance serves both the inside test and the coordinate comparisons. A screen corner that
// lies exactly on the triangle's edge gets a weight near zero that may come out slightly negative.
constexpr float kEdge = 1e-6f;

// The texture coordinate that the triangle's vertices give the screen point (x, y), with
// whether the point lies inside the triangle or on its edge.
struct Interpolated {
    float u, v;
    bool inside;
};

// Columns 0 and 1 are x and y, and columns 3 and 4 are u and v. wb and wc are signed sub-areas
// divided by the full area, and wa makes the three weights sum to 1. With the quad, a=(-3,5),
// b=(-3,-1) and c=(3,-1), so area = 0*(-6) - 6*(-6) = 36. For the point (1,-1): wb = (4*(-6) -
// 6*(-6))/36 = 1/3, wc = (0 - 4*(-6))/36 = 2/3 and wa = 0. That gives u = -1/3 + 4/3 = 1 and v =
// 1.
Interpolated AtScreenPoint(const float (&vertices)[3][5], float x, float y)
{
    const float* a = vertices[0];
    const float* b = vertices[1];
    const float* c = vertices[2];
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    const float wb = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / area;
    const float wc = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / area;
    const float wa = 1.0f - wb - wc;
    return {wa * a[3] + wb * b[3] + wc * c[3], wa * a[4] + wb * b[4] + wc * c[4],
            wa >= -kEdge && wb >= -kEdge && wc >= -kEdge};
}

}  // namespace

TEST_F(FullScreenPass, TheQuadIsOneTriangleOverTheScreenWithTextureCoordinatesFromTopLeftToBottomRight)
{
    c3DNode* quad = renderer->FullScreenQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(TestText(quad->GetName()), "FullScreenQuad");
    EXPECT_TRUE(quad->HasFlags(kObjectInitialised));
    ASSERT_EQ(quad->SubMeshCount(), 1);
    c3DSubMesh* subMesh = quad->SubMeshAt(0);
    EXPECT_EQ(TestText(subMesh->GetName()), "FullScreenQuadSM");
    EXPECT_EQ(TestText(subMesh->MaterialName()), kFullScreenQuadMaterial);
    EXPECT_EQ(TestText(subMesh->MaterialPresetName()), "DefaultPreset");
    EXPECT_NE(renderer->OcclusionQuery(), nullptr);

    ASSERT_EQ(subMesh->VertexBufferCount(), 1);
    auto* buffer = static_cast<c3DVertexBuffer*>(subMesh->VertexBufferAt(0));
    ASSERT_EQ(buffer->ElementCount(), 3);
    const c3DVertexFormat* format = buffer->Format();
    ASSERT_EQ(format->ElementCount(), 2);
    // The position element starts at offset 0 with three floats; the texture coordinate follows at
    // offset 12, after three 4-byte floats.
    EXPECT_EQ(format->Element(0), (c3DVertexElement{0, 3, 1})) << "position: three floats";
    EXPECT_EQ(format->Element(1), (c3DVertexElement{12, 2, kVertexUsageTexCoord})) << "two floats";
    float vertices[3][5];
    // The buffer is mapped once and its 60 bytes are copied out before Unlock, so the checks below
    // work on a plain array.
    const uint8_t* data = buffer->Lock(0, 0, 0);
    ASSERT_NE(data, nullptr);
    std::memcpy(vertices, data, sizeof vertices);
    buffer->Unlock(0);

    const struct {
        float x, y, u, v;
    } corners[] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    for (const auto& corner : corners) {
        const Interpolated at = AtScreenPoint(vertices, corner.x, corner.y);
        EXPECT_TRUE(at.inside) << "screen corner " << corner.x << ", " << corner.y;
        EXPECT_NEAR(at.u, corner.u, kEdge) << "screen corner " << corner.x << ", " << corner.y;
        EXPECT_NEAR(at.v, corner.v, kEdge) << "screen corner " << corner.x << ", " << corner.y;
    }
    for (const auto& vertex : vertices)
        EXPECT_FLOAT_EQ(vertex[2], 0.1f);
}

TEST_F(FullScreenPass, APassDrawsTheQuadAloneIntoItsTargetAndLeavesItsLayerOffAndEmpty)
{
    renderer->AllocatedResource("BloomRTView");
    renderer->AllocatedResource("SceneTexture");
    cTracingRunMapper mapper(renderer);
    const cFullScreenTexelSizes sizes{{0.5f, 0.25f}, {0.125f, 0.0625f}};
    cFullScreenPass pass;
    pass.layer = "FullScreenEffect";
    pass.material = kBlur;
    pass.target = "BloomRTView";
    pass.samplers[0] = {"Scene", "SceneTexture"};
    pass.texelSizes = &sizes;
    // Recording starts just before the pass, so Commands() and TexelSizes() see only what this
    // pass queued.
    queue.Journal().Start(true);
    RunFullScreenPass(mapper, pass);
    // There is no second "On" step, because layerOnAfterTarget is false. The draw step names the
    // material, the default preset and the sampler's texture as they stand on the quad at that
    // moment.
    EXPECT_EQ(mapper.steps, (std::vector<std::string>{"AllOff", "On FullScreenEffect", "Target BloomRTView",
                                                      "AddQuad", "Draw blur.mat DefaultPreset Scene=SceneTexture",
                                                      "Clear FullScreenEffect", "Off FullScreenEffect"}));
    // The three sub-mesh commands come from DressFullScreenQuad and come before the two
    // SetGlobalTexture commands from SendTexelSizes, matching the call order in RunFullScreenPass.
    EXPECT_EQ(Commands(),
              (std::vector<std::string>{"ResetAllLayerBounds", "EnableLayerDistance", "SetRenderTargets",
                                        "SetSubMeshMaterial", "SetSubMeshMaterialPreset", "SetSubMeshTextures",
                                        "SetGlobalTexture", "SetGlobalTexture", "AddNodeToLayer", "RenderLayers",
                                        "ClearLayer", "ResetLayerBounds"}));
    EXPECT_EQ(TexelSizes(), (std::vector<std::vector<float>>{{0.5f, 0.25f}, {0.125f, 0.0625f}}))
        << "source, then destination";
    // An empty on-set and an empty items map show that the layer ended switched off and empty.
    EXPECT_TRUE(mapper.on.empty());
    EXPECT_TRUE(mapper.items.empty());
}

// A pass that gives the quad a preset of its own leaves it behind; the next pass returns to the
// default preset, also when it puts the same material on the quad.
TEST_F(FullScreenPass, APassAfterOneWithItsOwnPresetDrawsWithTheDefaultPreset)
{
    const struct {
        const char* first;
        const char* second;
        const char* drawn;
        const char* why;
    } cases[] = {
        {kBlur, kBlur, "Draw blur.mat DefaultPreset", "the same material"},
        {kBlur, "common/render/materials/fullscreeneffect/final.mat", "Draw final.mat DefaultPreset",
         "another material"},
        {"missing/first.mat", "missing/second.mat", "Draw ErrorMaterial DefaultPreset",
         "both fall back to the error material"},
    };
    // Each case gets a fresh mapper but reuses the renderer, so the quad's sub-mesh carries the
    // first pass's preset into the second pass. The first draw only has to contain the preset; the
    // second must match exactly.
    for (const auto& c : cases) {
        cTracingRunMapper mapper(renderer);
        cFullScreenPass pass;
        pass.layer = "FullScreenEffect";
        pass.material = c.first;
        pass.preset = "NoDOFPreset";
        RunFullScreenPass(mapper, pass);
        pass.material = c.second;
        // The second pass sets no preset, so the default has to come from the material being set
        // again.
        pass.preset = nullptr;
        RunFullScreenPass(mapper, pass);
        const std::vector<std::string> draws = mapper.StepsStartingWith("Draw");
        ASSERT_EQ(draws.size(), 2u) << c.why;
        EXPECT_NE(draws[0].find("NoDOFPreset"), std::string::npos) << c.why;
        EXPECT_EQ(draws[1], c.drawn) << c.why;
    }
}

TEST_F(FullScreenPass, APassNamingARecordTheTableDoesNotCarryDrawsNothing)
{
    const struct {
        const char* target;
        const char* record;
        const char* why;
    } cases[] = {
        {"LuminanceRTView320", "SceneTexture", "an undeclared target"},
        {"", "LuminanceTexture5", "an undeclared sampler record"},
        {"", "", "an empty record name"},
    };
    // An empty target is allowed, so the second and third cases fail on the sampler record alone.
    // For every case, neither a step nor a command may appear.
    for (const auto& c : cases) {
        cTracingRunMapper mapper(renderer);
        cFullScreenPass pass;
        pass.layer = "FullScreenEffect";
        pass.material = kBlur;
        pass.target = c.target;
        pass.samplers[0] = {"Scene", c.record};
        queue.Journal().Start();
        RunFullScreenPass(mapper, pass);
        EXPECT_TRUE(mapper.steps.empty()) << c.why;
        EXPECT_TRUE(Commands().empty()) << c.why;
    }
}

TEST_F(FullScreenPass, TexelSizesComeFromTheRecordsTextures)
{
    float size[2] = {};
    // The expected values follow from the record texture's size, 640 x 360. The view record and
    // the unknown name both return false, and size is not written.
    ASSERT_TRUE(RecordTexelSize(*renderer, "DistortTexture", size));
    EXPECT_FLOAT_EQ(size[0], 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(size[1], 1.0f / 360.0f);
    EXPECT_FALSE(RecordTexelSize(*renderer, "DistortRTView", size)) << "a view is no texture";
    EXPECT_FALSE(RecordTexelSize(*renderer, "Missing", size));
}

// Without a 3D engine there is no quad, and full-screen passes draw nothing.
TEST_F(Renderer, WithoutAnEngineThereIsNoQuadAndPassesDrawNothing)
{
    // This plain renderer fixture has no engine, so there is no quad and no query.
    // CanRunFullScreenPass then fails on the missing sub-mesh before any command is queued.
    EXPECT_EQ(renderer->FullScreenQuad(), nullptr);
    EXPECT_EQ(renderer->OcclusionQuery(), nullptr);
    cFullScreenPass pass;
    pass.layer = "FullScreenEffect";
    pass.material = kBlur;
    queue.Journal().Start();
    RunFullScreenPass(*renderer->Mapper(), pass);
    EXPECT_TRUE(Commands().empty());
}
