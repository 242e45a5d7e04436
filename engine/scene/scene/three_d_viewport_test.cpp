/*
 * Checks that the viewport's twin receives the rectangle and the default depth range, and that
 * deleting the viewport releases the twin.
 */
#include "engine/scene/scene/three_d_viewport.h"

#include <gtest/gtest.h>

#include "engine/render/platform/ri_viewport.h"
#include "engine/render/queue/rc3d_to_ri.h"

namespace {

TEST(ThreeDViewport, TheTwinGetsTheRectangleAndTheDepthRangeAndIsReleasedWithTheViewport)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    queue->Journal().Start();
    auto* viewport = new c3DViewport(10, 20, 640, 360);
    // Set-up is called directly here, because the viewport is made with new rather than through a
    // factory.
    viewport->SetupProperties(0);
    queue->EnqueueEndOfBatch();
    queue->Drain();

    const cRIViewport* twin = TwinOf<cRIViewport>(viewport->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->x, 10);
    EXPECT_EQ(twin->y, 20);
    EXPECT_EQ(twin->width, 640);
    EXPECT_EQ(twin->height, 360);
    EXPECT_EQ(twin->minDepth, 0.0f);
    EXPECT_EQ(twin->maxDepth, 1.0f);

    // Deleting the viewport queues the twin's release. The journal is expected to show it with no
    // further drain.
    delete viewport;
    EXPECT_EQ(queue->Journal().Commands(),
              (std::vector<std::string>{"cRC3DToRI::ExecCreateViewport", "cRC3DToRI::ExecEndOfBatch",
                                        "cRC3DToRI::ExecReleaseTwin"}));
    delete queue;
}

}  // namespace
