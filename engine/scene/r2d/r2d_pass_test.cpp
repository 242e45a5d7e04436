// 2D passes from the pen to the device: the renderer's buffers and batches go through a
// single-threaded render command queue to the bridge, which draws them on the stand-in device.

#include "engine/scene/r2d/r2d_render.h"

#include "engine/scene/r2d/r2d_test_fixture.h"
#include "engine/scene/texture/texture_desc.h"

#include <string>
#include <vector>

// The format must total 56 bytes, matching sizeof(cR2DVertex). Both buffers hold
// kR2DReservedElements, and index format 1 carries the uint16_t indices.
TEST_F(R2DPassTest, TheRendererDrawsFromOneFiftySixByteStreamOfSixteenBitIndices)
{
    const cDynamicGeometry& geometry = m_renderer->Geometry();
    ASSERT_NE(geometry.Format(), nullptr);
    EXPECT_EQ(geometry.Format()->Stride(), 56u);
    EXPECT_EQ(geometry.Format()->ElementCount(), 8);
    ASSERT_NE(geometry.Vertices(), nullptr);
    EXPECT_EQ(geometry.Vertices()->ElementCount(), kR2DReservedElements);
    EXPECT_EQ(geometry.Vertices()->Usage(), 0x1000Fu);
    ASSERT_NE(geometry.Indices(), nullptr);
    EXPECT_EQ(geometry.Indices()->ElementCount(), kR2DReservedElements);
    EXPECT_EQ(geometry.Indices()->IndexFormat(), 1);
    ASSERT_NE(geometry.Declaration(), nullptr);
    EXPECT_NE(geometry.Declaration()->RenderCell()->twin, nullptr);
}

// With no items, no batch is built and Rewrite returns on a count of 0, so only end-of-batch
// commands reach the queue.
TEST_F(R2DPassTest, AnEmptyPassQueuesNothing)
{
    m_renderer->Flush();
    Run();
    EXPECT_EQ(CommandCount("cRC3DToRI::ExecEndOfBatch"), int32_t(m_queue->Journal().Commands().size()));
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
}

TEST_F(R2DPassTest, APageIsUploadedWithOneLockABufferAndDrawnOneBatchARun)
{
    c3DTextureDesc desc;
    desc.width = 256;
    desc.height = 128;
    desc.type = 2;
    desc.format = 1;
    c3DTexture* texture = m_engine->CreateTexture(desc);
    auto* element = new c3DAtlasElement("half", texture, {0.5f, 0, 1, 1});
    element->AddRef();
    m_renderer->SetTexture(0, element);
    // ShaderMode 2 gives each item one texture slot, and because it is not mode 1, FillRecord
    // computes a texel scale.
    m_renderer->StateA = r2d_state::kShaderMode.With(m_renderer->StateA, 2);
    const float position[2] = {0, 0}, size[2] = {64, 64};
    m_renderer->DrawAtlasImage(position, size);
    m_renderer->DrawAtlasImage(size, size);
    // Changing a colour float after two matching quads makes CanMerge fail, so the third quad
    // starts a second batch.
    m_renderer->Colors[0][0] = 0.5f;
    m_renderer->DrawAtlasImage(position, size);
    // Nothing touches the device context until the flushed commands are run.
    ASSERT_EQ(m_platform->CurrentContext(), nullptr);
    m_renderer->Flush();
    Run();

    EXPECT_EQ(m_renderer->Geometry().Vertices()->LastLock().count, 12);
    EXPECT_EQ(m_renderer->Geometry().Indices()->LastLock().count, 18);
    EXPECT_EQ(CommandCount("cRC3DToRI::ExecUploadBuffer"), 2) << "one upload a buffer";
    EXPECT_EQ(CommandCount("cRC3DToRI::ExecDraw2DBatch"), 2) << "one batch a run of compatible quads";
    // The first batch is vertices 0 to 7 from index 0 with 4 triangles; the second is 4 vertices
    // from 8, indices from 12, with 2 triangles.
    EXPECT_EQ(DrawArguments(), (std::vector<std::string>{"4, 0, 0, 8, 0, 4", "4, 0, 8, 4, 12, 2"}));
    ASSERT_NE(m_context->RenderCell(), nullptr);
    EXPECT_EQ(static_cast<cObject*>(m_platform->CurrentContext()), m_context->RenderCell()->twin)
        << "the batches draw into the pen's context";
    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_NE(d3d9_host::DrawSnapshot(0).textures[0], 0u) << "the element's texture";
    const d3d9_host::cDrawSnapshot draw = d3d9_host::DrawSnapshot(0);
    // The element spans (1 - 0.5) × 256 + 0.5 = 128.5 texels, which PixelSize truncates to 128;
    // the height of 128 gives the same.
    EXPECT_EQ(draw.vertexConstants[kTexCoordRegister][0], 1.0f / 128) << "1 / the element's width in texels";
    EXPECT_EQ(draw.vertexConstants[kTexCoordRegister + 1][1], 1.0f / 128);
    EXPECT_EQ(DeviceIndices(18), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    m_renderer->SetTexture(0, nullptr);
    element->Release();
    texture->Release();
}

TEST_F(R2DPassTest, APageOfSeventyThousandVerticesDrawsInPassesWhoseIndicesNeverWrap)
{
    constexpr int32_t kVertices = 70000;
    std::vector<cR2DVertex> quads(kVertices);
    m_renderer->StateA = r2d_state::kShaderMode.With(m_renderer->StateA, 1);
    // No Flush is called here: the second chunk's MakeRoom flushes the first 65,536 vertices, and
    // Run executes that flush.
    m_renderer->DrawQuads(quads.data(), kVertices / 4);
    Run();
    std::vector<uint16_t> indices = DeviceIndices(kR2DMaxPassIndices);
    ASSERT_EQ(indices.size(), size_t(kR2DMaxPassIndices));
    // The last quad of the first pass, number 16,383, ends on index 65,535, the largest value a
    // uint16_t holds.
    for (int32_t quad = 0; quad < kR2DMaxPassVertices / 4; ++quad)
        ASSERT_EQ(indices[6 * quad + 5], 4 * quad + 3) << "quad " << quad;

    m_renderer->Flush();
    Run();
    // The leftover 70,000 - 65,536 = 4,464 vertices (1,116 quads) make a second pass of 2,232
    // triangles.
    EXPECT_EQ(DrawArguments(), (std::vector<std::string>{"4, 0, 0, 65536, 0, 32768", "4, 0, 0, 4464, 0, 2232"}));
    indices = DeviceIndices(6 * 1116);
    EXPECT_EQ(indices.back(), 4463) << "the second pass numbers its vertices from 0";
}
