#pragma once
// cDirectInputHID: the DirectInput mouse. Bound to a window, it reads up to 32 buffered events
// once per frame (phase 2): x motion to axis 0, y motion to axis 1, the wheel to axis 2, each
// as +1 or -1 by the sign of the motion; a frame without events sets the three axes to 0.
// A lost acquisition is taken back the next frame.

#include "engine/platform/input/input_hid.h"
#include "host/input/directinput.h"

class cDirectInputHID : public cInputHID {
    BRISOLT_CLASS(cDirectInputHID, cInputHID);

public:
    // Name "DIRECTINPUT_HID", identity "DHID".
    cDirectInputHID();
    ~cDirectInputHID() override;

    // Creates the DirectInput interface; the open flag stays clear when that fails.
    void Open() override;
    // Unacquires and releases the mouse device and the interface.
    void Close() override;
    void Update(int32_t phase, uint64_t elapsedMs, uint64_t nowMs) override;

    // Creates the mouse device for the window (non-exclusive, foreground, 32 buffered events).
    // False when there is no interface or a step fails.
    bool BindToWindow(HWND window);
    bool IsReady() const { return m_mouse != nullptr; }

private:
    void ReleaseMouse();
    void ReadEvents();

    IDirectInput8W* m_directInput = nullptr;
    IDirectInputDevice8W* m_mouse = nullptr;    // set once bound
};
