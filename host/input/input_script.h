#pragma once
// Scripted input for headless runs: a text file of timed pad and key changes that the XInput
// and DirectInput stand-ins apply when they are polled, so the game reads them through its
// ordinary input path.
//
// One change a line, times in seconds (decimal) since the first poll, on the host clock (the
// stepped clock under ZARNITH_HOST_STEPPED_CLOCK):
//   <seconds> pad<n> <button> down|up     n 0..3; button A, B, X, Y, START, BACK, DPAD_UP,
//                                         DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT, LEFT_SHOULDER,
//                                         RIGHT_SHOULDER, LEFT_THUMB, RIGHT_THUMB (any case)
//   <seconds> key <scan code> down|up     scan code 0..255, decimal or 0x hex
// Blank lines and lines starting with '#' are skipped. A pad named by the script is connected
// when its first change is applied. Changes of the same time apply in file order.
//
// Environment: ZARNITH_HOST_INPUT_SCRIPT names the file, read at the first poll. A file that
// cannot be read or parsed is reported on standard error (with the line) and applies nothing.

#include "host/win32/win32_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace input_host {

struct cInputScriptEvent {
    int64_t timeNanoseconds = 0;
    bool key = false;      // a key of the keyboard, else a pad button
    DWORD pad = 0;
    WORD button = 0;       // an XINPUT_GAMEPAD_ flag
    BYTE scanCode = 0;
    bool down = false;
};

// The changes of a script in time order; false with the line and reason in `error` when a line
// is malformed (nothing is returned then).
bool ParseInputScript(std::string_view text, std::vector<cInputScriptEvent>* events, std::string* error);

// Applies the changes of the environment's script that are due by now; called by the stand-ins'
// polls. Thread-safe.
void ApplyDueScriptedInput();
// Forgets the loaded script: the next poll reads the environment's file again and starts its
// time from then.
void ResetInputScript();

}  // namespace input_host
