/*
 * Keeps four virtual pads in one lazily built, mutex-guarded table that the XInput entry points
 * read and write and the input_host controls drive. XInputGetState first applies any due scripted
 * input, then copies the pad's state under the lock; XInputSetState stores motor speeds and counts
 * the writes. The control functions go through WithPad, which silently drops out-of-range indices
 * instead of returning an error. A reset zeroes every pad and then reconnects the first n pads
 * named by ZARNITH_HOST_PADS.
 */
#include "host/input/xinput.h"

#include "host/input/input_script.h"

#include <array>
#include <cstdlib>
#include <mutex>

namespace {

// State and vibration are kept when a pad is disconnected; vibrationWrites counts only the
// XInputSetState calls that succeeded.
struct cVirtualPad {
    bool connected = false;
    XINPUT_STATE state{};
    XINPUT_VIBRATION vibration{};
    int vibrationWrites = 0;
};

DWORD PadsConnectedAtStart()
{
    const char* count = std::getenv("ZARNITH_HOST_PADS");
    if (count == nullptr)
        return 0;
    // strtol yields 0 for text that is not a number, so "pads" connects none; "9" is clamped to 4
    // and "-1" to 0.
    const long n = std::strtol(count, nullptr, 10);
    return n <= 0 ? 0 : n >= long{XUSER_MAX_COUNT} ? XUSER_MAX_COUNT : static_cast<DWORD>(n);
}

struct cPadTable {
    std::mutex lock;
    std::array<cVirtualPad, XUSER_MAX_COUNT> pads;

    cPadTable() { Reset(); }

    void Reset()
    {
        // Zeroes connection, state, packet numbers, motor speeds and write counts before the
        // environment's connections are applied again.
        pads = {};
        const DWORD connected = PadsConnectedAtStart();
        for (DWORD i = 0; i < connected; ++i)
            pads[i].connected = true;
    }
};

cPadTable& Pads()
{
    // Built on first use, so the environment is first read at the first pad call, not at program
    // start; C++ makes this initialisation happen once even with concurrent callers.
    static cPadTable table;
    return table;
}

// Runs the action on one pad under the lock; nothing happens for an index above 3.
template <typename Action>
void WithPad(DWORD userIndex, Action action)
{
    if (userIndex >= XUSER_MAX_COUNT)
        return;
    cPadTable& table = Pads();
    std::lock_guard guard(table.lock);
    action(table.pads[userIndex]);
}

}

DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr)
        return ERROR_BAD_ARGUMENTS;
    // Scripted input is applied before the lock is taken, so the copy below already reflects it.
    input_host::ApplyDueScriptedInput(int(userIndex));
    cPadTable& table = Pads();
    std::lock_guard guard(table.lock);
    const cVirtualPad& pad = table.pads[userIndex];
    // A disconnected pad returns before the caller's state is written.
    if (!pad.connected)
        return ERROR_DEVICE_NOT_CONNECTED;
    *state = pad.state;
    return ERROR_SUCCESS;
}

DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration)
{
    if (userIndex >= XUSER_MAX_COUNT || vibration == nullptr)
        return ERROR_BAD_ARGUMENTS;
    cPadTable& table = Pads();
    std::lock_guard guard(table.lock);
    cVirtualPad& pad = table.pads[userIndex];
    if (!pad.connected)
        return ERROR_DEVICE_NOT_CONNECTED;
    pad.vibration = *vibration;
    ++pad.vibrationWrites;
    return ERROR_SUCCESS;
}

namespace input_host {

void ResetPads()
{
    cPadTable& table = Pads();
    std::lock_guard guard(table.lock);
    table.Reset();
}

void ConnectPad(DWORD userIndex, bool connected)
{
    WithPad(userIndex, [&](cVirtualPad& pad) { pad.connected = connected; });
}

void SetPadState(DWORD userIndex, const XINPUT_GAMEPAD& gamepad)
{
    WithPad(userIndex, [&](cVirtualPad& pad) {
        pad.state.Gamepad = gamepad;
        // The packet number advances on every set, even when the values are the same, so a reader
        // comparing numbers sees each set; it wraps after the DWORD maximum.
        ++pad.state.dwPacketNumber;
    });
}

XINPUT_GAMEPAD PadState(DWORD userIndex)
{
    XINPUT_GAMEPAD state{};
    // For an index above 3 the lambda never runs and the zero-initialised value is returned.
    WithPad(userIndex, [&](cVirtualPad& pad) { state = pad.state.Gamepad; });
    return state;
}

XINPUT_VIBRATION PadVibration(DWORD userIndex)
{
    XINPUT_VIBRATION vibration{};
    WithPad(userIndex, [&](cVirtualPad& pad) { vibration = pad.vibration; });
    return vibration;
}

int PadVibrationWrites(DWORD userIndex)
{
    int writes = 0;
    WithPad(userIndex, [&](cVirtualPad& pad) { writes = pad.vibrationWrites; });
    return writes;
}

}
