/*
 * Exercises the renderer with a 3D engine and storage type server but no render command queue, so
 * each Flush builds batches and sends none. R2DAtlas adds a 256 × 128 texture and an element over
 * its right half. The tests cover pen transforms and indices, merge rules, empty flushes, the
 * 65,536-vertex limit, shader-mode slots, texel mapping, viewports and the render target.
 */
#include "engine/scene/r2d/r2d_render.h"

#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/texture_desc.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The pen without a render command queue: a 3D engine makes its viewports.
class R2DRender : public testing::Test {
protected:
    // This runs once before any test, so every fixture makes its objects after the registry is
    // finalized.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The fixture holds one reference to the renderer. The destructor releases it before deleting
    // the engine and the type server.
    R2DRender() { renderer->AddRef(); }
    ~R2DRender() override
    {
        renderer->Release();
        delete engine;
        delete types;
    }

    // Two quads, `change` applied to the pen between them, then a flush.
    static void DrawTwoQuads(cR2DRender& pen, const std::function<void(cR2DRender&)>& change)
    {
        // With nothing in slot 0, both quads are untextured and drawn at the same place, so the
        // second item starts at vertex 4.
        const float position[2] = {0, 0}, size[2] = {8, 8}, origin[2] = {0, 0};
        pen.DrawTexturedQuad(position, size, origin, size);
        change(pen);
        pen.DrawTexturedQuad(position, size, origin, size);
        pen.Flush();
    }

    cB3DStorageTypeServer* types = new cB3DStorageTypeServer();
    c3DEngine* engine = new c3DEngine();
    cR2DRender* renderer = new cR2DRender();
};

// A texture of 256 x 128 and an element over its right half, both held by the fixture.
class R2DAtlas : public R2DRender {
protected:
    // The fixture holds one reference to each of the texture and the element.
    R2DAtlas()
    {
        c3DTextureDesc desc;
        desc.width = 256;
        desc.height = 128;
        texture = new c3DTexture(desc);
        texture->AddRef();
        element = new c3DAtlasElement("half", texture, {0.5f, 0, 1, 1});
        element->AddRef();
    }
    ~R2DAtlas() override
    {
        // Both slots are cleared first, so the renderer holds no element when the fixture releases
        // its own references.
        renderer->SetTexture(0, nullptr);
        renderer->SetTexture(1, nullptr);
        element->Release();
        texture->Release();
    }

    c3DTexture* texture = nullptr;
    c3DAtlasElement* element = nullptr;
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
    // Aggregate order is a, b, tx, c, d, ty, giving x' = 2x + 10 and y' = y + 5, so vertex 3 at
    // (3, 1) becomes (16, 6).
    renderer->PositionTransform = {2, 0, 10, 0, 1, 5};
    renderer->TextureTransform1 = {1, 0, 0.5f, 0, 1, 0};
    // This sets DrawKind 2, PrimitiveType 1 and ShaderMode 4. The append rewrites the first two to
    // 1 and 4, and mode 4 takes one slot.
    renderer->StateA = 0x2 | 0x1u << 27 | 0x4u << 11;
    renderer->DrawQuads(quads, 2);

    ASSERT_EQ(renderer->Vertices().Count(), 8);
    EXPECT_EQ(renderer->Vertices()[3].x, 16.0f);
    EXPECT_EQ(renderer->Vertices()[3].y, 6.0f);
    EXPECT_EQ(renderer->Vertices()[3].u0, 0.5f);
    // u1 of 0.25 moves by tx 0.5 to 0.75, while u0 passes through the identity transform.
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
    EXPECT_EQ(renderer->Indices()[5], 3) << "vertex numbers start again after a flush";
}

TEST_F(R2DRender, NeighbouringItemsMergeOnlyWhenTheirPenMatches)
{
    struct Case {
        const char* change;
        std::function<void(cR2DRender&)> apply;
        int32_t batches;
    };
    // other is a cR2DRender rather than a c3DContext, but CanMerge compares only the weak
    // pointers, so it still splits.
    auto* other = new cR2DRender();
    other->AddRef();
    auto* params = new cR2DShaderParamsProperty();
    params->AddRef();
    const Case cases[] = {
        {"nothing", [](cR2DRender&) {}, 1},
        {"state word C", [](cR2DRender& r) { r.StateC = 7; }, 1},
        {"state word D", [](cR2DRender& r) { r.StateD = 7; }, 1},
        {"the vertex colour", [](cR2DRender& r) { r.Color = 0xff00ff00u; }, 1},
        {"the scissor rectangle", [](cR2DRender& r) { r.Scissor.height = 4; }, 2},
        {"a colour float", [](cR2DRender& r) { r.Colors[1][2] = 0.5f; }, 2},
        {"a NaN colour", [](cR2DRender& r) { r.Colors[0][0] = std::nanf(""); }, 2},
        {"the blend mode", [](cR2DRender& r) { r.StateA |= 9u << 6; }, 2},
        {"the saturation", [](cR2DRender& r) { r.StateB = 0; }, 2},
        {"the viewport", [](cR2DRender& r) { r.SetViewport(0, 0, 8, 8); }, 2},
        {"the context", [other](cR2DRender& r) { r.Context = other; }, 2},
        {"the shader parameters", [params](cR2DRender& r) { r.ShaderParams = params; }, 2},
    };
    // A fresh pen per case starts each from the default state. Color and words C and D merge
    // because CanMerge does not compare them. The NaN splits even though both items carry it.
    for (const Case& c : cases) {
        cR2DRender* pen = new cR2DRender();
        pen->AddRef();
        DrawTwoQuads(*pen, c.apply);
        ASSERT_EQ(pen->Batches().Count(), c.batches) << c.change;
        if (c.batches == 1) {
            const cR2DDrawItem& batch = pen->Batches()[0];
            EXPECT_EQ(batch.firstVertex, 0) << c.change;
            EXPECT_EQ(batch.vertexCount, 8) << c.change;
            EXPECT_EQ(batch.firstIndex, 0) << c.change;
            EXPECT_EQ(batch.indexCount, 12) << c.change;
            EXPECT_EQ(batch.primitiveCount, 4) << c.change;
        } else {
            // After a split, the second batch is the second quad alone: vertices from 4 and two
            // triangles.
            EXPECT_EQ(pen->Batches()[1].firstVertex, 4) << c.change;
            EXPECT_EQ(pen->Batches()[1].primitiveCount, 2) << c.change;
        }
        pen->Release();
    }
    params->Release();
    other->Release();
}

TEST_F(R2DRender, AnEmptyFlushMakesNoBatch)
{
    // This draw flushes once with one batch. The second Flush of an empty pass rebuilds the
    // batches as none.
    DrawTwoQuads(*renderer, [](cR2DRender&) {});
    renderer->Flush();
    EXPECT_EQ(renderer->Batches().Count(), 0);
}

TEST_F(R2DRender, APassNeverOutgrowsSixteenBitIndices)
{
    // 70,000 vertices in one call: the pass is flushed before its vertex numbers would wrap.
    cArray<cR2DVertex> quads;
    ASSERT_TRUE(quads.SetCount(70000));
    // Init runs here, so Rewrite now locks real buffers. Of 17,500 quads, the first 16,384 fill
    // one pass, and the second chunk's MakeRoom flushes it, leaving 4,464 vertices numbered from
    // 0.
    renderer->Init();
    renderer->DrawQuads(quads.Data(), 70000 / 4);
    EXPECT_EQ(renderer->Batches().Count(), 1) << "the first 65,536 vertices went out as one batch";
    EXPECT_EQ(renderer->Batches()[0].vertexCount, kR2DMaxPassVertices);
    ASSERT_EQ(renderer->Vertices().Count(), 70000 - kR2DMaxPassVertices);
    EXPECT_EQ(renderer->Indices()[0], 0);
    EXPECT_EQ(renderer->Indices().Back(), 70000 - kR2DMaxPassVertices - 1);

    // Quads appended one by one flush just the same.
    renderer->Flush();
    // Each call adds one item of one quad. The 16,385th sees 65,536 + 4 and flushes first, merging
    // the 16,384 identical items into one batch and leaving one quad whose index 3 is 2.
    for (int32_t quad = 0; quad < kR2DMaxPassVertices / 4 + 1; ++quad) {
        renderer->DrawQuads(quads.Data(), 1);
    }
    EXPECT_EQ(renderer->Batches().Count(), 1);
    EXPECT_EQ(renderer->Vertices().Count(), 4);
    EXPECT_EQ(renderer->Indices()[3], 2);
}

TEST_F(R2DAtlas, ShaderModeSaysHowManyTextureSlotsAnItemTakes)
{
    renderer->SetTexture(0, element);
    renderer->SetTexture(1, element);
    const struct {
        uint32_t mode;
        int32_t textures;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 1}, {5, 0}, {15, 0}};
    const float position[2] = {0, 0}, size[2] = {1, 1};
    for (const auto& c : cases) {
        // ShaderMode sits in bits 11 to 14. Each case appends one more item and checks only the
        // newest.
        renderer->StateA = (renderer->StateA & ~(0xfu << 11)) | c.mode << 11;
        renderer->DrawAtlasImage(position, size);
        EXPECT_EQ(renderer->Items().Back().textureCount, c.textures) << "ShaderMode " << c.mode;
        for (int32_t slot = 0; slot < c.textures; ++slot) {
            EXPECT_EQ(renderer->Items().Back().textures[slot].Get(), element);
        }
    }
}

TEST_F(R2DAtlas, TexturedQuadsMapTheSourcePixelsOfTheAtlasElement)
{
    renderer->SetTexture(0, element);
    renderer->Color = 0x80ff0000u;
    renderer->PositionTransform = {1, 0, 100, 0, 1, 50};
    // The position transform shifts by (100, 50), so corner 3 lands at 10 + 64 + 100 = 174 and 20
    // + 32 + 50 = 102, and v0 is (64 + 8) / 128.
    const float position[2] = {10, 20}, size[2] = {64, 32}, offset[2] = {16, 8}, source[2] = {32, 64};
    renderer->DrawTexturedQuad(position, size, offset, source);
    ASSERT_EQ(renderer->Vertices().Count(), 4);
    const cR2DVertex& last = renderer->Vertices()[3];
    EXPECT_EQ(last.x, 174.0f);
    EXPECT_EQ(last.y, 102.0f);
    EXPECT_FLOAT_EQ(last.u0, (32 + 16 + 128) / 256.0f);
    EXPECT_FLOAT_EQ(last.v0, (64 + 8) / 128.0f);
    EXPECT_EQ(last.color0, 0x80ff0000u);
    EXPECT_EQ(last.color1, 0xff000000u);
    EXPECT_EQ(last.atlasRect[0], 0.5f);
    EXPECT_EQ(last.atlasRect[2], 0.5f);
    // Corner 1 is (1, 0): x is again 174, and y is 20 + 50 = 70.
    EXPECT_EQ(renderer->Vertices()[1].x, 174.0f) << "corner (1, 0)";
    EXPECT_EQ(renderer->Vertices()[1].y, 70.0f);

    // The atlas image takes the element's pixel size: 128 x 128 texels.
    renderer->DrawAtlasImage(position, size);
    // The source of 128 × 128 from the element's corner gives corner 3 u = (128 + 128) / 256 = 1
    // and v = 128 / 128 = 1, and corner 0 u = 128 / 256.
    EXPECT_FLOAT_EQ(renderer->Vertices()[7].u0, 1.0f);
    EXPECT_FLOAT_EQ(renderer->Vertices()[7].v0, 1.0f);
    EXPECT_FLOAT_EQ(renderer->Vertices()[4].u0, 0.5f);
}

TEST_F(R2DAtlas, AnElementWithoutTextureDrawsNothingAndNoElementAnUntexturedQuad)
{
    auto* bare = new c3DAtlasElement("bare", nullptr, {0, 0, 1, 1});
    // bare is held only through slot 0's reference, which the SetTexture at 905 releases.
    renderer->SetTexture(0, bare);
    const float position[2] = {0, 0}, size[2] = {4, 4};
    renderer->DrawTexturedQuad(position, size, position, size);
    EXPECT_EQ(renderer->Vertices().Count(), 0);

    renderer->SetTexture(0, nullptr);
    renderer->DrawTexturedQuad(position, size, position, size);
    ASSERT_EQ(renderer->Vertices().Count(), 4);
    // With no element, the inverse sizes are 0, so u0 is 0, and the default rectangle 0, 0, 1, 1
    // gives atlasRect 1, 1, 0, 0.
    EXPECT_EQ(renderer->Vertices()[3].u0, 0.0f);
    EXPECT_EQ(renderer->Vertices()[3].atlasRect[0], 1.0f);
    EXPECT_EQ(renderer->Vertices()[3].atlasRect[2], 0.0f);
}

TEST_F(R2DRender, AContextBringsAViewportOverAllOfIt)
{
    auto* context = new c3DContext();
    context->AddRef();
    context->Desc.width = 1280;
    context->Desc.height = 720;
    // The context's 1280 × 720 becomes a viewport from 0, 0 over all of it.
    renderer->SetContext(context);
    EXPECT_TRUE(renderer->Context == context);
    ASSERT_NE(renderer->Viewport(), nullptr);
    EXPECT_EQ(renderer->Viewport()->X, 0);
    EXPECT_EQ(renderer->Viewport()->Y, 0);
    EXPECT_EQ(renderer->Viewport()->Width, 1280);
    EXPECT_EQ(renderer->Viewport()->Height, 720);

    // Items hold the viewport they were drawn with, whatever the pen takes next.
    const float position[2] = {0, 0}, size[2] = {4, 4};
    renderer->DrawTexturedQuad(position, size, position, size);
    c3DViewport* drawnWith = renderer->Viewport();
    renderer->SetViewport(10, 20, 30, 40);
    EXPECT_EQ(renderer->Viewport()->Width, 30);
    // The item holds the earlier viewport by count, so it survives the pen taking a new one.
    EXPECT_EQ(renderer->Items()[0].viewport.Get(), drawnWith);
    EXPECT_EQ(drawnWith->Width, 1280);
    context->Release();
}

TEST_F(R2DRender, AFlushOrAResetDropsTheRenderTarget)
{
    auto* target = new cR2DRender();
    // The target is used only as an object for the weak pointer. Both ResetRenderTarget and Flush,
    // even of an empty pass, clear it.
    target->AddRef();
    renderer->RenderTarget = target;
    renderer->ResetRenderTarget();
    EXPECT_FALSE(renderer->RenderTarget);
    renderer->RenderTarget = target;
    renderer->Flush();
    EXPECT_FALSE(renderer->RenderTarget);
    target->Release();
}
