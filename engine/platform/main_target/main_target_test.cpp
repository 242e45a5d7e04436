/*
 * Checks, through cListenedTarget, that each setter announces its code on every call, repeats and
 * clears included. Also checks that the target's lists hold weak references, fill a removed
 * entry's gap with the last entry and find names by first match.
 */
#include "engine/platform/main_target/main_target.h"

#include <gtest/gtest.h>

#include "engine/core/object/named_object.h"
#include "engine/platform/main_target/main_target_test_support.h"

#include <functional>
#include <vector>

namespace {

// Returns a heap object, and each test deletes what it creates.
cNamedObject* Named(const char* name)
{
    auto* object = new cNamedObject();
    object->SetName(name);
    return object;
}

TEST(MainTarget, EverySetterSendsItsCodeAlsoWhenNothingChanged)
{
    cListenedTarget listened;
    cMainTarget& target = listened.target;
    cObject object;
    cSPtrArray<cObject> list;
    struct Case {
        std::function<void()> set;
        std::function<const void*()> read;
        int32_t code;
    };
    const Case cases[] = {
        {[&] { target.SetScene(&object); }, [&] { return target.Scene(); }, kMainTargetSceneSet},
        {[&] { target.SetRandomGenerator(&object); }, [&] { return target.RandomGenerator(); }, kMainTargetRandomGeneratorSet},
        {[&] { target.SetLuaState(&object); }, [&] { return target.LuaState(); }, kMainTargetLuaStateSet},
        {[&] { target.SetSplineList(&list); }, [&] { return target.SplineList(); }, kMainTargetSplineListSet},
        {[&] { target.SetLayer(&object); }, [&] { return target.Layer(); }, kMainTargetLayerSet},
        {[&] { target.SetGameCamera(&object); }, [&] { return target.GameCamera(); }, kMainTargetGameCameraSet},
        {[&] { target.SetGraphList(&list); }, [&] { return target.GraphList(); }, kMainTargetGraphListSet},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison sees only that case's two messages.
        Codes().clear();
        c.set();
        c.set();
        EXPECT_NE(c.read(), nullptr) << c.code;
        EXPECT_EQ(Codes(), (std::vector<int32_t>{c.code, c.code})) << "set twice, sent twice";
    }
    Codes().clear();
    // A null list is relinked and announced like any other value.
    target.SetSplineList(nullptr);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kMainTargetSplineListSet})) << "clearing is announced too";
    // The listened target was the last one constructed, so it is the instance.
    EXPECT_EQ(cMainTarget::Instance(), &target);
}

TEST(MainTarget, ADestroyedObjectLeavesItsReferenceAndTheLastListEntryFillsARemovedOnesGap)
{
    cListenedTarget listened;
    cMainTarget& target = listened.target;
    cNamedObject* camera = Named("GameCamera");
    target.SetGameCamera(camera);
    // The deletion alone clears the weak reference; nothing is set again.
    delete camera;
    EXPECT_EQ(target.GameCamera(), nullptr);

    cNamedObject* graphs[] = {Named("a"), Named("b"), Named("c"), Named("d")};
    for (cNamedObject* graph : graphs)
        ASSERT_TRUE(target.RaceGraphs().Add(graph));
    // Removing b from [a,b,c,d] moves d into slot 1, giving [a,d,c].
    target.RaceGraphs().Remove(graphs[1]);
    ASSERT_EQ(target.RaceGraphs().Count(), 3);
    EXPECT_EQ(target.RaceGraphs().At(0), graphs[0]);
    EXPECT_EQ(target.RaceGraphs().At(1), graphs[3]) << "the last entry moved into the gap";
    EXPECT_EQ(target.RaceGraphs().At(2), graphs[2]);
    // b is no longer listed, so the count stays at 3.
    target.RaceGraphs().Remove(graphs[1]);
    EXPECT_EQ(target.RaceGraphs().Count(), 3) << "removing an absent object does nothing";
    EXPECT_EQ(target.FindRaceGraph("d"), graphs[3]);
    EXPECT_EQ(target.FindRaceGraph("b"), nullptr);
    // The list holds only weak references, so deleting the objects is enough.
    for (cNamedObject* graph : graphs)
        delete graph;

    cNamedObject* first = Named("loop");
    cNamedObject* second = Named("loop");
    cNamedObject* other = Named("pit");
    for (cNamedObject* spline : {first, second, other})
        target.Splines().Add(spline);
    EXPECT_EQ(target.FindSpline("loop"), first) << "the first registered of two equal names";
    // A prefix does not match, because names must have the same length and bytes.
    EXPECT_EQ(target.FindSpline("loo"), nullptr);
    // [first, second, other] becomes [other, second], and other is named "pit", so second is now
    // the first "loop".
    target.Splines().Remove(first);
    EXPECT_EQ(target.FindSpline("loop"), second);
    for (cNamedObject* spline : {first, second, other})
        delete spline;
}

}  // namespace
