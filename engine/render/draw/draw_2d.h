#pragma once
// The Direct3D 9 draw of one 2D batch: the record the 2D bridge fills, with its world matrix or
// ready world-view-projection, its streams, declaration, index buffer, programs, state blocks,
// samplers and transforms. Drawn through the state cache; a record without a declaration binds
// its state but draws nothing, and one whose programs give no variation is not drawn at all
// (reported once per program pair).

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/mat4x4.h"

#include <cstdint>

class cRIBlendStateBlockWDX9;
class cRIDepthStencilStateBlockWDX9;
class cRIFragmentProgram;
class cRIIndexBuffer;
class cRIPlatformWDX9;
class cRIRasterizerStateBlockWDX9;
class cRISamplerStateBlockWDX9;
class cRITexture;
class cRIVertexBuffer;
class cRIVertexDeclaration;
class cRIVertexProgram;

// A counted reference: copies take one, destruction drops it.
template <typename T>
class cRICounted {
public:
    cRICounted() = default;
    cRICounted(T* object) : m_object(object) { Hold(); }
    cRICounted(const cRICounted& other) : m_object(other.m_object) { Hold(); }
    cRICounted& operator=(const cRICounted& other)
    {
        if (other.m_object != nullptr)
            other.m_object->AddRef();
        Drop();
        m_object = other.m_object;
        return *this;
    }
    ~cRICounted() { Drop(); }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void Hold()
    {
        if (m_object != nullptr)
            m_object->AddRef();
    }
    void Drop()
    {
        if (m_object != nullptr)
            m_object->Release();
        m_object = nullptr;
    }
    T* m_object = nullptr;
};

enum : uint32_t {
    kRI2DWorld = 1,                 // "WorldMatrices" from the world matrix
    kRI2DWorldAndViewProj = 2,      // and "WorldViewProjMatrix" = "ViewProjMatrix" x world
    kRI2DOwnWorldViewProj = 4,      // "WorldViewProjMatrix" from the record's own matrix
};

struct cRI2DStream {
    cRICounted<cRIVertexBuffer> buffer;
    uint32_t frequency = 1;
    uint32_t offset = 0;
};

struct cRI2DSampler {
    cRICounted<cRISamplerStateBlockWDX9> block;
    cRICounted<cRITexture> texture;
};

struct cRI2DDrawRecord {
    static constexpr int32_t kMaxStreams = 16;
    static constexpr int32_t kMaxSamplers = 16;

    mat4x3 world = kMat4x3Identity;
    uint32_t primitiveType = 0;
    int32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t primitiveCount = 0;
    uint32_t matrixMode = kRI2DWorld;
    int32_t streamCount = 0;
    cRI2DStream streams[kMaxStreams];
    cRICounted<cRIVertexDeclaration> declaration;
    cRICounted<cRIIndexBuffer> indexBuffer;
    cRICounted<cRIFragmentProgram> fragmentProgram;
    cRICounted<cRIVertexProgram> vertexProgram;
    cRICounted<cRIBlendStateBlockWDX9> blend;
    cRICounted<cRIDepthStencilStateBlockWDX9> depthStencil;
    uint32_t stencilReference = 0;
    cRICounted<cRIRasterizerStateBlockWDX9> rasterizer;
    int32_t samplerCount = 0;
    cRI2DSampler samplers[kMaxSamplers];
    float texCoordTransform[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    float colorTransform[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    float objectColor[4] = {0, 0, 0, 1};
    mat4x4 worldViewProj = kMat4x4Identity;
};

void Draw2D(cRIPlatformWDX9& platform, const cRI2DDrawRecord& record);
