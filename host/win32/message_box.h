#pragma once
// Message boxes: nothing is shown; each box is printed to standard error as "caption: text"
// and recorded, and the OK button is taken as pressed.

#include <string>
#include <vector>

#include "host/win32/win32_types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr int IDOK = 1;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace win32_host {

struct cShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// Every box shown since the last clear, oldest first.
std::vector<cShownMessageBox> ShownMessageBoxes();
void ClearShownMessageBoxes();

}
