/*
 * Queues the commands that make and drive a render output context and runs them against the
 * current Direct3D 9 platform. Creation gives the platform the owner value and a description whose
 * texts are private copies, and the platform builds the context object stored in the cell.
 * Initialisation then makes its swap chain and its back-buffer and depth images, and the caller
 * waits for it. Making a context current takes two commands, the switch with viewport and scissor
 * and then the binding of its targets. Exec functions return quietly when there is no platform or
 * twin, and destruction unsets the context first if it is current.
 */
#include "engine/render/commands/context_commands.h"

#include "engine/render/draw/render_targets.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/queue/private_text.h"

namespace {

struct alignas(16) cCreateContextRecord {
    cCreateContextRecord(cRIHandleCell* target, uintptr_t context, const c3DContextDesc& description)
        : cell(target), owner(context), desc(description)
    {
        // Both texts of the description are replaced with private copies, so the record shares
        // neither buffer with the caller.
        desc.name = PrivateCopy(description.name);
        desc.layerFile = PrivateCopy(description.layerFile);
    }

    cRIHandleCell* cell;
    uintptr_t owner;
    c3DContextDesc desc;
};

struct alignas(16) cContextRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cContextNameRecord {
    cRIHandleCell* cell;
    cString name;
};

void ExecCreateContext(cCreateContextRecord& record)
{
    // Without a current platform nothing is created and the cell stays empty, so later commands on
    // it do nothing.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        StoreTwin(record.cell, platform->CreateContextObject(record.owner, record.desc));
}

void ExecSetContextName(cContextNameRecord& record)
{
    if (cRIContext* context = TwinOf<cRIContext>(record.cell))
        context->SetName(record.name);
}

void ExecInitContext(cContextRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    cRIContextWDX9* context = TwinOf<cRIContextWDX9>(record.cell);
    if (platform == nullptr || context == nullptr)
        return;
    platform->CreateSwapChain(context);
    context->CreateBackBufferImage();
    context->CreateDepthImage();
}

struct alignas(16) cContextTargetRecord {
    cRIHandleCell* cell;
    cRIHandleCell* target;
};

void ExecSetContext(cContextRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    cRIContextWDX9* context = TwinOf<cRIContextWDX9>(record.cell);
    // A missing twin still reaches SetContext, so the platform is left with no current context
    // before the early return.
    platform->SetContext(context);
    if (context == nullptr)
        return;
    cRIDeviceStateCache& cache = platform->StateCache();
    // Both go through the platform's state cache; a 1280 by 720 context gets the scissor rectangle
    // 0, 0, 1280, 720, covering its whole surface.
    cache.SetViewport(platform->Device(), context->FullViewport());
    cache.SetScissorRect(platform->Device(), 0, 0, uint32_t(context->Desc().width), uint32_t(context->Desc().height));
}

// The context's back-buffer and depth targets become the bound targets.
void ExecSetContextTargets(cContextRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    const cRIContextWDX9* context = TwinOf<cRIContextWDX9>(record.cell);
    if (platform == nullptr || context == nullptr)
        return;
    // Only the first colour slot gets a target; the other three are passed as null.
    cRIRenderTarget* const colour[4] = {context->BackBufferTarget(), nullptr, nullptr, nullptr};
    SetRenderTargets(*platform, colour, context->DepthBufferTarget());
}

// A context-buffer target draws into the context's own surface.
void ExecSetContextBackBuffer(cContextTargetRecord& record)
{
    cRIContextWDX9* context = TwinOf<cRIContextWDX9>(record.cell);
    cRIRenderTarget* target = TwinOf<cRIRenderTarget>(record.target);
    // A missing target twin is still stored as null, which clears the context's back-buffer
    // target.
    if (context == nullptr)
        return;
    context->SetBackBufferTarget(target);
    // Only a context-buffer target is pointed at the context's surface; other targets keep their
    // own.
    if (target != nullptr && target->IsContextBuffer())
        target->SetSurface(context->BackBuffer());
}

void ExecSetContextDepthBuffer(cContextTargetRecord& record)
{
    cRIContextWDX9* context = TwinOf<cRIContextWDX9>(record.cell);
    cRIRenderTarget* target = TwinOf<cRIRenderTarget>(record.target);
    if (context == nullptr)
        return;
    context->SetDepthBufferTarget(target);
    if (target != nullptr && target->IsContextBuffer())
        target->SetSurface(context->DepthBuffer());
}

void ExecDestroyContext(cContextRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // A current context is unset before release, so the platform keeps no pointer to the released
    // context.
    if (platform != nullptr && platform->CurrentContext() == TwinOf<cRIContextWDX9>(record.cell))
        platform->SetContext(nullptr);
    ReleaseTwinAndFreeCell(record.cell);
}

constexpr auto kCreateContext = MakeRICommand<cCreateContextRecord, ExecCreateContext>("cRC3DToRI::ExecCreateContext");
constexpr auto kSetContextName =
    MakeRICommand<cContextNameRecord, ExecSetContextName>("cRC3DToRI::ExecSetContextName");
constexpr auto kInitContext = MakeRICommand<cContextRecord, ExecInitContext>("cRC3DToRI::ExecInitContext");
constexpr auto kSetContext = MakeRICommand<cContextRecord, ExecSetContext>("cRC3DToRI::ExecSetContext");
// This command is journalled under the ExecSetRenderTargets name, not under a context-specific
// one.
constexpr auto kSetContextTargets =
    MakeRICommand<cContextRecord, ExecSetContextTargets>("cRC3DToRI::ExecSetRenderTargets");
constexpr auto kSetContextBackBuffer =
    MakeRICommand<cContextTargetRecord, ExecSetContextBackBuffer>("cRC3DToRI::ExecSetContextBackBuffer");
constexpr auto kSetContextDepthBuffer =
    MakeRICommand<cContextTargetRecord, ExecSetContextDepthBuffer>("cRC3DToRI::ExecSetContextDepthBuffer");
constexpr auto kDestroyContext = MakeRICommand<cContextRecord, ExecDestroyContext>("cRC3DToRI::ExecDestroyContext");

}  // namespace

bool EnqueueCreateContext(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner, const c3DContextDesc& desc)
{
    return queue.Enqueue(kCreateContext, cell, owner, desc);
}

bool EnqueueSetContextName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetContextName, cell, PrivateCopy(name));
}

bool EnqueueInitContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // EnqueueAndWait returns only after the command has run, so the caller can count on the swap
    // chain and images existing.
    return queue.EnqueueAndWait(kInitContext, cell);
}

bool EnqueueSetContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // The targets command is queued only if the first one was; if only the first is queued, the
    // context becomes current with its targets unbound.
    return queue.Enqueue(kSetContext, cell) && queue.Enqueue(kSetContextTargets, cell);
}

bool EnqueueSetContextBackBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* target)
{
    return queue.Enqueue(kSetContextBackBuffer, cell, target);
}

bool EnqueueSetContextDepthBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* target)
{
    return queue.Enqueue(kSetContextDepthBuffer, cell, target);
}

bool EnqueueDestroyContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kDestroyContext, cell);
}
