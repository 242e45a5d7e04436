/*
 * Builds a viewport from its rectangle, with a depth range of 0 to 1 unless changed before set-up,
 * and mirrors it in a render twin. Set-up queues the twin's creation from these six values.
 * Destruction queues the twin's release, or frees it at once when no queue is current.
 */
#include "engine/scene/scene/three_d_viewport.h"

#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/twin_cell.h"

BRISOLT_REGISTER_CLASS(c3DViewport);

c3DViewport::c3DViewport(int32_t x, int32_t y, int32_t width, int32_t height)
    : X(x), Y(y), Width(width), Height(height)
{
}

c3DViewport::~c3DViewport()
{
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && m_cell != nullptr)
        EnqueueDestroyViewport(*queue, m_cell);
    else if (m_cell != nullptr)
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DViewport::SetupProperties(int flag)
{
    cObject::SetupProperties(flag);
    if (cRC3DToRI* queue = AllocateTwinCell(m_cell); queue != nullptr)
        EnqueueCreateViewport(*queue, m_cell, X, Y, Width, Height, MinDepth, MaxDepth);
}
