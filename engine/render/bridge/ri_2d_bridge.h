#pragma once
// cRI2DBridge: the visualization-thread half of the 2D renderer. It owns the fixed device states
// and gui programs of 2D drawing and draws each batch the 2D renderer flushed: it binds context,
// viewport with its pixel projection, scissor, blend, depth-stencil, rasterizer, samplers,
// textures, programs and buffers and issues one indexed draw (or a clear). Context, viewport,
// projection and scissor are only applied again when the batch's differ from what the device
// has, which other drawing between two batches may have changed.
//
// A batch's shader-parameter object may replace programs, states and constants before the draw.
// A batch whose state words index past the tables, or that ends up without programs (ShaderMode
// 0 or 5 without a shader-parameter object), is not drawn; nor is one whose first texture is
// neither a 2D texture nor a surface.
// One instance (Instance); visualization thread only.

#include "engine/render/bridge/r2d_batch_shape.h"
#include "engine/render/bridge/r2d_shader_params.h"
#include "engine/render/draw/draw_2d.h"

#include <cstdint>

class cRIContextWDX9;
class cRIViewport;

// One 2D batch as the render side draws it.
struct cRI2DBatchRecord : cR2DBatchShape {
    static constexpr int32_t kMaxTextures = 16;

    cRIContextWDX9* context = nullptr;
    cRICounted<cRIViewport> viewport;
    cRICounted<cRIIndexBuffer> indexBuffer;
    cRICounted<cRIVertexBuffer> vertexBuffer;
    cRICounted<cRIVertexDeclaration> declaration;
    cRICounted<cR2DShaderParams> shaderParams;
    int32_t textureCount = 0;
    cRICounted<cRITexture> textures[kMaxTextures];
    // {1/w, 0, 0, 0, 0, 1/h, 0, 0} of the first atlas element (ShaderMode other than 1).
    float texelSize[8] = {1, 0, 0, 0, 0, 1, 0, 0};
};

class cRI2DBridge : public cObject {
    BRISOLT_CLASS(cRI2DBridge, cObject);

public:
    static constexpr int32_t kBlendModes = 10;
    static constexpr int32_t kStencilModes = 5;
    static constexpr int32_t kShaderModes = 6;
    static constexpr int32_t kSamplers = 4;

    // The program pairs that shader-parameter objects select.
    enum eParamPrograms { kTextureDebugPrograms, kPropertyPrograms, kCircleFaderPrograms, kCircleBitmapFaderPrograms,
                          kParamProgramCount };

    struct cProgramPair {
        cRICounted<cRIFragmentProgram> fragment;
        cRICounted<cRIVertexProgram> vertex;
    };

    cRI2DBridge();
    ~cRI2DBridge() override;
    static cRI2DBridge* Instance() { return s_instance; }

    // Creates the state blocks and loads the gui programs on the current platform.
    void Init() override;
    void DrawBatch(const cRI2DBatchRecord& record);
    // Drops every program (at shutdown, before the bridge itself).
    void ReleaseObjects();

    // A global constant for the draw: into the global block, and into the registers that the
    // draw's programs (their variation 0, which the draw uses) bind to it.
    static void WriteConstant(const cRI2DDrawRecord& draw, int32_t constant, const float* values, uint32_t floats);

    // What shader-parameter objects bind in place of the batch's own: indices as in the state
    // words (blend 0..9, ScissorEnable, StencilMode, AddressMode + 2 x FilterMode).
    const cProgramPair& ParamPrograms(eParamPrograms pair) const { return m_paramPrograms[pair]; }
    const cRICounted<cRIBlendStateBlockWDX9>& Blend(int32_t mode) const { return m_blend[mode]; }
    const cRICounted<cRIRasterizerStateBlockWDX9>& Rasterizer(int32_t scissor) const { return m_rasterizer[scissor]; }
    const cRICounted<cRIDepthStencilStateBlockWDX9>& DepthStencil(int32_t mode) const { return m_depthStencil[mode]; }
    const cRICounted<cRISamplerStateBlockWDX9>& Sampler(int32_t sampler) const { return m_sampler[sampler]; }

private:
    void CreateStates(cRIPlatformWDX9& platform);
    void LoadPrograms(cRIPlatformWDX9& platform);
    // Viewport and the pixel projection: 0.5 pixel offset except for lines.
    void ApplyViewport(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record);
    void Clear(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record);
    // The platform's draw record of a batch by its state words; false when they index past the
    // tables.
    bool BuildDrawRecord(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record, cRI2DDrawRecord& draw) const;

    static inline cRI2DBridge* s_instance = nullptr;

    cRICounted<cRIBlendStateBlockWDX9> m_blend[kBlendModes];
    cRICounted<cRIRasterizerStateBlockWDX9> m_rasterizer[2];
    cRICounted<cRIDepthStencilStateBlockWDX9> m_depthStencil[kStencilModes];
    cRICounted<cRISamplerStateBlockWDX9> m_sampler[kSamplers];
    cProgramPair m_programs[kShaderModes];
    cProgramPair m_paramPrograms[kParamProgramCount];

    cRICounted<cRIViewport> m_viewport;
    float m_pixelOffset = -1.0f;
    int32_t m_saturationConstant = -1;
};
