/*
 * Checks occlusion queries through their commands. On a queue drained by this thread the query
 * moves from pending to its scripted pixel count and survives a device reset; with a visualization
 * thread draining the queue, the game thread reads the published count every frame while the query
 * is polled.
 */
#include "engine/render/commands/query_commands.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/queue/test_watchdog.h"

namespace {

// Ends the batch and drains it on this thread, so each step's commands have run before its checks.
void RunAll(cRC3DToRI& queue)
{
    queue.EnqueueEndOfBatch();
    queue.Drain();
}

}  // namespace

TEST_F(RenderPlatformTest, AQueryReadsPendingUntilItsAnswerArrives)
{
    cRC3DToRI queue;
    cRIHandleCell* cell = AllocateHandleCell();
    EnqueueCreateQuery(queue, cell);
    RunAll(queue);
    cRIOcclusionQuery* query = TwinOf<cRIOcclusionQuery>(cell);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->PixelCount(), cRIOcclusionQuery::kPending);
    EXPECT_EQ(m_platform->Registry().queries.Count(), 1);

    // The steps table gives the state and count after each command: the scripted 1234 shows only
    // at the second read, and a begin while the query waits leaves state 2.
    d3d9_host::ScriptQueries(1, 1234);
    struct Step {
        void (*enqueue)(cRC3DToRI&, cRIHandleCell*);
        int32_t state;
        uint32_t pixels;
    };
    const Step steps[] = {
        {[](cRC3DToRI& q, cRIHandleCell* c) { EnqueueBeginQuery(q, c); }, 1, cRIOcclusionQuery::kPending},
        {[](cRC3DToRI& q, cRIHandleCell* c) { EnqueueReadQuery(q, c); }, 2, cRIOcclusionQuery::kPending},
        {[](cRC3DToRI& q, cRIHandleCell* c) { EnqueueBeginQuery(q, c); }, 2, cRIOcclusionQuery::kPending},
        {[](cRC3DToRI& q, cRIHandleCell* c) { EnqueueReadQuery(q, c); }, 0, 1234},
    };
    for (const Step& step : steps) {
        step.enqueue(queue, cell);
        RunAll(queue);
        EXPECT_EQ(query->State(), step.state);
        EXPECT_EQ(query->PixelCount(), step.pixels);
    }
    EXPECT_EQ(d3d9_host::CallCount("Query::Issue"), 2u)
        << "a begin while waiting does not restart the measurement";

    query->Begin();
    m_platform->ResetDevice();
    EXPECT_EQ(query->State(), 0) << "a reset leaves the query idle with a new device query";
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Query), 1);

    EnqueueDestroyQuery(queue, cell);
    RunAll(queue);
    EXPECT_EQ(m_platform->Registry().queries.Count(), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Query), 0);
}

// The game thread reads the count each frame, as the exposure adaptation does, while the
// visualization thread polls the query: under ThreadSanitizer neither the cell's twin nor the
// count may race.
TEST_F(RenderPlatformTest, TheGameThreadReadsTheCountWhileTheVisualizationThreadPolls)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* threads = new cThreadSystem();   // made before the watchdog (test_watchdog.h)
    cTestWatchdog watchdog;
    threads->Init();
    // Allocated from pool 5; with the thread system running, the queue is drained by the
    // visualization thread, not this one.
    auto* queue = new (5) cRC3DToRI();
    ASSERT_FALSE(queue->IsSingleThreaded()) << "the visualization thread drains";
    EnqueueAdoptDeviceThread(*queue);
    d3d9_host::ScriptQueries(1, 1234);
    cRIHandleCell* cell = AllocateHandleCell();
    EnqueueCreateQuery(*queue, cell);
    int unexpected = 0;
    // Each frame waits for the render thread, enqueues a frame marker, a begin and a read, and
    // reads the published twin while they run; 0 (no twin yet), 1234 and kPending are the only
    // accepted counts.
    for (int frame = 0; frame < 500; ++frame) {
        queue->WaitForRenderThread();
        queue->EnqueueFrameMarker();
        EnqueueBeginQuery(*queue, cell);
        EnqueueReadQuery(*queue, cell);
        queue->EnqueueEndOfBatch();
        const cRIOcclusionQuery* query = PublishedTwinOf<cRIOcclusionQuery>(cell);
        const uint32_t pixels = query != nullptr ? query->PixelCount() : 0;
        if (pixels != 0 && pixels != 1234 && pixels != cRIOcclusionQuery::kPending)
            ++unexpected;
        watchdog.Frame();
    }
    // The fence lets every queued frame finish, so the final count must be 1234.
    queue->EnqueueFence();
    EXPECT_EQ(unexpected, 0);
    ASSERT_NE(PublishedTwinOf<cRIOcclusionQuery>(cell), nullptr);
    EXPECT_EQ(PublishedTwinOf<cRIOcclusionQuery>(cell)->PixelCount(), 1234u);
    EnqueueDestroyQuery(*queue, cell);
    queue->EnqueueFence();
    queue->EnqueueEndOfBatch();
    // The destroy is fenced and its batch ended before the queue is destroyed, and the queue goes
    // before the thread system.
    queue->Destroy();
    threads->Destroy();
}
