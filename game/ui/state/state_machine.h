#pragma once
// The game's state machine: the registered states by id, the stack of active states (the last is
// the top) and the queue of state requests. States never switch each other directly: every
// change, push, pop or pop-all is a StateRequest appended to the queue (Requests().PushBack),
// carried out by Update once its delay has run out:
//   Change: the top exits (told the new id) and leaves the stack; the target enters on top.
//   Push: the top is paused (told the new id); the target enters on top of it.
//   Pop: the top leaves the stack, then exits (told its own id); the state below resumes.
//   PopAll: pops until the stack is empty.
// A request for an unregistered id, a change or pop on an empty stack, or a request of another
// kind does nothing. Each state entered or left is written to the run report. Main thread only.

#include "game/ui/base/string_ids.h"
#include "game/ui/state/state_base.h"

#include <cstdint>
#include <memory>
#include <vector>

struct StateRequest {
    enum Kind : uint32_t { kChange = 0, kPush = 1, kPop = 2, kPopAll = 3 };

    uint32_t kind;
    uint32_t stateId;   // unused by kPop and kPopAll
    float delay;        // seconds of game time before it runs
};

class StateRequestList {
public:
    void PushBack(const StateRequest& request) { m_requests.push_back(request); }
    bool Empty() const { return m_requests.empty(); }
    const std::vector<StateRequest>& Entries() const { return m_requests; }

private:
    friend class StateMachine;

    std::vector<StateRequest> m_requests;
};

class StateMachine {
public:
    StateMachine();
    // Pops every state as PopAll does, then releases the registered states.
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // False, registering nothing, for kNullStateId or an id already registered.
    bool RegisterState(std::shared_ptr<StateBase> state, uint32_t id);
    // Empty when the id is not registered.
    std::shared_ptr<StateBase> GetState(uint32_t id) const;
    // kNullStateId when the stack is empty.
    uint32_t GetCurrentStateId() const { return m_stackIds.empty() ? kNullStateId : m_stackIds.back(); }
    // Empty when the stack is empty.
    std::shared_ptr<StateBase> GetCurrentState() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    const std::vector<std::shared_ptr<StateBase>>& ActiveStates() const { return m_stack; }

    StateRequestList& Requests() { return m_requests; }
    // Works through the queue once, in posting order: a request with a delay above 0 has dt
    // taken off it and waits for the next update; the others run now. Requests posted while they
    // run (by an Enter, say) wait for the next update.
    void Update(float dt);
    // Updates the states of the stack that are not paused, the bottom one first.
    void UpdateStates();

private:
    void Run(const StateRequest& request);
    void Change(uint32_t targetId);
    void Push(uint32_t targetId);
    void Pop();

    std::vector<std::shared_ptr<StateBase>> m_states;
    std::vector<uint32_t> m_stateIds;
    std::vector<std::shared_ptr<StateBase>> m_stack;
    std::vector<uint32_t> m_stackIds;
    StateRequestList m_requests;
    std::vector<StateRequest> m_working;     // the queue taken by Update; its room is kept
};
