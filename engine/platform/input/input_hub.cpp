/*
 * Turns tagged device inputs into logical button and axis values and tells listeners of each
 * change. ButtonInput and AxisInput first normalise the input. They then update the matching
 * bindings in the code's bucket and recompute the target from every binding of that kind across
 * all buckets, storing the result through SetButton or SetAxis, which send an event only when the
 * value or raw value changed. Each device link is recorded on both sides, and the destructor
 * removes the hub from each linked device.
 */
#include "engine/platform/input/input_hub.h"

#include "engine/platform/input/input_hid.h"
#include "engine/platform/input/input_manager.h"

#include <algorithm>
#include <cmath>

namespace {

// Full scales and ranges within this of 0 read as input 0 rather than dividing by almost nothing.
constexpr float kInputEpsilon = 0.00001f;

}

cInputHub::cInputHub()
{
    Name.AssignLiteral("UNAMED_HUB");
    // Registers the hub only if a manager exists when the hub is built.
    if (cInputManager* manager = cInputManager::Instance())
        manager->RegisterHub(this);
}

cInputHub::~cInputHub()
{
    if (cInputManager* manager = cInputManager::Instance())
        manager->UnregisterHub(this);
    while (!m_devices.IsEmpty()) {
        auto* device = static_cast<cInputHID*>(m_devices.Back().Get());
        // Popping before RemoveHub shrinks the list on every pass, so the loop always ends.
        m_devices.PopBack();
        if (device != nullptr)
            device->RemoveHub(this);
    }
}

void cInputHub::SetButton(int32_t button, float value, float raw)
{
    // Out-of-range indices are ignored without any event.
    if (button < 0 || button >= kButtonCount)
        return;
    StoreInput(kInputEventButton, button, m_buttons[button], m_buttonRaws[button], value, raw);
}

void cInputHub::SetAxis(int32_t axis, float value, float raw)
{
    if (axis < 0 || axis >= kAxisCount)
        return;
    StoreInput(kInputEventAxis, axis, m_axes[axis], m_axisRaws[axis], value, raw);
}

void cInputHub::StoreInput(int32_t kind, int32_t index, float& stored, float& storedRaw, float value, float raw)
{
    const float oldValue = stored;
    const float oldRaw = storedRaw;
    stored = value;
    storedRaw = raw;
    // A change of the raw value alone also sends an event.
    if (value != oldValue || raw != oldRaw)
        m_listeners.Send({kind, index, value, raw, oldValue, oldRaw, {}, {}});
}

void cInputHub::SetPointerRecord(int32_t index, const cPointerRecord& record)
{
    if (index < 0 || index >= kPointerCount)
        return;
    // The previous record is always overwritten, and the event is sent even when the record is
    // unchanged.
    m_previousPointers[index] = m_pointers[index];
    m_pointers[index] = record;
    m_listeners.Send({kInputEventPointer, index, 0, 0, 0, 0, record, {}});
}

void cInputHub::ReleaseAll()
{
    for (int32_t button = 0; button < kButtonCount; ++button) {
        // Buttons at or below 0 are left alone. Axes are all set, but SetAxis sends events only
        // for those not already 0.
        if (m_buttons[button] > 0.0f)
            SetButton(button, 0.0f, 0.0f);
    }
    for (int32_t axis = 0; axis < kAxisCount; ++axis)
        SetAxis(axis, 0.0f, 0.0f);
}

void cInputHub::ButtonInput(uint8_t device, int32_t code, float raw, float fullScale)
{
    // For example, raw 97 with full scale 97 gives 1, while full scale 0 gives 0, which is how a
    // key reports release.
    const float value = std::fabs(fullScale) > kInputEpsilon ? raw / fullScale : 0.0f;
    for (cInputBinding& binding : Bucket(code)) {
        if (binding.code != code || binding.device != device)
            continue;
        if (binding.kind == kBindButtonToButton) {
            binding.scale = value;
            // The largest input among all button bindings to this target wins, so a second device
            // held on the same target keeps the button up.
            SetButton(binding.target, LargestButtonInput(binding.target), raw);
        } else if (binding.kind == kBindButtonToAxis) {
            binding.contribution = binding.scale * value;
            // For example, -1 from the left plus +1 from the right gives 0; two +1 contributions
            // give 2, clamped to 1.
            SetAxis(binding.target, std::clamp(AxisContributionSum(binding.target), -1.0f, 1.0f), raw);
        }
    }
}

void cInputHub::AxisInput(uint8_t device, int32_t code, float value, float low, float high)
{
    const float range = high - low;
    // For example, 640 in [0, 1280] gives 640 / 1280 x 2 - 1 = 0. The raw value passed on is the
    // unnormalised input.
    const float normalised = std::fabs(range) <= kInputEpsilon ? 0.0f : (value - low) / range * 2.0f - 1.0f;
    for (const cInputBinding& binding : Bucket(code)) {
        if (binding.kind == kBindAxisToAxis && binding.code == code && binding.device == device)
            SetAxis(binding.target, binding.scale * normalised, value);
    }
}

void cInputHub::RawInput(const uint32_t values[4])
{
    cInputEvent event{kInputEventRaw, 0, 0, 0, 0, 0, {}, {values[0], values[1], values[2], values[3]}};
    m_listeners.Send(event);
}

void cInputHub::TakeSnapshot()
{
    std::copy(std::begin(m_buttons), std::end(m_buttons), std::begin(m_snapshot));
}

void cInputHub::AddBinding(int32_t kind, uint8_t device, int32_t code, uint8_t target, float scale)
{
    // Duplicates are not checked. The contribution starts at 0.
    Bucket(code).PushBack({kind, code, device, target, scale, 0.0f});
}

int32_t cInputHub::BindingCount() const
{
    int32_t count = 0;
    for (const auto& bucket : m_bindings)
        count += bucket.Count();
    return count;
}

void cInputHub::LinkDevice(cInputHID* device)
{
    if (device == nullptr || IsLinked(device))
        return;
    m_devices.PushBack(cWPtr(device));
    device->AddHub(this);
}

void cInputHub::UnlinkDevice(cInputHID* device)
{
    if (device == nullptr || !IsLinked(device))
        return;
    m_devices.Remove(cWPtr(device));
    device->RemoveHub(this);
}

bool cInputHub::IsLinked(const cInputHID* device) const
{
    for (const cWPtr& link : m_devices) {
        if (link == device)
            return true;
    }
    return false;
}

float cInputHub::LargestButtonInput(uint8_t target) const
{
    float largest = 0.0f;
    bool found = false;
    for (const auto& bucket : m_bindings) {
        for (const cInputBinding& binding : bucket) {
            if (binding.kind == kBindButtonToButton && binding.target == target) {
                // The first match sets the value outright, so only a set of negative scales can
                // give a result below 0. With no matching binding the result is 0.
                largest = found ? std::max(largest, binding.scale) : binding.scale;
                found = true;
            }
        }
    }
    return largest;
}

float cInputHub::AxisContributionSum(uint8_t target) const
{
    float sum = 0.0f;
    for (const auto& bucket : m_bindings) {
        for (const cInputBinding& binding : bucket) {
            // Covers every bucket, because the bindings of one target can have codes in different
            // buckets.
            if (binding.kind == kBindButtonToAxis && binding.target == target)
                sum += binding.contribution;
        }
    }
    return sum;
}
