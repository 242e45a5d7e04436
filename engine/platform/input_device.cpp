/*
 * Stores a device's input values in a flat vector whose ids are fixed at construction and searched
 * linearly. Later calls only read or overwrite values; no entry is ever added or removed after the
 * constructor.
 */
#include "engine/platform/input_device.h"

InputDevice::InputDevice(std::span<const uint32_t> inputIds)
{
    m_entries.reserve(inputIds.size());
    for (uint32_t id : inputIds)
        m_entries.push_back({id, 0.0f});
}

float InputDevice::GetValue(uint32_t inputId) const
{
    for (const cEntry& entry : m_entries) {
        if (entry.inputId == inputId)
            return entry.value;
    }
    return 0.0f;
}

void InputDevice::SetValue(uint32_t inputId, float value)
{
    for (cEntry& entry : m_entries) {
        if (entry.inputId == inputId)
            entry.value = value;
    }
}

void InputDevice::ResetValues()
{
    for (cEntry& entry : m_entries)
        entry.value = 0.0f;
}
