/*
 * Tests for the pit-stop and hot-spot indicator systems. Each test posts messages to the global
 * queues, calls Update, and checks the entries or sphere state that result. The fixture helpers
 * build translated transforms and post pit-stop messages.
 */
#include "game/race/systems/hot_spot_indicator_system.h"
#include "game/race/systems/pit_stop_indicator_system.h"
#include "game/race/systems/race_systems_test_support.h"
#include "game/states/race_messages.h"

namespace {

class IndicatorTest : public RaceSystemsTest {
protected:
    // An identity matrix with x in m[3][0], so a test can read back which message's transform an
    // entry holds.
    static std::shared_ptr<mat4x4> At(float x)
    {
        auto m = std::make_shared<mat4x4>(kMat4x4Identity);
        m->m[3][0] = x;
        return m;
    }
    static void PostPit(uint32_t car, float x, float ratio, int32_t phase)
    {
        // This goes to the global queue, which the next Update drains.
        PostMessage(GetPitStopIndicatorPositionMessageQueue(),
                    std::make_shared<PitStopIndicatorPositionMessage>(car, At(x), ratio, phase));
    }
};

TEST_F(IndicatorTest, PitStopEntriesAreAddedByRepairsAndMovedByEveryMessage)
{
    PitStopIndicatorSystem pits;
    pits.SetTime(2.0f);
    PostPit(7, 1.0f, 0.5f, PitStopIndicatorPositionMessage::kRepairOver);   // no entry yet: ignored
    pits.Update();
    EXPECT_TRUE(pits.Entries().empty());

    PostPit(7, 1.0f, 0.5f, PitStopIndicatorPositionMessage::kRepairing);
    pits.Update();
    ASSERT_EQ(pits.Entries().size(), 1u);
    // A shared pointer to the entry, so the later checks see the in-place updates.
    const auto entry = pits.Entries()[0];
    EXPECT_EQ(entry->showTime, 2.0f);
    EXPECT_EQ(entry->healthRatio, 0.5f);

    // At time 3 the entry already exists in state 0, so only lastUpdateTime moves to 3 and
    // showTime stays at 2.
    pits.SetTime(3.0f);
    PostPit(7, 2.0f, 0.7f, PitStopIndicatorPositionMessage::kRepairing);
    pits.Update();
    PostPit(7, 4.0f, 0.9f, PitStopIndicatorPositionMessage::kRepairOver);
    pits.Update();
    ASSERT_EQ(pits.Entries().size(), 1u) << "one entry per car";
    EXPECT_EQ(entry->transform->m[3][0], 4.0f) << "the repair-over message still moves it";
    EXPECT_EQ(entry->healthRatio, 0.7f) << "only repairs set the ratio";
    EXPECT_EQ(entry->lastUpdateTime, 3.0f);
    EXPECT_EQ(entry->showTime, 2.0f);
}

TEST_F(IndicatorTest, PitStopEntriesCopyTheTransformAndResetFreesTheQueue)
{
    PitStopIndicatorSystem pits;
    const auto transform = At(1.0f);
    PostMessage(GetPitStopIndicatorPositionMessageQueue(),
                std::make_shared<PitStopIndicatorPositionMessage>(3, transform, 1.0f, 0));
    pits.Update();
    // Changing the posted matrix after Update leaves the entry alone, because Update stored a
    // copy.
    transform->m[3][0] = 9.0f;
    EXPECT_EQ(pits.Entries()[0]->transform->m[3][0], 1.0f);

    // A message is left queued so the check below shows that Reset drops it.
    PostPit(3, 0.0f, 0.0f, 0);
    pits.Reset();
    EXPECT_TRUE(pits.Entries().empty());
    EXPECT_TRUE(GetPitStopIndicatorPositionMessageQueue().empty());
}

TEST_F(IndicatorTest, HotSpotIndicatorsSetAndClearAndTheLastPoppedSphereWins)
{
    HotSpotIndicatorSystem hotSpot;
    auto post = [](uint32_t id, uint32_t value, int32_t kind) {
        PostMessage(GetHotSpotIndicatorMessageQueue(),
                    std::make_shared<HotSpotIndicatorMessage>(id, value, At(float(value)), std::make_shared<float3>(), kind));
    };
    // A clear for an id with no entry, so only id 2 gets one.
    post(1, 5, HotSpotIndicatorMessage::kClear);   // unknown: nothing added
    post(2, 6, HotSpotIndicatorMessage::kSet);
    hotSpot.Update();
    ASSERT_EQ(hotSpot.Entries().size(), 1u);
    EXPECT_EQ(hotSpot.Entries()[0]->indicatorId, 2u);
    post(2, 8, HotSpotIndicatorMessage::kSet);
    hotSpot.Update();
    EXPECT_EQ(hotSpot.Entries()[0]->value, 8u);
    post(2, 0, HotSpotIndicatorMessage::kClear);
    hotSpot.Update();
    EXPECT_EQ(hotSpot.Entries()[0]->value, 0u);

    EXPECT_EQ(hotSpot.SphereRadius(), 10.0f);
    // Three sphere messages in one Update. The radius left is that of the last one popped, which
    // the test expects to be the second one posted.
    for (float radius : {1.0f, 2.0f, 3.0f})
        PostMessage(GetHotSpotGraphicPositionMessageQueue(),
                    std::make_shared<HotSpotGraphicPositionMessage>(At(radius), radius, uint8_t(1)));
    hotSpot.Update();
    EXPECT_EQ(hotSpot.SphereRadius(), 2.0f) << "popped first, third, then second";
    EXPECT_TRUE(hotSpot.SphereShown());
    // This takes effect only because the flag of 1 in the messages above set the sphere as shown.
    hotSpot.SetSphereParameter(0.25f);
    EXPECT_EQ(hotSpot.SphereParameter(), 0.25f);
}

}  // namespace
