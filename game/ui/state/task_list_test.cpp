/*
 * Tests TaskList runs, and a state's stack of task lists, using ScriptedTask, which logs its name
 * on each call and returns scripted results. The table test builds a three-task list for each case
 * and checks the returned result, the status left on the list and the order of calls. The other
 * tests nest lists, catch an endless restart in debug builds, push and pop task lists and runners
 * on a StateBase, and replace a running list from inside it.
 */
#include "game/ui/state/state_base.h"
#include "game/ui/state/task_list.h"

#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

namespace {

// A task that writes its name into the log each call and returns its scripted results in turn,
// the last one for ever after.
class ScriptedTask : public Task {
public:
    ScriptedTask(std::string name, std::vector<uint32_t> results, std::vector<std::string>& log)
        : m_name(std::move(name)), m_results(std::move(results)), m_log(log)
    {
    }

    uint32_t Execute() override
    {
        m_log.push_back(m_name);
        // Clamps the call count to the last index, so once the script runs out the last result
        // repeats. The index needs at least one result in the script.
        const uint32_t result = m_results[std::min(m_calls, m_results.size() - 1)];
        ++m_calls;
        return result;
    }

private:
    std::string m_name;
    std::vector<uint32_t> m_results;
    size_t m_calls = 0;
    std::vector<std::string>& m_log;
};

class TaskListTest : public ::testing::Test {
protected:
    std::shared_ptr<Task> Scripted(const char* name, std::vector<uint32_t> results)
    {
        // Every task writes into the fixture's log, which all tasks of a test share.
        return std::make_shared<ScriptedTask>(name, std::move(results), log);
    }

    using Names = std::vector<std::string>;
    std::vector<std::string> log;
};

TEST_F(TaskListTest, RunsItsTasksInOrderAndAnswersByTheirResults)
{
    const struct {
        std::vector<uint32_t> a, b, c;
        uint32_t result;
        Names calls;
        const char* why;
    } cases[] = {
        {{kTaskGoOn}, {kTaskGoOn}, {kTaskGoOn}, kTaskGoOn, {"A", "B", "C"}, "all ran"},
        {{kTaskDone}, {kTaskStop}, {kTaskGoOn}, kTaskStop, {"A", "B"}, "a stop ends the run"},
        {{kTaskGoOn}, {kTaskRestart, kTaskGoOn}, {kTaskDone}, kTaskGoOn, {"A", "B", "A", "B", "C"},
         "a restart runs from the first task at once"},
        {{kTaskGoOn}, {42}, {kTaskGoOn}, kTaskGoOn, {"A", "B", "C"}, "another result goes on"},
    };
    // In the restart case B first returns kTaskRestart, so the run goes back to A at once. B's
    // second result then goes on to C, giving A, B, A, B, C. The unknown result 42 goes on like
    // kTaskGoOn.
    for (const auto& c : cases) {
        log.clear();
        TaskList list;
        list.Add(Scripted("A", c.a));
        list.Add(Scripted("B", c.b));
        list.Add(Scripted("C", c.c));
        EXPECT_EQ(list.Run(), c.result) << c.why;
        EXPECT_EQ(list.GetStatus(), c.result) << c.why;
        EXPECT_EQ(log, c.calls) << c.why;
    }
    // With no tasks the loop never runs, and the result stays kTaskGoOn.
    EXPECT_EQ(TaskList().Run(), kTaskGoOn) << "an empty list";
}

TEST_F(TaskListTest, NestedListsPassAStopOutwards)
{
    for (const uint32_t inner : {kTaskGoOn, kTaskStop}) {
        log.clear();
        auto nested = std::make_shared<TaskList>();
        nested->Add(Scripted("inner", {inner}));
        TaskList outer;
        outer.Add(nested);
        outer.Add(Scripted("after", {kTaskGoOn}));
        // The inner list's Execute returns its Run result. A stop inside therefore ends the outer
        // run before "after", and the outer result matches.
        EXPECT_EQ(outer.Run(), inner);
        const Names expected = inner == kTaskStop ? Names{"inner"} : Names{"inner", "after"};
        EXPECT_EQ(log, expected);
    }
}

#ifndef NDEBUG
TEST_F(TaskListTest, ATaskThatAlwaysRestartsIsCaughtInDebugBuilds)
{
    TaskList list;
    list.Add(std::make_shared<ScriptedTask>("spin", std::vector<uint32_t>{kTaskRestart}, log));
    // The single task restarts on every call, so the restart counter reaches kMaxRestartsPerRun
    // and the assert's message is matched.
    EXPECT_DEATH(list.Run(), "restarts its list");
}
#endif

TEST_F(TaskListTest, PushTaskListIdlesTheStateAndPopTaskListRestoresItsTasks)
{
    StateBase state("S");
    state.CurrentTaskList()->Add(Scripted("A", {kTaskGoOn}));
    state.CurrentTaskList()->Add(Scripted("B", {kTaskGoOn}));
    const Names before = {"A", "B"};

    // After the push the current list holds one task that returns kTaskGoOn, and Update logs
    // nothing.
    state.PushTaskList();
    ASSERT_EQ(state.CurrentTaskList()->Tasks().size(), 1u);
    EXPECT_EQ(state.CurrentTaskList()->Tasks()[0]->Execute(), kTaskGoOn);
    state.Update();
    EXPECT_TRUE(log.empty()) << "the state runs the null task only";

    // The runner saves a copy of the list current now, the one-task list; its own list then gets
    // "sub".
    auto runner = std::make_shared<TaskListRunner>(*state.CurrentTaskList());
    runner->OwnList()->Add(Scripted("sub", {kTaskGoOn}));
    state.PushRunner(runner);
    state.Update();
    EXPECT_EQ(log, Names{"sub"});

    // The first pop removes the runner and the second the pushed list; Update then runs A and B
    // again.
    state.PopTaskList();
    state.PopTaskList();
    EXPECT_TRUE(state.Runners().empty());
    log.clear();
    state.Update();
    EXPECT_EQ(log, before) << "the same tasks in the same order";
    // A third pop, with nothing pushed, leaves both tasks in place.
    state.PopTaskList();
    ASSERT_EQ(state.CurrentTaskList()->Tasks().size(), 2u) << "a pop on an empty stack changes nothing";
}

// A task that replaces its state's current list while that list runs.
class ReplacingTask : public Task {
public:
    explicit ReplacingTask(StateBase& state) : m_state(state) {}
    uint32_t Execute() override
    {
        // Swaps in an empty list while the old one is still running.
        m_state.SetCurrentTaskList(std::make_shared<TaskList>());
        return kTaskGoOn;
    }

private:
    StateBase& m_state;
};

TEST_F(TaskListTest, ATaskMayReplaceTheListThatRunsIt)
{
    StateBase state("S");
    state.CurrentTaskList()->Add(std::make_shared<ReplacingTask>(state));
    state.CurrentTaskList()->Add(Scripted("after", {kTaskGoOn}));
    state.Update();
    // The test expects the old list to run its remaining task, and the new empty list to be
    // current afterwards.
    EXPECT_EQ(log, Names{"after"}) << "the old list finishes its run";
    EXPECT_TRUE(state.CurrentTaskList()->Tasks().empty());
}

}  // namespace
