/*
 * Routes input between devices and contexts by controller slot. Slots are numbered over the
 * devices in kind order, so with two devices of kind 0 and one of kind 1, the kind-1 device is
 * slot 2. Update walks the devices in that same order, feeds each slot's contexts from its device,
 * lets the device manager update, and records how many slots were served. AddContext reads the
 * slot's device at once, so a new context starts from current values.
 */
#include "engine/platform/controller_manager.h"

#include "engine/platform/input_device_manager.h"

#include <algorithm>
#include <utility>

void ControllerManager::SetDeviceManager(std::shared_ptr<InputDeviceManager> deviceManager)
{
    m_deviceManager = std::move(deviceManager);
}

void ControllerManager::AddDevice(int32_t kindCode, std::shared_ptr<InputDevice> device)
{
    // Kind codes outside 0 to kDeviceKindCount - 1 are dropped without notice.
    if (kindCode >= 0 && kindCode < kDeviceKindCount)
        m_devices[kindCode].push_back(std::move(device));
}

void ControllerManager::AddContext(std::shared_ptr<InputContext> context, uint32_t controllerNameId)
{
    const int32_t slot = ControllerIndex(controllerNameId);
    int32_t kindCode = 0;
    if (InputDevice* device = SlotDevice(slot, kindCode)) {
        ReadInputs(*context, kindCode, *device);
        // Change flags are cleared after this first read, so the starting values do not count as
        // changes.
        for (const InputContext::Action& action : context->InputActions())
            action.control->ClearChanged();
    }
    m_slots[slot].push_back(std::move(context));
}

std::shared_ptr<InputContext> ControllerManager::FindContext(int32_t slot, uint32_t contextNameId) const
{
    // An out-of-range slot finds nothing; otherwise the first context with the name id is
    // returned.
    if (slot < 0 || slot >= kControllerSlotCount)
        return {};
    for (const std::shared_ptr<InputContext>& context : m_slots[slot]) {
        if (context->NameId() == contextNameId)
            return context;
    }
    return {};
}

size_t ControllerManager::ContextCount(int32_t slot) const
{
    return slot >= 0 && slot < kControllerSlotCount ? m_slots[slot].size() : 0;
}

bool ControllerManager::HasNavigationContext(uint32_t controllerNameId) const
{
    return FindContext(ControllerIndex(controllerNameId), input_name::kNavigationControl) != nullptr;
}

void ControllerManager::RemoveAllContexts()
{
    for (auto& slot : m_slots)
        slot.clear();
}

void ControllerManager::ResetDeviceValues()
{
    for (const DeviceList& devices : m_devices) {
        for (const std::shared_ptr<InputDevice>& device : devices)
            device->ResetValues();
    }
}

void ControllerManager::ClearDeviceOutputs()
{
    constexpr int32_t kRumbleSlots = 4;
    int32_t slot = 0;
    for (const DeviceList& devices : m_devices) {
        for (const std::shared_ptr<InputDevice>& device : devices) {
            // Only the first four devices in slot order, counted across kinds, get their rumble
            // zeroed.
            if (slot++ == kRumbleSlots)
                return;
            device->SetValue(input_name::kLowRumble, 0.0f);
            device->SetValue(input_name::kHighRumble, 0.0f);
        }
    }
}

InputDevice* ControllerManager::SlotDevice(int32_t slot, int32_t& kindCode) const
{
    int32_t n = 0;
    // On a hit, kindCode is the device's kind; on a miss (a negative slot or one past the last
    // device), it ends at kDeviceKindCount and null is returned.
    for (kindCode = 0; kindCode < kDeviceKindCount; ++kindCode) {
        for (const std::shared_ptr<InputDevice>& device : m_devices[kindCode]) {
            if (n++ == slot)
                return device.get();
        }
    }
    return nullptr;
}

void ControllerManager::ReadInputs(InputContext& context, int32_t kindCode, const InputDevice& device) const
{
    context.SetDeviceKind(kindCode);
    for (const InputContext::Action& action : context.InputActions()) {
        InputControl& control = *action.control;
        control.ClearChanged();
        float value = device.GetValue(control.PrimaryBinding(kindCode));
        const uint32_t secondary = control.SecondaryBinding(kindCode);
        // The control takes the larger of its two bindings, so a primary of 0.2 and a secondary of
        // 0.8 give 0.8; kDummy marks no secondary.
        if (secondary != input_name::kDummy)
            value = std::max(value, device.GetValue(secondary));
        control.SetValue(value);
    }
}

void ControllerManager::FeedContext(InputContext& context, int32_t kindCode, InputDevice& device) const
{
    ReadInputs(context, kindCode, device);
    // Output actions then write their control values back to the device through the primary
    // binding.
    for (const InputContext::Action& action : context.OutputActions()) {
        InputControl& control = *action.control;
        control.ClearChanged();
        device.SetValue(control.PrimaryBinding(kindCode), control.GetValue());
    }
}

void ControllerManager::Update()
{
    int32_t slot = 0;
    for (int32_t kindCode = 0; kindCode < kDeviceKindCount; ++kindCode) {
        for (const std::shared_ptr<InputDevice>& device : m_devices[kindCode]) {
            // Devices past the last controller slot get no contexts.
            if (slot == kControllerSlotCount)
                break;
            for (const std::shared_ptr<InputContext>& context : m_slots[slot])
                FeedContext(*context, kindCode, *device);
            ++slot;
        }
    }
    if (m_deviceManager != nullptr)
        m_deviceManager->Update(*this);
    // The number of devices served, at most kControllerSlotCount.
    m_slotsInUse = slot;
}
