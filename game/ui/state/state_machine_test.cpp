/*
 * Drives StateMachine through queued requests and checks a journal of hook calls. The journal
 * shows the order of Enter, Exit, Pause, Resume and Update against the stack. The fixture
 * registers three journal states under the StringHash of "A", "B" and "C", and each hook writes
 * one line. A test posts requests, calls Update (and UpdateStates where updates matter) and
 * compares Take() with the expected lines. NameOf turns ids back into names, so "B enter A top A"
 * means B entered, was told A, and A was still on top.
 */
#include "game/ui/state/state_machine.h"

#include "engine/platform/string_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class StateMachineTest : public ::testing::Test {
protected:
    // A state that writes each call into the journal: its name, the call, the id it was given and
    // the machine's top at that moment ("-" for the null state id).
    class JournalState : public StateBase {
    public:
        JournalState(const char* name, StateMachineTest& test) : StateBase(name), m_test(test) {}

        void Update() override { m_test.Note(Name() + " update"); }
        void Enter(uint32_t id) override { Write("enter", id); }
        void Exit(uint32_t id) override { Write("exit", id); }
        void Pause(uint32_t id) override { Write("pause", id); }
        void Resume(uint32_t id) override { Write("resume", id); }

        std::function<void()> onEnter;

    private:
        void Write(const char* call, uint32_t id)
        {
            m_test.Note(Name() + " " + call + " " + m_test.NameOf(id) + " top " +
                        m_test.NameOf(m_test.machine.GetCurrentStateId()));
            // The callback runs only for Enter, after its own line is written, so a test can post
            // a request from inside Update.
            if (onEnter && std::string(call) == "enter")
                onEnter();
        }

        StateMachineTest& m_test;
    };

    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            auto state = std::make_shared<JournalState>(name, *this);
            states[name] = state;
            ASSERT_TRUE(machine.RegisterState(state, StringHash(name)));
        }
    }

    std::string NameOf(uint32_t id) const
    {
        for (const auto& [name, state] : states) {
            if (StringHash(name) == id)
                return name;
        }
        // The ids of unregistered names, such as "D", show as "?".
        return id == kNullStateId ? "-" : "?";
    }
    void Note(std::string line) { journal.push_back(std::move(line)); }
    // Hands back the lines so far and empties the journal, so each expectation covers only the
    // calls since the last Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    void Post(uint32_t kind, const char* name = "", float delay = 0.0f)
    {
        // The pop kinds never read the state id, so the default name only fills the field.
        machine.Requests().PushBack({kind, StringHash(name), delay});
    }

    using Lines = std::vector<std::string>;
    std::map<std::string, std::shared_ptr<JournalState>> states;
    std::vector<std::string> journal;
    // Declared after states and journal, so it is destroyed first and the pops in its destructor
    // can still reach both.
    StateMachine machine;
};

TEST_F(StateMachineTest, RegistrationRefusesTheNullIdAndDuplicates)
{
    EXPECT_FALSE(machine.RegisterState(std::make_shared<JournalState>("D", *this), kNullStateId));
    EXPECT_FALSE(machine.RegisterState(std::make_shared<JournalState>("D", *this), StringHash("A")));
    EXPECT_EQ(machine.GetState(StringHash("A")), states["A"]);
    EXPECT_EQ(machine.GetState(StringHash("D")), nullptr);
    EXPECT_EQ(machine.GetCurrentStateId(), kNullStateId);
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
}

TEST_F(StateMachineTest, PushPausesTheTopAndOnlyTheNewTopIsUpdated)
{
    Post(StateRequest::kPush, "A");
    Post(StateRequest::kPush, "B");
    machine.Update(0.0f);
    machine.UpdateStates();
    // A enters told kNullStateId with nothing on top. B's Pause comes before B's Enter. Only B
    // updates, because A is paused though still active.
    EXPECT_EQ(Take(), (Lines{"A enter - top -", "A pause B top A", "B enter A top A", "B update"}));
    EXPECT_TRUE(states["A"]->IsActive());
    EXPECT_TRUE(states["A"]->IsPaused());
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("B"));
}

TEST_F(StateMachineTest, PopExitsTheTopOnceOffTheStackAndResumesTheOneBelow)
{
    Post(StateRequest::kPush, "A");
    Post(StateRequest::kPush, "B");
    machine.Update(0.0f);
    Take();
    Post(StateRequest::kPop);
    machine.Update(0.0f);
    machine.UpdateStates();
    // B exits told its own id, with A already on top. A resumes told B and is the state that
    // updates.
    EXPECT_EQ(Take(), (Lines{"B exit B top A", "A resume B top A", "A update"}));
    EXPECT_FALSE(states["B"]->IsActive());
    EXPECT_FALSE(states["A"]->IsPaused());
}

TEST_F(StateMachineTest, ChangeExitsTheTopWhileOnTopAndPopAllEmptiesTheStack)
{
    Post(StateRequest::kPush, "A");
    machine.Update(0.0f);
    Post(StateRequest::kChange, "C");
    Post(StateRequest::kPush, "B");
    Post(StateRequest::kPopAll);
    machine.Update(0.0f);
    // After the change, C enters with no top, because A is gone and C is not yet pushed. PopAll
    // then pops B, which resumes C, and then pops C.
    EXPECT_EQ(Take(), (Lines{"A enter - top -", "A exit C top A", "C enter A top -", "C pause B top C",
                             "B enter C top C", "B exit B top C", "C resume B top C", "C exit C top -"}));
    EXPECT_EQ(machine.GetCurrentStateId(), kNullStateId);
    for (const auto& [name, state] : states)
        EXPECT_FALSE(state->IsActive()) << name;
}

TEST_F(StateMachineTest, RequestsThatCannotRunAreDropped)
{
    // Each of these fails a check in Change, Pop, Push or Run's switch. None is delayed, so none
    // is re-queued.
    Post(StateRequest::kChange, "A");   // nothing on the stack to change
    Post(StateRequest::kPop);
    Post(StateRequest::kPopAll);
    Post(StateRequest::kPush, "D");     // not registered
    Post(7, "A");                       // no such kind
    machine.Update(0.0f);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(machine.Requests().Empty());
    EXPECT_EQ(machine.GetCurrentStateId(), kNullStateId);
}

TEST_F(StateMachineTest, ADelayedRequestRunsOnTheUpdateAfterItsDelayIsUsedUp)
{
    Post(StateRequest::kPush, "A", 0.5f);
    Post(StateRequest::kPush, "B");
    // The undelayed push of B runs on the first update, although it was posted after A.
    machine.Update(0.25f);
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("B"));
    machine.Update(0.25f);
    ASSERT_EQ(machine.Requests().Entries().size(), 1u);
    // At 0.0 the request still waits, because only a delay above 0 is kept; the next update runs
    // it.
    EXPECT_EQ(machine.Requests().Entries()[0].delay, 0.0f);
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("B"));
    machine.Update(0.25f);
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("A"));
}

TEST_F(StateMachineTest, RequestsPostedWhileTheQueueRunsWaitForTheNextUpdate)
{
    // A's Enter posts a push of B while the queue runs. The request lands in the fresh queue, not
    // in the swapped-out list being walked.
    states["A"]->onEnter = [this] { Post(StateRequest::kPush, "B"); };
    Post(StateRequest::kPush, "A");
    machine.Update(0.0f);
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("A"));
    machine.Update(0.0f);
    EXPECT_EQ(machine.GetCurrentStateId(), StringHash("B"));
}

TEST_F(StateMachineTest, DestroyingTheMachinePopsEveryState)
{
    // The count before a second machine registers A; once that machine is gone, the count must
    // return to this.
    const long references = states["A"].use_count();
    {
        StateMachine other;
        // The fixture's own states go into a second machine, so their hooks still write into the
        // journal.
        other.RegisterState(states["A"], StringHash("A"));
        other.RegisterState(states["B"], StringHash("B"));
        other.Requests().PushBack({StateRequest::kPush, StringHash("A"), 0.0f});
        other.Requests().PushBack({StateRequest::kPush, StringHash("B"), 0.0f});
        other.Update(0.0f);
    }
    EXPECT_FALSE(states["A"]->IsActive());
    EXPECT_FALSE(states["B"]->IsActive());
    EXPECT_EQ(states["A"].use_count(), references) << "the registered states are released";
}

}  // namespace
