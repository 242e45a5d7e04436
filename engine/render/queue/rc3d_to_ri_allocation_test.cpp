#include "engine/render/queue/rc3d_to_ri.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/queue/test_watchdog.h"

#include <cstddef>
#include <gtest/gtest.h>

// Allocations of the calling thread, counted through AddressSanitizer's allocation hooks: under
// it the memory pools are malloc blocks too, so every engine allocation is seen. (The
// ThreadSanitizer runtime does not run the hooks for aligned allocations.)
#if defined(__SANITIZE_ADDRESS__)
#define RENDER_QUEUE_COUNTS_ALLOCATIONS 1

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                          void (*onFree)(const volatile void*));

namespace {

thread_local uint64_t tAllocations = 0;

void CountAllocation(const volatile void*, std::size_t)
{
    ++tAllocations;
}

void IgnoreFree(const volatile void*) {}

}  // namespace
#endif

namespace {

uint64_t gSum = 0;

struct cCountedRecord {
    uint32_t number;
    uint8_t bytes[108] = {};
};

void ExecCounted(cCountedRecord& record)
{
    gSum += record.number;
}

constexpr auto kCounted = MakeRICommand<cCountedRecord, ExecCounted>("ExecCounted");

// One frame of the frame protocol with `commands` commands, drained on this thread.
[[maybe_unused]] void RunFrame(cRC3DToRI& queue, uint32_t commands)
{
    queue.WaitForRenderThread();
    queue.EnqueueFrameMarker();
    for (uint32_t i = 0; i < commands; ++i)
        queue.Enqueue(kCounted, i);
    queue.Flush();
    queue.EnqueueEndOfBatch();
    queue.Drain();
}

}  // namespace

TEST(RenderQueueAllocation, NoAllocationPerCommandAfterWarmUp)
{
#if defined(RENDER_QUEUE_COUNTS_ALLOCATIONS)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(hooked);
    const uint64_t unhooked = tAllocations;
    FreeToPool(AllocFromPool(5, 64));
    ASSERT_GT(tAllocations, unhooked) << "the hook sees pool allocations";
    cTestWatchdog watchdog;
    auto* queue = new (5) cRC3DToRI();
    RunFrame(*queue, 1000);

    const uint64_t before = tAllocations;
    constexpr uint32_t kFrames = 200;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        RunFrame(*queue, 1000);
        watchdog.Frame();
    }
    EXPECT_EQ(tAllocations - before, 0u) << "over 200,000 commands, through ring and arena wraps";
    EXPECT_EQ(queue->CompletedFrame(), kFrames + 1);
    EXPECT_EQ(gSum, uint64_t(kFrames + 1) * (999 * 1000 / 2));
    queue->Destroy();
#else
    GTEST_SKIP() << "allocations are counted through AddressSanitizer's allocation hooks";
#endif
}
