/*
 * Keeps one down flag per virtual key, set by win32_host::SetKeyDown and ReleaseKeys and read by
 * GetAsyncKeyState and GetKeyboardState; MapVirtualKeyW and ToAscii use fixed mappings and no
 * flags. Keys outside 0..255 are ignored on writes and read as up.
 */
#include "host/win32/keyboard.h"

#include <array>
#include <atomic>

namespace {

// Atomic per key, so flags can be set on one thread and read on another; GetKeyboardState loads
// them one by one, not as one snapshot.
std::array<std::atomic<bool>, 256> gKeysDown{};

}

short GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return gKeysDown[virtualKey].load() ? static_cast<short>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state)
{
    if (state == nullptr)
        return FALSE;
    for (int key = 0; key < 256; ++key)
        state[key] = gKeysDown[key].load() ? 0x80 : 0;
    return TRUE;
}

UINT MapVirtualKeyW(UINT code, UINT mapType)
{
    if (mapType != MAPVK_VK_TO_VSC)
        return 0;
    // A letter's index in the string gives its scan code 0x10 + index, and the zero padding sets
    // the row starts, e.g. 'Q' at 0 gives 0x10 and 'A' at 14 gives 0x1E.
    static constexpr char kLetterRows[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
    if (code >= 'A' && code <= 'Z') {
        for (UINT i = 0; i < sizeof kLetterRows; ++i) {
            if (static_cast<UINT>(kLetterRows[i]) == code)
                return 0x10 + i;
        }
    }
    if (code >= '1' && code <= '9')
        return 0x02 + (code - '1');
    switch (code) {
    case '0':
        return 0x0B;
    case VK_RETURN:
        return 0x1C;
    case VK_SPACE:
        return 0x39;
    case VK_SHIFT:
    case VK_LSHIFT:
        return 0x2A;
    case VK_RSHIFT:
        return 0x36;
    case VK_CONTROL:
    case VK_LCONTROL:
        return 0x1D;
    case VK_MENU:
    case VK_LMENU:
        return 0x38;
    default:
        return 0;
    }
}

int ToAscii(UINT virtualKey, UINT, const BYTE* keyState, WORD* character, UINT)
{
    if (character == nullptr)
        return 0;
    // Bit 0x80 of any of the three shift bytes counts; shift changes only letters, and digits stay
    // digits.
    bool shifted = keyState != nullptr && ((keyState[VK_SHIFT] | keyState[VK_LSHIFT] | keyState[VK_RSHIFT]) & 0x80);
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        *character = static_cast<WORD>(shifted ? virtualKey : virtualKey - 'A' + 'a');
        return 1;
    }
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == VK_SPACE || virtualKey == VK_RETURN) {
        *character = static_cast<WORD>(virtualKey);
        return 1;
    }
    return 0;
}

namespace win32_host {

void SetKeyDown(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey <= 255)
        gKeysDown[virtualKey].store(down);
}

void ReleaseKeys()
{
    for (auto& key : gKeysDown)
        key.store(false);
}

}
