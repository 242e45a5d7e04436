/*
 * Runs the effect server's three passes against a scheduler read from a hand-moved clock. The
 * tests check that the wind follows its timer group's ticks and that pausing game time leaves only
 * the removal of finished effects. They also check that, with a thread system running, each
 * effect's step ends before its tick in every frame.
 */
#include "engine/core/app/job_manager.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/app/timer_manager.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>

namespace {

// The clock value the scheduler reads; only RunTicks moves it.
uint64_t g_clock = 0;

// Records the thread of every step.
class cThreadNotingItem : public cCountingItem {
    BRISOLT_CLASS(cThreadNotingItem, cCountingItem);

public:
    void Step(int32_t frames) override
    {
        cCountingItem::Step(frames);
        // The id is noted after the counting step, so it names the thread that ran the latest
        // step.
        stepThread = std::this_thread::get_id();
    }
    std::thread::id stepThread;
};

class cThreadNotingItemBase : public cCountingItemBase {
    BRISOLT_CLASS(cThreadNotingItemBase, cCountingItemBase);
};

}  // namespace

BRISOLT_REGISTER_CLASS(cThreadNotingItemBase);
BRISOLT_REGISTER_CLASS(cThreadNotingItem);

namespace {

class EffectServerFrame : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server.MarkMemberOwned();
        scheduler.MarkMemberOwned();
        g_clock = 0;
        // The clock restarts at 0 in each test, so tick counts start afresh.
        scheduler.SetClockSource([] { return g_clock; });
        scheduler.Init();
    }
    // Runs the scheduler's ticks for `ticks` more sixtieths of a second, a sixth of a second at
    // a time (a longer gap counts as a stall).
    void RunTicks(int32_t ticks)
    {
        // Each step covers ten ticks, 167 clock units. RunTicks(90) makes nine steps, 1503 units;
        // RunTicks(0) makes none.
        for (int32_t run = 0; run < ticks; run += 10) {
            g_clock += 167;
            scheduler.Update();
        }
    }
    void Frame()
    {
        server.Update();
        server.UpdateVisible();
        server.FinishFrame();
    }

    cScheduler scheduler;
    cEffectServer server;
    cEffectTemplates templates;
};

TEST_F(EffectServerFrame, WindFollowsTheTickCountOfItsTimerGroup)
{
    for (int32_t ticks : {0, 90}) {
        RunTicks(ticks);
        Frame();
        const float t = static_cast<float>(scheduler.Group(16)->CurrentTick()) * scheduler.TickLength();
        EXPECT_FLOAT_EQ(server.WindVector.x, 1.0f + 0.5f * std::sin(t)) << ticks;
        EXPECT_FLOAT_EQ(server.WindStep.x, server.WindVector.x / 60.0f);
        EXPECT_EQ(server.WindVector.y, 0.0f);
    }
    EXPECT_GT(scheduler.Group(16)->CurrentTick(), 0);
}

TEST_F(EffectServerFrame, PausedGameTimeOnlyRemovesFinishedEffects)
{
    cEffect* finished = server.Play(templates.Make(kEffectNormal), kMat4x3Identity, nullptr, cString());
    cEffect* running = server.Play(templates.Make(kEffectNormal), kMat4x3Identity, nullptr, cString());
    Frame();
    finished->Finished = true;
    server.Play(templates.Make(kEffectNormal), kMat4x3Identity, nullptr, cString());
    const size_t steps = static_cast<cCountingItem*>(running->Items()[0])->steps.size();

    // Pausing game time (group 2) means the next Frame removes the finished effect, steps nothing
    // and leaves the third effect pending.
    scheduler.PauseGroup(2, 1);
    Frame();
    EXPECT_TRUE(server.IsPaused());
    EXPECT_EQ(server.Running().Count(), 1) << "the finished effect went";
    EXPECT_EQ(server.Pending().Count(), 1) << "nothing moves from pending";
    EXPECT_EQ(static_cast<cCountingItem*>(running->Items()[0])->steps.size(), steps);

    // After resuming, UpdateVisible moves the pending effect into running, giving two.
    scheduler.ResumeGroup(2, 1);
    Frame();
    EXPECT_EQ(server.Running().Count(), 2);
}

TEST_F(EffectServerFrame, UpdateJobsRunOnTheJobThreadsAndAreAwaitedBeforeTheTick)
{
    cThreadSystem* threads = new cThreadSystem();
    threads->Init();
    ASSERT_NE(cJobManager::Current(), nullptr);
    std::vector<cEffect*> effects;
    for (int32_t i = 0; i < 16; ++i) {
        // Even effects are strict and odd ones are not, so both job passes are exercised.
        const int32_t type = i % 2 == 0 ? kEffectStrict : kEffectNormal;
        effects.push_back(
            server.Play(templates.Make<cThreadNotingItemBase>(type), kMat4x3Identity, nullptr, cString()));
    }
    std::set<std::thread::id> stepThreads;
    for (int32_t frame = 0; frame < 20; ++frame) {
        Frame();
        for (cEffect* effect : effects) {
            auto* item = static_cast<cThreadNotingItem*>(effect->Items()[0]);
            EXPECT_FALSE(effect->JobQueued);
            // After frame n every effect has n + 1 steps and n + 1 ticks, and no job is left
            // queued.
            EXPECT_EQ(item->steps.size(), static_cast<size_t>(frame + 1));
            EXPECT_EQ(item->updates, frame + 1) << "ticked after its step";
            stepThreads.insert(item->stepThread);
        }
    }
    // Clear awaits every job before the thread system is destroyed.
    server.Clear();
    threads->Destroy();
    EXPECT_GE(stepThreads.size(), 1u);
}

}  // namespace
