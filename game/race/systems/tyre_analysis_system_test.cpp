/*
 * Drives TyreAnalysisSystem with posted wheel-material messages, then reads back the pit counts
 * and the health kinds it posts. Wheel posts one message moving a car's wheel from one surface to
 * another. HealthKinds collects and empties the health queue, so each check sees only one Update's
 * output.
 */
#include "game/race/systems/tyre_analysis_system.h"

#include "engine/platform/string_hash.h"
#include "game/race/systems/race_systems_test_support.h"

#include <vector>

namespace {

constexpr uint32_t kPitCar = 5;
constexpr uint32_t kPit = StringHash("collision_pit");
constexpr uint32_t kTarmac = StringHash("collision_tarmac");

class TyreAnalysisTest : public RaceSystemsTest {
protected:
    void Wheel(uint32_t car, uint32_t from, uint32_t to)
    {
        PostMessage(GetWheelMaterialChangeMessageQueue(), std::make_shared<WheelMaterialChangeMessage>(car, 1, from, to));
    }
    // The kinds posted since the last call, emptying the queue.
    std::vector<int32_t> HealthKinds()
    {
        std::vector<int32_t> kinds;
        for (const auto& m : GetHealthChangeMessageQueue())
            kinds.push_back(m->kind);
        GetHealthChangeMessageQueue().clear();
        return kinds;
    }

    TyreAnalysisSystem system;
};

TEST_F(TyreAnalysisTest, WheelsArrivingAndLeavingCountUpToFourAndDownToTheLastOne)
{
    AddCar(kPitCar);
    struct Step {
        int arrivals;
        int departures;
        uint32_t count;
        std::vector<int32_t> kinds;
    };
    // Each step posts its arrivals, then its departures, runs one Update, and expects the count
    // and the kinds: 4 while a wheel is on the pit, 5 when none is. From a count of 4, two
    // departures give 2 and only a single 4.
    const Step steps[] = {
        {1, 0, 1, {4}}, {1, 0, 2, {4}}, {1, 0, 3, {4}}, {1, 0, 4, {4}},
        {1, 0, 4, {4}},                               // a fifth arrival saturates but still reports
        {0, 0, 4, {}},                                // no change, no message
        {0, 2, 2, {4}},                               // two changes in one update: one message
        {0, 1, 1, {4}}, {0, 1, 0, {5}}, {0, 1, 0, {5}},   // the last wheel leaves; extra leaves stay at 0
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.arrivals; ++i)
            Wheel(kPitCar, kTarmac, kPit);
        for (int i = 0; i < s.departures; ++i)
            Wheel(kPitCar, kPit, kTarmac);
        system.Update();
        EXPECT_EQ(system.PitEntries().at(kPitCar).wheelCount, s.count);
        const auto kinds = HealthKinds();
        EXPECT_EQ(kinds, s.kinds);
    }
}

TEST_F(TyreAnalysisTest, OtherEntitiesAndOtherSurfacesChangeNothing)
{
    AddCar(kPitCar);
    // No car 6 was added, so this message matches no car and makes no entry; tarmac to tarmac
    // takes neither branch.
    Wheel(kPitCar + 1, kTarmac, kPit);   // no such car
    Wheel(kPitCar, kTarmac, kTarmac);
    system.Update();
    EXPECT_TRUE(system.PitEntries().empty());
    EXPECT_TRUE(HealthKinds().empty());
    // Both messages are popped even though they changed nothing.
    EXPECT_TRUE(GetWheelMaterialChangeMessageQueue().empty());
}

TEST_F(TyreAnalysisTest, ALeaveOfACarNeverOnThePitReportsNoWheelAndPitToPitIsAnArrival)
{
    AddCar(kPitCar);
    AddCar(kPitCar + 1);
    // Car 5 leaves the pit without having entered it, so its count stays 0 and it reports kind 5.
    // Car 6 goes from pit to pit, which counts as an arrival.
    Wheel(kPitCar, kPit, kTarmac);
    Wheel(kPitCar + 1, kPit, kPit);
    system.Update();
    EXPECT_EQ(system.PitEntries().at(kPitCar).wheelCount, 0u);
    EXPECT_EQ(system.PitEntries().at(kPitCar + 1).wheelCount, 1u);
    const auto& posted = GetHealthChangeMessageQueue();
    ASSERT_EQ(posted.size(), 2u);
    // The messages come in ascending car id.
    EXPECT_EQ(posted[0]->entityId, kPitCar);
    EXPECT_EQ(posted[0]->kind, HealthChangeMessage::kPitRepairDone);
    EXPECT_EQ(posted[1]->entityId, kPitCar + 1);
    EXPECT_EQ(posted[1]->kind, HealthChangeMessage::kPitRepair);
    EXPECT_EQ(posted[1]->amount, 0.0f);
}

}  // namespace
