/*
 * Checks the 2D batch, bridge release and debug-buffer commands on a single-threaded, journaled
 * queue. SetUp fills four cells with a 1280 by 720 viewport, an 8-vertex buffer, a 12-index buffer
 * and the fixture's declaration, points m_record at them as an indexed triangle list, runs that
 * batch and clears the device journal, so each test counts only its own device calls.
 */
#include "engine/render/commands/r2d_commands.h"

#include "engine/render/bridge/bridge_test_fixture.h"
#include "engine/render/bridge/ri_debug_renderer.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/platform/state_blocks.h"

#include <algorithm>
#include <string>
#include <vector>

// 2D and debug-buffer commands over a single-threaded queue, with the bridge and its gui
// programs; the buffers' twins are made on the render side and stored in cells.
class R2DCommandsTest : public Bridge2DFixture {
protected:
    void SetUp() override
    {
        Bridge2DFixture::SetUp();
        m_queue = new (5) cRC3DToRI();
        m_queue->Journal().Start();
        for (cRIHandleCell*& cell : m_cells)
            cell = AllocateHandleCell();
        EnqueueCreateViewport(*m_queue, m_cells[kViewport], 0, 0, 1280, 720, 0.0f, 1.0f);
        // These twins are stored directly; only the viewport is made by a command.
        StoreTwin(m_cells[kVertices], VertexBuffer(8));
        cRIIndexBufferDesc indexDesc;
        indexDesc.count = 12;
        cRIIndexBufferWDX9* indices = m_platform->CreateIndexBuffer(indexDesc);
        StoreTwin(m_cells[kIndices], indices);
        // The cell keeps the index buffer after the creator's reference is released.
        indices->Release();
        StoreTwin(m_cells[kDeclaration], m_declaration);
        m_record.viewport = m_cells[kViewport];
        m_record.vertexBuffer = m_cells[kVertices];
        m_record.indexBuffer = m_cells[kIndices];
        m_record.declaration = m_cells[kDeclaration];
        m_record.vertexCount = 8;
        m_record.indexCount = 12;
        m_record.primitiveCount = 4;
        m_record.stateA = r2d_state::kPrimitiveType.With(r2d_state::kShaderMode.With(kR2DDefaultStateA, 1),
                                                         r2d_state::kPrimitiveTriangleList);
        Run();
        d3d9_host::ClearJournal();
    }

    void TearDown() override
    {
        // The record is reset first so it lets go of any shader parameters before the cells and
        // the queue go.
        m_record = cR2DBatchRecord{};
        for (cRIHandleCell* cell : m_cells)
            ReleaseTwinAndFreeCell(cell);
        delete m_queue;
        Bridge2DFixture::TearDown();
    }

    // Ends the batch and drains it on this thread, so every enqueued command has run on return.
    void Run()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    enum { kViewport, kVertices, kIndices, kDeclaration, kCellCount };

    cRC3DToRI* m_queue = nullptr;
    cRIHandleCell* m_cells[kCellCount] = {};
    cR2DBatchRecord m_record;
};

TEST_F(R2DCommandsTest, ABatchDrawsThroughTheTwinsOfItsCellsAndLetsGoOfItsParameters)
{
    auto* params = Own(new cR2DShaderParamsProperty());
    const int32_t references = params->RefCount();
    m_record.shaderParams = params;
    // Enqueuing copies the record: resetting m_record right after leaves the queued copy holding
    // the one extra reference.
    ASSERT_TRUE(EnqueueDraw2DBatch(*m_queue, m_record));
    m_record.shaderParams = cRICounted<cR2DShaderParams>();
    EXPECT_EQ(params->RefCount(), references + 1) << "the queued record holds the parameters";
    Run();
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    // Triangle list, 8 vertices and 4 primitives, as set on m_record in SetUp.
    EXPECT_EQ(d3d9_host::JournalOf("DrawIndexedPrimitive")[0].arguments, "4, 0, 0, 8, 0, 4");
    float projection[16];
    m_server->GetConstantValue(m_server->WellKnownIndex(kConstProjMatrix), projection);
    // The projection's first element is 2 over the viewport width of 1280.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 1280.0f) << "the projection of the viewport's twin";
    EXPECT_EQ(params->RefCount(), references) << "released once the batch has drawn";
    const std::vector<std::string> commands = m_queue->Journal().Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecDraw2DBatch"), 1);
}

TEST_F(R2DCommandsTest, ReleasingTheBridgeObjectsWaitsAndLeavesBatchesUndrawn)
{
    // Returns only after the bridge has dropped its objects, so the queue is already empty and the
    // batch after it draws nothing.
    ASSERT_TRUE(EnqueueReleaseBridgeObjects(*m_queue));
    EXPECT_TRUE(m_queue->IsEmpty()) << "synchronous";
    EnqueueDraw2DBatch(*m_queue, m_record);
    Run();
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
}

TEST_F(R2DCommandsTest, TheDebugRendererTakesItsBuffersAndMakesItsProgramsAndStates)
{
    std::vector<uint8_t> vertexCode, pixelCode;
    // Vertex and pixel byte code with the constants the debug renderer's programs use, added under
    // the variation keys it loads.
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {FloatConstant("WorldMatrices", 68, 3)}, &vertexCode));
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, {FloatConstant("ObjectColor", 68, 1)}, &pixelCode));
    cShaderResource* shader = AddShader("common/render/shaders/vertexcolor.hlsl");
    for (const char* key : {"vertexcolor_vpmainNoScale.bin", "vertexcolor_vpmainDebugRenderer.bin"})
        shader->MutableVariations().Add(cString(key), vertexCode.data(), uint32_t(vertexCode.size()));
    shader->MutableVariations().Add(cString("vertexcolor_fpmain.bin"), pixelCode.data(), uint32_t(pixelCode.size()));

    auto* renderer = Own(new cRIDebugRenderer());
    EXPECT_EQ(cRIDebugRenderer::Instance(), renderer);
    // Format B gets null vertex and declaration cells but format A's index cell.
    EnqueueSetDebugBuffers(*m_queue, m_cells[kVertices], m_cells[kIndices], m_cells[kDeclaration], nullptr,
                           m_cells[kIndices], nullptr);
    Run();
    using eFormat = cRIDebugRenderer::eFormat;
    const cRIDebugRenderer::cBuffers& a = renderer->Buffers(eFormat::kFormatA);
    EXPECT_EQ(static_cast<cObject*>(a.vertices.Get()), m_cells[kVertices]->twin);
    EXPECT_EQ(static_cast<cObject*>(a.indices.Get()), m_cells[kIndices]->twin);
    EXPECT_EQ(static_cast<cObject*>(a.declaration.Get()), m_cells[kDeclaration]->twin);
    EXPECT_FALSE(renderer->Buffers(eFormat::kFormatB).vertices) << "a null cell gives no buffer";

    for (eFormat format : {eFormat::kFormatA, eFormat::kFormatB}) {
        const cRIDebugRenderer::cPipeline& pipeline = renderer->Pipeline(format);
        const bool b = format == eFormat::kFormatB;
        ASSERT_TRUE(pipeline.fragment && pipeline.vertex) << "format " << format;
        EXPECT_EQ(pipeline.vertex->Function(), cString(b ? "vpmainDebugRenderer" : "vpmainNoScale"));
        // Format B blends and uses cull mode 2; format A does not blend and uses cull mode 0.
        EXPECT_EQ(pipeline.blend->Desc().targets[0].blendEnable, b) << "format " << format;
        EXPECT_EQ(pipeline.rasterizer->Desc().cullMode, b ? 2u : 0u) << "format " << format;
        EXPECT_TRUE(pipeline.depthStencil->Desc().depthEnable && !pipeline.depthStencil->Desc().stencilEnable);
    }

    renderer->TextLine().SetText(u"debug");
    EnqueueEndScene(*m_queue);
    Run();
    ASSERT_EQ(d3d9_host::JournalOf("Font::DrawTextW").size(), 1u) << "the end of scene draws the renderer's line";
}
