#pragma once
// The game's input layer: devices grouped by kind, eight controller slots holding input
// contexts, and the per-tick update that feeds each slot's contexts from the slot's device.
// One per run; updated once per game tick on the main thread and nowhere else.

#include "engine/platform/input_context.h"
#include "engine/platform/input_device.h"
#include "engine/platform/input_names.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class InputDeviceManager;

class ControllerManager {
public:
    using DeviceList = std::vector<std::shared_ptr<InputDevice>>;

    // The owner hands over the device manager right after construction.
    void SetDeviceManager(std::shared_ptr<InputDeviceManager> deviceManager);

    // Appends the device to the list of its kind (0..3; other codes are ignored). Devices()
    // takes a kind code 0..3.
    void AddDevice(int32_t kindCode, std::shared_ptr<InputDevice> device);
    const DeviceList& Devices(int32_t kindCode) const { return m_devices[kindCode]; }

    // Appends the context to the slot of the controller name (slot 0 for any other name);
    // no duplicate check.
    void AddContext(std::shared_ptr<InputContext> context, uint32_t controllerNameId);
    // The slot's first context with the name; empty when there is none or the slot is not 0..7.
    std::shared_ptr<InputContext> FindContext(int32_t slot, uint32_t contextNameId) const;
    bool HasNavigationContext(uint32_t controllerNameId) const;
    // The number of contexts in the slot; 0 when the slot is not 0..7.
    size_t ContextCount(int32_t slot) const;
    // Drops every slot's contexts.
    void RemoveAllContexts();

    // Zeroes every entry of every device, rumble levels included.
    void ResetDeviceValues();
    // Sets the outputs (rumble levels) of the devices that feed controller slots 0 to 3 to 0.
    void ClearDeviceOutputs();

    // The n-th device (kinds in code order, each kind in the order added) feeds slot n: its
    // inputs go into the slot's input controls and the slot's output controls go into it.
    // Slots without a device are left as they are. Then the device manager polls, so the
    // values read here come from the previous update's poll.
    void Update();
    // Slots that received a device in the last update.
    int32_t SlotsInUse() const { return m_slotsInUse; }

private:
    void FeedContext(InputContext& context, int32_t kindCode, InputDevice& device) const;

    std::shared_ptr<InputDeviceManager> m_deviceManager;
    std::array<DeviceList, kDeviceKindCount> m_devices;     // by kind code, in the order added
    std::array<std::vector<std::shared_ptr<InputContext>>, kControllerSlotCount> m_slots;
    int32_t m_slotsInUse = 0;
};
