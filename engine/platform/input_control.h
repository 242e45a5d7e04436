#pragma once
// One logical control of an input context: a value with a changed flag, and the device inputs
// it is bound to per device kind. The same class serves input controls (fed from a device or
// written by the AI and the network) and output controls (rumble levels sent to a pad).
// Held by shared pointer.

#include <cstdint>
#include <vector>

class InputControl {
public:
    virtual ~InputControl() = default;

    virtual float GetValue() const;
    // Stores the value and raises the changed flag when it differs from the stored one (a NaN
    // always differs); an equal value leaves both untouched.
    virtual void SetValue(float value);
    virtual bool HasChanged() const;
    virtual void ClearChanged();

    // Binds the device input for the kind, and the secondary input too when it is not 0.
    void AddBindings(uint32_t deviceKindNameId, uint32_t inputId, uint32_t secondaryInputId);
    void AddBinding(uint32_t deviceKindNameId, uint32_t inputId);

    // The input of the first primary (secondary) binding for the kind code; the id of
    // "DUMMY" when there is none.
    uint32_t PrimaryBinding(int32_t kindCode) const;
    uint32_t SecondaryBinding(int32_t kindCode) const;

private:
    struct cBinding {
        int32_t kindCode;
        uint32_t inputId;
    };

    float m_value = 0.0f;
    bool m_changed = false;
    std::vector<cBinding> m_primary;    // in the order added
    std::vector<cBinding> m_secondary;
};
