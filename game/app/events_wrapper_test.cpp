/*
 * Drives cZNTEventsWrapper through a real scheduler on a fake clock, with an effect server and a
 * made template in every reference, so every effect plays unless the server refuses it.
 * Live-effect expiry runs only when a test calls Tick, which moves the clock just far enough for
 * exactly one scheduler tick. Each test starts one tick after Init with game time at 100, so the
 * tick counts and game times the tests expect can be traced step by step from there.
 */
#include "game/app/events_wrapper.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "game/app/car_global_parameters.h"
#include "game/app/pr_game.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"

#include <gtest/gtest.h>

#include <memory>

BRISOLT_REGISTER_CLASS(cCountingItemBase);
BRISOLT_REGISTER_CLASS(cCountingItem);

namespace {

// The fake time the scheduler reads through TestClock; only Tick moves it.
uint64_t g_clock = 1000;
uint64_t TestClock() { return g_clock; }

class EventsWrapperTest : public testing::Test {
protected:
    // The class hierarchy is finalised once, before any test of the suite runs; a failure stops
    // the suite there.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        wrapper.MarkMemberOwned();
        scheduler.MarkMemberOwned();
        // The clock source is set before Init and m_start is taken after it, so Tick's offsets
        // count from the scheduler's start.
        scheduler.SetClockSource(&TestClock);
        scheduler.Init();
        m_start = g_clock;
        wrapper.Init();
        // Init registered UpdateLiveEffects; the made templates then replace whatever resolution
        // found, so every reference can play.
        for (int32_t i = 0; i < cZNTEventsWrapper::kEffectCount; ++i)
            wrapper.Reference(cZNTEventsWrapper::Effect(i)).effectTemplate = templates.Make();
        // Game time 100 equals the value the trail tests store for the wheel, so that oil counts
        // as fresh until a test moves game time on.
        cPRGame::SetGameTime(100.0f);
        Tick();
    }
    void TearDown() override { cPRGame::SetGameTime(0.0f); }

    // Runs one scheduler tick, which runs the live-effect expiry.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ++m_ticks;
            // Moves the clock just past tick m_ticks at 1000/60 units per tick, rounded up plus
            // one: tick 1 gives m_start + 18, tick 2 gives m_start + 35, so RunDueTicks finds
            // exactly one tick due.
            g_clock = m_start + (m_ticks * 1000 + 59) / 60 + 1;
            ASSERT_EQ(scheduler.RunDueTicks(), 1);
        }
    }
    static mat4x3 At(float x, float z = 0.0f)
    {
        mat4x3 m = kMat4x3Identity;
        m.m[0][3] = x;
        m.m[2][3] = z;
        return m;
    }
    // Null when the weak pointer is empty.
    cEffect* Effect(const cWPtr& p) { return static_cast<cEffect*>(p.Get()); }

    cScheduler scheduler;
    cEffectServer server;
    cEffectTemplates templates;
    cZNTEventsWrapper wrapper;
    CarBody car;
    uint64_t m_start = 0;
    uint64_t m_ticks = 0;
};

TEST_F(EventsWrapperTest, TheNamesAreItsPropertiesAndAnUnknownNameResolvesToNone)
{
    EXPECT_EQ(&cZNTEventsWrapper::Get(), &wrapper);
    const cClassPropertyTable& properties = cZNTEventsWrapper::Class()->Properties();
    ASSERT_NE(properties.FindProperty("ExplodingBarrelEffectName"), nullptr);
    const cProperty* countDown = properties.FindProperty("CountDownEffectName");
    ASSERT_NE(countDown, nullptr);
    // Setting through the reflected property goes through SetEffectName, so the name is resolved
    // at once; with no resource of that name, the made template is replaced by an empty reference
    // and Play returns null.
    countDown->FromString(&wrapper, 0, cStringW(u"no/such/effect.fxb"));
    EXPECT_EQ(wrapper.EffectName(cZNTEventsWrapper::kCountDown), cString("no/such/effect.fxb"));
    EXPECT_FALSE(wrapper.Reference(cZNTEventsWrapper::kCountDown).effectTemplate) << "set through its setter, resolved";
    EXPECT_EQ(wrapper.Play(cZNTEventsWrapper::kCountDown, kMat4x3Identity), nullptr);
}

TEST_F(EventsWrapperTest, SparksWithinOneMetreShareAnEffectAndFartherOnesStartTheirOwn)
{
    struct Case {
        float apart;
        int32_t kindOfSecond;
        size_t entries;
    };
    // Sharing needs the same kind and a distance under 1 m: 0.9 m joins the first entry, exactly
    // 1.0 m starts a second, and 0.5 m of another kind starts a second too.
    const Case cases[] = {{0.9f, 0, 1}, {1.0f, 0, 2}, {0.5f, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        wrapper.UpdateSparks({0.0f, 0.0f, 2.0f}, 0);
        wrapper.UpdateSparks({c.apart, 0.0f, 2.0f}, c.kindOfSecond);
        ASSERT_EQ(wrapper.SparkEffects().size(), c.entries);
        const auto& first = wrapper.SparkEffects()[0];
        EXPECT_EQ(first.position.z, -2.0f) << "z is mirrored for the scene";
        // Emptied between cases so each case starts with no entries.
        wrapper.ClearLiveEffects();
    }
    wrapper.UpdateSparks({}, 3);
    EXPECT_TRUE(wrapper.SparkEffects().empty()) << "no fourth kind";
}

TEST_F(EventsWrapperTest, ARefusedEffectAddsNoEntry)
{
    // A minimum importance of 5000 makes the server refuse these effects, and a refused play must
    // leave no table entry behind.
    server.MinImportance = 5000;
    wrapper.UpdateSparks({}, 0);
    wrapper.UpdateWheelSurfaceEffect(At(0.0f), 1, car, 2);
    EXPECT_TRUE(wrapper.SparkEffects().empty());
    EXPECT_TRUE(wrapper.WheelSurfaceEffects().empty());
}

TEST_F(EventsWrapperTest, LiveEntriesExpireAfterEightOrOneHundredTwentyTicks)
{
    wrapper.UpdateSparks({}, 0);
    wrapper.UpdateWheelSurfaceEffect(At(0.0f), 1, car, 2);
    cEffect* spark = Effect(wrapper.SparkEffects()[0].effect);
    // The spark was refreshed at the current tick; 8 ticks later it is 8 old and kept, one tick
    // more and it is dropped and stopped.
    Tick(8);
    EXPECT_EQ(wrapper.SparkEffects().size(), 1u) << "8 ticks old is still alive";
    Tick();
    EXPECT_TRUE(wrapper.SparkEffects().empty());
    EXPECT_TRUE(spark->Stopping) << "an expired effect is stopped";
    EXPECT_EQ(wrapper.WheelSurfaceEffects().size(), 1u);
    // The wheel entry is already 9 ticks old here; 111 more make 120, still kept, and the next
    // makes 121, dropped.
    Tick(111);
    EXPECT_EQ(wrapper.WheelSurfaceEffects().size(), 1u);
    Tick();
    EXPECT_TRUE(wrapper.WheelSurfaceEffects().empty());
}

TEST_F(EventsWrapperTest, AWheelSurfaceEffectIsKeptPerCarWheelAndKind)
{
    // The second call matches car, wheel 2 and kind 1, so it only moves that entry to x 0.5; kind
    // 2 on wheel 2 and kind 2 on wheel 3 each add one. The server holds three effects, so the
    // refresh started none.
    wrapper.UpdateWheelSurfaceEffect(At(0.0f), 1, car, 2);
    wrapper.UpdateWheelSurfaceEffect(At(0.5f), 1, car, 2);
    wrapper.UpdateWheelSurfaceEffect(At(0.5f), 2, car, 2);
    wrapper.UpdateWheelSurfaceEffect(At(0.5f), 2, car, 3);
    ASSERT_EQ(wrapper.WheelSurfaceEffects().size(), 3u);
    EXPECT_EQ(wrapper.WheelSurfaceEffects()[0].position.x, 0.5f);
    EXPECT_EQ(server.Pending().Count() + server.Running().Count(), 3);
}

TEST_F(EventsWrapperTest, AnOilyTrailTurnsDryOnceTheWheelIsClean)
{
    // Wheel 2 touched oil at game time 100, the current game time, so its first trail is oily.
    car.wheelSurfaceStates[2] = cZNTEventsWrapper::kOilyTrail;
    car.wheelValues[2] = 100.0f;
    const float cleaning = cZNTCarGlobalParameters::Get().WheelCleaningTime;
    auto trail = [&] {
        // Wheel 2 updates its trail on even ticks only.
        if ((2 + scheduler.Group(2)->CurrentTick()) % 2 != 0)
            Tick();
        wrapper.UpdateWheelTrail(car, 2, 20.0f, At(1.0f), 5, false);
    };
    trail();
    ASSERT_EQ(wrapper.SkidMarkEffects().size(), 1u);
    EXPECT_EQ(wrapper.SkidMarkEffects()[0].trailKind, cZNTEventsWrapper::kOilyTrail);
    cEffect* oily = Effect(wrapper.SkidMarkEffects()[0].skidMark);
    ASSERT_NE(oily, nullptr);
    EXPECT_EQ(oily->Template(), wrapper.Reference(cZNTEventsWrapper::kOilySkidMark).effectTemplate.Get());

    // Game time just past 100 plus the cleaning time makes the oil stale, so the next trail update
    // replaces the oily mark with a new dry one.
    cPRGame::SetGameTime(100.0f + cleaning + 0.01f);
    Tick();
    trail();
    EXPECT_EQ(wrapper.SkidMarkEffects()[0].trailKind, cZNTEventsWrapper::kDryTrail);
    cEffect* dry = Effect(wrapper.SkidMarkEffects()[0].skidMark);
    ASSERT_NE(dry, nullptr);
    EXPECT_NE(dry, oily);
    EXPECT_EQ(dry->Template(), wrapper.Reference(cZNTEventsWrapper::kSkidMark).effectTemplate.Get());
}

TEST_F(EventsWrapperTest, AnOilyTrailBurnsWhileTheCarBoostsOrIsHeavilyDamaged)
{
    VehicleComponentData vehicle;
    car.vehicleRecord = &vehicle;
    car.wheelSurfaceStates[2] = cZNTEventsWrapper::kOilyTrail;
    car.wheelValues[2] = 100.0f;
    struct Case {
        uint8_t boost;
        int32_t damageLevel;
        bool flames;
    };
    // Flames need a boost or a damage level of 3 or more; level 2 alone gives none, and the last
    // case shows the flames go once neither holds.
    const Case cases[] = {{0, 2, false}, {1, 0, true}, {0, 3, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "boost " << int(c.boost) << " damage level " << c.damageLevel);
        car.boostFlag = c.boost;
        vehicle.damageLevel = c.damageLevel;
        // One tick reaches an even tick, two when already on one, so each update falls on a new
        // tick that wheel 2 accepts; the single entry is refreshed well inside its 8 ticks.
        Tick((2 + scheduler.Group(2)->CurrentTick()) % 2 != 0 ? 1 : 2);
        wrapper.UpdateWheelTrail(car, 2, 20.0f, At(1.0f), 5, false);
        ASSERT_EQ(wrapper.SkidMarkEffects().size(), 1u);
        EXPECT_EQ(bool(wrapper.SkidMarkEffects()[0].flames), c.flames);
    }
}

TEST_F(EventsWrapperTest, ADrySkidMarkStartsAtFifteenAndFadesBelowTenAfterSixteenUpdates)
{
    // Wheel 3 updates its trail on odd ticks only.
    auto trail = [&](float skid) {
        Tick((3 + scheduler.Group(2)->CurrentTick()) % 2 != 0 ? 1 : 2);
        wrapper.UpdateWheelTrail(car, 3, skid, At(1.0f), 0, false);
    };
    trail(14.0f);
    EXPECT_TRUE(wrapper.SkidMarkEffects().empty()) << "never starts below 15";
    // Skid 20 sixteen times starts one mark and counts sixteen updates; a skid of 9 then lets go
    // of the mark without stopping it, so it runs out on its own, and zeroes the count.
    for (int i = 0; i < 16; ++i)
        trail(20.0f);
    ASSERT_EQ(wrapper.SkidMarkEffects().size(), 1u);
    EXPECT_EQ(wrapper.SkidMarkEffects()[0].updateCount, 16);
    cEffect* mark = Effect(wrapper.SkidMarkEffects()[0].skidMark);
    trail(9.0f);
    ASSERT_EQ(wrapper.SkidMarkEffects().size(), 1u);
    EXPECT_FALSE(wrapper.SkidMarkEffects()[0].skidMark) << "released to run out by itself";
    EXPECT_FALSE(mark->Stopping);
    EXPECT_EQ(wrapper.SkidMarkEffects()[0].updateCount, 0);
    // The next expiry pass drops the entry because it no longer holds a skid mark, long before its
    // 8 ticks are up.
    Tick();
    EXPECT_TRUE(wrapper.SkidMarkEffects().empty()) << "an entry without a skid mark goes";
}

TEST_F(EventsWrapperTest, FireworksAreTriggeredOncePerRace)
{
    EXPECT_FALSE(wrapper.FireworksTriggered());
    // A second call leaves the flag set; only ClearFireworks clears it.
    wrapper.TriggerFireworks();
    wrapper.TriggerFireworks();
    EXPECT_TRUE(wrapper.FireworksTriggered());
    wrapper.ClearFireworks();
    EXPECT_FALSE(wrapper.FireworksTriggered());
}

}  // namespace
