#include "game/ui/state/state_machine.h"

#include "engine/platform/string_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A state that writes what happens to it into a shared journal.
class JournalState : public StateBase {
public:
    JournalState(const char* name, std::vector<std::string>& journal) : StateBase(name), m_journal(journal) {}

    void Update() override { m_journal.push_back(Name() + " update"); }
    void Enter() override { m_journal.push_back(Name() + " enter"); }
    void Exit() override { m_journal.push_back(Name() + " exit"); }
    void Pause() override
    {
        StateBase::Pause();
        m_journal.push_back(Name() + " pause");
    }
    void Resume() override
    {
        StateBase::Resume();
        m_journal.push_back(Name() + " resume");
    }

private:
    std::vector<std::string>& m_journal;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.RegisterState(std::make_shared<JournalState>("A", journal));
        machine.RegisterState(std::make_shared<JournalState>("B", journal));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    using Kind = StateMachine::RequestKind;
    const uint32_t a = StringHash("A");
    const uint32_t b = StringHash("B");
    std::vector<std::string> journal;
    StateMachine machine;
};

TEST_F(StateMachineTest, GetStateFindsRegisteredStatesOnly)
{
    ASSERT_NE(machine.GetState(a), nullptr);
    EXPECT_EQ(machine.GetState(a)->Name(), "A");
    EXPECT_EQ(machine.GetState(StringHash("C")), nullptr);
}

TEST_F(StateMachineTest, RequestsWaitForTheirPointInTheTick)
{
    machine.RequestState(Kind::Push, a);
    EXPECT_EQ(machine.TopState(), nullptr);
    machine.RunRequests(0.0f);
    EXPECT_EQ(machine.TopStateId(), a);
    EXPECT_TRUE(machine.GetState(a)->IsActive());
    EXPECT_EQ(Take(), (std::vector<std::string>{"A enter"}));
}

TEST_F(StateMachineTest, PushPausesTheTopAndPopResumesIt)
{
    machine.RequestState(Kind::Push, a);
    machine.RequestState(Kind::Push, b);
    machine.RunRequests(0.0f);
    machine.UpdateStates();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A pause", "B enter", "B update"}));

    machine.RequestState(Kind::Pop, 0);
    machine.RunRequests(0.0f);
    machine.UpdateStates();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B exit", "A resume", "A update"}));
    EXPECT_FALSE(machine.GetState(b)->IsActive());
}

TEST_F(StateMachineTest, ChangeReplacesTheTopAndPopAllEmptiesTheStack)
{
    machine.RequestState(Kind::Push, a);
    machine.RequestState(Kind::Change, b);
    machine.RunRequests(0.0f);
    EXPECT_EQ(machine.ActiveStates().size(), 1u);
    EXPECT_EQ(machine.TopStateId(), b);

    machine.RequestState(Kind::Push, a);
    machine.RequestState(Kind::PopAll, 0);
    machine.RunRequests(0.0f);
    EXPECT_EQ(machine.TopState(), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A enter", "A exit", "B enter", "B pause", "A enter", "A exit",
                                                "B exit"}));
}

TEST_F(StateMachineTest, UnknownTargetsAndPopsOfAnEmptyStackDoNothing)
{
    machine.RequestState(Kind::Pop, 0);
    machine.RequestState(Kind::Push, StringHash("C"));
    machine.RequestState(Kind::Change, StringHash("C"));
    machine.RunRequests(0.0f);
    EXPECT_EQ(machine.TopState(), nullptr);
    EXPECT_TRUE(machine.Requests().empty());
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateMachineTest, ADelayedRequestRunsOnceItsDelayHasElapsedAndKeepsItsPlace)
{
    machine.RequestState(Kind::Push, a, 0.05f);
    machine.RequestState(Kind::Push, b);
    machine.RunRequests(1.0f / 60.0f);
    EXPECT_EQ(machine.TopStateId(), b);
    machine.RunRequests(1.0f / 60.0f);
    EXPECT_EQ(machine.TopStateId(), b);
    machine.RunRequests(1.0f / 60.0f);
    EXPECT_EQ(machine.TopStateId(), a);
}

TEST(StateBaseTest, PushTaskListPutsTheListAsideAndPopBringsItBack)
{
    StateBase state("S");
    TaskList* first = &state.CurrentTaskList();
    state.PushTaskList(StringHash("GameStatePauseSubState"));
    ASSERT_EQ(state.SavedTaskLists().size(), 1u);
    EXPECT_EQ(state.SavedTaskLists()[0].id, StringHash("GameStatePauseSubState"));
    EXPECT_NE(&state.CurrentTaskList(), first);
    EXPECT_TRUE(state.CurrentTaskList().Tasks().empty());
    state.PopTaskList();
    EXPECT_EQ(&state.CurrentTaskList(), first);
    state.PopTaskList();
    EXPECT_EQ(&state.CurrentTaskList(), first);
}

TEST(TaskListTest, RunMarksTheListRunningAndRunsItsTasksInOrder)
{
    struct Step : Task {
        Step(std::vector<int>& log, int n) : log(log), n(n) {}
        void Run() override { log.push_back(n); }
        std::vector<int>& log;
        int n;
    };
    std::vector<int> log;
    TaskList list;
    list.Add(std::make_shared<Step>(log, 1));
    list.Add(std::make_shared<Step>(log, 2));
    EXPECT_EQ(list.GetStatus(), TaskList::Status::Idle);
    list.Run();
    EXPECT_EQ(list.GetStatus(), TaskList::Status::Running);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

}  // namespace
