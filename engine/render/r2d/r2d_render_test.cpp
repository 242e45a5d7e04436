/*
 * Checks that DrawQuads maps positions and texture coordinates through the pen transforms while
 * keeping colours. It also checks that indices are numbered per quad, the triangle-list state bits
 * are forced, and one item is recorded whose texture count follows the font shader mode. Finally
 * it checks that Flush empties the pass so vertex numbering restarts at zero.
 */
#include "engine/render/r2d/r2d_render.h"

#include <gtest/gtest.h>

namespace {

class R2DRender : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The fixture holds its own reference for the whole test and releases it at teardown.
    R2DRender() { renderer->AddRef(); }
    ~R2DRender() override { renderer->Release(); }

    // A new renderer per test, so Instance points at this one.
    cR2DRender* renderer = new cR2DRender();
};

}  // namespace

TEST_F(R2DRender, QuadsAreAppendedThroughThePenTransformsAsOneItem)
{
    EXPECT_EQ(cR2DRender::Instance(), renderer);
    cR2DVertex quads[8];
    for (int i = 0; i < 8; ++i) {
        quads[i].x = float(i);
        quads[i].y = 1.0f;
        quads[i].u0 = 0.5f;
        quads[i].u1 = 0.25f;
        quads[i].color3 = 0xff000000u;
    }
    // x' = 2x + 10 and y' = y + 5, so vertex 3 (x 3, y 1) becomes 16, 6.
    renderer->PositionTransform = {2, 0, 10, 0, 1, 5};
    // u1' = u1 + 0.5 turns 0.25 into 0.75, while the identity transform 0 leaves u0 at 0.5.
    renderer->TextureTransform1 = {1, 0, 0.5f, 0, 1, 0};
    // DrawKind 2 and PrimitiveType 1 are set so the test shows DrawQuads overwrites both;
    // ShaderMode is 4, the font shader.
    renderer->StateA = 0x2 | 0x1u << 27 | 0x4u << 11;
    renderer->DrawQuads(quads, 2);

    ASSERT_EQ(renderer->Vertices().Count(), 8);
    EXPECT_EQ(renderer->Vertices()[3].x, 16.0f);
    EXPECT_EQ(renderer->Vertices()[3].y, 6.0f);
    EXPECT_EQ(renderer->Vertices()[3].u0, 0.5f);
    EXPECT_EQ(renderer->Vertices()[3].u1, 0.75f);
    EXPECT_EQ(renderer->Vertices()[3].color3, 0xff000000u);
    const uint16_t expected[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    ASSERT_EQ(renderer->Indices().Count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(renderer->Indices()[i], expected[i]) << i;
    }
    EXPECT_EQ(renderer->StateA & 0x3, 1u) << "DrawKind 1";
    EXPECT_EQ((renderer->StateA >> 27) & 0xf, 4u) << "PrimitiveType 4";
    ASSERT_EQ(renderer->Items().Count(), 1);
    const cR2DDrawItem& item = renderer->Items()[0];
    EXPECT_EQ(item.vertexCount, 8);
    EXPECT_EQ(item.indexCount, 12);
    EXPECT_EQ(item.primitiveCount, 4);
    EXPECT_EQ(item.textureCount, 1) << "the font shader takes slot 0";

    renderer->Flush();
    EXPECT_EQ(renderer->Vertices().Count(), 0);
    EXPECT_EQ(renderer->Items().Count(), 0);
    renderer->DrawQuads(quads, 1);
    // The quad after Flush starts at w = 0, so its sixth index is w + 3.
    EXPECT_EQ(renderer->Indices()[5], 3) << "vertex numbers start again after a flush";
}
