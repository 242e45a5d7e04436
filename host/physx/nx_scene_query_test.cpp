/*
 * Checks batched scene queries. Casts are queued on an NxSceneQuery built with an Answers report,
 * nothing is reported before execute, and execute then delivers one callback per queued cast in
 * queue order, each carrying the user data it was queued with. Answers records each callback and
 * can stop the batch after a set number of answers. QueryWorld builds a scene without gravity:
 * ground, a dynamic ball of group 3 with its own mask bit, a static trigger ball, and a query
 * wired to the report. The first test covers closest-shape casts under type, group, mask,
 * distance, trigger and invalid-input filters. The second covers yes/no casts and the abort.
 */
#include "host/physx/nx_test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Keeps every answer in order; aborts the batch after `abortAfter` answers when set.
class Answers : public NxSceneQueryReport {
public:
    // One recorded callback. For boolean queries and misses, hit is value-initialised, so read hit
    // only when met is true.
    struct Answer {
        void* userData;
        bool met;
        NxRaycastHit hit;
    };
    NxQueryReportResult onBooleanQuery(void* userData, bool result) override
    {
        list.push_back({userData, result, {}});
        return next();
    }
    NxQueryReportResult onRaycastQuery(void* userData, NxU32 nbHits, const NxRaycastHit* hits) override
    {
        // Keeps only hits[0]. When nbHits is zero the default hit is stored and hits is not read.
        list.push_back({userData, nbHits > 0, nbHits > 0 ? hits[0] : NxRaycastHit()});
        return next();
    }
    std::vector<Answer> list;
    size_t abortAfter = 0;

private:
    // Runs after the push, so with abortAfter = 2 the second answer returns
    // NX_SQR_ABORT_ALL_QUERIES. The default of 0 never equals a size after a push, so such a batch
    // never aborts.
    NxQueryReportResult next() const { return list.size() == abortAfter ? NX_SQR_ABORT_ALL_QUERIES : NX_SQR_CONTINUE; }
};

// Ground at y = 0 (material 1), a dynamic ball of group 3 at (0, 2, 0) and a static trigger
// ball at (5, 2, 0).
struct QueryWorld {
    QueryWorld()
    {
        NxMaterialDesc desc;
        desc.restitution = 0.5f;
        groundMaterial = world.scene->createMaterial(desc)->getMaterialIndex();
        ground = world.ground(0.0f, groundMaterial);
        // The last argument puts the ball in group 3, which the group case in the first test
        // clears from its group bits.
        ball = world.sphere({0.0f, 2.0f, 0.0f}, 0.5f, true, kNxDefaultShapeFlags, 3);
        NxGroupsMask mask;
        // Bit 0 of the ball's mask is the same bit the ballBit mask in the first test sets.
        mask.bits0 = 1;
        ball->getShapes()[0]->setGroupsMask(mask);
        world.sphere({5.0f, 2.0f, 0.0f}, 0.5f, false, kNxDefaultShapeFlags | NX_TRIGGER_ENABLE);
        NxSceneQueryDesc queryDesc;
        queryDesc.report = &answers;
        query = world.scene->createSceneQuery(queryDesc);
    }

    // Zero gravity keeps the ball at y = 2, so the expected distances stay fixed.
    NxTestWorld world{{0.0f, 0.0f, 0.0f}};
    NxMaterialIndex groundMaterial = 0;
    NxActor* ground = nullptr;
    NxActor* ball = nullptr;
    Answers answers;
    NxSceneQuery* query = nullptr;
};

TEST(NxSceneQuery, ClosestCastsMeetWhatTheirFiltersAllow)
{
    QueryWorld q;
    ASSERT_NE(q.query, nullptr);
    NxGroupsMask ballBit;
    ballBit.bits0 = 1;
    const NxVec3 down(0.0f, -2.0f, 0.0f);
    struct Case {
        const char* why;
        NxRay ray;
        NxShapesType kinds;
        NxU32 groups;
        float maxDist;
        const NxGroupsMask* mask;
        const NxActor* met;
        float distance;
    };
    // All rays start at y = 10 and point straight down. The ball's top is at 2 + 0.5 = 2.5, a
    // distance of 7.5, and the ground is at 10. A maxDist of 5 falls short of both. ~(1u << 3)
    // clears only group 3.
    const Case cases[] = {
        {"the nearest shape: the ball", {{0, 10, 0}, down}, NX_ALL_SHAPES, ~0u, 100.0f, nullptr, q.ball, 7.5f},
        {"static shapes only: the ground", {{0, 10, 0}, down}, NX_STATIC_SHAPES, ~0u, 100.0f, nullptr, q.ground, 10.0f},
        {"group 3 left out: the ground", {{0, 10, 0}, down}, NX_ALL_SHAPES, ~(1u << 3), 100.0f, nullptr, q.ground, 10.0f},
        {"a mask only the ball shares", {{0, 10, 0}, down}, NX_ALL_SHAPES, ~0u, 100.0f, &ballBit, q.ball, 7.5f},
        {"too short", {{0, 10, 0}, down}, NX_ALL_SHAPES, ~0u, 5.0f, nullptr, nullptr, 0.0f},
        {"a trigger is passed through", {{5, 10, 0}, down}, NX_ALL_SHAPES, ~0u, 100.0f, nullptr, q.ground, 10.0f},
        {"no direction", {{0, 10, 0}, {0, 0, 0}}, NX_ALL_SHAPES, ~0u, 100.0f, nullptr, nullptr, 0.0f},
        {"a NaN origin", {{NAN, 10, 0}, down}, NX_ALL_SHAPES, ~0u, 100.0f, nullptr, nullptr, 0.0f},
        {"a NaN distance", {{0, 10, 0}, down}, NX_ALL_SHAPES, ~0u, NAN, nullptr, nullptr, 0.0f},
        {"an endless ray", {{0, 10, 0}, down}, NX_STATIC_SHAPES, ~0u, INFINITY, nullptr, q.ground, 10.0f},
    };
    for (const Case& c : cases) {
        // A queued cast gives no immediate result. The case's own address is the user data, so
        // each answer can be matched back to its case.
        EXPECT_EQ(q.query->raycastClosestShape(c.ray, c.kinds, c.groups, c.maxDist, c.mask, const_cast<Case*>(&c)), nullptr);
    }
    EXPECT_EQ(q.query->getNbQueued(), std::size(cases));
    EXPECT_TRUE(q.answers.list.empty()) << "nothing runs before execute";
    q.query->execute();
    EXPECT_TRUE(q.query->finish(true));
    EXPECT_EQ(q.query->getNbQueued(), 0u);

    ASSERT_EQ(q.answers.list.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Answers::Answer& answer = q.answers.list[i];
        EXPECT_EQ(answer.userData, &c) << c.why << ": answers come in order with their user data";
        EXPECT_EQ(answer.met, c.met != nullptr) << c.why;
        // When either side reports a miss there is nothing more to compare; any disagreement was
        // already reported by the line above.
        if (!answer.met || !c.met) {
            continue;
        }
        EXPECT_EQ(&answer.hit.shape->getActor(), c.met) << c.why;
        EXPECT_NEAR(answer.hit.distance, c.distance, 1e-3f) << c.why;
        // Each ray starts at y = 10 and goes straight down, so impact y is 10 − distance; for
        // example, 10 − 7.5 = 2.5 on the ball's top. Both the ball's top and the ground face up.
        EXPECT_NEAR(answer.hit.worldImpact.y, 10.0f - c.distance, 1e-3f) << c.why;
        EXPECT_NEAR(answer.hit.worldNormal.y, 1.0f, 1e-3f) << c.why;
    }
    // Case 1 is the static-only cast that meets the ground, so its hit carries the material
    // created in QueryWorld.
    EXPECT_EQ(q.answers.list[1].hit.materialIndex, q.groundMaterial) << "the ground's material";
}

TEST(NxSceneQuery, AnyShapeCastsAnswerYesOrNoAndAnAbortDropsTheRest)
{
    QueryWorld q;
    // Meets the ball at x = 0. The next cast, at x = 3 with dynamic shapes only, passes beside the
    // ball (radius 0.5) and misses.
    q.query->raycastAnyShape({{0, 10, 0}, {0, -1, 0}}, NX_DYNAMIC_SHAPES);
    q.query->raycastAnyShape({{3, 10, 0}, {0, -1, 0}}, NX_DYNAMIC_SHAPES);
    // This one would meet the ground, but the abort after two answers drops it, so only two
    // answers arrive.
    q.query->raycastAnyShape({{3, 10, 0}, {0, -1, 0}}, NX_ALL_SHAPES);
    q.answers.abortAfter = 2;
    q.query->execute();
    ASSERT_EQ(q.answers.list.size(), 2u);
    EXPECT_TRUE(q.answers.list[0].met);
    EXPECT_FALSE(q.answers.list[1].met);
    EXPECT_EQ(q.query->getNbQueued(), 0u) << "the dropped cast is not kept for the next batch";

    NxSceneQueryDesc noReport;
    // A description without a report is refused.
    EXPECT_EQ(q.world.scene->createSceneQuery(noReport), nullptr);
    q.world.scene->releaseSceneQuery(*q.query);
}

}  // namespace
