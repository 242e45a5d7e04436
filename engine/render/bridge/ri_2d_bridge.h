#pragma once
// cRI2DBridge: the visualization-thread half of the 2D renderer. It owns the fixed device states
// and gui programs of 2D drawing and draws each batch the 2D renderer flushed: it binds context,
// viewport with its pixel projection, scissor, blend, depth-stencil, rasterizer, samplers,
// textures, programs and buffers and issues one indexed draw (or a clear). Context, viewport,
// projection and scissor are only applied again when they change between batches.
//
// A batch whose state words index past the tables, or whose mode has no programs (ShaderMode 0
// or 5), is not drawn; nor is one whose first texture is neither a 2D texture nor a surface.
// One instance (Instance); visualization thread only.

#include "engine/render/draw/draw_2d.h"
#include "engine/render/r2d/r2d_render.h"

#include <cstdint>

class cRIContextWDX9;
class cRIViewport;

// One 2D batch as the render side draws it.
struct cRI2DBatchRecord {
    static constexpr int32_t kMaxTextures = 16;

    cRIContextWDX9* context = nullptr;
    cRICounted<cRIViewport> viewport;
    cR2DRect scissor;
    int32_t firstVertex = 0, vertexCount = 0;
    int32_t firstIndex = 0, indexCount = 0;
    int32_t primitiveCount = 0;
    uint32_t stateA = kR2DDefaultStateA;
    uint32_t stateB = kR2DDefaultStateB;
    uint32_t stateC = 0;
    uint32_t stateD = 0;
    float colors[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    cRICounted<cRIIndexBuffer> indexBuffer;
    cRICounted<cRIVertexBuffer> vertexBuffer;
    cRICounted<cRIVertexDeclaration> declaration;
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

    cRI2DBridge();
    ~cRI2DBridge() override;
    static cRI2DBridge* Instance() { return s_instance; }

    // Creates the state blocks and loads the gui programs on the current platform.
    void Init() override;
    void DrawBatch(const cRI2DBatchRecord& record);
    // Drops every program (at shutdown, before the bridge itself).
    void ReleaseObjects();

private:
    struct cProgramPair {
        cRICounted<cRIFragmentProgram> fragment;
        cRICounted<cRIVertexProgram> vertex;
    };

    void CreateStates(cRIPlatformWDX9& platform);
    void LoadPrograms(cRIPlatformWDX9& platform);
    // Viewport and the pixel projection: 0.5 pixel offset except for lines.
    void ApplyViewport(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record);
    void Clear(cRIPlatformWDX9& platform, const cRI2DBatchRecord& record);

    static inline cRI2DBridge* s_instance = nullptr;

    cRICounted<cRIBlendStateBlockWDX9> m_blend[kBlendModes];
    cRICounted<cRIRasterizerStateBlockWDX9> m_rasterizer[2];
    cRICounted<cRIDepthStencilStateBlockWDX9> m_depthStencil[kStencilModes];
    cRICounted<cRISamplerStateBlockWDX9> m_sampler[4];
    cProgramPair m_programs[kShaderModes];

    cRIContextWDX9* m_context = nullptr;
    cRICounted<cRIViewport> m_viewport;
    float m_pixelOffset = -1.0f;
    cR2DRect m_scissor;
    bool m_haveScissor = false;
    int32_t m_saturationConstant = -1;
};
