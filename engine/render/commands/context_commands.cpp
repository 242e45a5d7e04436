#include "engine/render/commands/context_commands.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_context.h"

namespace {

struct alignas(16) cCreateContextRecord {
    cRIHandleCell* cell;
    uintptr_t owner;
    c3DContextDesc desc;
};

struct alignas(16) cContextRecord {
    cRIHandleCell* cell;
};

void ExecCreateContext(cCreateContextRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        StoreTwin(record.cell, platform->CreateContextObject(record.owner, record.desc));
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

void ExecSetContext(cContextRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->SetContext(TwinOf<cRIContextWDX9>(record.cell));
}

void ExecDestroyContext(cContextRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform != nullptr && platform->CurrentContext() == TwinOf<cRIContextWDX9>(record.cell))
        platform->SetContext(nullptr);
    ReleaseTwinAndFreeCell(record.cell);
}

constexpr auto kCreateContext = MakeRICommand<cCreateContextRecord, ExecCreateContext>("cRC3DToRI::ExecCreateContext");
constexpr auto kInitContext = MakeRICommand<cContextRecord, ExecInitContext>("cRC3DToRI::ExecInitContext");
constexpr auto kSetContext = MakeRICommand<cContextRecord, ExecSetContext>("cRC3DToRI::ExecSetContext");
constexpr auto kDestroyContext = MakeRICommand<cContextRecord, ExecDestroyContext>("cRC3DToRI::ExecDestroyContext");

}  // namespace

bool EnqueueCreateContext(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner, const c3DContextDesc& desc)
{
    return queue.Enqueue(kCreateContext, cell, owner, desc);
}

bool EnqueueInitContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kInitContext, cell);
}

bool EnqueueSetContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kSetContext, cell);
}

bool EnqueueDestroyContext(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kDestroyContext, cell);
}
