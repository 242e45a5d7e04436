#pragma once
// cRIMaterialPass: one pass of a render material: its vertex and fragment programs (null when
// the pass names none, or the shader file is not loaded: such a pass is not drawn), its three
// state blocks, the layers (bucket names) it draws in, in script order and at most 16, its
// priority and its caching switches.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"
#include "engine/render/desc/material_desc.h"

#include <cstdint>

class cRIBlendStateBlockWDX9;
class cRIDepthStencilStateBlockWDX9;
class cRIFragmentProgram;
class cRIMaterial;
class cRIPlatformWDX9;
class cRIRasterizerStateBlockWDX9;
class cRIVertexProgram;

class cRIMaterialPass : public cObject {
    BRISOLT_CLASS(cRIMaterialPass, cObject);

public:
    static constexpr int32_t kMaxLayers = 16;

    cRIMaterialPass(cRIPlatformWDX9& platform, const c3DMaterialPassDesc& desc);
    ~cRIMaterialPass() override;

    cRIVertexProgram* VertexProgram() const { return m_vertexProgram; }
    cRIFragmentProgram* FragmentProgram() const { return m_fragmentProgram; }
    cRIBlendStateBlockWDX9* BlendState() const { return m_blend; }
    cRIDepthStencilStateBlockWDX9* DepthStencilState() const { return m_depthStencil; }
    cRIRasterizerStateBlockWDX9* RasterizerState() const { return m_rasterizer; }
    const cArray<cString>& Layers() const { return m_layers; }
    int32_t Priority() const { return m_priority; }
    bool SkipFromCache() const { return m_skipFromCache; }
    bool SpuCulling() const { return m_spuCulling; }
    // Both programs have a variation to draw with.
    bool IsDrawable() const;

    // Every variation the material can switch on (fragment, then vertex, for masks 0 to 2^s - 1,
    // s the material's variation switches), or only mask 0 without switches or for "terrain".
    void PrecompileVariations(const cRIMaterial& material);

private:
    cRIVertexProgram* m_vertexProgram = nullptr;       // counted
    cRIFragmentProgram* m_fragmentProgram = nullptr;   // counted
    cRIBlendStateBlockWDX9* m_blend = nullptr;         // counted
    cRIDepthStencilStateBlockWDX9* m_depthStencil = nullptr;
    cRIRasterizerStateBlockWDX9* m_rasterizer = nullptr;
    cArray<cString> m_layers;
    int32_t m_priority = 0;
    bool m_skipFromCache = false;
    bool m_spuCulling = true;
};
