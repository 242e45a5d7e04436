/*
 * Turns frame-level requests into commands on the cRC3DToRI queue. Each Enqueue function packs its
 * arguments into a 16-byte-aligned record, hands it to the queue with one of the constant command
 * descriptors below, and returns whether the queue accepted it. When the queue is drained, the
 * descriptor's executor runs with the record. Every executor first looks up the current platform
 * or shader constant server and does nothing when there is none. Only precompilation is queued
 * with EnqueueAndWait, so its caller blocks until it has run; the two no-op commands only end the
 * batch.
 */
#include "engine/render/commands/frame_commands.h"

#include "engine/render/platform/platform.h"
#include "engine/render/programs/precompile_shaders.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

struct alignas(16) cGammaRecord {
    float gamma;
};

struct alignas(16) cWordRecord {
    uint32_t value;
};

struct alignas(16) cSplitScreenRecord {
    int32_t views;
    float factor[4];
};

// Owns its copy of the values, so the caller's buffer may change or go away once
// EnqueueSetGlobalConstant returns.
struct alignas(16) cGlobalConstantRecord {
    int32_t constant;
    cArray<float> values;
};

// Serves both texture bindings and matrices: floats says how many leading entries of values are
// used, 2 for a binding and 16 for a matrix.
struct alignas(16) cNamedConstantRecord {
    cString name;
    uint32_t floats;
    float values[16];
};

constexpr DWORD kColorWriteEnable = 168;

// One instantiation per payload-free platform command; the member pointer picks the platform call,
// which is made only when a current platform exists.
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

void ExecSetColorWriteEnable(cWordRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->StateCache().SetRenderState(platform->Device(), kColorWriteEnable, record.value);
}

void ExecSetSplitScreenLayout(cSplitScreenRecord& record)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->SetSplitScreenLayout(std::clamp(record.views, 1, cRIPlatformDX9::kMaxViews), record.factor);
}

void ExecSetGlobalConstant(cGlobalConstantRecord& record)
{
    if (cRIShaderConstServer* server = cRIShaderConstServer::Current())
        server->SetGlobalValue(record.constant, record.values.Data(), uint32_t(record.values.Count()));
}

void ExecSetNamedConstant(cNamedConstantRecord& record)
{
    if (cRIShaderConstServer* server = cRIShaderConstServer::Current())
        server->SetGlobalValue(server->FindOrAddConstant(record.name, record.floats, 1), record.values, record.floats);
}

// The string is the name the queue's journal records for the command, which the tests compare
// against.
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
constexpr auto kSetColorWriteEnable =
    MakeRICommand<cWordRecord, ExecSetColorWriteEnable>("cRC3DToRI::ExecSetColorWriteEnable");
constexpr auto kSetSplitScreenLayout =
    MakeRICommand<cSplitScreenRecord, ExecSetSplitScreenLayout>("cRC3DToRI::ExecSetSplitScreenLayout");
constexpr auto kSetGlobalConstant =
    MakeRICommand<cGlobalConstantRecord, ExecSetGlobalConstant>("cRC3DToRI::ExecSetGlobalConstant");
// The texture and matrix commands share ExecSetNamedConstant; only their journal names and the
// packing done by their Enqueue functions differ.
constexpr auto kSetGlobalTexture =
    MakeRICommand<cNamedConstantRecord, ExecSetNamedConstant>("cRC3DToRI::ExecSetGlobalTexture");
constexpr auto kSetGlobalMatrix =
    MakeRICommand<cNamedConstantRecord, ExecSetNamedConstant>("cRC3DToRI::ExecSetGlobalMatrix");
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

bool EnqueueSetColorWriteEnable(cRC3DToRI& queue, uint32_t value)
{
    return queue.Enqueue(kSetColorWriteEnable, value);
}

bool EnqueueSetSplitScreenLayout(cRC3DToRI& queue, int32_t views, const float factor[4])
{
    cSplitScreenRecord record{views, {}};
    // Exactly four floats are read from factor.
    std::copy_n(factor, 4, record.factor);
    return queue.Enqueue(kSetSplitScreenLayout, record);
}

bool EnqueueSetGlobalConstant(cRC3DToRI& queue, int32_t constant, const float* values, uint32_t count)
{
    // The values are copied into a pool 5 array carried by the record; a failed Reserve returns
    // false with nothing queued, and a count of 0 queues an empty array.
    cArray<float> copy(cMemoryManager::GetPool(5));
    if (count > 0 && !copy.Reserve(int32_t(count)))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        copy.PushBack(values[i]);
    return queue.Enqueue(kSetGlobalConstant, constant, std::move(copy));
}

bool EnqueueSetGlobalTexture(cRC3DToRI& queue, const cString& name, uint32_t first, uint32_t second)
{
    cNamedConstantRecord record{PrivateCopy(name), 2, {}};
    // bit_cast keeps the exact bits of each word instead of converting it: a first of 3 is stored
    // as the float whose bits are 3, not as 3.0f.
    record.values[0] = std::bit_cast<float>(first);
    record.values[1] = std::bit_cast<float>(second);
    return queue.Enqueue(kSetGlobalTexture, std::move(record));
}

bool EnqueueSetGlobalMatrix(cRC3DToRI& queue, const cString& name, const mat4x4& matrix)
{
    cNamedConstantRecord record{PrivateCopy(name), 16, {}};
    // Sixteen floats are read from m[0][0] onward, row after row, so m[3][0] lands at values[12],
    // as the test checks.
    std::copy_n(&matrix.m[0][0], 16, record.values);
    return queue.Enqueue(kSetGlobalMatrix, std::move(record));
}

bool EnqueueTargetNoOp(cRC3DToRI& queue, cRIHandleCell*)
{
    // The cell is not read; the command is only the queue's end-of-batch marker.
    return queue.EnqueueEndOfBatch();
}

bool EnqueuePairNoOp(cRC3DToRI& queue, uint32_t, uint32_t)
{
    return queue.EnqueueEndOfBatch();
}
