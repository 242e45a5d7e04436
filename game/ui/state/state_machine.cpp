#include "game/ui/state/state_machine.h"

#include "game/ui/state/run_report.h"

void StateMachine::RegisterState(std::shared_ptr<StateBase> state)
{
    const uint32_t id = state->Id();
    m_states[id] = std::move(state);
}

std::shared_ptr<StateBase> StateMachine::GetState(uint32_t id) const
{
    const auto found = m_states.find(id);
    return found != m_states.end() ? found->second : nullptr;
}

void StateMachine::RequestState(RequestKind kind, uint32_t target, float delay)
{
    m_requests.push_back({kind, target, delay});
}

void StateMachine::RunRequests(float seconds)
{
    std::vector<Request> waiting;
    waiting.swap(m_requests);
    std::vector<Request> due;
    for (Request& request : waiting) {
        request.delay -= seconds;
        (request.delay <= 0.0f ? due : m_requests).push_back(request);
    }
    // Requests made while these run go after the ones still waiting.
    for (const Request& request : due)
        Apply(request);
}

void StateMachine::UpdateStates()
{
    // A copy: the stack changes only in RunRequests, but an update may run it through a task.
    const std::vector<std::shared_ptr<StateBase>> states = m_stack;
    for (const std::shared_ptr<StateBase>& state : states) {
        if (!state->IsPaused())
            state->Update();
    }
}

void StateMachine::Apply(const Request& request)
{
    switch (request.kind) {
    case RequestKind::Change:
        if (std::shared_ptr<StateBase> target = GetState(request.target)) {
            ExitTop();
            EnterState(target, "change");
        }
        break;
    case RequestKind::Push:
        if (std::shared_ptr<StateBase> target = GetState(request.target)) {
            if (StateBase* top = TopState())
                top->Pause();
            EnterState(target, "push");
        }
        break;
    case RequestKind::Pop:
        if (!m_stack.empty()) {
            ExitTop();
            if (StateBase* top = TopState())
                top->Resume();
        }
        break;
    case RequestKind::PopAll:
        while (!m_stack.empty())
            ExitTop();
        break;
    }
}

void StateMachine::EnterState(const std::shared_ptr<StateBase>& state, const char* how)
{
    m_stack.push_back(state);
    state->SetActive(true);
    ReportRun("state %s %s", how, state->Name().c_str());
    state->Enter();
}

void StateMachine::ExitTop()
{
    if (m_stack.empty())
        return;
    std::shared_ptr<StateBase> top = std::move(m_stack.back());
    m_stack.pop_back();
    top->Exit();
    top->SetActive(false);
    ReportRun("state exit %s", top->Name().c_str());
}
