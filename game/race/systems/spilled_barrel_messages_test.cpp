/*
 * Checks the shared barrel-message pass through both barrel systems. The main test runs each case
 * of kCases once with an oil barrel and once with a water barrel. Each run adds barrel 10 and car
 * 20, sets the barrel's starting state, posts the case's messages and runs one Update. It then
 * checks the barrel's state, the car's surface override, and that both queues are drained. Two
 * more tests cover a queue left waiting and a system given no material lookup.
 */
#include "game/race/systems/oil_barrel_entity_system.h"
#include "game/race/systems/race_systems_test_support.h"
#include "game/race/systems/water_barrel_entity_system.h"

#include "engine/platform/string_hash.h"

#include <vector>

namespace {

constexpr uint32_t kSpilledBarrel = 10;
constexpr uint32_t kCarInSpill = 20;
constexpr uint16_t kOilIndex = 7;
constexpr uint16_t kWaterIndex = 9;
constexpr uint16_t kNone = VehicleComponentData::kNoSurfaceOverride;

// The tests' material lookup: the oil spill name gives 7, the water spill name 9, and any other
// name 0.
uint16_t Materials(uint32_t name)
{
    return name == StringHash("collision_oil") ? kOilIndex : name == StringHash("Col_Barrel_Water") ? kWaterIndex : 0;
}

class SpilledBarrelTest : public RaceSystemsTest {};

struct Message {
    uint32_t id;
    int32_t value;
};

struct SpillCase {
    const char* what;
    std::vector<Message> posted;
    int32_t barrelState;        // before the update
    int32_t expectedBarrel;     // state after the update; -1: the burst state
    uint16_t expectedOverride;  // -1 as uint16: the spill material
};

// Marks expectedOverride as the running system's spill index, resolved at the check to 7 for oil
// or 9 for water.
constexpr uint16_t kSpill = 0xFFFF;

// Pop order per these cases: two messages pop in posting order, but of three the third pops before
// the second. So leave, enter, leave pops as leave, leave, enter, and the car ends on the spill
// surface. A barrel id with value 1 is no hit and matches no car, so it changes nothing.
const SpillCase kCases[] = {
    {"a hit bursts an intact barrel", {{kSpilledBarrel, 0}}, 0, -1, kNone},
    {"a second hit changes nothing", {{kSpilledBarrel, 0}}, -1, -1, kNone},
    {"value 1 for a barrel is no hit", {{kSpilledBarrel, 1}}, 0, 0, kNone},
    {"a car entering a spill", {{kCarInSpill, 1}}, 0, 0, kSpill},
    {"a car leaving a spill", {{kCarInSpill, 2}}, 0, 0, kNone},
    {"value 0 with a car's id changes nothing", {{kCarInSpill, 0}}, 0, 0, kNone},
    {"an unknown id changes nothing", {{99, 1}}, 0, 0, kNone},
    {"enter then leave in one tick: leave popped last", {{kCarInSpill, 1}, {kCarInSpill, 2}}, 0, 0, kNone},
    {"leave then enter: enter popped last", {{kCarInSpill, 2}, {kCarInSpill, 1}}, 0, 0, kSpill},
    {"a third message goes before the second in pop order", {{kCarInSpill, 1}, {kCarInSpill, 2}, {kSpilledBarrel, 0}}, 0, -1, kNone},
    {"pop order, not posting order: leave, leave, enter", {{kCarInSpill, 2}, {kCarInSpill, 1}, {kCarInSpill, 2}}, 0, 0, kSpill},
};

TEST_F(SpilledBarrelTest, OilAndWaterBarrelsBurstAndCarsTakeTheSpillSurfaceInPopOrder)
{
    for (const bool oil : {true, false}) {
        for (const SpillCase& c : kCases) {
            SCOPED_TRACE(std::string(oil ? "oil: " : "water: ") + c.what);
            BarrelEntityBody& barrel = oil ? static_cast<BarrelEntityBody&>(AddProp<OilBarrelEntityType>(kSpilledBarrel))
                                                  : AddProp<WaterBarrelEntityType>(kSpilledBarrel);
            CarBody& car = AddCar(kCarInSpill);
            // The burst state differs per system, so -1 in the table is resolved here and again at
            // the check.
            const int32_t burst = oil ? OilBarrelEntitySystem::kBurstState : WaterBarrelEntitySystem::kBurstState;
            barrel.state = c.barrelState < 0 ? burst : c.barrelState;
            for (const Message& m : c.posted) {
                if (oil)
                    PostMessage(GetOilBarrelChangeMessageQueue(), std::make_shared<OilBarrelChangeMessage>(m.id, m.value));
                else
                    PostMessage(GetWaterBarrelChangeMessageQueue(), std::make_shared<WaterBarrelChangeMessage>(m.id, m.value));
            }
            if (oil)
                OilBarrelEntitySystem(&Materials).Update();
            else
                WaterBarrelEntitySystem(&Materials).Update();
            EXPECT_EQ(barrel.state, c.expectedBarrel < 0 ? burst : c.expectedBarrel);
            // previousState is written only on the step from intact to burst, so it is checked
            // only in those cases.
            if (c.barrelState == 0 && c.expectedBarrel < 0) {
                EXPECT_EQ(barrel.previousState, 0);
            }
            EXPECT_EQ(car.vehicleRecord->surfaceOverride, c.expectedOverride == kSpill ? (oil ? kOilIndex : kWaterIndex) : c.expectedOverride);
            EXPECT_TRUE(GetOilBarrelChangeMessageQueue().empty());
            EXPECT_TRUE(GetWaterBarrelChangeMessageQueue().empty());
            // Called by hand so that each of the 22 runs adds its barrel and car afresh.
            TearDown();
        }
    }
}

TEST_F(SpilledBarrelTest, WithoutBarrelsOfItsTypeTheQueueWaits)
{
    CarBody& car = AddCar(kCarInSpill);
    // Only a water barrel exists, so the oil pass returns without popping and the message stays
    // queued.
    AddProp<WaterBarrelEntityType>(kSpilledBarrel);
    PostMessage(GetOilBarrelChangeMessageQueue(), std::make_shared<OilBarrelChangeMessage>(kCarInSpill, 1));
    OilBarrelEntitySystem(&Materials).Update();
    EXPECT_EQ(GetOilBarrelChangeMessageQueue().size(), 1u);
    EXPECT_EQ(car.vehicleRecord->surfaceOverride, kNone);

    // Once an oil barrel exists, the waiting message is popped and the car takes oil index 7.
    AddProp<OilBarrelEntityType>(kSpilledBarrel + 1);
    OilBarrelEntitySystem(&Materials).Update();
    EXPECT_EQ(car.vehicleRecord->surfaceOverride, kOilIndex);
}

TEST_F(SpilledBarrelTest, AnUnregisteredSpillMaterialGivesIndexZero)
{
    CarBody& car = AddCar(kCarInSpill);
    AddProp<OilBarrelEntityType>(kSpilledBarrel);
    PostMessage(GetOilBarrelChangeMessageQueue(), std::make_shared<OilBarrelChangeMessage>(kCarInSpill, 1));
    // No lookup is given, so the system's function is empty and entering a spill sets index 0.
    OilBarrelEntitySystem().Update();
    EXPECT_EQ(car.vehicleRecord->surfaceOverride, 0);
}

}  // namespace
