#include "engine/render/commands/frame_commands.h"

#include "engine/render/platform/platform.h"
#include "engine/render/programs/precompile_shaders.h"

namespace {

struct alignas(16) cGammaRecord {
    float gamma;
};

template <void (cRIPlatformWDX9::*Operation)()>
void RunOnPlatform(cRINoPayload&)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        (platform->*Operation)();
}

void ExecSetGamma(cGammaRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->SetGamma(record.gamma);
}

// Builds every variation the registered materials can select, and mask 0 of the other programs.
void ExecPrecompileShaders(cRINoPayload&)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        PrecompileShaders(*platform, platform->Registry().Materials());
}

constexpr auto kAdoptDeviceThread =
    MakeRICommand<cRINoPayload, RunOnPlatform<&cRIPlatformWDX9::AdoptDeviceThread>>("cRC3DToRI::ExecAdoptDeviceThread");
constexpr auto kBeginScene =
    MakeRICommand<cRINoPayload, RunOnPlatform<&cRIPlatformWDX9::BeginScene>>("cRC3DToRI::ExecBeginScene");
constexpr auto kEndScene = MakeRICommand<cRINoPayload, RunOnPlatform<&cRIPlatformWDX9::EndScene>>("cRC3DToRI::ExecEndScene");
constexpr auto kUpdateFrameStats =
    MakeRICommand<cRINoPayload, RunOnPlatform<&cRIPlatformWDX9::UpdateFrameStats>>("cRC3DToRI::ExecUpdateFrameStats");
constexpr auto kUpdateTime =
    MakeRICommand<cRINoPayload, RunOnPlatform<&cRIPlatformWDX9::UpdateTimeConstant>>("cRC3DToRI::ExecUpdateTime");
constexpr auto kSetGamma = MakeRICommand<cGammaRecord, ExecSetGamma>("cRC3DToRI::ExecSetGamma");
constexpr auto kPrecompileShaders =
    MakeRICommand<cRINoPayload, ExecPrecompileShaders>("cRC3DToRI::ExecPrecompileShaders");

}  // namespace

bool EnqueueAdoptDeviceThread(cRC3DToRI& queue)
{
    return queue.Enqueue(kAdoptDeviceThread);
}

bool EnqueueBeginScene(cRC3DToRI& queue)
{
    return queue.Enqueue(kBeginScene);
}

bool EnqueueEndScene(cRC3DToRI& queue)
{
    return queue.Enqueue(kEndScene);
}

bool EnqueueSetGamma(cRC3DToRI& queue, float gamma)
{
    return queue.Enqueue(kSetGamma, gamma);
}

bool EnqueueUpdateFrameStats(cRC3DToRI& queue)
{
    return queue.Enqueue(kUpdateFrameStats);
}

bool EnqueueUpdateTime(cRC3DToRI& queue)
{
    return queue.Enqueue(kUpdateTime);
}

bool EnqueuePrecompileShaders(cRC3DToRI& queue)
{
    return queue.EnqueueAndWait(kPrecompileShaders);
}
