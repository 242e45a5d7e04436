/*
 * Drives cRI2DBridge::DrawBatch against a recording Direct3D 9 host. The host keeps a journal of
 * device calls and snapshots render states and pixel constants at each draw. SetUp builds one
 * batch: a 1280 x 720 viewport, 8 vertices, 12 indices, 4 triangles, blend 9 and colour-only
 * shading. Each test changes state words, textures, contexts or shader-parameter objects, then
 * checks the journal for how many draws or clears happened and which device states and constants
 * they used.
 */
#include "engine/render/bridge/ri_2d_bridge.h"

#include "engine/render/bridge/bridge_test_fixture.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/device_state_cache.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/platform/state_blocks.h"

#include <algorithm>

namespace {

// Sets draw kind 1, clamp and linear, then places each field at its shift without masking. For
// example, StateA(9, 1) = 0x20000A55: 0x15 for the low flags, 0x240 for the blend, 0x800 for the
// shader and 0x20000000 for the triangle list.
uint32_t StateA(uint32_t blend, uint32_t shader, uint32_t stencil = 0, uint32_t stencilRef = 0, uint32_t primitive = 4)
{
    return 1u | 1u << 2 | 1u << 4 | blend << 6 | shader << 11 | stencil << 15 | stencilRef << 18 | primitive << 27;
}

class Bridge2DTest : public Bridge2DFixture {
protected:
    void SetUp() override
    {
        Bridge2DFixture::SetUp();
        cRIViewport* viewport = Own(new cRIViewport());
        viewport->width = 1280;
        viewport->height = 720;
        m_record.viewport = viewport;
        m_record.vertexBuffer = VertexBuffer(8);
        m_record.declaration = m_declaration;
        cRIIndexBufferDesc indexDesc;
        indexDesc.count = 12;
        cRIIndexBufferWDX9* indices = m_platform->CreateIndexBuffer(indexDesc);
        m_owned.push_back(indices);
        m_record.indexBuffer = indices;
        m_record.vertexCount = 8;
        m_record.indexCount = 12;
        m_record.primitiveCount = 4;
        m_record.stateA = StateA(9, 1);
        // Cleared after setup so each test counts only its own device calls.
        d3d9_host::ClearJournal();
    }

    void TearDown() override
    {
        // Resetting the record drops its counted references before the fixture tears the platform
        // down.
        m_record = cRI2DBatchRecord{};
        Bridge2DFixture::TearDown();
    }

    // Reads a render state as it stood at the first recorded draw.
    DWORD DrawnState(DWORD state) const { return d3d9_host::DrawSnapshot(0).renderStates[state]; }

    void ProjMatrix(float matrix[16]) const { m_server->GetConstantValue(m_server->WellKnownIndex(kConstProjMatrix), matrix); }

    cRI2DBatchRecord m_record;
};

}  // namespace

TEST_F(Bridge2DTest, ABatchIsOneIndexedDrawOfItsRange)
{
    EXPECT_EQ(cRI2DBridge::Instance(), m_bridge);
    m_bridge->DrawBatch(m_record);
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    // Triangle list 4, base vertex 0, minimum index 0, 8 vertices, start index 0, 4 primitives.
    EXPECT_EQ(d3d9_host::JournalOf("DrawIndexedPrimitive")[0].arguments, "4, 0, 0, 8, 0, 4");
}

TEST_F(Bridge2DTest, BlendModesBindTheirStatesAndColourWriteMask)
{
    // Expected values are in Direct3D numbering: engine factors 0, 1, 4, 5 and 8 appear as 1, 2,
    // 5, 6 and 9, and operations add, reverse subtract, min and max appear as 1, 3, 4 and 5.
    const struct {
        uint32_t mode;
        DWORD enable, source, destination, operation, writeMask;
    } cases[] = {
        {0, 0, 0, 0, 0, 15}, {1, 1, 5, 6, 1, 15}, {2, 1, 5, 2, 1, 15}, {3, 1, 5, 2, 3, 15}, {4, 1, 9, 1, 1, 15},
        {5, 1, 5, 2, 5, 15}, {6, 1, 5, 2, 4, 15}, {7, 0, 0, 0, 0, 0},  {8, 0, 0, 0, 0, 0},  {9, 1, 5, 6, 1, 15},
    };
    for (const auto& c : cases) {
        m_record.stateA = StateA(c.mode, 1);
        d3d9_host::ClearJournal();
        m_bridge->DrawBatch(m_record);
        ASSERT_EQ(d3d9_host::DrawCount(), 1u) << "blend mode " << c.mode;
        EXPECT_EQ(DrawnState(D3DRS_ALPHABLENDENABLE), c.enable) << "blend mode " << c.mode;
        EXPECT_EQ(DrawnState(D3DRS_COLORWRITEENABLE), c.writeMask) << "blend mode " << c.mode;
        // Factors and operation are checked only when blending is on, since the disabled rows'
        // values are not meaningful on the device.
        if (c.enable != 0) {
            EXPECT_EQ(DrawnState(D3DRS_SRCBLEND), c.source) << "blend mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_DESTBLEND), c.destination) << "blend mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_BLENDOP), c.operation) << "blend mode " << c.mode;
        }
    }
}

TEST_F(Bridge2DTest, StencilModesBindTheirMasksOperationsAndReference)
{
    // Expected values are in Direct3D numbering: engine operations keep, replace, increment and
    // decrement appear as 1, 3, 7 and 8, and functions always and equal appear as 8 and 3.
    const struct {
        uint32_t mode;
        DWORD enable, readMask, writeMask, pass, function;
    } cases[] = {
        {0, 0, 0xFF, 0xFF, 1, 8}, {1, 1, 0x01, 0x01, 3, 8}, {2, 1, 0xFF, 0xFF, 7, 3},
        {3, 1, 0xFF, 0xFF, 8, 3}, {4, 1, 0xFF, 0xFF, 1, 3},
    };
    for (const auto& c : cases) {
        // Reference 0x5A goes through StencilRef in word A to STENCILREF.
        m_record.stateA = StateA(1, 1, c.mode, 0x5A);
        d3d9_host::ClearJournal();
        m_bridge->DrawBatch(m_record);
        ASSERT_EQ(d3d9_host::DrawCount(), 1u) << "stencil mode " << c.mode;
        EXPECT_EQ(DrawnState(D3DRS_STENCILENABLE), c.enable) << "stencil mode " << c.mode;
        EXPECT_EQ(DrawnState(D3DRS_ZENABLE), 0u) << "stencil mode " << c.mode;
        if (c.enable != 0) {
            EXPECT_EQ(DrawnState(D3DRS_STENCILMASK), c.readMask) << "stencil mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_STENCILWRITEMASK), c.writeMask) << "stencil mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_STENCILPASS), c.pass) << "stencil mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_STENCILFUNC), c.function) << "stencil mode " << c.mode;
            EXPECT_EQ(DrawnState(D3DRS_STENCILREF), 0x5Au) << "stencil mode " << c.mode;
        }
    }
}

TEST_F(Bridge2DTest, AClearRecordClearsColourOnlyAndDrawsNothing)
{
    // Word A 0 makes a clear record, and word B 1 requests only the target clear.
    m_record.stateA = 0;
    m_record.stateB = 1;
    m_record.colors[0][0] = 1.0f;
    m_record.colors[0][3] = 1.0f;
    m_record.colors[0][1] = m_record.colors[0][2] = 0.0f;
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
    ASSERT_EQ(d3d9_host::JournalOf("Clear").size(), 1u);
    // No rectangles, flags 1 for the target, then the leading digits of the opaque red colour
    // 0xFFFF0000.
    EXPECT_EQ(d3d9_host::JournalOf("Clear")[0].arguments.substr(0, 19), "0, null, 1, 4294901");
}

TEST_F(Bridge2DTest, LinesAndTrianglesOnOneViewportHaveTheirOwnPixelOffset)
{
    float matrix[16];
    m_bridge->DrawBatch(m_record);
    ProjMatrix(matrix);
    // Triangles on 1280 x 720: l = 0.5 and r = 1280.5, so element 3 = 1281 / -1280; element 5 = 2
    // / (0.5 - 720.5).
    EXPECT_FLOAT_EQ(matrix[3], 1281.0f / -1280.0f) << "triangles: half a pixel";
    EXPECT_FLOAT_EQ(matrix[0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(matrix[5], 2.0f / -720.0f);

    // Primitive 2 is a line list, so there is no offset: element 3 = 1280 / -1280 = -1, and
    // element 7 = 720 / 720 = 1.
    m_record.stateA = StateA(9, 1, 0, 0, 2);
    m_bridge->DrawBatch(m_record);
    ProjMatrix(matrix);
    EXPECT_FLOAT_EQ(matrix[3], -1.0f) << "lines: no offset";
    EXPECT_FLOAT_EQ(matrix[7], 1.0f);
}

// Other drawing between two 2D passes (the 3D passes, a context made current) binds its own
// viewport, projection and scissor; the next batch binds its own again, though it is the same
// as the bridge's last.
TEST_F(Bridge2DTest, ABatchRebindsViewportProjectionAndScissorThatOtherDrawingChanged)
{
    // Bit 26 turns on ScissorEnable.
    m_record.stateA = StateA(9, 1) | 1u << 26;
    m_record.scissor = {10, 20, 100, 50};
    m_bridge->DrawBatch(m_record);

    cRIDeviceStateCache& cache = m_platform->StateCache();
    cRIViewport* other = Own(new cRIViewport());
    other->width = 64;
    other->height = 64;
    // Changes the device viewport, scissor and projection the way other drawing would between two
    // batches.
    cache.SetViewport(m_platform->Device(), other);
    cache.SetScissorRect(m_platform->Device(), 0, 0, 64, 64);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_server->SetGlobalValue(m_server->WellKnownIndex(kConstProjMatrix), identity, 16);

    // The batch's viewport equals the bridge's cached one, but the device's differs, so the bridge
    // binds the batch's again.
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(cache.Viewport(), m_record.viewport.Get());
    float matrix[16];
    ProjMatrix(matrix);
    EXPECT_FLOAT_EQ(matrix[0], 2.0f / 1280.0f) << "the 2D projection again";
    const uint32_t scissor[4] = {10, 20, 100, 50};
    EXPECT_TRUE(std::equal(scissor, scissor + 4, cache.ScissorRect())) << "the batch's scissor again";
}

// Another context made current between two batches (the 3D passes of another window) does not
// take the next batch of the bridge's last context; a batch without context draws into the
// current one.
TEST_F(Bridge2DTest, ABatchMakesItsContextCurrentWhicheverWasMadeCurrentSince)
{
    cRIContextWDX9* main = m_platform->CreateContextObject(0, c3DContextDesc::ForWindow(1280, 720, nullptr));
    cRIContextWDX9* tool = m_platform->CreateContextObject(0, c3DContextDesc::ForWindow(320, 200, nullptr));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(tool, nullptr);
    // The extra references keep both contexts alive until the end of the test.
    main->AddRef();
    tool->AddRef();

    m_record.context = main;
    m_bridge->DrawBatch(m_record);
    m_platform->SetContext(tool);
    // tool is current now and differs from the batch's main, so the bridge switches back to main.
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(m_platform->CurrentContext(), main);

    m_record.context = nullptr;
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(m_platform->CurrentContext(), main) << "no context: the current one";

    // Unbinds the current context before releasing the contexts.
    m_platform->SetContext(nullptr);
    main->Release();
    tool->Release();
}

TEST_F(Bridge2DTest, BatchesWithoutProgramsOrWithUnknownModesAreSkipped)
{
    const struct {
        const char* what;
        uint32_t stateA;
    } cases[] = {
        {"ShaderMode 0", StateA(9, 0)},   {"ShaderMode 5", StateA(9, 5)},  {"ShaderMode 9", StateA(9, 9)},
        {"BlendMode 12", StateA(12, 1)},  {"StencilMode 6", StateA(9, 1, 6)},
    };
    for (const auto& c : cases) {
        m_record.stateA = c.stateA;
        d3d9_host::ClearJournal();
        m_bridge->DrawBatch(m_record);
        EXPECT_EQ(d3d9_host::DrawCount(), 0u) << c.what;
    }

    // A volume texture cannot back a 2D draw.
    cRITextureDesc desc;
    // Kind 3 is neither 2 nor 6, so the texture check in DrawBatch skips the batch.
    desc.kind = 3;
    desc.format = kFormatA8R8G8B8;
    auto* volume = Own(new cRITexture(nullptr, desc));
    m_record.stateA = StateA(9, 2);
    m_record.textureCount = 1;
    m_record.textures[0] = volume;
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);

    m_bridge->ReleaseObjects();
    // Without textures, only the released programs can stop this draw.
    m_record.textureCount = 0;
    m_record.stateA = StateA(9, 1);
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u) << "released programs draw nothing";
}

// AddressMode + 2 x FilterMode picks one of four samplers; the two-bit fields can reach past them.
TEST_F(Bridge2DTest, TexturedBatchesWithUnknownAddressOrFilterModesAreSkipped)
{
    cRITextureDesc desc;
    desc.format = kFormatA8R8G8B8;
    desc.width = desc.height = 16;
    m_record.textureCount = 1;
    m_record.textures[0] = Own(new cRITexture(nullptr, desc));
    const struct {
        uint32_t address, filter;
        uint32_t draws;
    } cases[] = {{1, 1, 1}, {3, 1, 0}, {0, 2, 0}, {1, 3, 0}};
    for (const auto& c : cases) {
        // 0x3c clears bits 2 to 5, the address and filter fields, before the case's values are
        // set.
        m_record.stateA = (StateA(9, 2) & ~0x3cu) | c.address << 2 | c.filter << 4;
        d3d9_host::ClearJournal();
        m_bridge->DrawBatch(m_record);
        EXPECT_EQ(d3d9_host::DrawCount(), c.draws) << "AddressMode " << c.address << ", FilterMode " << c.filter;
    }
}

TEST_F(Bridge2DTest, ShaderParametersDrawModesWithoutProgramsThroughTheirOwn)
{
    auto* property = Own(new cR2DShaderParamsProperty());
    // Light red becomes 255 / 255 = 1 and dark green becomes 0, while the other channels keep
    // their defaults.
    property->SetParam("L_R", 255);
    property->SetParam("D_G", 0);
    // Neither shader 0 nor blend 0 has programs; the property object supplies the programs and
    // keeps blend None.
    m_record.stateA = StateA(0, 0);
    m_record.shaderParams = property;
    m_bridge->DrawBatch(m_record);
    ASSERT_EQ(d3d9_host::DrawCount(), 1u) << "ShaderMode 0 draws through the property programs";
    const d3d9_host::cDrawSnapshot draw = d3d9_host::DrawSnapshot(0);
    EXPECT_EQ(draw.pixelConstants[kParamRegister][0], 1.0f) << "LightColor";
    EXPECT_FLOAT_EQ(draw.pixelConstants[kParamRegister][1], 0.827f);
    EXPECT_EQ(draw.pixelConstants[kParamRegister + 1][1], 0.0f) << "DarkColor";
    EXPECT_FLOAT_EQ(draw.pixelConstants[kParamRegister + 1][3], 1.0f);
    EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], 0u) << "the property keeps the batch's blend";
}

TEST_F(Bridge2DTest, DebugTextureParametersReadTheBoundTexture)
{
    const struct {
        int32_t format;
        int32_t width, height;
        float depthScaler;
        float grid[2];
    } cases[] = {
        {kFormatD24S8, 256, 128, 1.0f / 16777215.0f, {8, 4}},
        {25, 64, 64, 1.0f / 65535.0f, {2, 2}},
        {kFormatA8R8G8B8, 1024, 32, 1.0f, {32, 1}},
    };
    auto* params = Own(new cR2DShaderParamsDebugTexture());
    params->SetParam("RenderMode", 2);
    params->SetParam("B", 0);
    for (const auto& c : cases) {
        cRITextureDesc desc;
        desc.format = c.format;
        desc.width = c.width;
        desc.height = c.height;
        // The batch asks for blend 0, stencil 4 and no scissor, but the debug object binds Normal,
        // NoStencilNoDepth and the rasterizer with scissor in their place.
        m_record.stateA = StateA(0, 2, 4, 0x10);
        m_record.shaderParams = params;
        m_record.textureCount = 1;
        m_record.textures[0] = Own(new cRITexture(nullptr, desc));
        d3d9_host::ClearJournal();
        m_bridge->DrawBatch(m_record);
        ASSERT_EQ(d3d9_host::DrawCount(), 1u) << "format " << c.format;
        const d3d9_host::cDrawSnapshot draw = d3d9_host::DrawSnapshot(0);
        EXPECT_EQ(draw.pixelConstants[kParamRegister][0], c.grid[0]) << "GridDivider, format " << c.format;
        EXPECT_EQ(draw.pixelConstants[kParamRegister][1], c.grid[1]) << "format " << c.format;
        EXPECT_EQ(params->GridDivider[0], c.grid[0]) << "kept in the object, format " << c.format;
        EXPECT_FLOAT_EQ(draw.pixelConstants[kParamRegister + 1][0], c.depthScaler) << "format " << c.format;
        EXPECT_EQ(draw.pixelConstants[kParamRegister + 2][0], 1.0f) << "IsRenderModeDepth";
        EXPECT_EQ(draw.pixelConstants[kParamRegister + 3][2], 0.0f) << "RGBAMultiplier blue";
        EXPECT_EQ(draw.renderStates[D3DRS_ALPHABLENDENABLE], 1u) << "blend Normal";
        EXPECT_EQ(draw.renderStates[D3DRS_STENCILENABLE], 0u) << "NoStencilNoDepth";
        EXPECT_EQ(draw.renderStates[D3DRS_SCISSORTESTENABLE], 1u) << "the rasterizer with scissor";
    }
}

TEST_F(Bridge2DTest, CircleFaderParametersPickTheirProgramsByBitmap)
{
    auto* fader = Own(new cR2DShaderParamsCircleFader());
    fader->SetParam("CenterX", 640);
    fader->SetParam("OutterRadius", 300);
    // Apply is called directly on an empty draw record, with no batch, so only the object's choice
    // of pair is tested.
    for (bool bitmap : {false, true}) {
        fader->Bitmap = bitmap;
        cRI2DDrawRecord draw;
        fader->Apply(draw, *m_bridge);
        const cRI2DBridge::cProgramPair& expected = m_bridge->ParamPrograms(
            bitmap ? cRI2DBridge::kCircleBitmapFaderPrograms : cRI2DBridge::kCircleFaderPrograms);
        ASSERT_TRUE(expected.vertex) << "bitmap " << bitmap;
        EXPECT_EQ(draw.vertexProgram.Get(), expected.vertex.Get()) << "bitmap " << bitmap;
        EXPECT_EQ(draw.fragmentProgram.Get(), expected.fragment.Get()) << "bitmap " << bitmap;
        EXPECT_EQ(draw.blend.Get(), m_bridge->Blend(1).Get()) << "bitmap " << bitmap;
        EXPECT_EQ(draw.samplers[0].block.Get(), m_bridge->Sampler(0).Get()) << "WrapPoint";
    }
    // ShaderMode 5 has no program of its own, so the draw runs only through the fader's programs.
    m_record.stateA = StateA(9, 5);
    m_record.shaderParams = fader;
    m_bridge->DrawBatch(m_record);
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).pixelConstants[kParamRegister][0], 640.0f) << "Center";
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).pixelConstants[kParamRegister + 2][0], 300.0f) << "OutterRadius";

    // ReleaseObjects also empties the parameter pairs that Apply takes from the bridge.
    m_bridge->ReleaseObjects();
    d3d9_host::ClearJournal();
    m_bridge->DrawBatch(m_record);
    EXPECT_EQ(d3d9_host::DrawCount(), 0u) << "the parameter programs are released too";
}
