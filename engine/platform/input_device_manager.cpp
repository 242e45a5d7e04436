/*
 * Turns XInput pad states and buffered DirectInput keyboard events into InputDevice values, and
 * turns each connected pad device's two rumble entries into XInput motor speeds. Update runs
 * everything in a fixed order: it polls all pads, lets DiscoverDevices create and register devices
 * for pads that answered, maps and rumbles the connected pads, then applies keyboard events to
 * m_keyState and copies that into each keyboard device. Tables built at compile time pair each
 * input id with an XInput button bit or a DirectInput scan code. Each mapped id also appears in
 * the entry list its device is created with.
 */
#include "engine/platform/input_device_manager.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "host/input/window_focus.h"

#include <algorithm>

namespace {

// The pad device's entries, in list order; the two rumble entries are outputs.
constexpr uint32_t kPadInputs[] = {
    StringHash("BUTTON_A"), StringHash("BUTTON_B"), StringHash("BUTTON_X"), StringHash("BUTTON_Y"),
    StringHash("BUTTON_START"), StringHash("BUTTON_BACK"), StringHash("BUTTON_LB"),
    StringHash("BUTTON_RB"), StringHash("BUTTON_LT"), StringHash("BUTTON_RT"),
    StringHash("BUTTON_LEFT_ANALOGUE_STICK"), StringHash("BUTTON_RIGHT_ANALOGUE_STICK"),
    StringHash("DIRECTIONAL_PAD_LEFT"), StringHash("DIRECTIONAL_PAD_RIGHT"),
    StringHash("DIRECTIONAL_PAD_UP"), StringHash("DIRECTIONAL_PAD_DOWN"),
    StringHash("LEFT_ANALOGUE_STICK_X"), StringHash("LEFT_ANALOGUE_STICK_Y"),
    StringHash("RIGHT_ANALOGUE_STICK_X"), StringHash("RIGHT_ANALOGUE_STICK_Y"),
    input_name::kLowRumble, input_name::kHighRumble,
};

struct cButtonMapping {
    uint32_t inputId;
    WORD bit;
};

// Pad buttons, in the order they are written.
constexpr cButtonMapping kButtonMappings[] = {
    {StringHash("BUTTON_A"), XINPUT_GAMEPAD_A},
    {StringHash("BUTTON_B"), XINPUT_GAMEPAD_B},
    {StringHash("BUTTON_X"), XINPUT_GAMEPAD_X},
    {StringHash("BUTTON_Y"), XINPUT_GAMEPAD_Y},
    {StringHash("DIRECTIONAL_PAD_UP"), XINPUT_GAMEPAD_DPAD_UP},
    {StringHash("DIRECTIONAL_PAD_DOWN"), XINPUT_GAMEPAD_DPAD_DOWN},
    {StringHash("DIRECTIONAL_PAD_LEFT"), XINPUT_GAMEPAD_DPAD_LEFT},
    {StringHash("DIRECTIONAL_PAD_RIGHT"), XINPUT_GAMEPAD_DPAD_RIGHT},
    {StringHash("BUTTON_START"), XINPUT_GAMEPAD_START},
    {StringHash("BUTTON_BACK"), XINPUT_GAMEPAD_BACK},
    {StringHash("BUTTON_LEFT_ANALOGUE_STICK"), XINPUT_GAMEPAD_LEFT_THUMB},
    {StringHash("BUTTON_RIGHT_ANALOGUE_STICK"), XINPUT_GAMEPAD_RIGHT_THUMB},
    {StringHash("BUTTON_LB"), XINPUT_GAMEPAD_LEFT_SHOULDER},
    {StringHash("BUTTON_RB"), XINPUT_GAMEPAD_RIGHT_SHOULDER},
};

// Trigger and stick inputs; ids kept as constants so that no name is hashed per tick.
constexpr uint32_t kLeftTriggerInput = StringHash("BUTTON_LT");
constexpr uint32_t kRightTriggerInput = StringHash("BUTTON_RT");
constexpr uint32_t kLeftStickXInput = StringHash("LEFT_ANALOGUE_STICK_X");
constexpr uint32_t kLeftStickYInput = StringHash("LEFT_ANALOGUE_STICK_Y");
constexpr uint32_t kRightStickXInput = StringHash("RIGHT_ANALOGUE_STICK_X");
constexpr uint32_t kRightStickYInput = StringHash("RIGHT_ANALOGUE_STICK_Y");

// One key: the input it feeds, and the scan code that indexes m_keyState, whose 256 entries cover
// every uint8_t.
struct cKeyMapping {
    uint32_t inputId;
    uint8_t scanCode;
};

// The keyboard device's entries, in list order: the 49 keys, then five mouse entries that
// nothing writes.
constexpr uint32_t kKeyboardInputs[] = {
    StringHash("KEY_Q"), StringHash("KEY_W"), StringHash("KEY_E"), StringHash("KEY_R"),
    StringHash("KEY_T"), StringHash("KEY_Y"), StringHash("KEY_U"), StringHash("KEY_I"),
    StringHash("KEY_O"), StringHash("KEY_P"), StringHash("KEY_SQUARE_BRACKET_LEFT"),
    StringHash("KEY_SQUARE_BRACKET_RIGHT"), StringHash("KEY_A"), StringHash("KEY_S"),
    StringHash("KEY_D"), StringHash("KEY_F"), StringHash("KEY_G"), StringHash("KEY_H"),
    StringHash("KEY_J"), StringHash("KEY_K"), StringHash("KEY_L"), StringHash("KEY_SEMI_COLON"),
    StringHash("KEY_QUOTE"), StringHash("KEY_HASH"), StringHash("KEY_SLASH_LEFT"),
    StringHash("KEY_Z"), StringHash("KEY_X"), StringHash("KEY_C"), StringHash("KEY_V"),
    StringHash("KEY_B"), StringHash("KEY_N"), StringHash("KEY_M"), StringHash("KEY_COMMA"),
    StringHash("KEY_DOT"), StringHash("KEY_SLASH_RIGHT"), StringHash("KEY_SPACE"),
    StringHash("KEY_RETURN"), StringHash("KEY_ARROW_LEFT"), StringHash("KEY_ARROW_RIGHT"),
    StringHash("KEY_ARROW_UP"), StringHash("KEY_ARROW_DOWN"), StringHash("KEY_ESCAPE"),
    StringHash("KEY_END"), StringHash("KEY_TAB"), StringHash("KEY_NUM_0"),
    StringHash("KEY_LCONTROL"), StringHash("KEY_RCONTROL"), StringHash("KEY_LSHIFT"),
    StringHash("KEY_RSHIFT"), StringHash("MOUSE_X"), StringHash("MOUSE_Y"),
    StringHash("MOUSE_LEFT_BUTTON"), StringHash("MOUSE_MIDDLE_BUTTON"),
    StringHash("MOUSE_RIGHT_BUTTON"),
};

// Key inputs and their DirectInput scan codes, in the order they are written.
constexpr cKeyMapping kKeyMappings[] = {
    {StringHash("KEY_Q"), 0x10},
    {StringHash("KEY_E"), 0x12},
    {StringHash("KEY_R"), 0x13},
    {StringHash("KEY_T"), 0x14},
    {StringHash("KEY_Y"), 0x15},
    {StringHash("KEY_U"), 0x16},
    {StringHash("KEY_I"), 0x17},
    {StringHash("KEY_O"), 0x18},
    {StringHash("KEY_P"), 0x19},
    {StringHash("KEY_SQUARE_BRACKET_LEFT"), 0x1A},
    {StringHash("KEY_SQUARE_BRACKET_RIGHT"), 0x1B},
    {StringHash("KEY_F"), 0x21},
    {StringHash("KEY_G"), 0x22},
    {StringHash("KEY_H"), 0x23},
    {StringHash("KEY_J"), 0x24},
    {StringHash("KEY_K"), 0x25},
    {StringHash("KEY_L"), 0x26},
    {StringHash("KEY_SEMI_COLON"), 0x27},
    {StringHash("KEY_QUOTE"), 0x28},
    {StringHash("KEY_HASH"), 0x3A},
    {StringHash("KEY_SLASH_LEFT"), 0x35},
    {StringHash("KEY_Z"), 0x2C},
    {StringHash("KEY_X"), 0x2D},
    {StringHash("KEY_C"), 0x2E},
    {StringHash("KEY_V"), 0x2F},
    {StringHash("KEY_B"), 0x30},
    {StringHash("KEY_N"), 0x31},
    {StringHash("KEY_M"), 0x32},
    {StringHash("KEY_COMMA"), 0x33},
    {StringHash("KEY_DOT"), 0x34},
    {StringHash("KEY_SLASH_RIGHT"), 0x2B},
    {StringHash("KEY_ESCAPE"), 0x01},
    {StringHash("KEY_END"), 0xCF},
    {StringHash("KEY_TAB"), 0x0F},
    {StringHash("KEY_SPACE"), 0x39},
    {StringHash("KEY_RETURN"), 0x1C},
    {StringHash("KEY_ARROW_LEFT"), 0xCB},
    {StringHash("KEY_ARROW_RIGHT"), 0xCD},
    {StringHash("KEY_ARROW_UP"), 0xC8},
    {StringHash("KEY_ARROW_DOWN"), 0xD0},
    {StringHash("KEY_NUM_0"), 0x52},
    {StringHash("KEY_LCONTROL"), 0x1D},
    {StringHash("KEY_RCONTROL"), 0x9D},
    {StringHash("KEY_LSHIFT"), 0x2A},
    {StringHash("KEY_RSHIFT"), 0x36},
    {StringHash("KEY_W"), 0x11},
    {StringHash("KEY_A"), 0x1E},
    {StringHash("KEY_S"), 0x1F},
    {StringHash("KEY_D"), 0x20},
};

// Triggers are bytes from 0 to 255 and have no dead zone: 1 gives about 0.004, 128 about 0.502,
// and 255 exactly 1.0.
constexpr float kTriggerFactor = 1.0f / 255.0f;
// 24 % of 32767; values inside read 0.0, values outside are not rescaled.
constexpr float kStickDeadZone = 7864.0796f;
// Serves both as the keyboard's DIPROP_BUFFERSIZE and as the size of the array ReadKeyboard reads
// into, so one read can take every buffered event. More than 32 events between reads ends in
// DI_BUFFEROVERFLOW.
constexpr DWORD kKeyboardBufferEvents = 32;
// Every keyboard device receives the same values from the one m_keyState.
constexpr int kKeyboardDeviceCount = 2;

float StickValue(int16_t raw)
{
    // Dividing by 32768 gives exactly -1.0 at -32768 and about 0.99997 at 32767. With the
    // dead-zone edge at 7864.08, 7864 reads 0.0 while 7865 reads 7865 / 32768, about 0.24.
    const float v = raw;
    return v > -kStickDeadZone && v < kStickDeadZone ? 0.0f : v / 32768.0f;
}

// Every button, trigger and stick is written on each call, so a released button goes back to 0.0.
// The rumble entries are left alone for SendRumble to read.
void MapPad(const XINPUT_GAMEPAD& pad, InputDevice& device)
{
    for (const cButtonMapping& button : kButtonMappings)
        device.SetValue(button.inputId, (pad.wButtons & button.bit) != 0 ? 1.0f : 0.0f);
    device.SetValue(kLeftTriggerInput, pad.bLeftTrigger * kTriggerFactor);
    device.SetValue(kRightTriggerInput, pad.bRightTrigger * kTriggerFactor);
    device.SetValue(kLeftStickXInput, StickValue(pad.sThumbLX));
    device.SetValue(kLeftStickYInput, StickValue(pad.sThumbLY));
    device.SetValue(kRightStickXInput, StickValue(pad.sThumbRX));
    device.SetValue(kRightStickYInput, StickValue(pad.sThumbRY));
}

// Levels outside 0.0..1.0 (and NaN) would not fit a motor speed: they are held to the range.
float RumbleLevel(float level)
{
    // NaN and -0.5 fail the comparison and give 0.0; 2.0 is held at 1.0.
    return level > 0.0f ? std::min(level, 1.0f) : 0.0f;
}

WORD MotorSpeed(float level)
{
    // RumbleLevel keeps the product within 0..65535, and the cast truncates: 0.5 gives 32767.5,
    // which is sent as 32767.
    return static_cast<WORD>(level * 65535.0f);
}

}

// The keyboard is unacquired and released before the DirectInput interface that created it. Both
// pointers are checked, because StartDirectInput may have stopped before making them or may never
// have run.
InputDeviceManager::~InputDeviceManager()
{
    if (m_keyboard != nullptr) {
        m_keyboard->Unacquire();
        m_keyboard->Release();
    }
    if (m_directInput != nullptr)
        m_directInput->Release();
}

void InputDeviceManager::Update(ControllerManager& controllers)
{
    // All four pads are polled first, so discovery and mapping in this update see the same
    // connection states.
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index)
        m_pads[index].connected = XInputGetState(index, &m_pads[index].state) == ERROR_SUCCESS;
    DiscoverDevices(controllers);
    // m_padDevices grows only to a connected index plus one, so index stays inside m_pads, and
    // DiscoverDevices has just made a device for every connected index. A disconnected pad is
    // skipped: its device keeps its last values and no motor speeds are sent.
    for (DWORD index = 0; index < m_padDevices.size(); ++index) {
        if (m_pads[index].connected) {
            MapPad(m_pads[index].state.Gamepad, *m_padDevices[index]);
            SendRumble(index, *m_padDevices[index]);
        }
    }
    // Keyboard events are read once, then copied into each keyboard device.
    ReadKeyboard();
    for (const std::shared_ptr<InputDevice>& keyboard : m_keyboardDevices)
        MapKeys(*keyboard);
}

void InputDeviceManager::DiscoverDevices(ControllerManager& controllers)
{
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index) {
        if (!m_pads[index].connected)
            continue;
        // The list only grows, and entries for lower indices not seen yet stay null. For example,
        // a first pad at index 2 gives a size of 3, with entries 0 and 1 empty.
        if (m_padDevices.size() <= index)
            m_padDevices.resize(index + 1);
        // A device, once made, stays with its index even after the pad disconnects. A reconnected
        // pad therefore keeps its device and is handed to the controller manager only once, and
        // pads are handed over in the order first seen.
        if (m_padDevices[index] == nullptr) {
            m_padDevices[index] = std::make_shared<InputDevice>(kPadInputs);
            controllers.AddDevice(kDeviceKindX360Pad, m_padDevices[index]);
        }
    }
    // This runs in the first update only, since the list is never emptied again. The keyboard
    // devices are made even when StartDirectInput fails, and the start is not attempted again.
    if (m_keyboardDevices.empty()) {
        StartDirectInput();
        for (int i = 0; i < kKeyboardDeviceCount; ++i) {
            m_keyboardDevices.push_back(std::make_shared<InputDevice>(kKeyboardInputs));
            controllers.AddDevice(kDeviceKindKeyboard, m_keyboardDevices.back());
        }
    }
}

// The first step that fails ends the start and leaves what was made: without the interface
// or the device the keyboard stays silent; an unacquired device is acquired by later reads.
void InputDeviceManager::StartDirectInput()
{
    if (m_directInput != nullptr)
        return;
    void* created = nullptr;
    if (FAILED(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                  &created, nullptr)))
        return;
    // The interface is stored before the device steps, so the destructor releases it whichever
    // step fails next.
    m_directInput = static_cast<IDirectInput8W*>(created);
    // The calls run in order and stop at the first failure. The c_dfDIKeyboard format makes each
    // buffered event's dwOfs a scan code, which ReadKeyboard uses to index m_keyState.
    // DISCL_FOREGROUND limits acquisition to the times the window is in front.
    if (FAILED(m_directInput->CreateDevice(GUID_SysKeyboard, &m_keyboard, nullptr)) ||
        FAILED(m_keyboard->SetDataFormat(&c_dfDIKeyboard)) ||
        FAILED(m_keyboard->SetCooperativeLevel(GetActiveWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
        return;
    // Buffered reads need a nonzero buffer size, so it is set here, before Acquire, while the
    // device is still unacquired.
    DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, kKeyboardBufferEvents};
    if (FAILED(m_keyboard->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph)))
        return;
    m_keyboard->Acquire();
}

void InputDeviceManager::SendRumble(DWORD userIndex, const InputDevice& device)
{
    // The clamped levels are kept per user index alongside the vibration last sent.
    cPadRecord& pad = m_pads[userIndex];
    pad.lowRumble = RumbleLevel(device.GetValue(input_name::kLowRumble));
    pad.highRumble = RumbleLevel(device.GetValue(input_name::kHighRumble));
    pad.vibration.wLeftMotorSpeed = MotorSpeed(pad.lowRumble);
    pad.vibration.wRightMotorSpeed = MotorSpeed(pad.highRumble);
    // The speeds are sent on every update of a connected pad, even when they are unchanged.
    XInputSetState(userIndex, &pad.vibration);
}

void InputDeviceManager::ReadKeyboard()
{
    if (m_keyboard == nullptr)
        return;
    m_keyboard->Poll();
    std::array<DIDEVICEOBJECTDATA, kKeyboardBufferEvents> events;
    // On the way in this is the capacity of events; on the way out it is how many events
    // GetDeviceData filled.
    DWORD count = kKeyboardBufferEvents;
    const HRESULT result = m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0);
    if (result == DI_OK) {
        // Events are applied in arrival order, so a press and a release of one key in the same
        // read leave the key up. dwOfs is checked against the 256 entries before indexing.
        for (DWORD i = 0; i < std::min(count, kKeyboardBufferEvents); ++i) {
            // The high bit of dwData marks a key down and is stored as 0x80; data without it
            // stores 0.
            if (events[i].dwOfs < m_keyState.size())
                m_keyState[events[i].dwOfs] = static_cast<uint8_t>(events[i].dwData & 0x80);
        }
    } else if (result == DI_BUFFEROVERFLOW) {
        // Events were dropped, possibly releases among them, so every key is set up. Held keys
        // return with their next press event.
        m_keyState.fill(0);
    } else {
        // Any other result leads to re-acquiring the keyboard, retried for as long as Acquire
        // reports DIERR_INPUTLOST.
        HRESULT acquired;
        do
            acquired = m_keyboard->Acquire();
        while (acquired == DIERR_INPUTLOST);
        // The events of the time without acquisition are gone, releases among them: once it
        // is back, every key counts as up until its next event rather than stay down.
        if (acquired == DI_OK)
            m_keyState.fill(0);
    }
}

// Only while the program's window is in front; otherwise the keys keep their values.
void InputDeviceManager::MapKeys(InputDevice& device) const
{
    // GetActiveWindow gives the calling thread's active window. It differs from the system
    // foreground window when another program is in front.
    if (GetActiveWindow() != GetForegroundWindow())
        return;
    // Each mapped key reads 1.0 while its scan code holds 0x80, else 0.0.
    for (const cKeyMapping& key : kKeyMappings)
        device.SetValue(key.inputId, m_keyState[key.scanCode] != 0 ? 1.0f : 0.0f);
}
