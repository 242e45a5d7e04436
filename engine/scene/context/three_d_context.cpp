/*
 * Game-side window context. Set-up makes the twin's handle cell and queues creation, name and
 * initialisation. It then makes the back-buffer render target and, when depthWanted is non-zero,
 * the depth-stencil one, handing each to the twin by its cell. The buffers are made even with no
 * queue; only the commands are skipped. The destructor queues the twin's destruction, or releases
 * it at once, before releasing both targets.
 */
#include "engine/scene/context/three_d_context.h"

#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/twin_cell.h"
#include "engine/scene/scene/three_d_render_target.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DContext);

namespace {

// A render target that stands for one of the context's own buffers; one reference for the caller.
c3DRenderTarget* MakeContextBuffer(const char* name, c3DContext* owner)
{
    c3DRenderTargetDesc desc;
    desc.name = name;
    desc.object = owner;
    // The back buffer points at the context's cell; the depth buffer, made with a null owner, gets
    // no cell.
    desc.objectCell = owner != nullptr ? owner->RenderCell() : nullptr;
    desc.contextBuffer = true;
    return c3DRenderTarget::Create(desc);
}

}  // namespace

c3DContext::~c3DContext()
{
    // With a queue the destruction is queued; without one, an existing cell's twin is released
    // immediately.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueDestroyContext(*queue, m_cell);
    else if (m_cell != nullptr)
        ReleaseTwinAndFreeCell(m_cell);
    for (c3DRenderTarget* buffer : {m_depthBuffer, m_backBuffer}) {
        if (buffer != nullptr)
            buffer->Release();
    }
}

void c3DContext::SetupProperties(int flag)
{
    c3DContextBase::SetupProperties(flag);
    if (cRC3DToRI* queue = AllocateTwinCell(m_cell)) {
        // The context's own address goes to the twin as an integer value.
        EnqueueCreateContext(*queue, m_cell, reinterpret_cast<uintptr_t>(this), Desc);
        EnqueueSetContextName(*queue, m_cell, GetName());
        EnqueueInitContext(*queue, m_cell);
    }
    CreateBuffers();
}

void c3DContext::SetName(const cString& name)
{
    c3DContextBase::SetName(name);
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueSetContextName(*queue, m_cell, name);
}

void c3DContext::CreateBuffers()
{
    cRC3DToRI* queue = cRC3DToRI::Current();
    m_backBuffer = MakeContextBuffer("BackBuffer", this);
    if (queue != nullptr && m_cell != nullptr && m_backBuffer != nullptr)
        EnqueueSetContextBackBuffer(*queue, m_cell, m_backBuffer->RenderCell());
    if (Desc.depthWanted == 0)
        return;
    m_depthBuffer = MakeContextBuffer("DepthStencil", nullptr);
    if (queue != nullptr && m_cell != nullptr && m_depthBuffer != nullptr)
        EnqueueSetContextDepthBuffer(*queue, m_cell, m_depthBuffer->RenderCell());
}
