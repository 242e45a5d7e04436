/*
 * Builds, on the platform, the shader programs and render states for the debug renderer's two
 * vertex formats, and keeps the buffers handed to it for each format. Construction makes the
 * object the one Instance returns. CreateDeviceObjects runs MakePipeline for each format at most
 * once per object, and SetBuffers overwrites one format's slot. Pipeline and Buffers read those
 * slots, so before the matching call they hold default-constructed handles.
 */
#include "engine/render/bridge/ri_debug_renderer.h"

#include "engine/render/bridge/adopted.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/state_blocks.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/programs/program_registry.h"
#include "engine/render/programs/ri_shader.h"

BRISOLT_REGISTER_CLASS(cRIDebugRenderer);

namespace {

constexpr const char* kProgramFile = "common/render/shaders/vertexcolor.hlsl";
// Indexed by eFormat, so the order must follow the enum: format A's vertex entry first, then B's.
constexpr const char* kVertexEntries[cRIDebugRenderer::kFormatCount] = {"vpmainNoScale", "vpmainDebugRenderer"};

// Format A draws opaque and unculled; format B blends by source alpha and culls
// counter-clockwise faces. Both test and write depth (the descriptions' defaults).
cRIDebugRenderer::cPipeline MakePipeline(cRIPlatformWDX9& platform, cRIDebugRenderer::eFormat format)
{
    const bool blended = format == cRIDebugRenderer::kFormatB;
    c3DBlendStateDesc blend;
    if (blended)
        blend.targets[0] = {true, 4, 5, 0, 1, 0, 0, 15};
    c3DRasterizerStateDesc rasterizer;
    rasterizer.cullMode = blended ? 2 : 0;
    const cString file(kProgramFile);
    // Both formats use the same file and its "fpmain" fragment entry and differ only in the vertex
    // entry. Each made object is wrapped with Adopted to fill a counted handle.
    return {Adopted(CreateFragmentProgram(platform, file, cString("fpmain"))),
            Adopted(CreateVertexProgram(platform, file, cString(kVertexEntries[format]))),
            Adopted(platform.FindOrCreateBlendStateBlock(blend)),
            Adopted(platform.FindOrCreateDepthStencilStateBlock(c3DDepthStencilStateDesc{})),
            Adopted(platform.FindOrCreateRasterizerStateBlock(rasterizer))};
}

}  // namespace

cRIDebugRenderer::cRIDebugRenderer()
{
    // The newest instance wins: a later construction replaces the pointer that Instance returns.
    s_instance = this;
}

cRIDebugRenderer::~cRIDebugRenderer()
{
    // The pointer is cleared only if it still names this object, so destroying an older instance
    // leaves a newer one reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

void cRIDebugRenderer::CreateDeviceObjects(cRIPlatformWDX9& platform)
{
    // The flag is set before the loop, so a second call, even with another platform, keeps the
    // pipelines made by the first.
    if (m_deviceObjectsMade)
        return;
    m_deviceObjectsMade = true;
    for (eFormat format : {kFormatA, kFormatB})
        m_pipelines[format] = MakePipeline(platform, format);
}

void cRIDebugRenderer::SetBuffers(eFormat format, const cBuffers& buffers)
{
    // Replaces the format's whole buffer set. The format must be below kFormatCount, because it
    // indexes the array unchecked.
    m_buffers[format] = buffers;
}
