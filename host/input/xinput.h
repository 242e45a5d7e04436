#pragma once
// XInput stand-in: four virtual pads (user indices 0..3) whose connection, buttons, triggers
// and sticks tests and scripted runs set, and whose motor speeds they read back.
// All calls are safe from any thread.
//
// Environment, read at start and by input_host::ResetPads:
//   ZARNITH_HOST_PADS=n   pads 0..n-1 are connected at start, at rest (default 0, at most 4)

#include "host/win32/win32_types.h"

inline constexpr DWORD XUSER_MAX_COUNT = 4;

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_BAD_ARGUMENTS = 160;
inline constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

inline constexpr WORD XINPUT_GAMEPAD_DPAD_UP = 0x0001;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_DOWN = 0x0002;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_LEFT = 0x0004;
inline constexpr WORD XINPUT_GAMEPAD_DPAD_RIGHT = 0x0008;
inline constexpr WORD XINPUT_GAMEPAD_START = 0x0010;
inline constexpr WORD XINPUT_GAMEPAD_BACK = 0x0020;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_THUMB = 0x0040;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_THUMB = 0x0080;
inline constexpr WORD XINPUT_GAMEPAD_LEFT_SHOULDER = 0x0100;
inline constexpr WORD XINPUT_GAMEPAD_RIGHT_SHOULDER = 0x0200;
inline constexpr WORD XINPUT_GAMEPAD_A = 0x1000;
inline constexpr WORD XINPUT_GAMEPAD_B = 0x2000;
inline constexpr WORD XINPUT_GAMEPAD_X = 0x4000;
inline constexpr WORD XINPUT_GAMEPAD_Y = 0x8000;

// Up on a stick is positive.
struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    int16_t sThumbLX;
    int16_t sThumbLY;
    int16_t sThumbRX;
    int16_t sThumbRY;
};

struct XINPUT_STATE {
    DWORD dwPacketNumber;   // changes whenever the pad's state changes
    XINPUT_GAMEPAD Gamepad;
};

struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;   // low-frequency motor
    WORD wRightMotorSpeed;  // high-frequency motor
};

// Applies the scripted input that is due first (host/input/input_script.h).
// ERROR_SUCCESS with the pad's state; ERROR_DEVICE_NOT_CONNECTED (state untouched) when the
// pad is not connected; ERROR_BAD_ARGUMENTS for an index above 3 or a null state.
DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state);
// Sets the pad's motor speeds; the same results as XInputGetState.
DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration);

namespace input_host {

// Every pad back to the start state: the environment's pads connected, all at rest, motors
// stopped, no writes counted.
void ResetPads();
// Indices above 3 are ignored (zero results). A pad keeps its state and motor speeds while
// disconnected.
void ConnectPad(DWORD userIndex, bool connected);
// Sets the pad's buttons, triggers and sticks and advances its packet number.
void SetPadState(DWORD userIndex, const XINPUT_GAMEPAD& pad);
// The pad's buttons, triggers and sticks, connected or not.
XINPUT_GAMEPAD PadState(DWORD userIndex);
XINPUT_VIBRATION PadVibration(DWORD userIndex);
// Number of successful XInputSetState calls on the pad since the last reset.
int PadVibrationWrites(DWORD userIndex);

}
