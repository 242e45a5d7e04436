/*
 * Runs the debug renderer's Init through the 2D pass fixture and checks each format's buffers on
 * both sides.
 */
#include "engine/scene/r2d/debug_renderer.h"

#include "engine/render/bridge/ri_debug_renderer.h"
#include "engine/scene/r2d/r2d_test_fixture.h"

TEST_F(R2DPassTest, TheDebugRendererHandsItsBuffersToTheRenderSide)
{
    auto* renderer = new c3DDebugRenderer();
    renderer->AddRef();
    renderer->Init();
    EXPECT_EQ(c3DDebugRenderer::Instance(), renderer);
    // Per format: its stride (16 or 20 bytes), its index count, and the render side's slot for it.
    const struct {
        const char* format;
        const cDynamicGeometry& geometry;
        uint32_t stride;
        int32_t indices;
        cRIDebugRenderer::eFormat renderFormat;
    } cases[] = {
        {"A", renderer->FormatA(), 16, c3DDebugRenderer::kIndicesA, cRIDebugRenderer::kFormatA},
        {"B", renderer->FormatB(), 20, c3DDebugRenderer::kIndicesB, cRIDebugRenderer::kFormatB},
    };
    // Executes the queued commands, including the one that hands over the buffers.
    Run();
    EXPECT_EQ(CommandCount("cRC3DToRI::ExecSetDebugBuffers"), 1);
    cRIDebugRenderer* riRenderer = renderer->RIDebugRenderer();
    ASSERT_NE(riRenderer, nullptr);
    EXPECT_EQ(cRIDebugRenderer::Instance(), riRenderer);
    for (const auto& c : cases) {
        ASSERT_NE(c.geometry.Vertices(), nullptr) << c.format;
        EXPECT_EQ(c.geometry.Format()->Stride(), c.stride) << c.format;
        EXPECT_EQ(c.geometry.Vertices()->ElementCount(), c3DDebugRenderer::kVertices) << c.format;
        EXPECT_EQ(c.geometry.Vertices()->Usage(), 15u) << c.format;
        EXPECT_EQ(c.geometry.Indices()->ElementCount(), c.indices) << c.format;
        EXPECT_EQ(c.geometry.Indices()->IndexFormat(), 2) << c.format << ": 32-bit indices";
        const cRIDebugRenderer::cBuffers& buffers = riRenderer->Buffers(c.renderFormat);
        // The render side must hold the twins of the game-side render cells, not separate objects.
        EXPECT_EQ(static_cast<cObject*>(buffers.vertices.Get()), c.geometry.Vertices()->RenderCell()->twin) << c.format;
        EXPECT_EQ(static_cast<cObject*>(buffers.indices.Get()), c.geometry.Indices()->RenderCell()->twin) << c.format;
        EXPECT_EQ(static_cast<cObject*>(buffers.declaration.Get()), c.geometry.Declaration()->RenderCell()->twin)
            << c.format;
        // Blend is on in each format's pipeline, showing its states were made on the render side.
        EXPECT_TRUE(riRenderer->Pipeline(c.renderFormat).blend) << c.format << ": states made on the render side";
    }
    // The only reference is dropped, so destruction clears Instance.
    renderer->Release();
    EXPECT_EQ(c3DDebugRenderer::Instance(), nullptr);
}
