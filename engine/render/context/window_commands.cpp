/*
 * Queues the window clear and context resize commands and runs them on the render side through the
 * current cRIWindowCommandTarget, which a cCurrentInstance holds. Each executor looks the target
 * up when it runs and does nothing while none is set, so the commands can be queued before any
 * platform registers.
 */
#include "engine/render/context/window_commands.h"

#include "engine/core/app/current_instance.h"
#include "engine/platform/context/three_d_context.h"

namespace {

cCurrentInstance<cRIWindowCommandTarget> gWindowCommandTarget;

}  // namespace

cRIWindowCommandTarget* cRIWindowCommandTarget::Current()
{
    return gWindowCommandTarget.Get();
}

void cRIWindowCommandTarget::SetCurrent(cRIWindowCommandTarget* target)
{
    gWindowCommandTarget.Set(target);
}

void ExecClear(cRIClearRecord& record)
{
    if (cRIWindowCommandTarget* target = cRIWindowCommandTarget::Current())
        target->Clear(record);
}

void ExecSetContextSize(cRISetContextSizeRecord& record)
{
    if (cRIWindowCommandTarget* target = cRIWindowCommandTarget::Current())
        target->SetContextSize(record.context, record.width, record.height);
}

bool EnqueueClear(cRC3DToRI& queue, uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil)
{
    // Returns whether the queue accepted the record.
    return queue.Enqueue(kRIClear, cRIClearRecord{flags, {r, g, b, a}, depth, stencil});
}

bool EnqueueSetContextSize(cRC3DToRI& queue, const c3DContextBase& context, int32_t width, int32_t height)
{
    // The record carries the context's render cell rather than the context, so the render side
    // reaches the context only through that cell.
    return queue.Enqueue(kRISetContextSize, context.RenderCell(), width, height);
}
