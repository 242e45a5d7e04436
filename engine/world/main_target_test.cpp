/*
 * Tests the main target's announcements, its weak references, its list removal and name lookup,
 * and how setting the window interacts with the render queue and a lost device. A cListenedTarget
 * subscribes Record to codes 0 through kMainTargetGraphListSet from its target, so Codes() lists
 * every announcement in order. Each test clears Codes() before the step it checks.
 */
#include "engine/world/main_target.h"

#include <gtest/gtest.h>

#include "engine/core/messages/message_server.h"
#include "engine/core/object/named_object.h"
#include "engine/render/queue/queue_platform.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <functional>
#include <vector>

namespace {

// A function-local static, because Record is a plain function and cannot reach the fixture.
std::vector<int32_t>& Codes()
{
    static std::vector<int32_t> codes;
    return codes;
}

void Record(cObject*, const cMessage& message)
{
    // Only the code half of the message type is kept; the class half is fixed by the subscription.
    Codes().push_back(message.type.b);
}

// A main target whose messages 0 to 10 are recorded.
struct cListenedTarget {
    cListenedTarget()
    {
        // The hierarchy is finalised before the target's class index is used in the subscriptions.
        EXPECT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        Codes().clear();
        // One subscription per code, with the target as the sender.
        for (int32_t code = 0; code <= kMainTargetGraphListSet; ++code)
            messages.Subscribe(&receiver, Record, {cMainTarget::Class()->Index(), code}, &target);
    }

    // Members are destroyed in reverse order, so the target goes before the server it announces
    // through.
    cMessageServer messages;
    cMainTarget target;
    cObject receiver;
};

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
        Codes().clear();
        c.set();
        // The second call passes the same value, and it is still announced.
        c.set();
        EXPECT_NE(c.read(), nullptr) << c.code;
        EXPECT_EQ(Codes(), (std::vector<int32_t>{c.code, c.code})) << "set twice, sent twice";
    }
    Codes().clear();
    target.SetSplineList(nullptr);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{kMainTargetSplineListSet})) << "clearing is announced too";
    // The most recently constructed target is the instance.
    EXPECT_EQ(cMainTarget::Instance(), &target);
}

TEST(MainTarget, ADestroyedObjectLeavesItsReferenceAndTheLastListEntryFillsARemovedOnesGap)
{
    cListenedTarget listened;
    cMainTarget& target = listened.target;
    cNamedObject* camera = Named("GameCamera");
    target.SetGameCamera(camera);
    delete camera;
    // The reference is weak: deleting the camera leaves the getter returning null.
    EXPECT_EQ(target.GameCamera(), nullptr);

    cNamedObject* graphs[] = {Named("a"), Named("b"), Named("c"), Named("d")};
    for (cNamedObject* graph : graphs)
        ASSERT_TRUE(target.RaceGraphs().Add(graph));
    // Removing b from a, b, c, d moves d into slot 1, giving a, d, c.
    target.RaceGraphs().Remove(graphs[1]);
    ASSERT_EQ(target.RaceGraphs().Count(), 3);
    EXPECT_EQ(target.RaceGraphs().At(0), graphs[0]);
    EXPECT_EQ(target.RaceGraphs().At(1), graphs[3]) << "the last entry moved into the gap";
    EXPECT_EQ(target.RaceGraphs().At(2), graphs[2]);
    // b is no longer listed, so the count stays 3.
    target.RaceGraphs().Remove(graphs[1]);
    EXPECT_EQ(target.RaceGraphs().Count(), 3) << "removing an absent object does nothing";
    EXPECT_EQ(target.FindRaceGraph("d"), graphs[3]);
    EXPECT_EQ(target.FindRaceGraph("b"), nullptr);
    for (cNamedObject* graph : graphs)
        delete graph;

    cNamedObject* first = Named("loop");
    cNamedObject* second = Named("loop");
    cNamedObject* other = Named("pit");
    for (cNamedObject* spline : {first, second, other})
        target.Splines().Add(spline);
    // Two splines share the name "loop"; lookup returns the first one added.
    EXPECT_EQ(target.FindSpline("loop"), first) << "the first registered of two equal names";
    // Names must match whole, so the prefix "loo" finds nothing.
    EXPECT_EQ(target.FindSpline("loo"), nullptr);
    target.Splines().Remove(first);
    EXPECT_EQ(target.FindSpline("loop"), second);
    for (cNamedObject* spline : {first, second, other})
        delete spline;
}

// A device lost for a number of recovery checks; each check notes whether the queue was empty.
class cLostDevicePlatform : public cRIQueuePlatform {
public:
    // The platform registers itself as current for its lifetime, so the render queue uses it.
    explicit cLostDevicePlatform(int lostChecks) : m_lostChecks(lostChecks) { SetCurrent(this); }
    ~cLostDevicePlatform() { SetCurrent(nullptr); }

    void Present() override {}
    void RecoverLostDevice() override
    {
        ++checks;
        // ANDed across calls, so one check made with a non-empty queue makes the flag false for
        // good.
        queueEmptyAtEveryCheck &= cRC3DToRI::Current()->IsEmpty();
        // With 3 lost checks, checks 1 to 3 leave recovered false and check 4 sets it true.
        recovered = checks > m_lostChecks;
    }
    void ReleaseDeviceObjects() override {}

    int checks = 0;
    bool recovered = false;
    bool queueEmptyAtEveryCheck = true;

private:
    int m_lostChecks;
};

TEST(MainTarget, SettingTheWindowDrainsTheQueueChecksALostDeviceOnceAndAnnouncesEightThenNine)
{
    cListenedTarget listened;
    constexpr int kLostChecks = 3;
    cLostDevicePlatform platform(kLostChecks);
    auto* queue = new (5) cRC3DToRI();
    // Two queued commands give SetMainWindow something to drain before the first check.
    queue->EnqueueEndOfBatch();
    queue->EnqueueEndOfBatch();

    cObject window;
    // Four calls: three while the device is still lost, one that recovers it.
    for (int call = 1; call <= kLostChecks + 1; ++call) {
        Codes().clear();
        listened.target.SetMainWindow(&window);
        // Each call makes exactly one recovery check and does not loop until the device recovers.
        EXPECT_EQ(platform.checks, call) << "one check per call: the window never waits for good";
        EXPECT_EQ(platform.recovered, call > kLostChecks);
        EXPECT_EQ(Codes(), (std::vector<int32_t>{kMainTargetWindowSet, kMainTargetScreenTexturesResized}));
    }
    EXPECT_TRUE(platform.queueEmptyAtEveryCheck) << "the queue drains before the device is touched";
    EXPECT_EQ(listened.target.MainWindow(), &window);
    // The test created the queue, so it deletes it.
    delete queue;
}

}  // namespace
