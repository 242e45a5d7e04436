/*
 * Builds a render target from its description and keeps only a weak reference to the owner object.
 * Set-up allocates the handle cell and queues the render twin's creation from a copy of the
 * description's fields. Destruction queues the twin's release, or frees the twin and its cell at
 * once when no queue is current.
 */
#include "engine/scene/scene/three_d_render_target.h"

#include "engine/core/object/made_object.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/twin_cell.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DRenderTarget);

c3DRenderTarget::c3DRenderTarget(const c3DRenderTargetDesc& desc)
    : c3DNamedResource(desc.name), m_desc(desc), m_object(desc.object)
{
}

c3DRenderTarget* c3DRenderTarget::Create(const c3DRenderTargetDesc& desc)
{
    return MakeInitialised<c3DRenderTarget>(5, desc);
}

c3DRenderTarget::~c3DRenderTarget()
{
    // With no current queue, the release cannot be deferred and happens immediately on this
    // thread.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueDestroyRenderTarget(*queue, m_cell);
    else if (m_cell != nullptr)
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DRenderTarget::SetupProperties(int flag)
{
    c3DNamedResource::SetupProperties(flag);
    cRC3DToRI* queue = AllocateTwinCell(m_cell);
    // No queue means no cell user on the render side, so creation is not queued and no twin is
    // ever made.
    if (queue == nullptr)
        return;
    cRIRenderTargetCells cells;
    cells.name = m_desc.name;
    cells.value = m_desc.value;
    cells.owner = m_desc.objectCell;
    cells.contextBuffer = m_desc.contextBuffer;
    cells.surface = m_desc.surfaceCell;
    cells.surfaceDesc = m_desc.surface;
    cells.texture = m_desc.textureCell;
    cells.textureDesc = m_desc.texture;
    EnqueueCreateRenderTarget(*queue, m_cell, cells);
}
