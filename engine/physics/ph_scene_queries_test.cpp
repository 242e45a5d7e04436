/*
 * Checks the engine scene's raycast queue. Casts queued between steps wait until the next Simulate
 * starts them, and their answers arrive at FetchResults. The answers stay readable until a later
 * fetch that ran new casts, and stopping the scene drops both the waiting and the answered casts.
 * A cast whose asking node is released before the answer keeps a requester that reads null.
 */
#include "engine/physics/ph_test_support.h"

namespace {

using PhysicsSceneQueries = PhysicsLayerTest;

// A straight-down ray from 10 m above the origin.
const NxRay kDown{{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};

TEST_F(PhysicsSceneQueries, CastsRunWithTheNextStepAndTheirAnswersStayUntilTheStepAfter)
{
    // A static box template cloned into the scene; its top is 0.5 m above the origin, so the ray
    // from 10 m up hits at 10 - 0.5 = 9.5.
    ASSERT_NE(cPHScene::CloneObject(scene, LoadTemplate(WriteNxuCollection({}, {FixtureActor("floor", false)})), nullptr), nullptr);
    cPHSceneQueries& queries = scene->Queries();
    c3DNode* asker = Node("asker");

    queries.QueueRaycast(asker, kDown, 100.0f);
    EXPECT_TRUE(queries.Pending());
    EXPECT_EQ(queries.Answered().Count(), 0) << "nothing runs before the step";
    scene->Simulate(1.0f / 60.0f);
    EXPECT_FALSE(queries.Pending());
    EXPECT_TRUE(queries.Running());
    scene->FetchResults();
    EXPECT_FALSE(queries.Running());
    ASSERT_EQ(queries.Answered().Count(), 1);
    const cPHRaycastRequest& answer = queries.Answered()[0];
    EXPECT_EQ(answer.requester.Get(), asker);
    ASSERT_TRUE(answer.met);
    EXPECT_NEAR(answer.hit.distance, 9.5f, 1e-3f) << "the top of the unit box";
    EXPECT_EQ(answer.hit.shape->getActor().userData, scene->Objects()[0]->Bodies()[0]);

    scene->Simulate(1.0f / 60.0f);
    scene->FetchResults();
    EXPECT_EQ(queries.Answered().Count(), 1) << "no new casts: the answers stay";

    // A 5 m limit stops short of the box top 9.5 m down, and the ray at x = 3 passes beside the
    // box, so both answers are misses.
    queries.QueueRaycast(asker, kDown, 5.0f);
    queries.QueueRaycast(asker, {{3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 100.0f);
    scene->Simulate(1.0f / 60.0f);
    scene->FetchResults();
    ASSERT_EQ(queries.Answered().Count(), 2) << "the answered set was emptied before the new batch";
    EXPECT_FALSE(queries.Answered()[0].met) << "too short";
    EXPECT_FALSE(queries.Answered()[1].met) << "beside the box";
}

TEST_F(PhysicsSceneQueries, StoppingEmptiesBothSetsAndAnAskerMayGoFirst)
{
    cPHSceneQueries& queries = scene->Queries();
    c3DNode* asker = Node("asker");
    {
        c3DNode* leaving = Node("leaving");
        queries.QueueRaycast(leaving, kDown, 100.0f);
        scene->Simulate(1.0f / 60.0f);
        // Taken out of owned so TearDown does not release the node a second time after this
        // release.
        owned.pop_back();
        leaving->Release();
    }
    scene->FetchResults();
    ASSERT_EQ(queries.Answered().Count(), 1);
    EXPECT_EQ(queries.Answered()[0].requester.Get(), nullptr) << "the asker is gone";

    queries.QueueRaycast(asker, kDown, 100.0f);
    scene->Simulate(1.0f / 60.0f);
    // One cast is running and a second is waiting when the step is stopped.
    queries.QueueRaycast(asker, kDown, 100.0f);
    scene->StopRunning();
    EXPECT_EQ(queries.Answered().Count(), 0);
    EXPECT_EQ(queries.Waiting().Count(), 0);
    EXPECT_FALSE(queries.Pending());
    EXPECT_FALSE(queries.Running());
}

}  // namespace
