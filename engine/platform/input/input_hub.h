#pragma once
// cInputHub: logical buttons and axes fed by input devices through bindings, with listeners
// told about every change.
//
// A device reports an input by its code (button 0..254, axis 0..31, pointer record 0..15) and
// the low byte of its identity. Bindings map device inputs to logical ones:
//   kind 0 button to button: the logical button is the largest normalised input among the
//          kind-0 bindings with the same target;
//   kind 1 button to axis: the logical axis is the sum of scale x input over the kind-1
//          bindings with the same target, clamped to [-1, 1];
//   kind 2 axis to axis: the logical axis is scale x the input normalised from its range to
//          [-1, 1].
// Bindings sit in 7 buckets by code modulo 7. An engine object, not a registered class; the
// constructor registers the hub with the input manager, the destructor unregisters it. Main
// thread only.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/platform/input/input_event.h"

#include <cstdint>

class cInputHID;

enum : int32_t {
    kBindButtonToButton = 0,
    kBindButtonToAxis = 1,
    kBindAxisToAxis = 2,
};

struct cInputBinding {
    int32_t kind;
    int32_t code;               // device input code
    uint8_t device;             // low byte of the device identity
    uint8_t target;             // logical button or axis
    float scale;                // kind 0: the last normalised input; kinds 1, 2: the scale
    float contribution;         // kind 1: scale x the last normalised input
};

class cInputHub : public cObject {
public:
    static constexpr int32_t kButtonCount = 255;
    static constexpr int32_t kAxisCount = 32;
    static constexpr int32_t kPointerCount = 16;
    static constexpr int32_t kBindingBuckets = 7;

    cInputHub();
    ~cInputHub() override;

    void SetButton(int32_t button, float value, float raw);
    void SetAxis(int32_t axis, float value, float raw);
    void SetPointerRecord(int32_t index, const cPointerRecord& record);
    // Buttons above 0 and every axis back to 0.
    void ReleaseAll();
    void ButtonInput(uint8_t device, int32_t code, float raw, float fullScale);
    void AxisInput(uint8_t device, int32_t code, float value, float low, float high);
    void RawInput(const uint32_t values[4]);
    // Copies the live button values into the snapshot.
    void TakeSnapshot();

    void AddBinding(int32_t kind, uint8_t device, int32_t code, uint8_t target, float scale);
    int32_t BindingCount() const;
    // Links the device both ways (nothing when already linked); Unlink undoes it.
    void LinkDevice(cInputHID* device);
    void UnlinkDevice(cInputHID* device);
    bool IsLinked(const cInputHID* device) const;

    float Button(int32_t button) const { return m_buttons[button]; }
    float ButtonRaw(int32_t button) const { return m_buttonRaws[button]; }
    float SnapshotButton(int32_t button) const { return m_snapshot[button]; }
    float Axis(int32_t axis) const { return m_axes[axis]; }
    float AxisRaw(int32_t axis) const { return m_axisRaws[axis]; }
    const cPointerRecord& PointerRecord(int32_t index) const { return m_pointers[index]; }
    const cPointerRecord& PreviousPointerRecord(int32_t index) const { return m_previousPointers[index]; }
    cInputListeners& Listeners() { return m_listeners; }

    cString Name;
    bool Global = false;        // receives the window device's input from every window
    cWPtr Owner;                // the window whose hub this is, if any

private:
    cArray<cInputBinding>& Bucket(int32_t code) { return m_bindings[static_cast<uint32_t>(code) % kBindingBuckets]; }
    float LargestButtonInput(uint8_t target) const;
    float AxisContributionSum(uint8_t target) const;
    // Stores a button's or axis's value and raw value; listeners hear of a change of either.
    void StoreInput(int32_t kind, int32_t index, float& stored, float& storedRaw, float value, float raw);

    cInputListeners m_listeners;
    float m_buttons[kButtonCount] = {};
    float m_buttonRaws[kButtonCount] = {};
    float m_snapshot[kButtonCount] = {};
    float m_axes[kAxisCount] = {};
    float m_axisRaws[kAxisCount] = {};
    cPointerRecord m_pointers[kPointerCount] = {};
    cPointerRecord m_previousPointers[kPointerCount] = {};
    cArray<cInputBinding> m_bindings[kBindingBuckets];
    cWPtrArray m_devices;
};
