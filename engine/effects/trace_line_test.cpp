// The trail item on a 3D engine: nodes one section apart along the effect's moves, the newest
// ones kept, a strip whose colour fades to nothing at both ends, phases that stop without
// looping, and an empty draw while its bounds are out of view.

#include "engine/effects/trace_line.h"

#include "engine/effects/draw_journal_test_support.h"
#include "engine/effects/effect_draw_env_test_support.h"
#include "engine/effects/effect_test_support.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The class hierarchy is finalised once, before any template is made.
class TraceLine : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void TearDown() override
    {
        // The running effects are cleared before the templates they were played from.
        env.server.Clear();
        templates.Clear();
    }

    // A trail of one-metre sections on an effect whose sphere the camera always sees.
    cTraceLine* Play(int32_t maxNodes, cTraceLineBase** base = nullptr)
    {
        cTraceLineBase* item = nullptr;
        cEffectBase* effect = templates.Make<cTraceLineBase>(kEffectLazy, &item);
        // The large radius keeps the effect's sphere in view. One-metre sections and tiles give
        // whole-number node positions and one tile of U per node. A 10 s life gives LifeFrames
        // 600.
        effect->Radius = 1000.0f;
        item->SectionLength = 1.0f;
        item->MeterPerTile = 1.0f;
        item->MaxNodeCount = maxNodes;
        item->NodeLifeSpan = 10.0f;
        effect->Init();
        if (base != nullptr) {
            *base = item;
        }
        cEffect* running = env.server.Play(effect, At(0.0f), nullptr, cString());
        // The trail is the effect's only item, so it is the first one.
        return running != nullptr ? static_cast<cTraceLine*>(running->Items()[0]) : nullptr;
    }
    static mat4x3 At(float x)
    {
        mat4x3 m = kMat4x3Identity;
        Mat4x3SetColumn(m, 3, float3{x, 0.0f, 0.5f});
        return m;
    }
    // Moves the effect; the effect tells the item once its model is placed.
    static void MoveTo(cTraceLine* item, float x)
    {
        item->Effect()->SetMatrix(At(x));
        if (!item->Effect()->ModelCreated) {
            item->OnMatrixChanged();
        }
    }
    static std::vector<float> NodeXs(const cTraceLine* item)
    {
        std::vector<float> xs;
        for (int32_t k = 0; k < item->NodeCount; ++k) {
            xs.push_back(item->NodeAt(k).position.x);
        }
        return xs;
    }

    cEffectDrawEnv env{"common/render/materials/effect/fx_tracer.mat"};
    cEffectTemplates templates;
};

TEST_F(TraceLine, NodesFollowTheMovesOneSectionApart)
{
    cTraceLine* item = Play(64);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->LifeFrames, 4) << "dies unseen after four ticks";
    struct Case {
        float x;
        std::vector<float> nodes;
        const char* why;
    } cases[] = {
        {0.0f, {0.0f}, "the first position"},
        {0.5f, {0.0f, 0.5f}, "the second is the head"},
        {0.005f, {0.0f, 0.5f}, "below 0.01 m from the last fixed node: nothing"},
        {0.8f, {0.0f, 0.8f}, "within a section only the head moves"},
        {3.5f, {0.0f, 1.0f, 2.0f, 3.0f, 3.5f}, "3.5 sections insert three nodes"},
    };
    // Trace of the rows: 0.005 is within 0.01 of the fixed node 0 and is ignored. From {0, 0.8},
    // 3.5 gives three whole sections from 0, so 1, 2 and 3 are inserted before the head.
    for (const Case& c : cases) {
        MoveTo(item, c.x);
        EXPECT_EQ(NodeXs(item), c.nodes) << c.why;
    }
    EXPECT_EQ(item->LifeFrames, 600) << "a moving trail stays alive";

    // With a ring of 4, the jump to 10.5 gives ten sections, but only 8, 9 and 10 are written;
    // NodeStart advances by 8.
    cTraceLine* short_ = Play(4);
    for (float x : {0.0f, 0.5f, 10.5f}) {
        MoveTo(short_, x);
    }
    EXPECT_EQ(NodeXs(short_), (std::vector<float>{8.0f, 9.0f, 10.0f, 10.5f})) << "the newest four";
}

TEST_F(TraceLine, TheStripFadesToNothingAtBothEnds)
{
    cTraceLine* item = Play(64);
    ASSERT_NE(item, nullptr);
    env.Frame();
    ASSERT_NE(item->SubMesh(), nullptr) << "made on the effect's model";
    // The Frame above joined the model and reset the nodes. 0.1 and 0.6 fill two slots, then 3.6
    // adds 1.1, 2.1 and 3.1 from 0.1, giving five nodes.
    for (float x : {0.1f, 0.6f, 3.6f}) {
        MoveTo(item, x);
    }
    ASSERT_EQ(item->NodeCount, 5);
    env.Frame();
    EXPECT_TRUE(item->Shown());
    EXPECT_EQ(item->VertexCount, 10);
    EXPECT_EQ(item->PrimitiveCount, 8);
    const std::vector<float> v = LastUpdate(env.queue->Journal(), *item->Vertices());
    ASSERT_EQ(v.size(), 10u * cTraceLine::kVertexFloats);
    // Float 15 of each vertex is the colour's alpha. Vertex 4 is the left vertex of the middle
    // node, whose envelope weight is 1.
    auto alpha = [&](int32_t vertex) { return v[static_cast<size_t>(vertex * cTraceLine::kVertexFloats + 15)]; };
    EXPECT_EQ(alpha(0), 0.0f) << "the oldest end";
    EXPECT_EQ(alpha(4), 1.0f) << "the middle";
    EXPECT_EQ(alpha(9), 0.0f) << "the head";
    // Float 9 is the current phase's V: phase 0 of 4 gives -0 on the left and 0.25 on the right.
    EXPECT_EQ(v[9], -0.0f) << "the left vertex's V is negated";
    EXPECT_EQ(v[cTraceLine::kVertexFloats + 9], 0.25f) << "the right one's is the band's far edge";
}

TEST_F(TraceLine, PhasesStopAtTheLastWithoutLoopingAndAHiddenTrailDrawsNothing)
{
    cTraceLineBase* base = nullptr;
    cTraceLine* item = Play(64, &base);
    ASSERT_NE(item, nullptr);
    base->LoopingAnimation = false;
    // At 60 phases per second each tick advances one phase, so six frames would pass 3. Without
    // looping the time stops at the last of the four default phases.
    base->AnimSpeed = 60.0f;
    env.Frame();
    for (float x : {0.1f, 2.1f}) {
        MoveTo(item, x);
    }
    for (int i = 0; i < 6; ++i) {
        env.Frame();
    }
    EXPECT_EQ(item->AnimTime, 3.0f);
    EXPECT_TRUE(item->Shown());

    // The bounds move only when Step rewrites the vertices, so frames are run after the jump
    // before the bounds are checked.
    for (float x : {100.0f, 103.0f}) {
        MoveTo(item, x);
    }
    for (int i = 0; i < 2; ++i) {
        env.Frame();
    }
    EXPECT_FALSE(item->Shown()) << "its bounds are out of view";
}

}  // namespace
