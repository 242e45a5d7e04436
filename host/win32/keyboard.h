#pragma once
// The keyboard's state as Win32 reports it, headless: tests press and release virtual keys.
// Scan codes and characters follow a US layout for the keys below; other keys have neither.

#include "host/win32/win32_types.h"

inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
inline constexpr UINT MAPVK_VK_TO_VSC = 0;

// Bit 0x8000 while the key is down.
short GetAsyncKeyState(int virtualKey);
// 256 bytes, bit 0x80 of a key's byte while it is down.
BOOL GetKeyboardState(BYTE* state);
// MAPVK_VK_TO_VSC: the key's scan code (the generic modifiers give their left key's), else 0.
UINT MapVirtualKeyW(UINT code, UINT mapType);
// Letters (upper case while a shift byte of the state is down), digits, space and Enter give
// one character (result 1); any other key none (result 0).
int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* keyState, WORD* character, UINT flags);

namespace win32_host {

void SetKeyDown(int virtualKey, bool down);
// Every key up.
void ReleaseKeys();

}
