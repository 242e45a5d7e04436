/*
 * Keeps a control's value with a changed flag, and two lists of device-input bindings keyed by
 * device kind code. The flag rises only on a write that differs and falls only through
 * ClearChanged. Bindings are appended at setup and searched linearly on lookup.
 */
#include "engine/platform/input_control.h"

#include "engine/platform/input_names.h"

namespace {

template <typename Bindings>
uint32_t FindBinding(const Bindings& bindings, int32_t kindCode)
{
    // The scan goes in the order added, so the first binding of the kind wins; later ones for that
    // kind are never returned.
    for (const auto& binding : bindings) {
        if (binding.kindCode == kindCode)
            return binding.inputId;
    }
    return input_name::kDummy;
}

}

float InputControl::GetValue() const
{
    return m_value;
}

void InputControl::SetValue(float value)
{
    if (value != m_value) {
        m_value = value;
        m_changed = true;
    }
}

bool InputControl::HasChanged() const
{
    return m_changed;
}

void InputControl::ClearChanged()
{
    m_changed = false;
}

void InputControl::AddBindings(uint32_t deviceKindNameId, uint32_t inputId, uint32_t secondaryInputId)
{
    AddBinding(deviceKindNameId, inputId);
    // DeviceKindCode turns the name id into the code that lookups compare; an unknown kind name
    // yields 0.
    if (secondaryInputId != 0)
        m_secondary.push_back({DeviceKindCode(deviceKindNameId), secondaryInputId});
}

void InputControl::AddBinding(uint32_t deviceKindNameId, uint32_t inputId)
{
    m_primary.push_back({DeviceKindCode(deviceKindNameId), inputId});
}

uint32_t InputControl::PrimaryBinding(int32_t kindCode) const
{
    return FindBinding(m_primary, kindCode);
}

uint32_t InputControl::SecondaryBinding(int32_t kindCode) const
{
    return FindBinding(m_secondary, kindCode);
}
