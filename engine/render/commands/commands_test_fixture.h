#pragma once
// Tests of render commands: the render-side scene fixture with a single-threaded queue whose
// batches run on demand.

#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/scene_test_fixture.h"

class RenderCommandsTest : public RenderSceneTest {
protected:
    void SetUp() override
    {
        RenderSceneTest::SetUp();
        m_queue = new (5) cRC3DToRI();
    }

    void TearDown() override
    {
        delete m_queue;
        RenderSceneTest::TearDown();
    }

    // Ends the batch and runs every command enqueued so far.
    void Run()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    cRC3DToRI* m_queue = nullptr;
};
