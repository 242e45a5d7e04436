#pragma once
// The game's state machine core: the registered states by id, the stack of active states (the
// last is the top state) and the list of state requests.
//
// Requests are only recorded; RunRequests applies them at one point of the tick, in list order,
// each once its delay has elapsed. A request made while the requests run (by an Enter or Exit)
// waits for the next RunRequests. A request for an unknown state, or a pop of an empty stack,
// does nothing.
//   Change: the top state exits and leaves the stack, the target enters as the new top.
//   Push: the top state is paused, the target enters on top of it.
//   Pop: the top state exits and leaves the stack; the state below resumes.
//   PopAll: every state exits and leaves the stack, the top first.
// Each state entered or left is written to the run report. Main thread only.

#include "game/ui/state/state_base.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class StateMachine {
public:
    enum class RequestKind : int32_t { Change = 0, Push = 1, Pop = 2, PopAll = 3 };

    struct Request {
        RequestKind kind;
        uint32_t target;    // state id; unused by Pop and PopAll
        float delay;        // seconds left before it runs
    };

    virtual ~StateMachine() = default;

    // Files the state under its id, replacing a state of the same id.
    void RegisterState(std::shared_ptr<StateBase> state);
    // The registered state of the id, empty when unknown.
    std::shared_ptr<StateBase> GetState(uint32_t id) const;

    void RequestState(RequestKind kind, uint32_t target, float delay = 0.0f);
    // Counts `seconds` off every waiting request, then applies the due ones in list order.
    void RunRequests(float seconds);
    // Updates every state of the stack that is not paused, the bottom one first.
    void UpdateStates();

    // Null when no state is active.
    StateBase* TopState() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    // 0 when no state is active.
    uint32_t TopStateId() const { return m_stack.empty() ? 0 : m_stack.back()->Id(); }
    const std::vector<Request>& Requests() const { return m_requests; }
    const std::vector<std::shared_ptr<StateBase>>& ActiveStates() const { return m_stack; }

private:
    void Apply(const Request& request);
    void EnterState(const std::shared_ptr<StateBase>& state, const char* how);
    void ExitTop();

    std::map<uint32_t, std::shared_ptr<StateBase>> m_states;
    std::vector<std::shared_ptr<StateBase>> m_stack;
    std::vector<Request> m_requests;
};
