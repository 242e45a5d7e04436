/*
 * Draws the 2D renderer's batches on the Direct3D 9 platform. Init builds every blend,
 * depth-stencil, rasterizer and sampler block from fixed tables indexed like the state-word
 * fields, and loads the gui program pairs. DrawBatch then handles each batch in a fixed order: it
 * makes the batch's context current, applies the viewport and pixel projection, sets the scissor,
 * and either clears or builds a draw record from word A. It then lets the shader-parameter object
 * override parts of that record, checks the programs and texture kind, writes saturation and
 * issues the draw. m_viewport, m_pixelOffset and m_saturationConstant carry cached state from one
 * batch to the next.
 */
#include "engine/render/bridge/ri_2d_bridge.h"

#include "engine/render/bridge/adopted.h"
#include "engine/render/draw/object_constants.h"
#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/programs/program_registry.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <iterator>

BRISOLT_REGISTER_CLASS(cRI2DBridge);

namespace {

using namespace r2d_state;

// Engine blend factors: 0 zero, 1 one, 4 source alpha, 5 inverse source alpha, 6 destination
// alpha, 8 destination colour; operations 0 add, 2 reverse subtract, 3 min, 4 max.
struct cBlendRow {
    const char* name;
    bool enable;
    uint32_t source, destination, operation, alphaSource, alphaDestination, alphaOperation;
};

// Indexed by the BlendMode value, so row order must match the mode numbers. For example, row 1
// "Normal" blends source alpha over inverse source alpha with add, and alpha one over inverse
// source alpha. Rows 7 and 8 disable blending; BuildDrawRecord also turns their colour writes off.
constexpr cBlendRow kBlendTable[cRI2DBridge::kBlendModes] = {
    {"None", false, 1, 0, 0, 1, 0, 0},     {"Normal", true, 4, 5, 0, 1, 5, 0},
    {"Add", true, 4, 1, 0, 0, 1, 0},       {"Subtract", true, 4, 1, 2, 0, 1, 2},
    {"Multiply", true, 8, 0, 0, 6, 0, 0},  {"Lighten", true, 4, 1, 4, 1, 0, 4},
    {"Darken", true, 4, 1, 3, 1, 1, 3},    {"Stencil", false, 4, 1, 0, 1, 1, 0},
    {"NoColorWrite", false, 4, 1, 0, 1, 1, 0}, {"Alpha", true, 4, 5, 0, 1, 0, 0},
};

// Stencil operations 0 keep, 2 replace, 6 increment, 7 decrement; functions 2 equal, 7 always.
struct cStencilRow {
    const char* name;
    bool enable;
    uint8_t readMask, writeMask;
    uint32_t passOperation, function;
};

// Indexed by StencilMode. SetStencil always passes and replaces only bit 0 (masks 0x01). The
// increment, decrement and test rows pass only where the stencil equals the reference.
constexpr cStencilRow kStencilTable[cRI2DBridge::kStencilModes] = {
    {"NoStencilNoDepth", false, 0xFF, 0xFF, 0, 7}, {"SetStencil", true, 0x01, 0x01, 2, 7},
    {"IncrStencil", true, 0xFF, 0xFF, 6, 2},       {"DecrStencil", true, 0xFF, 0xFF, 7, 2},
    {"TestStencil", true, 0xFF, 0xFF, 0, 2},
};

// Indexed by ShaderMode; modes 1 and 3 share the colour program. The null rows for 0 and 5 leave
// their pairs empty, so such batches draw only when a shader-parameter object supplies programs.
constexpr const char* kModePrograms[cRI2DBridge::kShaderModes] = {
    nullptr,
    "common/render/shaders/gui/nosf/gui_sf_color.hlsl",
    "common/render/shaders/gui/nosf/gui_sf_bitmap.hlsl",
    "common/render/shaders/gui/nosf/gui_sf_color.hlsl",
    "common/render/shaders/gui/nosf/gui_font.hlsl",
    nullptr,
};

// Order must match eParamPrograms, because ParamPrograms indexes m_paramPrograms by that enum.
constexpr const char* kParamProgramFiles[cRI2DBridge::kParamProgramCount] = {
    "common/render/shaders/gui/nosf/gui_texturedebug.hlsl",
    "common/render/shaders/gui/nosf/gui_property.hlsl",
    "common/render/shaders/gui/nosf/gui_circlefader.hlsl",
    "common/render/shaders/gui/nosf/gui_circlebitmapfader.hlsl",
};

// Fragment "fpmain" and vertex "vpmain" of the file.
cRI2DBridge::cProgramPair LoadPair(cRIPlatformWDX9& platform, const char* path)
{
    const cString file(path);
    return {Adopted(CreateFragmentProgram(platform, file, cString("fpmain"))),
            Adopted(CreateVertexProgram(platform, file, cString("vpmain")))};
}

}  // namespace

cRI2DBridge::cRI2DBridge()
{
    // The newest bridge becomes the instance; the destructor clears it only while it still points
    // here, so destroying an older bridge leaves a newer one registered.
    s_instance = this;
}

cRI2DBridge::~cRI2DBridge()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void cRI2DBridge::Init()
{
    cObject::Init();
    // Without a current platform no state block or program is created, so the bridge's own
    // programs stay empty.
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    CreateStates(*platform);
    LoadPrograms(*platform);
}

void cRI2DBridge::CreateStates(cRIPlatformWDX9& platform)
{
    for (int32_t mode = 0; mode < kBlendModes; ++mode) {
        const cBlendRow& row = kBlendTable[mode];
        c3DBlendStateDesc desc;
        desc.name = row.name;
        // The write mask 15 enables all four channels; BuildDrawRecord still sets COLORWRITEENABLE
        // for each draw.
        desc.targets[0] = {row.enable,      row.source,           row.destination,   row.operation,
                           row.alphaSource, row.alphaDestination, row.alphaOperation, 15};
        m_blend[mode] = Adopted(platform.FindOrCreateBlendStateBlock(desc));
    }
    for (int32_t mode = 0; mode < kStencilModes; ++mode) {
        const cStencilRow& row = kStencilTable[mode];
        c3DDepthStencilStateDesc desc;
        desc.name = row.name;
        // 2D drawing never uses depth. Fail and depth-fail keep (0), and the back face copies the
        // front so both windings behave alike.
        desc.depthEnable = false;
        desc.stencilEnable = row.enable;
        desc.stencilReadMask = row.readMask;
        desc.stencilWriteMask = row.writeMask;
        desc.front = {0, 0, row.passOperation, row.function};
        desc.back = desc.front;
        m_depthStencil[mode] = Adopted(platform.FindOrCreateDepthStencilStateBlock(desc));
    }
    // Index 0 is without scissor and 1 is with it, matching the one-bit ScissorEnable field used
    // as the index.
    for (int32_t scissor = 0; scissor < 2; ++scissor) {
        c3DRasterizerStateDesc desc;
        desc.name = scissor != 0 ? "MultisampleDisableScissorEnable" : "MultisampleDisableScissorDisable";
        desc.cullMode = 0;
        desc.multisampleEnable = false;
        desc.scissorEnable = scissor != 0;
        m_rasterizer[scissor] = Adopted(platform.FindOrCreateRasterizerStateBlock(desc));
    }
    constexpr const char* kSamplerNames[4] = {"WrapPoint", "ClampPoint", "WrapLinear", "ClampLinear"};
    // Index = AddressMode + 2 x FilterMode: bit 0 selects clamp (address 2 rather than 0), bit 1
    // selects linear (filter 6 rather than 0). For example, ClampLinear = 1 + 2 x 1 = 3.
    for (int32_t sampler = 0; sampler < 4; ++sampler) {
        c3DSamplerStateDesc desc;
        desc.name = kSamplerNames[sampler];
        desc.filter = sampler >= 2 ? 6 : 0;
        desc.addressU = desc.addressV = (sampler & 1) != 0 ? 2 : 0;
        desc.addressW = 2;
        m_sampler[sampler] = Adopted(platform.FindOrCreateSamplerStateBlock(desc));
    }
}

void cRI2DBridge::LoadPrograms(cRIPlatformWDX9& platform)
{
    // Null rows are skipped, so their pairs stay empty.
    for (int32_t mode = 0; mode < kShaderModes; ++mode) {
        if (kModePrograms[mode] != nullptr)
            m_programs[mode] = LoadPair(platform, kModePrograms[mode]);
    }
    for (int32_t pair = 0; pair < kParamProgramCount; ++pair)
        m_paramPrograms[pair] = LoadPair(platform, kParamProgramFiles[pair]);
}

void cRI2DBridge::ReleaseObjects()
{
    // Only the programs are dropped and the state blocks stay. Afterwards every batch, including
    // one from a shader-parameter object, fails the program check in DrawBatch and is skipped.
    for (cProgramPair& pair : m_programs)
        pair = cProgramPair{};
    for (cProgramPair& pair : m_paramPrograms)
        pair = cProgramPair{};
}

void cRI2DBridge::ApplyViewport(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record)
{
    // Lines get no offset and every other primitive gets half a pixel. The offset is part of the
    // cache key, so lines and triangles on one viewport recompute the projection when they
    // alternate.
    const uint32_t primitive = kPrimitiveType.Of(record.stateA);
    const float offset = primitive == kPrimitiveLineList || primitive == kPrimitiveLineStrip ? 0.0f : 0.5f;
    // Drawing between two batches (the 3D passes, a context made current) binds its own viewport
    // and projection, so the cached ones hold only while the device still has this viewport.
    if (record.viewport.Get() == m_viewport.Get() && offset == m_pixelOffset &&
        platform.StateCache().Viewport() == m_viewport.Get())
        return;
    // The projection maps x from l..r to -1..1 and y from t..b to 1..-1, with the translation in
    // elements 3 and 7. For a 1280 x 720 viewport at 0,0 with triangles: l = 0.5 and r = 1280.5,
    // so element 0 = 2 / 1280 and element 3 = 1281 / -1280.
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    cRIViewport* viewport = record.viewport.Get();
    platform.StateCache().SetViewport(platform.Device(), viewport);
    if (viewport != nullptr && server != nullptr) {
        const float l = float(viewport->x) + offset, r = float(viewport->x + viewport->width) + offset;
        const float t = float(viewport->y) + offset, b = float(viewport->y + viewport->height) + offset;
        const float proj[16] = {2 / (r - l), 0, 0, (l + r) / (l - r), 0, 2 / (t - b), 0, (b + t) / (b - t),
                                0,           0, 1, 0,                 0, 0,           0, 1};
        // The view is an identity 3 x 4, so the view-projection equals the projection.
        const float view[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        server->SetGlobalValue(server->WellKnownIndex(kConstViewMatrix), view, 12);
        server->SetGlobalValue(server->WellKnownIndex(kConstProjMatrix), proj, 16);
        server->SetGlobalValue(server->WellKnownIndex(kConstViewProjMatrix), proj, 16);
    }
    // The cache is updated even when the viewport or the constant server is null; in that case no
    // constants were written.
    m_viewport = record.viewport;
    m_pixelOffset = offset;
}

void cRI2DBridge::Clear(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record)
{
    cRIClearRecord clear{};
    // Word B selects target and stencil clears; depth is never requested. The colour comes from
    // the record's first colour and the stencil value from StencilRef in word A.
    clear.flags = (kClearTarget.Of(record.stateB) != 0 ? D3DCLEAR_TARGET : 0) |
                  (kClearStencil.Of(record.stateB) != 0 ? D3DCLEAR_STENCIL : 0);
    for (int32_t i = 0; i < 4; ++i)
        clear.colour[i] = record.colors[0][i];
    clear.depth = 0.0f;
    clear.stencil = kStencilRef.Of(record.stateA);
    platform.Clear(clear);
}

bool cRI2DBridge::BuildDrawRecord(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record, cRI2DDrawRecord& draw) const
{
    const uint32_t a = record.stateA;
    const uint32_t blend = kBlendMode.Of(a), stencil = kStencilMode.Of(a), shader = kShaderMode.Of(a);
    // For example, clamp (1) with linear (1) gives sampler 3, ClampLinear.
    const uint32_t sampler = kAddressMode.Of(a) + 2 * kFilterMode.Of(a);
    // The fields can hold more than the tables: BlendMode up to 31, StencilMode up to 7,
    // ShaderMode up to 15 and the sampler index up to 9. Any such value rejects the batch before a
    // table is read.
    if (blend >= kBlendModes || stencil >= kStencilModes || shader >= kShaderModes || sampler >= kSamplers)
        return false;
    draw.primitiveType = kPrimitiveType.Of(a);
    draw.firstVertex = uint32_t(record.firstVertex);
    draw.vertexCount = uint32_t(record.vertexCount);
    draw.firstIndex = uint32_t(record.firstIndex);
    draw.primitiveCount = uint32_t(record.primitiveCount);
    draw.matrixMode = kRI2DWorldAndViewProj;
    // With no indices the record keeps no index buffer.
    if (record.indexCount != 0)
        draw.indexBuffer = record.indexBuffer;
    draw.streamCount = 1;
    draw.streams[0].buffer = record.vertexBuffer;
    draw.declaration = record.declaration;
    draw.blend = m_blend[blend];
    // Colour writes go straight to the device state cache, not through the blend block. Blend 7
    // (Stencil) and 8 (NoColorWrite) therefore write no colour, and a shader-parameter object that
    // replaces draw.blend does not change this.
    platform.StateCache().SetRenderState(platform.Device(), D3DRS_COLORWRITEENABLE, blend == 7 || blend == 8 ? 0 : 15);
    // A negative count gives 0 samplers and a count above 16 is cut to 16.
    draw.samplerCount = std::clamp(record.textureCount, 0, cRI2DBatchRecord::kMaxTextures);
    for (int32_t i = 0; i < draw.samplerCount; ++i)
        draw.samplers[i] = {m_sampler[sampler], record.textures[i]};
    draw.depthStencil = m_depthStencil[stencil];
    draw.stencilReference = kStencilRef.Of(a);
    draw.rasterizer = m_rasterizer[kScissorEnable.Of(a)];
    draw.fragmentProgram = m_programs[shader].fragment;
    draw.vertexProgram = m_programs[shader].vertex;
    // Colour-only mode 1 keeps the draw record's own transform; every other mode takes the batch's
    // texel size.
    if (shader != 1)
        std::copy(std::begin(record.texelSize), std::end(record.texelSize), draw.texCoordTransform);
    return true;
}

void cRI2DBridge::WriteConstant(const cRI2DDrawRecord& draw, int32_t constant, const float* values, uint32_t floats)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    // A negative index is a constant not found in the table, and nothing is written.
    if (server == nullptr || constant < 0)
        return;
    // Without both programs there are no registers to fill, so only the global block gets the
    // value.
    if (!draw.vertexProgram || !draw.fragmentProgram) {
        server->SetGlobalValue(constant, values, floats);
        return;
    }
    // Selects variation 0, the one the draw uses, so WriteConstantAt fills the registers of that
    // variation.
    draw.vertexProgram->SelectVariation(nullptr, 0);
    draw.fragmentProgram->SelectVariation(nullptr, 0);
    cRIShader* const programs[2] = {draw.vertexProgram.Get(), draw.fragmentProgram.Get()};
    WriteConstantAt(*server, constant, values, floats, programs);
}

void cRI2DBridge::DrawBatch(const cRI2DBatchRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (platform == nullptr || server == nullptr || platform->Device() == nullptr)
        return;
    // Looked up on the first batch only and then cached in the bridge.
    if (m_saturationConstant < 0)
        m_saturationConstant = server->FindOrAddConstant(cString("gSaturation"), 1, 1);
    // Compared with the platform's current context, which other drawing may have changed; a batch
    // without context draws into the current one.
    if (record.context != nullptr && record.context != platform->CurrentContext())
        platform->SetContext(record.context);
    // Viewport and scissor are applied before the clear branch, so clear records bind them too.
    ApplyViewport(*platform, record);
    const uint32_t a = record.stateA;
    // The device state cache sends the rectangle only when the device's differs, whoever set it.
    if (kScissorEnable.Of(a) != 0)
        platform->StateCache().SetScissorRect(platform->Device(), uint32_t(record.scissor.x), uint32_t(record.scissor.y),
                                              uint32_t(record.scissor.width), uint32_t(record.scissor.height));
    // Only 0 clears; values 1 to 3 of the two-bit field all draw.
    if (kDrawKind.Of(a) == 0) {
        Clear(*platform, record);
        return;
    }
    cRI2DDrawRecord draw;
    if (!BuildDrawRecord(*platform, record, draw))
        return;
    // Runs after BuildDrawRecord, so the parameter object overrides the batch's programs, states
    // and samplers.
    if (record.shaderParams)
        record.shaderParams->Apply(draw, *this);
    // Programs are missing for ShaderMode 0 or 5 without a parameter object, or after
    // ReleaseObjects.
    if (!draw.fragmentProgram || !draw.vertexProgram)
        return;
    if (draw.samplerCount > 0 && draw.samplers[0].texture) {
        // Only kinds 2 and 6 can back a 2D draw; a volume texture (kind 3), for example, is
        // skipped.
        const int32_t kind = draw.samplers[0].texture->Desc().kind;
        if (kind != 2 && kind != 6)
            return;
    }
    // Saturation 0..255 becomes 0..1; for example, 255 gives 1.0. It is written after the
    // parameter object so that programs it chose also receive the value.
    const float saturation[4] = {float(kSaturation.Of(record.stateB)) / 255.0f, 0, 0, 0};
    WriteConstant(draw, m_saturationConstant, saturation, 4);
    Draw2D(*platform, draw);
}
