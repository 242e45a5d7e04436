/*
 * Checks, through the queue's journal of executed commands, that set-up and destruction of a query
 * queue their render commands in order.
 */
#include "engine/scene/query/three_d_query.h"

#include <gtest/gtest.h>

#include "engine/render/queue/rc3d_to_ri.h"

#include <string>
#include <vector>

TEST(ThreeDQuery, SetUpCreatesTheRenderQueryAndDestructionReleasesIt)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    // From here the journal records the name of each command the queue executes.
    queue->Journal().Start();
    auto* query = new c3DQuery();
    query->AddRef();
    query->SetupProperties(0);
    ASSERT_NE(query->RenderCell(), nullptr);
    // The only reference is dropped, so the destructor queues the destroy command behind the
    // create command.
    query->Release();
    queue->EnqueueEndOfBatch();
    // Runs the queued commands on this thread, in queue order.
    queue->Drain();
    EXPECT_EQ(queue->Journal().Commands(), (std::vector<std::string>{"cRC3DToRI::ExecCreateQuery",
                                                                     "cRC3DToRI::ExecDestroyQuery",
                                                                     "cRC3DToRI::ExecEndOfBatch"}));
    delete queue;
}
