#include "engine/scene/buffers/three_d_vertex_buffer.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/queue/test_watchdog.h"

#include <atomic>
#include <thread>

namespace {

constexpr int32_t kVertices = 256;
constexpr uint32_t kFrames = 10000;

// Written by the visualization thread, read once the queue is empty.
uint32_t gChecked = 0;
uint32_t gTornHalves = 0;

// Runs right behind a frame's update: the half it was sent from must still hold that frame.
struct alignas(16) cCheckHalfRecord {
    const uint32_t* half;
    uint32_t frame;
};

void ExecCheckHalf(cCheckHalfRecord& record)
{
    for (int32_t i = 0; i < kVertices * 4; ++i) {
        if (record.half[i] != record.frame) {
            ++gTornHalves;
            break;
        }
    }
    ++gChecked;
}

constexpr auto kCheckHalf = MakeRICommand<cCheckHalfRecord, ExecCheckHalf>("ExecCheckHalf");

}  // namespace

// The game writes one half a frame while the visualization thread copies the other; the frame
// pacing keeps it from writing a half before the copy that reads it has run.
TEST_F(RenderPlatformTest, ASharedDynamicBufferWrittenEveryFrameNeverTearsAHalf)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* threads = new cThreadSystem();   // made before the watchdog (test_watchdog.h)
    cTestWatchdog watchdog;
    threads->Init();
    auto* queue = new (5) cRC3DToRI();
    ASSERT_FALSE(queue->IsSingleThreaded()) << "the visualization thread drains";
    EnqueueAdoptDeviceThread(*queue);
    c3DVertexFormatDesc float4Position;
    float4Position.AddElement(4, 1);
    c3DVertexBufferDesc desc;
    desc.usage = 9;   // shared dynamic, with a CPU copy
    desc.count = kVertices;
    desc.SetFormat(c3DVertexFormat::Shared(float4Position));
    desc.format->Release();   // the description's reference remains
    auto* buffer = new c3DVertexBuffer(desc);
    buffer->AddRef();
    buffer->SetupProperties(0);

    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        queue->WaitForRenderThread();
        queue->EnqueueFrameMarker();
        auto* vertices = reinterpret_cast<uint32_t*>(buffer->Lock(kBufferLockWrite, 0, 0));
        ASSERT_NE(vertices, nullptr);
        std::fill(vertices, vertices + kVertices * 4, frame);
        buffer->Unlock(0);
        queue->Enqueue(kCheckHalf, vertices, frame);
        watchdog.Frame();
    }
    queue->EnqueueFence();
    EXPECT_EQ(gChecked, kFrames);
    EXPECT_EQ(gTornHalves, 0u) << "a half was written while its copy was pending";
    auto* twin = TwinOf<cRIVertexBufferWDX9>(buffer->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->IsSharedDynamic());

    buffer->Release();
    desc.SetFormat(nullptr);
    queue->EnqueueFence();
    queue->EnqueueEndOfBatch();
    queue->Destroy();
    threads->Destroy();
}
