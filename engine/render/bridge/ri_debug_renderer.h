#pragma once
// cRIDebugRenderer: the render side of the debug renderer. It owns the debug text line that the
// platform draws at the end of each scene, and, for debug drawing in two vertex formats (A:
// position and colour; B: position, normal and colour), the "vertexcolor.hlsl" programs (A:
// "fpmain" with "vpmainNoScale"; B: "fpmain" with "vpmainDebugRenderer"), their states (A: no
// blending, no culling; B: alpha blending, counter-clockwise faces culled; both depth-tested
// with writes, no stencil) and the buffers that the game side made for it.
//
// Made on the game side by the debug renderer's Init; its programs and states are made on the
// visualization thread, when the buffers arrive. One instance (Instance).

#include "engine/core/object/object.h"
#include "engine/render/draw/draw_2d.h"
#include "engine/render/platform/debug_text_line.h"

#include <cstdint>

class cRIPlatformWDX9;

class cRIDebugRenderer : public cObject {
    BRISOLT_CLASS(cRIDebugRenderer, cObject);

public:
    enum eFormat { kFormatA, kFormatB, kFormatCount };

    struct cBuffers {
        cRICounted<cRIVertexBuffer> vertices;
        cRICounted<cRIIndexBuffer> indices;
        cRICounted<cRIVertexDeclaration> declaration;
    };

    struct cPipeline {
        cRICounted<cRIFragmentProgram> fragment;
        cRICounted<cRIVertexProgram> vertex;
        cRICounted<cRIBlendStateBlockWDX9> blend;
        cRICounted<cRIDepthStencilStateBlockWDX9> depthStencil;
        cRICounted<cRIRasterizerStateBlockWDX9> rasterizer;
    };

    cRIDebugRenderer();
    ~cRIDebugRenderer() override;
    static cRIDebugRenderer* Instance() { return s_instance; }

    // Visualization thread: the programs and states of both formats on the platform, once.
    void CreateDeviceObjects(cRIPlatformWDX9& platform);
    void SetBuffers(eFormat format, const cBuffers& buffers);

    const cBuffers& Buffers(eFormat format) const { return m_buffers[format]; }
    const cPipeline& Pipeline(eFormat format) const { return m_pipelines[format]; }
    cRIDebugTextLine& TextLine() { return m_textLine; }

private:
    static inline cRIDebugRenderer* s_instance = nullptr;

    cRIDebugTextLine m_textLine;
    cBuffers m_buffers[kFormatCount];
    cPipeline m_pipelines[kFormatCount];
    bool m_deviceObjectsMade = false;
};
