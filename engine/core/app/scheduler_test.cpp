/*
 * Tests cScheduler against a fake millisecond clock, g_now, which each test moves by hand or
 * through the fixture's Tick helper before calling RunDueTicks. Owners record every callback as a
 * tag, callback name and the tick label set by Tick into g_calls, and the seconds received into
 * g_seconds, so tests compare call order across groups and ticks. cActingOwner runs a test action
 * inside its callback to exercise pausing, adding, cancelling and destroying during a tick. Tables
 * of cases cover the clock-to-tick rule, ring slots, one-shot delays and refused calls.
 */
#include "engine/core/app/scheduler.h"

#include "engine/core/reflection/class_property_table.h"
#include "engine/core/reflection/property.h"
#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fake clock reading in milliseconds; SetUp starts it at 5000 and Make takes the reading at
// that moment as the scheduler's start.
uint64_t g_now = 0;

// Installed through SetClockSource before Init, so both Init and every RunDueTicks read g_now.
uint64_t TestClock()
{
    return g_now;
}

// What the callbacks saw, in call order: "<owner tag>.<callback>@<tick of the scheduler>".
std::vector<std::string> g_calls;
// The seconds argument of each recorded call, kept in the same order as g_calls.
std::vector<float> g_seconds;
// Only Tick updates this label; tests that call RunDueTicks directly keep the stale value in their
// recorded calls.
int g_schedulerTick = 0;

// A plain owner whose two callbacks differ only in the name they record, so tests can tell a
// cancelled callback from a surviving one.
class cTestOwner : public cObject {
public:
    explicit cTestOwner(const char* tag) : m_tag(tag) {}

    void A(float seconds) { Record("a", seconds); }
    void B(float seconds) { Record("b", seconds); }

    const char* Tag() const { return m_tag; }

private:
    void Record(const char* callback, float seconds)
    {
        g_calls.push_back(std::string(m_tag) + "." + callback + "@" + std::to_string(g_schedulerTick));
        g_seconds.push_back(seconds);
    }

    const char* m_tag;
};

// An owner whose callback runs an action of the test (remove, pause, destroy, add ...).
class cActingOwner : public cTestOwner {
public:
    using cAction = void (*)(cActingOwner* self);
    cActingOwner(const char* tag, cAction action) : cTestOwner(tag), m_action(action) {}

    // Records as "b" before running the action, so the call shows in g_calls even when the action
    // deletes this object.
    void Act(float seconds)
    {
        B(seconds);
        if (m_action != nullptr) {
            m_action(this);
        }
    }

    // A second owner the action may cancel; the tests set it after construction.
    cObject* other = nullptr;

private:
    cAction m_action;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 5000;
        g_calls.clear();
        g_seconds.clear();
        g_schedulerTick = 0;
    }

    // Init reads Frequency, so it is set first; m_start and m_ticks restart the tick count that
    // Tick uses for its clock readings.
    std::unique_ptr<cScheduler> Make(uint32_t frequency = 60)
    {
        auto scheduler = std::make_unique<cScheduler>();
        scheduler->Frequency = frequency;
        scheduler->SetClockSource(&TestClock);
        scheduler->Init();
        m_start = g_now;
        m_ticks = 0;
        return scheduler;
    }

    // Moves the clock just past the next tick, one tick at a time.
    void Tick(cScheduler& scheduler, int count = 1)
    {
        const uint64_t frequency = scheduler.Frequency;
        for (int i = 0; i < count; ++i) {
            ++m_ticks;
            // Moves the clock to one millisecond past the point where tick m_ticks is due. At 60
            // Hz with start 5000, the first tick gives (1000 + 59) / 60 = 17, plus 1, so the
            // reading is 5018. The ceiling division keeps the reading from falling just short of
            // the tick at frequencies that do not divide 1000.
            g_now = m_start + (m_ticks * 1000 + frequency - 1) / frequency + 1;
            g_schedulerTick = static_cast<int>(m_ticks) - 1;
            // Each step must run exactly one tick, so the label in g_schedulerTick matches the
            // tick that actually ran.
            ASSERT_EQ(scheduler.RunDueTicks(), 1) << "tick " << m_ticks - 1;
        }
    }

    uint64_t m_start = 0;
    uint64_t m_ticks = 0;
};

// Turns a brace list of literals into the vector type of g_calls for EXPECT_EQ.
std::vector<std::string> Calls(std::initializer_list<const char*> calls)
{
    return std::vector<std::string>(calls.begin(), calls.end());
}

TEST_F(SchedulerTest, UpdatesRunTheTicksTheClockHasAdvanced)
{
    struct Case {
        uint32_t frequency;
        std::vector<uint64_t> readings;     // milliseconds after Init
        std::vector<int32_t> ticks;         // ticks run by the update at each reading
        const char* why;
    };
    const Case cases[] = {
        {60, {0, 16, 17, 1010}, {0, 0, 1, 59}, "a tick is 1/60 s; the 60th falls just before 1.01 s"},
        {60, {17, 1016}, {1, 59}, "just under a second behind: the whole backlog runs"},
        {60, {17, 5017, 5020, 5034}, {1, 1, 0, 1}, "five seconds behind: one tick, then ticks resume from the clock"},
        {60, {2000}, {1}, "the backlog is dropped already on the first update"},
        {30, {33, 34, 1010}, {0, 1, 29}, "Frequency 30: a tick is 1/30 s"},
        {0, {999, 1000, 1999, 2000}, {0, 1, 0, 1}, "Frequency 0 is taken as 1"},
        {250, {16, 17}, {0, 1}, "Frequency above 60 is taken as 60"},
        {4294967295u, {16, 17}, {0, 1}, "the largest Frequency (text \"-1\") is taken as 60"},
    };
    // Each case makes a fresh scheduler with its start at 5000, so its readings count from that
    // start.
    for (const Case& c : cases) {
        g_now = 5000;
        std::unique_ptr<cScheduler> scheduler = Make(c.frequency);
        for (size_t i = 0; i < c.readings.size(); ++i) {
            g_now = 5000 + c.readings[i];
            EXPECT_EQ(scheduler->RunDueTicks(), c.ticks[i]) << c.why << " (reading " << c.readings[i] << " ms)";
        }
    }
}

TEST_F(SchedulerTest, AStallRunsOneTickThatBringsTheTimeUpToTheClock)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    cTestOwner owner("o");
    // Bit 1 names group 0, the first group to advance in each tick.
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, &owner, &cTestOwner::A));
    g_now = 5000 + 17;
    EXPECT_EQ(scheduler->RunDueTicks(), 1);
    g_now = 5000 + 5017;
    EXPECT_EQ(scheduler->RunDueTicks(), 1);
    // After the stall the time follows the clock reading, 5.017 s. It does not advance by only one
    // tick length, which would give 2/60 s.
    EXPECT_NEAR(scheduler->Time(), 5.017, 1e-9);
    EXPECT_EQ(scheduler->Group(1)->CurrentTick(), 1) << "the group advanced once for the stall";
    // Both calls ran without the Tick helper, so the label stays 0; only the stall tick called,
    // because the call joined its list at the end of the first tick.
    EXPECT_EQ(g_calls, Calls({"o.a@0"})) << "the every-tick call joined at the end of the first tick";
    EXPECT_EQ(scheduler->Start(), 5000u);
}

TEST_F(SchedulerTest, GroupsAdvanceInBitOrderUnlessPaused)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    cTestOwner g1("g1"), g2("g2"), g4("g4"), g8("g8"), g16("g16");
    // Registered out of order: the group bit decides.
    for (auto [bit, owner] : {std::pair{16u, &g16}, {1u, &g1}, {8u, &g8}, {4u, &g4}, {2u, &g2}}) {
        ASSERT_TRUE(scheduler->AddPeriodic(bit, 0, 1, owner, &cTestOwner::A));
    }
    Tick(*scheduler);
    EXPECT_TRUE(g_calls.empty()) << "every-tick calls join their list at the end of the group's next advance";
    Tick(*scheduler);
    EXPECT_EQ(g_calls, Calls({"g1.a@1", "g2.a@1", "g4.a@1", "g8.a@1", "g16.a@1"}));

    g_calls.clear();
    // Pause reasons are bits. Setting 1 and then 2 leaves both set, so resuming reason 1 alone
    // still keeps group 4 paused.
    scheduler->PauseGroup(4, 1);
    scheduler->PauseGroup(4, 2);
    Tick(*scheduler);
    scheduler->ResumeGroup(4, 1);
    Tick(*scheduler);
    EXPECT_EQ(g_calls, Calls({"g1.a@2", "g2.a@2", "g8.a@2", "g16.a@2", "g1.a@3", "g2.a@3", "g8.a@3", "g16.a@3"}))
        << "a group stays paused while any reason is set";
    EXPECT_EQ(scheduler->Group(4)->GroupTime(), scheduler->Time()) << "a paused group's time still follows";

    g_calls.clear();
    scheduler->ResumeGroup(4, 2);
    Tick(*scheduler);
    EXPECT_EQ(g_calls, Calls({"g1.a@4", "g2.a@4", "g4.a@4", "g8.a@4", "g16.a@4"}));
    // Group 4 ran ticks 0 and 1, was paused for the scheduler's ticks 2 and 3, then ran once more,
    // so its own counter is 2 while group 1's is 4.
    EXPECT_EQ(scheduler->Group(4)->CurrentTick(), 2) << "a paused group accumulates no backlog";
    EXPECT_EQ(scheduler->Group(1)->CurrentTick(), 4);
}

TEST_F(SchedulerTest, PausingFromACallbackTakesEffectAfterTheTick)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    // Pauses a later group (bit 2) and its own group (bit 1) from inside group 1's tick.
    cActingOwner pauser("p", [](cActingOwner*) {
        cScheduler::Instance()->PauseGroup(2, 1);
        cScheduler::Instance()->PauseGroup(1, 1);
    });
    cTestOwner later("later");
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, &pauser, &cActingOwner::Act));
    ASSERT_TRUE(scheduler->AddPeriodic(2, 0, 1, &later, &cTestOwner::A));
    // Tick 0 only moves the calls into their lists; tick 1 runs the pauser and applies the pause
    // when the tick ends.
    Tick(*scheduler, 2);
    // Reason 1 is now set on group 2.
    EXPECT_EQ(scheduler->Group(2)->PauseWord(), 1u);
    Tick(*scheduler);
    // Tick 2 adds nothing: both groups are paused from then on.
    EXPECT_EQ(g_calls, Calls({"p.b@1", "later.a@1"})) << "the later group still ran in the pausing tick";
}

TEST_F(SchedulerTest, RingCallsRunOnTheirSlotsOfEverySecond)
{
    struct Case {
        uint32_t frequency;
        int32_t start;
        int32_t step;
        std::vector<int> ticks;     // ticks of the first 130 that call
        float seconds;
        const char* why;
    };
    // Case with start -5 and step 20: the series is -5, 15, 35, 55, and only the slots from 0 to
    // 59 count, so the calls fall on 15, 35 and 55 of every second. Each call receives step /
    // Frequency seconds.
    const Case cases[] = {
        {60, 0, 30, {0, 30, 60, 90, 120}, 0.5f, "two slots a second, half a second each"},
        {60, 5, 20, {5, 25, 45, 65, 85, 105, 125}, 20.0f / 60, "phase 5"},
        {60, 59, 2, {59, 119}, 2.0f / 60, "the series ends at the ring's last slot"},
        {60, 45, 40, {45, 105}, 40.0f / 60, "a step beyond the rest of the ring gives one slot"},
        {60, -5, 20, {15, 35, 55, 75, 95, 115}, 20.0f / 60, "a negative start joins the series at its first slot"},
        {30, 10, 15, {10, 25, 40, 55, 70, 85, 100, 115}, 0.5f, "Frequency 30: 30 slots"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        g_seconds.clear();
        std::unique_ptr<cScheduler> scheduler = Make(c.frequency);
        cTestOwner owner("r");
        // Bit 8 names the fourth group; the group does not change where the ring slots fall.
        ASSERT_TRUE(scheduler->AddPeriodic(8, c.start, c.step, &owner, &cTestOwner::A)) << c.why;
        Tick(*scheduler, 130);
        std::vector<std::string> expected;
        for (int tick : c.ticks) {
            expected.push_back("r.a@" + std::to_string(tick));
        }
        EXPECT_EQ(g_calls, expected) << c.why;
        for (float seconds : g_seconds) {
            EXPECT_FLOAT_EQ(seconds, c.seconds) << c.why;
        }
    }
}

TEST_F(SchedulerTest, CallsThatCanNeverRunAreRefused)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    cTestOwner owner("o");
    struct Case {
        uint32_t group;
        int32_t start;
        int32_t step;
        const char* why;
    };
    // Start -100 with step 200 gives the next slot 100, past the ring's last slot 59, so no slot
    // ever calls.
    const Case cases[] = {
        {1, 60, 2, "a ring start at the ring size lies in no slot"},
        {1, -100, 200, "a negative start whose next slot lies past the ring"},
        {3, 0, 1, "3 is no group bit"},
        {32, 0, 1, "32 is no group bit"},
        {0, 0, 1, "0 is no group bit"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(scheduler->AddPeriodic(c.group, c.start, c.step, &owner, &cTestOwner::A)) << c.why;
    }
    // Refused for its group bit: 64 lies above the five group bits.
    EXPECT_FALSE(scheduler->Schedule(64, 0.0f, &owner, &cTestOwner::A));
    // The refusals must leave the record count unchanged.
    EXPECT_EQ(scheduler->CallsInUse(), 0) << "a refused call keeps no record";
    Tick(*scheduler, 60);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(SchedulerTest, OneShotCallsRunOnceAfterTheirDelayRoundedToTicks)
{
    struct Case {
        int ticksBefore;    // ticks run before scheduling
        float delay;
        int tick;           // the tick that calls
        float seconds;
        const char* why;
    };
    // Delay 0.03 s at 60 Hz is 1.8 ticks, which rounds to 2, so a call scheduled before tick 0
    // runs at tick 1 and receives 2/60 s. With 10 ticks already run, 0.05 s is 3 ticks, so it runs
    // at tick 12.
    const Case cases[] = {
        {0, 0.0f, 0, 1.0f / 60, "delay 0 runs on the next tick"},
        {0, 0.01f, 0, 1.0f / 60, "0.6 of a tick rounds to 1"},
        {0, 0.03f, 1, 2.0f / 60, "1.8 ticks round to 2"},
        {0, 0.5f, 29, 0.5f, "30 ticks"},
        {0, -3.0f, 0, 1.0f / 60, "a negative delay is one tick"},
        {0, NAN, 0, 1.0f / 60, "no number is one tick"},
        {10, 0.05f, 12, 3.0f / 60, "counted from the current tick"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        g_seconds.clear();
        std::unique_ptr<cScheduler> scheduler = Make();
        // Count 0 runs no tick, so the first cases schedule before tick 0.
        Tick(*scheduler, c.ticksBefore);
        cTestOwner owner("s");
        ASSERT_TRUE(scheduler->Schedule(2, c.delay, &owner, &cTestOwner::A)) << c.why;
        Tick(*scheduler, 40);
        EXPECT_EQ(g_calls, Calls({("s.a@" + std::to_string(c.tick)).c_str()})) << c.why;
        ASSERT_EQ(g_seconds.size(), 1u);
        EXPECT_FLOAT_EQ(g_seconds[0], c.seconds) << c.why;
        EXPECT_EQ(scheduler->CallsInUse(), 0) << c.why << ": the record is freed after its call";
    }
}

TEST_F(SchedulerTest, AGroupRunsRingThenDueOneShotsThenEveryTickCallsInKeyOrder)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    cTestOwner ring("ring"), shotOld("shotOld"), shotNew("shotNew"), key5("key5"), key1("key1");
    cTestOwner oldKey3("oldKey3"), firstKey3("firstKey3"), secondKey3("secondKey3");
    // oldKey3 joins group 0's list at the end of tick 0, one batch ahead of the calls added next.
    ASSERT_TRUE(scheduler->AddPeriodic(1, 3, 1, &oldKey3, &cTestOwner::A));
    Tick(*scheduler);
    ASSERT_TRUE(scheduler->AddPeriodic(1, 5, 1, &key5, &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(1, 3, 1, &firstKey3, &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(1, 3, 1, &secondKey3, &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(1, 1, 1, &key1, &cTestOwner::A));
    Tick(*scheduler);
    // Both one-shots use delay 0 and so fall due on the same tick; the order they were added in
    // decides which runs first.
    ASSERT_TRUE(scheduler->Schedule(1, 0.0f, &shotOld, &cTestOwner::A));
    ASSERT_TRUE(scheduler->Schedule(1, 0.0f, &shotNew, &cTestOwner::A));
    // Ring slot 2 is not running when the call is added, so it already calls in tick 2.
    ASSERT_TRUE(scheduler->AddPeriodic(1, 2, 30, &ring, &cTestOwner::A));
    g_calls.clear();
    Tick(*scheduler);
    // Within the group, the ring call runs first, then the due one-shots from the last added back,
    // then the every-tick calls by key. Among the calls with key 3, the batch added together runs
    // in its order, ahead of oldKey3.
    EXPECT_EQ(g_calls, Calls({"ring.a@2", "shotNew.a@2", "shotOld.a@2", "key1.a@2", "firstKey3.a@2",
                              "secondKey3.a@2", "oldKey3.a@2", "key5.a@2"}))
        << "equal due ticks: last added first; equal keys: same tick oldest first, ahead of older ticks";
}

TEST_F(SchedulerTest, CallsAddedDuringATickRunFromTheNextTick)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    // Static so the action, a lambda with no captures, can reach the target.
    static cTestOwner* added;
    cTestOwner target("new");
    added = &target;
    cActingOwner adder("adder", [](cActingOwner* self) {
        cScheduler* s = cScheduler::Instance();
        // The cast makes the owner's type match the class of the member pointer, so the template's
        // class parameter deduces as cTestOwner.
        s->AddPeriodic(1, 0, 1, static_cast<cTestOwner*>(added), &cTestOwner::A);
        s->AddPeriodic(1, 0, 2, static_cast<cTestOwner*>(added), &cTestOwner::B);
        // Once removed, the adder does not run again at tick 2, which would otherwise be its next
        // slot.
        s->RemoveCall(self, &cActingOwner::Act);
    });
    // Step 2 from start 0 puts the adder on the even slots, so it first runs in tick 0.
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 2, &adder, &cActingOwner::Act));
    Tick(*scheduler, 3);
    // The ring call added into slot 0 while slot 0 runs waits until tick 2; there it runs ahead of
    // the every-tick call, which joined at the end of tick 0.
    EXPECT_EQ(g_calls, Calls({"adder.b@0", "new.a@1", "new.b@2", "new.a@2"}))
        << "an every-tick call and a ring call into the running slot wait for their next turn";
}

TEST_F(SchedulerTest, ADestroyedOwnersCallsStopAndTheirRecordsAreFreed)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    cTestOwner stays("stays");
    auto* gone = new cTestOwner("gone");
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, gone, &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(2, 0, 20, gone, &cTestOwner::B));
    // One second is 60 ticks, so this one-shot falls due at tick 59, inside the 60 ticks that
    // follow the delete.
    ASSERT_TRUE(scheduler->Schedule(4, 1.0f, gone, &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, &stays, &cTestOwner::A));
    Tick(*scheduler);
    // Deleting the owner clears the weak pointers, and the scheduler frees each of its records
    // when a group next meets it.
    delete gone;
    g_calls.clear();
    Tick(*scheduler, 60);
    EXPECT_EQ(g_calls.size(), 60u);
    for (const std::string& call : g_calls) {
        EXPECT_EQ(call.rfind("stays.", 0), 0u) << call;
    }
    // The one remaining record belongs to stays.
    EXPECT_EQ(scheduler->CallsInUse(), 1) << "every record of the destroyed owner was met and freed";
}

TEST_F(SchedulerTest, DestroyingTheSchedulerUnlinksItsRecordsFromLiveOwners)
{
    auto owner = std::make_unique<cTestOwner>("o");
    {
        std::unique_ptr<cScheduler> scheduler = Make();
        ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, owner.get(), &cTestOwner::A));
        ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, owner.get(), &cTestOwner::A));
        ASSERT_TRUE(scheduler->AddPeriodic(2, 4, 10, owner.get(), &cTestOwner::A));
        ASSERT_TRUE(scheduler->Schedule(4, 2.0f, owner.get(), &cTestOwner::A));
        Tick(*scheduler);
        // Added after a tick, so this call has not yet joined group 16's list when the scheduler
        // is destroyed; its record is freed too.
        ASSERT_TRUE(scheduler->AddPeriodic(16, 0, 1, owner.get(), &cTestOwner::A));
        EXPECT_EQ(cScheduler::Instance(), scheduler.get());
    }
    EXPECT_EQ(cScheduler::Instance(), nullptr);
    // Every record held a weak pointer into the owner; after the scheduler's destructor none is
    // linked to it.
    EXPECT_EQ(owner->WeakPtrHead(), nullptr) << "no weak pointer into freed records remains";
}

TEST_F(SchedulerTest, AnOwnerDestroyedInItsOwnCallbackIsSkippedForTheRestOfTheTick)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    // The action deletes the owner inside its own callback, during tick 1.
    auto* doomed = new cActingOwner("doomed", [](cActingOwner* self) { delete self; });
    cTestOwner after("after");
    ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, doomed, &cActingOwner::Act));
    // Keys 0, 1 and 2 fix the order within group 0: the deleting call first, then doomed's other
    // call, then after.
    ASSERT_TRUE(scheduler->AddPeriodic(1, 1, 1, static_cast<cTestOwner*>(doomed), &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(2, 0, 1, static_cast<cTestOwner*>(doomed), &cTestOwner::A));
    ASSERT_TRUE(scheduler->AddPeriodic(1, 2, 1, &after, &cTestOwner::A));
    Tick(*scheduler, 3);
    // Doomed's later calls in tick 1, both its key-1 call and the one in group 2, are skipped;
    // after still runs.
    EXPECT_EQ(g_calls, Calls({"doomed.b@1", "after.a@1", "after.a@2"}));
    // The count left is after's record; every one of doomed's records has been freed.
    EXPECT_EQ(scheduler->CallsInUse(), 1);
}

TEST_F(SchedulerTest, CancellingDuringATickStopsTheCallsBeforeTheyRun)
{
    struct Case {
        cActingOwner::cAction action;
        std::vector<std::string> calls;     // over two ticks
        const char* why;
    };
    const Case cases[] = {
        {[](cActingOwner* self) { cScheduler::Instance()->RemoveOwner(self->other); },
         {"x.b@1", "self.a@1", "x.b@2", "self.a@2"}, "removing a later owner: none of its calls run"},
        {[](cActingOwner* self) { cScheduler::Instance()->RemoveCall(self->other, &cTestOwner::A); },
         {"x.b@1", "other.b@1", "self.a@1", "x.b@2", "other.b@2", "self.a@2"}, "removing one callback keeps the owner's others"},
        {[](cActingOwner* self) { cScheduler::Instance()->RemoveOwner(self); },
         {"x.b@1", "other.a@1", "other.b@1", "other.a@2", "other.b@2"}, "removing itself: its later call in the tick is skipped too"},
        {[](cActingOwner* self) { cScheduler::Instance()->RemoveCall(self, &cActingOwner::Act); },
         {"x.b@1", "other.a@1", "other.b@1", "self.a@1", "other.a@2", "other.b@2", "self.a@2"},
         "removing its own callback only"},
        {[](cActingOwner* self) { cScheduler::Instance()->RemoveCall(self->other, &cActingOwner::Act); },
         {"x.b@1", "other.a@1", "other.b@1", "self.a@1", "x.b@2", "other.a@2", "other.b@2", "self.a@2"},
         "a callback the owner never registered: nothing changes"},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        std::unique_ptr<cScheduler> scheduler = Make();
        cActingOwner acting("x", c.action);
        cTestOwner other("other");
        acting.other = &other;
        // The cast lets the acting owner register its inherited A with the class parameter deduced
        // as cTestOwner; those calls record under tag x.
        auto* self = static_cast<cTestOwner*>(&acting);
        // Every call starts at tick 1 after the warm-up tick, because each joins its list at the
        // end of tick 0.
        ASSERT_TRUE(scheduler->AddPeriodic(1, 0, 1, &acting, &cActingOwner::Act));
        ASSERT_TRUE(scheduler->AddPeriodic(1, 1, 1, &other, &cTestOwner::A));
        ASSERT_TRUE(scheduler->AddPeriodic(4, 0, 1, &other, &cTestOwner::B));
        ASSERT_TRUE(scheduler->AddPeriodic(8, 0, 1, self, &cTestOwner::A));
        Tick(*scheduler);
        g_calls.clear();
        Tick(*scheduler, 2);
        // Renames the acting owner's A calls, recorded as "x.a", to "self.a" so the expected lists
        // can tell them from Act's "x.b".
        for (std::string& call : g_calls) {
            if (call.rfind("x.a", 0) == 0) {
                call.replace(0, 1, "self");
            }
        }
        EXPECT_EQ(g_calls, c.calls) << c.why;
        // Runs enough ticks for the ring-free groups to meet every record, cancelled or live,
        // before the owners are removed.
        Tick(*scheduler, 60);
        scheduler->RemoveOwner(&acting);
        scheduler->RemoveOwner(&other);
        // These ticks meet the records just cancelled, which are then freed, so the count can
        // reach 0.
        Tick(*scheduler, 60);
        EXPECT_EQ(scheduler->CallsInUse(), 0) << c.why << ": cancelled records are freed when met";
    }
}

TEST_F(SchedulerTest, RestartingTheWorldGroupStartsItsTicksAgain)
{
    std::unique_ptr<cScheduler> scheduler = Make();
    Tick(*scheduler, 5);
    scheduler->RestartGroup2();
    // After five ticks, the restart sets group 2 one tick before tick 0, both in its tick counter
    // and in its time.
    EXPECT_EQ(scheduler->Group(2)->CurrentTick(), -1);
    EXPECT_FLOAT_EQ(static_cast<float>(scheduler->Group(2)->GroupTime()), -1.0f / 60);
    Tick(*scheduler);
    EXPECT_EQ(scheduler->Group(2)->CurrentTick(), 0);
    EXPECT_EQ(scheduler->Group(1)->CurrentTick(), 5);
    // The restarted group's time equals the scheduler's time again after one tick.
    EXPECT_EQ(scheduler->Group(2)->GroupTime(), scheduler->Time());
}

TEST_F(SchedulerTest, TheServerIsMadeByItsFactoryWithFrequency60AsAProperty)
{
    // The class factory both makes the scheduler and registers it as the instance.
    cObject* made = cClassRecord::CreateInstance(cScheduler::Class(), 0);
    ASSERT_NE(made, nullptr);
    auto* scheduler = static_cast<cScheduler*>(made);
    EXPECT_EQ(cScheduler::Instance(), scheduler);
    EXPECT_EQ(scheduler->Frequency, 60u);
    // Before Init no group exists, so RunDueTicks runs nothing.
    EXPECT_EQ(scheduler->Group(1), nullptr) << "groups are made by Init";
    EXPECT_EQ(scheduler->RunDueTicks(), 0);

    const cProperty* frequency =
        cClassPropertyTable::FindPropertyIn(cScheduler::Class()->Properties().Declared(), "Frequency", 9);
    ASSERT_NE(frequency, nullptr);
    // Setting the property from text changes the Frequency field itself.
    frequency->FromString(scheduler, -1, cStringW(u"30"));
    EXPECT_EQ(scheduler->Frequency, 30u);
    scheduler->SetClockSource(&TestClock);
    // Init reads the new Frequency, so the tick length becomes 1/30 s.
    scheduler->Init();
    EXPECT_FLOAT_EQ(scheduler->TickLength(), 1.0f / 30);
    delete scheduler;
    EXPECT_EQ(cScheduler::Instance(), nullptr);
}

}
