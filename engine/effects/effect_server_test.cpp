/*
 * Checks the server's rules with game time at tick 0, the tick every effect here starts at. The
 * tests cover importance and throw refusals, when the passes move and step effects, and removal of
 * finished and killed effects. They also cover lookup by name, clearing by template, display-batch
 * flushes and releases, and an effect following a node.
 */
#include "engine/effects/effect_server.h"

#include "engine/effects/effect_test_support.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

namespace {

class EffectServer : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        node.MarkMemberOwned();
    }

    cEffect* PlayAt(cEffectBase* effect, float x, const char* name = "")
    {
        mat4x3 m = kMat4x3Identity;
        // Only x is set, so the squared distance between two effects is the square of their x
        // difference.
        m.m[0][3] = x;
        return server.Play(effect, m, nullptr, cString(name));
    }
    void Frame()
    {
        server.Update();
        server.UpdateVisible();
        server.FinishFrame();
    }
    static cCountingItem* Item(cEffect* effect) { return static_cast<cCountingItem*>(effect->Items()[0]); }

    cEffectServer server;
    cEffectTemplates templates;
    c3DNode node;
};

TEST_F(EffectServer, ImportanceAtTheMinimumPlaysAndBelowItDoesNot)
{
    cEffectBase* effect = templates.Make();
    effect->Importance = 500;
    server.MinImportance = 500;
    EXPECT_NE(PlayAt(effect, 0), nullptr);
    // At 501 the template's 500 is too low for both Play and PlayOnNode, so only the first effect
    // is pending.
    server.MinImportance = 501;
    EXPECT_EQ(PlayAt(effect, 0), nullptr);
    EXPECT_EQ(server.PlayOnNode(effect, &node, cString()), nullptr);
    EXPECT_EQ(server.Pending().Count(), 1);
    EXPECT_EQ(server.Play(nullptr, kMat4x3Identity, nullptr, cString()), nullptr);
    EXPECT_EQ(server.PlayOnNode(effect, nullptr, cString()), nullptr);
}

TEST_F(EffectServer, WeakEffectsAreThrownNearRecentOnesAndStrongOnesStopThem)
{
    cEffectBase* weak = templates.Make();
    weak->ThrowType = kEffectThrowWeak;
    cEffectBase* strong = templates.Make();
    strong->ThrowType = kEffectThrowStrong;
    cEffectBase* none = templates.Make();

    cEffect* first = PlayAt(weak, 0);
    ASSERT_NE(first, nullptr);
    // 31 away gives 961, under 1024, and the first effect started at tick 0, the current tick.
    EXPECT_EQ(PlayAt(weak, 31), nullptr) << "within 30 ticks and 32 m";
    EXPECT_NE(PlayAt(weak, 40), nullptr) << "beyond 32 m";
    // -29 > 0 - 30, so the first effect is still recent. At -30 it is not, and the effect at 40 is
    // too far, so the next one plays.
    first->StartTick = -29;
    EXPECT_EQ(PlayAt(weak, 0), nullptr) << "29 ticks ago";
    first->StartTick = -30;
    cEffect* later = PlayAt(weak, 0);
    EXPECT_NE(later, nullptr) << "the 30th tick after the first start";

    server.Clear();
    ASSERT_NE(PlayAt(none, 0), nullptr);
    EXPECT_NE(PlayAt(weak, 0), nullptr) << "an effect that does not throw leaves weak ones alone";

    server.Clear();
    cEffect* nearby = PlayAt(weak, 10);
    cEffect* far = PlayAt(weak, 100);
    Frame();
    // Strong at 0 stops nearby, at squared distance 100, but not far, at 10000.
    EXPECT_NE(PlayAt(strong, 0), nullptr);
    EXPECT_NE(PlayAt(strong, 0), nullptr) << "a strong effect is never refused";
    EXPECT_TRUE(nearby->Stopping);
    EXPECT_FALSE(far->Stopping);
}

TEST_F(EffectServer, PassesRunOncePerFrameAndEffectsPlayedLateWaitForTheNextFrame)
{
    cEffect* effect = PlayAt(templates.Make(kEffectNormal), 0);
    EXPECT_EQ(server.Running().Count(), 0);
    server.Update();
    server.UpdateVisible();
    EXPECT_EQ(server.Running().Count(), 1);
    EXPECT_EQ(Item(effect)->steps.size(), 1u);
    // Played after UpdateVisible, so it stays pending and this FinishFrame does not tick it.
    cEffect* late = PlayAt(templates.Make(kEffectNormal), 0);
    server.FinishFrame();
    EXPECT_EQ(Item(effect)->updates, 1);
    EXPECT_EQ(Item(late)->updates, 0) << "played in the third pass";
    EXPECT_EQ(server.Pending().Count(), 1);

    server.Update();
    // The second Update returns at once, because the frame state is still 1.
    server.Update();
    EXPECT_EQ(Item(effect)->steps.size(), 2u) << "the second Update of a frame does nothing";
    server.UpdateVisible();
    server.FinishFrame();
    EXPECT_EQ(Item(late)->updates, 1);
}

TEST_F(EffectServer, FinishedAndKilledEffectsGoAtTheNextUpdate)
{
    cEffect* killed = PlayAt(templates.Make(), 0);
    cEffect* kept = PlayAt(templates.Make(), 0);
    Frame();
    // killed sits at index 0 of running. The next Update removes it and moves kept into its slot,
    // and the weak pointer shows this is the same object.
    killed->Kill();
    cWPtr watch(kept);
    Frame();
    EXPECT_EQ(server.Running().Count(), 1);
    EXPECT_EQ(server.Running()[0], watch.Get());
}

TEST_F(EffectServer, FindByNameSeesOnlyRunningLoopingEffectsAndStopByNameStopsIt)
{
    cCountingItemBase* loopItem = nullptr;
    cEffectBase* looping = templates.Make(kEffectLazy, &loopItem);
    loopItem->Loops = true;
    cEffectBase* once = templates.Make();

    // Both effects share the name and start pending, where FindByName does not look.
    PlayAt(once, 0, "smoke");
    PlayAt(looping, 0, "smoke");
    EXPECT_EQ(server.FindByName(cString("smoke")), nullptr) << "pending";
    Frame();
    cEffect* found = server.FindByName(cString("smoke"));
    ASSERT_NE(found, nullptr);
    // The non-looping effect comes first in running but is skipped.
    EXPECT_EQ(found->Base(), looping);
    EXPECT_EQ(server.FindByName(cString("smok")), nullptr);

    server.StopByName(cString("smoke"));
    EXPECT_TRUE(found->Stopping);
    EXPECT_EQ(server.FindByName(cString("smoke")), nullptr) << "a stopping effect does not loop";
}

TEST_F(EffectServer, ClearTemplateEndsOnlyTheEffectsOfThatTemplate)
{
    cEffectBase* gone = templates.Make();
    cEffectBase* stays = templates.Make();
    PlayAt(gone, 0);
    PlayAt(stays, 0);
    Frame();
    // The second pair stays pending, so ClearTemplate is checked on both lists.
    PlayAt(gone, 0);
    PlayAt(stays, 0);

    server.ClearTemplate(gone);

    for (const cMPtrArray<cEffect>* list : {&server.Running(), &server.Pending()}) {
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ((*list)[0]->Base(), stays);
    }
    server.Clear();
    EXPECT_EQ(server.Running().Count() + server.Pending().Count(), 0);
}

TEST_F(EffectServer, DisplayBatchesAreFlushedEachFrameAndReleasedOnClear)
{
    struct cBatchedItemBase : cCountingItemBase {
        void FlushSharedDisplay() override { ++flushes; }
        void ReleaseSharedDisplay() override { ++releases; }
        int32_t flushes = 0;
        int32_t releases = 0;
    };
    cEffectBase* kept = templates.Make();
    cEffectBase* gone = templates.Make();
    cBatchedItemBase keptItem, goneItem;
    keptItem.MarkMemberOwned();
    goneItem.MarkMemberOwned();
    // Each item is owned by its template's items wrapper, and the wrapper by the template, the
    // chain ClearTemplate follows.
    keptItem.Owner = &kept->ItemsWrapper;
    goneItem.Owner = &gone->ItemsWrapper;
    kept->ItemsWrapper.Owner = kept;
    gone->ItemsWrapper.Owner = gone;
    // The batch list is static and shared by every server; the final Clear leaves it empty for
    // later tests.
    cEffectServer::AddDisplayBatch(&keptItem);
    cEffectServer::AddDisplayBatch(&goneItem);

    Frame();
    Frame();
    EXPECT_EQ(keptItem.flushes, 2);
    server.ClearTemplate(gone);
    EXPECT_EQ(goneItem.releases, 1);
    ASSERT_EQ(cEffectServer::DisplayBatches().Count(), 1);
    server.Clear();
    EXPECT_EQ(keptItem.releases, 1);
    EXPECT_EQ(cEffectServer::DisplayBatches().Count(), 0);
}

TEST_F(EffectServer, EffectOnANodeFollowsItsWorldMatrixAndKnowsItsRoot)
{
    c3DNode* child = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
    ASSERT_TRUE(node.AddChild(child));
    mat4x3 place = kMat4x3Identity;
    // The parent is placed at y 5, and the effect on the child follows its world translation.
    place.m[1][3] = 5.0f;
    node.SetLocalMatrix(place);

    cEffect* effect = server.PlayOnNode(templates.Make(kEffectNormal), child, cString("glow"));
    ASSERT_NE(effect, nullptr);
    // RootNode is the topmost parent, not the child the effect follows.
    EXPECT_EQ(effect->RootNode(), &node);
    EXPECT_FLOAT_EQ(effect->Position.y, 5.0f);

    place.m[1][3] = 7.0f;
    node.SetLocalMatrix(place);
    Frame();
    EXPECT_FLOAT_EQ(effect->Position.y, 7.0f) << "the step follows the node";
}

}  // namespace
