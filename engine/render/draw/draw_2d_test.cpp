/*
 * Tests Draw2D against the recording Direct3D 9 host. SetUp fills a record from the "Overlay"
 * material's first pass, with a declaration and one 4-vertex stream, drawn as primitive type 5
 * with two primitives. The cases cover each matrix mode, the skips for a missing declaration or
 * program, and the error-texture fallback for samplers.
 */
#include "engine/render/draw/draw_2d.h"

#include "engine/render/platform/state_blocks.h"
#include "engine/render/scene/scene_test_fixture.h"

#include <string>

class Draw2DTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        cRIMaterial* material = Material("2d.mat", {{"Overlay"}});
        m_record.vertexProgram = material->Passes()[0]->VertexProgram();
        m_record.fragmentProgram = material->Passes()[0]->FragmentProgram();
        m_record.declaration = m_declaration;
        m_record.streamCount = 1;
        m_record.streams[0].buffer = VertexBuffer(4);
        m_record.primitiveType = 5;
        m_record.vertexCount = 4;
        m_record.primitiveCount = 2;
    }

    cRI2DDrawRecord m_record;
};

TEST_F(Draw2DTest, MatrixModesWriteTheirConstantsAndTheBatchIsDrawn)
{
    // The world translation's z of 5 lets each case show whether the world matrix reached the
    // vertex constants.
    Mat4x3SetColumn(m_record.world, 3, {3, 4, 5});
    m_record.objectColor[3] = 0.5f;
    const struct {
        uint32_t mode;
        float worldZ;
    } cases[] = {{kRI2DWorld, 5.0f}, {kRI2DWorldAndViewProj, 5.0f}, {kRI2DOwnWorldViewProj, 0.0f}, {0, 0.0f}};
    for (const auto& c : cases) {
        m_record.matrixMode = c.mode;
        // Cleared before each case, so a value left by the previous case cannot pass for this one.
        m_record.vertexProgram->ConstantBlock()[70 * 4 + 3] = 0.0f;
        d3d9_host::ClearJournal();
        Draw2D(*m_platform, m_record);
        ASSERT_EQ(d3d9_host::DrawCount(), 1u) << c.mode;
        // The record has no index buffer, so DrawPrimitive gets type 5, first vertex 0 and two
        // primitives.
        EXPECT_EQ(d3d9_host::JournalOf("DrawPrimitive")[0].arguments, "5, 0, 2");
        EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[70][3], c.worldZ) << "mode " << c.mode;
        EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[71][3], 0.5f) << "ObjectColor";
        // Only stream 0 has a buffer, so stream 1 is on the default buffer with stride 0.
        EXPECT_EQ(d3d9_host::DrawSnapshot(0).streams[1].stride, 0u) << "unused streams on the default";
    }
}

TEST_F(Draw2DTest, WithoutDeclarationNothingIsDrawnAndWithoutProgramsNothingIsSent)
{
    cRI2DDrawRecord bare = m_record;
    // With no declaration the programs are still set, but no draw follows.
    bare.declaration = nullptr;
    Draw2D(*m_platform, bare);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
    EXPECT_GT(d3d9_host::CallCount("SetVertexShader"), 0u) << "the state is still bound";

    cRI2DDrawRecord none = m_record;
    // With no fragment program the record is skipped before any constant is written.
    none.fragmentProgram = nullptr;
    d3d9_host::ClearJournal();
    Draw2D(*m_platform, none);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShaderConstantF"), 0u) << "a record without programs is skipped";
}

TEST_F(Draw2DTest, SamplersWithoutTextureShowTheErrorTexture)
{
    cRITextureDesc desc;
    desc.format = kFormatA8R8G8B8;
    // Registered under the name BindSamplers looks up, so samplers without a texture fall back to
    // it.
    auto* error = new cRITexture(nullptr, desc);
    error->CreateDeviceTexture();
    m_platform->SetNamedTexture(cString("ErrorTexture2D"), error);
    // Neither sampler has a texture; only sampler 1 has a state block, and both must still show
    // the error texture.
    m_record.samplerCount = 2;
    c3DSamplerStateDesc samplerDesc;
    m_record.samplers[1].block = Own(m_platform->FindOrCreateSamplerStateBlock(samplerDesc));
    m_record.samplers[1].block->Release();
    Draw2D(*m_platform, m_record);
    EXPECT_EQ(m_platform->StateCache().Texture(0), error);
    EXPECT_EQ(m_platform->StateCache().Texture(1), error);
}
