/*
 * Checks the batched geometry commands through the fixture's queue. One test creates a twin and
 * takes it through params, scale and region commands. The other sends the same commands to a plain
 * node and sees it stay a plain node.
 */
#include "engine/render/commands/batched_geometry_commands.h"

#include "engine/render/commands/commands_test_fixture.h"
#include "engine/render/commands/node_commands.h"

// Batched geometry commands over a single-threaded queue.
using BatchedGeometryCommandsTest = RenderCommandsTest;

TEST_F(BatchedGeometryCommandsTest, AParamsCommandThenAScaleCommandLeaveTheLastScaleAndTheDualRoot)
{
    cRIHandleCell* cell = AllocateHandleCell();
    // The owner is the address of a local int, used only to check that Owner returns it unchanged.
    int owner = 0;
    EnqueueCreateBatchedGeometry(*m_queue, cell, reinterpret_cast<uintptr_t>(&owner));
    EnqueueSetBatchedGeometryParams(*m_queue, 2.0f, true, cell);
    Run();
    auto* geometry = TwinOf<cRIBatchedGeometry>(cell);
    ASSERT_NE(geometry, nullptr);
    ASSERT_TRUE(geometry->IsA(cRIBatchedGeometry::Class()));
    EXPECT_EQ(geometry->Owner(), reinterpret_cast<uintptr_t>(&owner));
    EXPECT_EQ(geometry->GlobalScale(), 2.0f);
    EXPECT_TRUE(geometry->DualRoot());

    // The scale command replaces only the scale; the switch set by the params command stays true.
    EnqueueSetBatchedGeometryScale(*m_queue, cell, 0.75f);
    Run();
    EXPECT_EQ(geometry->GlobalScale(), 0.75f);
    EXPECT_TRUE(geometry->DualRoot()) << "the scale command leaves the switch";

    // The checks below read the second region's size and its max corner x, both 2.
    const c3DBatchedGeometryRegion regions[] = {{-1, {0, 0, 0}, {4, 1, 4}, 0, 6}, {-1, {1, 0, 1}, {2, 1, 2}, 4, 2}};
    EnqueueSetBatchedGeometryRegions(*m_queue, cell, 2, regions);
    Run();
    ASSERT_EQ(geometry->Regions().Count(), 2);
    EXPECT_EQ(geometry->Regions()[1].size, 2);
    EXPECT_EQ(geometry->Regions()[1].maxCorner.x, 2.0f);
    // Cleanup uses the node destroy command, since the twin sits in the cell where a node would.
    EnqueueDestroyNode(*m_queue, cell);
    Run();
}

TEST_F(BatchedGeometryCommandsTest, CommandsOnAPlainNodeChangeNothing)
{
    cRIHandleCell* cell = AllocateHandleCell();
    // A plain node in the cell makes every batched command below a no-op, so the only check needed
    // is that the twin's class is unchanged.
    EnqueueCreateNode(*m_queue, cell, 0);
    EnqueueSetBatchedGeometryParams(*m_queue, 2.0f, true, cell);
    EnqueueSetBatchedGeometryScale(*m_queue, cell, 3.0f);
    const c3DBatchedGeometryRegion region{};
    EnqueueSetBatchedGeometryRegions(*m_queue, cell, 1, &region);
    Run();
    const cRINode* node = TwinOf<cRINode>(cell);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsA(cRIBatchedGeometry::Class()));
    EnqueueDestroyNode(*m_queue, cell);
    Run();
}
