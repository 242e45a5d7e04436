#pragma once
// A device of the game input layer: an ordered list of {input name id, value} entries, every
// value 0.0 at creation. An id may appear more than once: reads see the first entry with
// it, writes reach every entry with it. Held by shared pointer by the device manager and
// the controller manager.

#include <cstdint>
#include <span>
#include <vector>

class InputDevice {
public:
    explicit InputDevice(std::span<const uint32_t> inputIds);

    // The value of the first entry with the id; 0.0 when there is none.
    float GetValue(uint32_t inputId) const;
    // Writes every entry with the id; nothing when there is none.
    void SetValue(uint32_t inputId, float value);
    // Every entry, inputs and outputs alike, back to 0.0.
    void ResetValues();

private:
    struct cEntry {
        uint32_t inputId;
        float value;
    };
    std::vector<cEntry> m_entries;
};
