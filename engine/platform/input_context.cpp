/*
 * Keeps a context's input and output actions as two lists of id and shared control, searched in
 * order for the first matching id, and derives per-tick menu moves from the movement actions.
 * UpdateMenuNavigation and SuspendMenuNavigation both read the axes through ReadAxes, clear the
 * four move flags and store this tick's values as the previous ones. Update compares against those
 * values to spot a fresh crossing; Suspend records the side each axis is held on, which Update
 * ignores until the axis leaves that side.
 */
#include "engine/platform/input_context.h"

#include "engine/platform/input_names.h"

#include <utility>

namespace {

// Move counts the timer down by this amount on each call, one call per moving axis per tick.
constexpr float kTickSeconds = 1.0f / 60.0f;
constexpr float kNavigationThreshold = 0.75f;
constexpr float kFirstRepeatSeconds = 0.5f;
constexpr float kRepeatSeconds = 0.125f;

InputControl* FindAction(const std::vector<InputContext::Action>& actions, uint32_t actionId)
{
    for (const InputContext::Action& action : actions) {
        if (action.id == actionId)
            return action.control.get();
    }
    return nullptr;
}

// -1, 0 or 1: which side of the dead zone the axis value lies on.
int8_t AxisSide(float value)
{
    // Comparisons are strict, so exactly ±0.75 counts as side 0.
    if (value < -kNavigationThreshold)
        return -1;
    return value > kNavigationThreshold ? 1 : 0;
}

}

void InputContext::AddInputAction(uint32_t actionId, std::shared_ptr<InputControl> control)
{
    m_inputs.push_back({actionId, std::move(control)});
}

void InputContext::AddOutputAction(uint32_t actionId, std::shared_ptr<InputControl> control)
{
    m_outputs.push_back({actionId, std::move(control)});
}

InputControl* InputContext::FindInput(uint32_t actionId) const
{
    return FindAction(m_inputs, actionId);
}

float InputContext::GetActionValue(uint32_t actionId) const
{
    const InputControl* control = FindInput(actionId);
    return control != nullptr ? control->GetValue() : 0.0f;
}

bool InputContext::IsActionDown(uint32_t actionId) const
{
    const InputControl* control = FindInput(actionId);
    return control != nullptr && control->GetValue() != 0.0f;
}

bool InputContext::HasActionChanged(uint32_t actionId) const
{
    const InputControl* control = FindInput(actionId);
    return control != nullptr && control->HasChanged();
}

bool InputContext::SetInputValue(uint32_t actionId, float value)
{
    InputControl* control = FindInput(actionId);
    if (control == nullptr)
        return false;
    control->SetValue(value);
    return true;
}

bool InputContext::SetOutputValue(uint32_t actionId, float value)
{
    InputControl* control = FindAction(m_outputs, actionId);
    if (control == nullptr)
        return false;
    control->SetValue(value);
    return true;
}

// Held steadily: a move on tick 0 with the timer at 0.5, which runs out after 30 decrements of
// 1/60 (tick 30); after that, 0.125 needs 8 decrements, giving 38, 46, 54. Both axes share the
// timer, so a diagonal counts it down twice per tick.
bool InputContext::Move(bool justCrossed)
{
    if (justCrossed) {
        m_repeatTimer = kFirstRepeatSeconds;
        return true;
    }
    m_repeatTimer -= kTickSeconds;
    if (m_repeatTimer > 0.0f)
        return false;
    m_repeatTimer = kRepeatSeconds;
    return true;
}

void InputContext::ReadAxes(float& x, float& y) const
{
    x = GetActionValue(input_name::kMoveHorizontalAnalogue);
    y = GetActionValue(input_name::kMoveVerticalAnalogue);
    // Buttons win over the stick; right wins over left, down over up.
    if (IsActionDown(input_name::kMoveLeft))
        x = -1.0f;
    if (IsActionDown(input_name::kMoveRight))
        x = 1.0f;
    if (IsActionDown(input_name::kMoveUp))
        y = 1.0f;
    if (IsActionDown(input_name::kMoveDown))
        y = -1.0f;
}

void InputContext::UpdateMenuNavigation()
{
    float x = 0.0f;
    float y = 0.0f;
    ReadAxes(x, y);
    m_left = m_right = m_up = m_down = false;

    // Suspension ends once the axis leaves its suspended side, whether by letting go (side 0) or
    // by turning to the other side.
    if (AxisSide(x) != m_suspendedSideX)
        m_suspendedSideX = 0;
    if (AxisSide(y) != m_suspendedSideY)
        m_suspendedSideY = 0;
    if (m_suspendedSideX == 0) {
        // It is a fresh crossing when the previous tick's x was not already past the same
        // threshold.
        if (x < -kNavigationThreshold)
            m_left = Move(m_previousX >= -kNavigationThreshold);
        else if (x > kNavigationThreshold)
            m_right = Move(m_previousX <= kNavigationThreshold);
    }
    if (m_suspendedSideY == 0) {
        if (y > kNavigationThreshold)
            m_up = Move(m_previousY <= kNavigationThreshold);
        else if (y < -kNavigationThreshold)
            m_down = Move(m_previousY >= -kNavigationThreshold);
    }

    m_previousX = x;
    m_previousY = y;
}

void InputContext::SuspendMenuNavigation()
{
    float x = 0.0f;
    float y = 0.0f;
    ReadAxes(x, y);
    m_left = m_right = m_up = m_down = false;
    m_suspendedSideX = AxisSide(x);
    m_suspendedSideY = AxisSide(y);
    // Keeping the previous values current means a direction turned the other way after suspension
    // is seen as a fresh crossing and moves at once.
    m_previousX = x;
    m_previousY = y;
}
