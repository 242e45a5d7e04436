#include "engine/render/commands/query_commands.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/platform/platform_test_fixture.h"

namespace {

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
