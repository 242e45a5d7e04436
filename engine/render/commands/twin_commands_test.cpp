/*
 * Checks render twins from creation to release through a command queue, that storing into an
 * occupied cell releases the old twin, and the context commands from making a context to
 * destroying it against the platform test fixture. The twin tests drive cells directly with
 * AllocateHandleCell, queue their own create and touch commands beside the shared release command,
 * and read the results from counters after the queue drains. The context test runs two batches on
 * one cell: one that creates, initialises, selects and renders a frame, and one that destroys the
 * context.
 */
#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/shaders/shader_const_server.h"

#include <gtest/gtest.h>

namespace {

// A render twin that counts its lives and the commands that reached it.
class cTestTwin : public cObject {
public:
    // Incremented in the constructor and decremented in the destructor, so zero means every twin
    // made has been destroyed.
    cTestTwin() { ++s_live; }
    ~cTestTwin() override { --s_live; }
    int touched = 0;
    static inline int s_live = 0;
};

struct alignas(16) cCellRecord {
    cRIHandleCell* cell;
};

void ExecCreateTestTwin(cCellRecord& record)
{
    StoreTwin(record.cell, new (5) cTestTwin());
}

int gFoundTwins = 0;

void ExecTouchTestTwin(cCellRecord& record)
{
    // Counts only when the cell holds a twin at the moment the command runs, so gFoundTwins shows
    // whether the create command executed first.
    if (cTestTwin* twin = TwinOf<cTestTwin>(record.cell)) {
        ++twin->touched;
        ++gFoundTwins;
    }
}

constexpr auto kCreateTestTwin = MakeRICommand<cCellRecord, ExecCreateTestTwin>("Test::ExecCreateTestTwin");
constexpr auto kTouchTestTwin = MakeRICommand<cCellRecord, ExecTouchTestTwin>("Test::ExecTouchTestTwin");

}  // namespace

TEST(RenderTwins, ATwinMadeUsedAndDestroyedInOneFrameLeavesNothingBehind)
{
    cRC3DToRI queue;
    queue.Journal().Start();
    // The counter is global and outlives each test, so it is reset before use.
    gFoundTwins = 0;
    for (int object = 0; object < 3; ++object) {
        cRIHandleCell* cell = AllocateHandleCell();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->twin, nullptr);
        ASSERT_TRUE(queue.Enqueue(kCreateTestTwin, cell));
        ASSERT_TRUE(queue.Enqueue(kTouchTestTwin, cell));
        ASSERT_TRUE(EnqueueReleaseTwin(queue, cell));
    }
    // Enqueueing only records commands; no twin exists until Drain runs them.
    EXPECT_EQ(cTestTwin::s_live, 0) << "nothing runs before the drain";
    queue.EnqueueEndOfBatch();
    queue.Drain();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(gFoundTwins, 3) << "a command right after the creation finds the twin";
    EXPECT_EQ(cTestTwin::s_live, 0) << "released, and the cells freed (the leak check sees a lost cell)";
    // Ten journal entries: three objects times three commands each, plus the one end-of-batch
    // marker.
    EXPECT_EQ(queue.Journal().Commands().size(), 10u);
}

TEST(RenderTwins, StoringATwinReleasesThePreviousOccupant)
{
    cRIHandleCell* cell = AllocateHandleCell();
    StoreTwin(cell, new (5) cTestTwin());
    StoreTwin(cell, new (5) cTestTwin());
    // One live twin after two stores shows the first was released when the second took the cell.
    EXPECT_EQ(cTestTwin::s_live, 1);
    ReleaseTwinAndFreeCell(cell);
    EXPECT_EQ(cTestTwin::s_live, 0);
}

TEST_F(RenderPlatformTest, ContextCommandsMakeInitialiseSelectAndDestroyTheContext)
{
    cRC3DToRI queue;
    cRIShaderConstServer constants;
    constants.MarkMemberOwned();
    // Baseline of live surfaces, compared after the destroy batch to show the depth surface was
    // freed.
    const int surfaces = d3d9_host::LiveObjects(eD3D9Kind::Surface);
    cRIHandleCell* cell = AllocateHandleCell();
    EnqueueCreateContext(queue, cell, 0x1234, WindowContextDesc("Main"));
    EnqueueInitContext(queue, cell);
    EnqueueSetContext(queue, cell);
    EnqueueBeginScene(queue);
    EnqueueSetGamma(queue, 1.0f);
    EnqueueUpdateFrameStats(queue);
    EnqueueUpdateTime(queue);
    EnqueueEndScene(queue);
    queue.EnqueueEndOfBatch();
    queue.Drain();
    cRIContextWDX9* context = TwinOf<cRIContextWDX9>(cell);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(m_platform->CurrentContext(), context);
    EXPECT_TRUE(context->UsesDeviceSwapChain());
    EXPECT_NE(context->DepthBuffer(), nullptr);
    EXPECT_EQ(context->Stats().frameCount, 1u);
    EXPECT_EQ(d3d9_host::CallCount("BeginScene"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("EndScene"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetGammaRamp"), 1u);
    // Four floats per constant register, so index 4 * 27 is the first component of register 27.
    EXPECT_GT(constants.RegisterImage()[4 * 27], 0.0f) << "Time in c27: the synchronised clock";

    EnqueueDestroyContext(queue, cell);
    queue.EnqueueEndOfBatch();
    queue.Drain();
    EXPECT_EQ(m_platform->CurrentContext(), nullptr) << "the destroyed context is no longer current";
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), surfaces) << "its depth surface went with it";
}
