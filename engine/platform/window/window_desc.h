#pragma once
// The description a window is created from and keeps: its name (the native window's text and
// the key the main window is found by), parent, hidden state, flags and desktop rectangle.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "host/win32/win32_types.h"

#include <cstdint>

class cWindow;

class cWindowDesc : public cObject {
    BRISOLT_CLASS(cWindowDesc, cObject);

public:
    // The factory's description: Made -1, flags 62.
    cWindowDesc();
    // Made 0; without flag 4 the flags 0x78 are cleared.
    cWindowDesc(const cString& name, cWindow* parent, int32_t hidden, int32_t flags, int32_t x, int32_t y,
                int32_t width, int32_t height);

    void CopyFrom(const cWindowDesc& other);
    cWindow* ParentWindow() const;

    cString Name;
    int32_t Made = -1;          // -1 made by the factory, 0 made with values; not read
    cWPtr Parent;               // the parent cWindow, or none
    int32_t Hidden = 0;         // 1 while hidden into its parent
    int32_t Flags = 62;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Reserved = 0;
};

class cWindowDescWin32 : public cWindowDesc {
    BRISOLT_CLASS(cWindowDescWin32, cWindowDesc);

public:
    int32_t Reserved32 = 0;
    HWND Native = nullptr;
    HWND ToolTip = nullptr;
};
