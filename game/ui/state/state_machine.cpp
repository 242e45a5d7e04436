/*
 * Keeps the registered states in two vectors whose indices match, and the active stack in two more
 * (the states and their ids). Queued requests are applied only from Update, which hands each due
 * request to Run and from there to Change, Push or Pop. Each hook runs at a fixed point against
 * the stack edits. An entering state gets Enter before it is pushed, so during Enter the current
 * id is still the old top. Change calls Exit while its state is still on top, but Pop calls Exit
 * after the removal.
 */
#include "game/ui/state/state_machine.h"

#include "game/ui/state/run_report.h"

#include <algorithm>

StateMachine::StateMachine()
{
    m_states.reserve(6);
    m_stateIds.reserve(6);
    m_stack.reserve(3);
    m_stackIds.reserve(3);
    m_requests.m_requests.reserve(8);
    m_working.reserve(8);
}

// Drains the stack through Pop, so every active state gets its Exit before the registered list is
// released.
StateMachine::~StateMachine()
{
    while (!m_stack.empty())
        Pop();
}

bool StateMachine::RegisterState(std::shared_ptr<StateBase> state, uint32_t id)
{
    // A null state, the null id or an id already present is refused, which keeps m_states and
    // m_stateIds the same length with matching indices.
    if (!state || id == kNullStateId || std::ranges::find(m_stateIds, id) != m_stateIds.end())
        return false;
    m_states.push_back(std::move(state));
    m_stateIds.push_back(id);
    return true;
}

std::shared_ptr<StateBase> StateMachine::GetState(uint32_t id) const
{
    const auto found = std::ranges::find(m_stateIds, id);
    // The id's position in m_stateIds is the index of its state in m_states.
    return found != m_stateIds.end() ? m_states[static_cast<size_t>(found - m_stateIds.begin())] : nullptr;
}

void StateMachine::Update(float dt)
{
    // Swapping moves the whole queue into m_working and leaves the queue empty. Requests re-queued
    // below, or posted by hooks during Run, therefore land in a fresh queue for the next update.
    // Example: a delay of 0.5 with dt 0.25 is re-queued at 0.25, then at 0.0, and runs on the
    // third update, since only a delay above 0 waits.
    m_working.swap(m_requests.m_requests);
    for (StateRequest& request : m_working) {
        if (request.delay > 0.0f) {
            request.delay -= dt;
            m_requests.PushBack(request);
        } else {
            Run(request);
        }
    }
    // Clearing keeps the capacity for the next swap.
    m_working.clear();
}

void StateMachine::UpdateStates()
{
    // By index: the stack changes only in Update, and the registered list keeps every state alive.
    for (size_t i = 0; i < m_stack.size(); ++i) {
        StateBase& state = *m_stack[i];
        if (!state.m_paused)
            state.Update();
    }
}

void StateMachine::Run(const StateRequest& request)
{
    // A kind not listed falls to default and is dropped.
    switch (request.kind) {
    case StateRequest::kChange:
        Change(request.stateId);
        break;
    case StateRequest::kPush:
        Push(request.stateId);
        break;
    case StateRequest::kPop:
        Pop();
        break;
    case StateRequest::kPopAll:
        while (!m_stack.empty())
            Pop();
        break;
    default:
        break;
    }
}

void StateMachine::Change(uint32_t targetId)
{
    const std::shared_ptr<StateBase> target = GetState(targetId);
    if (!target || m_stack.empty())
        return;
    // The id and the state are copied before the pop, because Exit and Enter are each told the
    // other side's id.
    const uint32_t previousId = m_stackIds.back();
    const std::shared_ptr<StateBase> top = m_stack.back();
    // Exit runs while the old state is still on top. The target enters before it is pushed, so
    // during Enter the current id is the state below, or kNullStateId.
    top->Exit(targetId);
    top->m_active = false;
    m_stack.pop_back();
    m_stackIds.pop_back();
    ReportRun("state exit %s", top->Name().c_str());
    target->m_active = true;
    ReportRun("state change %s", target->Name().c_str());
    target->Enter(previousId);
    m_stack.push_back(target);
    m_stackIds.push_back(targetId);
}

void StateMachine::Push(uint32_t targetId)
{
    const std::shared_ptr<StateBase> target = GetState(targetId);
    if (!target)
        return;
    // Read before the push: on an empty stack it is kNullStateId, which becomes the id passed to
    // Enter.
    const uint32_t previousId = GetCurrentStateId();
    if (!m_stack.empty()) {
        // The paused state stays m_active; UpdateStates skips it by m_paused alone.
        m_stack.back()->Pause(targetId);
        m_stack.back()->m_paused = true;
    }
    target->m_active = true;
    ReportRun("state push %s", target->Name().c_str());
    target->Enter(previousId);
    m_stack.push_back(target);
    m_stackIds.push_back(targetId);
}

void StateMachine::Pop()
{
    if (m_stack.empty())
        return;
    const uint32_t ownId = m_stackIds.back();
    // Taken off the stack before Exit, so during Exit the current id is already the state below.
    // The local shared_ptr keeps the state for the calls that follow.
    const std::shared_ptr<StateBase> top = std::move(m_stack.back());
    m_stack.pop_back();
    m_stackIds.pop_back();
    top->Exit(ownId);
    top->m_active = false;
    ReportRun("state exit %s", top->Name().c_str());
    if (!m_stack.empty()) {
        // The flag is cleared before Resume, which is told the id of the state just popped.
        m_stack.back()->m_paused = false;
        m_stack.back()->Resume(ownId);
    }
}
