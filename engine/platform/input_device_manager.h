#pragma once
// The platform side of the game input layer: polls up to four XInput pads and the keyboard
// through DirectInput 8, keeps one device per pad (from the update in which it first
// answers) and two keyboard devices (from the first update), and sends rumble levels to the
// pads. Devices are never removed. Updated only at the end of ControllerManager::Update.

#include "engine/platform/input_device.h"
#include "host/input/directinput.h"
#include "host/input/xinput.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ControllerManager;

class InputDeviceManager {
public:
    using DeviceList = std::vector<std::shared_ptr<InputDevice>>;

    InputDeviceManager() = default;
    ~InputDeviceManager();
    InputDeviceManager(const InputDeviceManager&) = delete;
    InputDeviceManager& operator=(const InputDeviceManager&) = delete;

    // Polls the pads, creates the devices of newly seen pads (and, the first time, the
    // keyboard devices) and hands them to the controller manager, maps the connected pads
    // and sends their rumble, then reads the keyboard into both keyboard devices.
    void Update(ControllerManager& controllers);

    // By XInput user index; empty entries for pads not seen yet, as long as the highest
    // index seen plus one.
    const DeviceList& PadDevices() const { return m_padDevices; }
    const DeviceList& KeyboardDevices() const { return m_keyboardDevices; }

private:
    struct cPadRecord {
        XINPUT_STATE state;
        XINPUT_VIBRATION vibration;     // as last sent
        bool connected;                 // the last poll succeeded
        float lowRumble;                // levels last sent
        float highRumble;
    };

    void DiscoverDevices(ControllerManager& controllers);
    void StartDirectInput();
    void SendRumble(DWORD userIndex, const InputDevice& device);
    void ReadKeyboard();
    void MapKeys(InputDevice& device) const;

    std::array<cPadRecord, XUSER_MAX_COUNT> m_pads{};
    DeviceList m_padDevices;
    DeviceList m_keyboardDevices;
    IDirectInput8W* m_directInput = nullptr;
    IDirectInputDevice8W* m_keyboard = nullptr;
    std::array<uint8_t, 256> m_keyState{};     // by scan code: 0x80 while down, else 0
};
