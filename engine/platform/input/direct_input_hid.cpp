/*
 * Drives the DirectInput system mouse: Open creates the DirectInput interface, BindToWindow
 * creates and configures the mouse device, and each phase-2 Update polls it and turns buffered
 * motion events into axis values sent through SendAxis. The interface is kept until destruction,
 * while the mouse device is released on Close, on rebinding and in the destructor.
 */
#include "engine/platform/input/direct_input_hid.h"

#include "host/input/window_focus.h"

#include <cstdlib>

BRISOLT_REGISTER_CLASS(cDirectInputHID);

namespace {

// Both the buffer size set on the device and the length of the read array, so one read never
// returns more events than the array holds.
constexpr DWORD kMouseBufferSize = 32;

}

cDirectInputHID::cDirectInputHID()
{
    Name.AssignLiteral("DIRECTINPUT_HID");
    Identity = 0x44494844;
}

cDirectInputHID::~cDirectInputHID()
{
    ReleaseMouse();
    if (m_directInput != nullptr)
        m_directInput->Release();
}

void cDirectInputHID::Open()
{
    cInputHID::Open();
    void* created = nullptr;
    // An interface left from an earlier Open is reused: the call is skipped, created stays null
    // and the pointer is kept.
    if (m_directInput == nullptr &&
        FAILED(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W, &created, nullptr))) {
        m_open = false;
        return;
    }
    if (created != nullptr)
        m_directInput = static_cast<IDirectInput8W*>(created);
}

void cDirectInputHID::Close()
{
    ReleaseMouse();
    cInputHID::Close();
}

void cDirectInputHID::ReleaseMouse()
{
    if (m_mouse == nullptr)
        return;
    m_mouse->Unacquire();
    m_mouse->Release();
    m_mouse = nullptr;
}

bool cDirectInputHID::BindToWindow(HWND window)
{
    if (m_directInput == nullptr)
        return false;
    ReleaseMouse();
    IDirectInputDevice8W* mouse = nullptr;
    if (FAILED(m_directInput->CreateDevice(GUID_SysMouse, &mouse, nullptr)))
        return false;
    // DIPH_DEVICE with object 0 applies the buffer size to the whole device.
    DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, kMouseBufferSize};
    if (FAILED(mouse->SetDataFormat(&c_dfDIMouse)) ||
        FAILED(mouse->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)) ||
        FAILED(mouse->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph))) {
        // The half-configured device is released and m_mouse stays null.
        mouse->Release();
        return false;
    }
    m_mouse = mouse;
    return true;
}

void cDirectInputHID::Update(int32_t phase, uint64_t, uint64_t)
{
    if (phase != 2 || m_mouse == nullptr)
        return;
    // A failed poll means the device is not acquired; reacquiring repeats as long as DirectInput
    // reports lost input, and no events are read in this frame.
    if (FAILED(m_mouse->Poll())) {
        HRESULT result = m_mouse->Acquire();
        while (result == DIERR_INPUTLOST)
            result = m_mouse->Acquire();
        return;
    }
    ReadEvents();
}

void cDirectInputHID::ReadEvents()
{
    DIDEVICEOBJECTDATA events[kMouseBufferSize];
    DWORD count = kMouseBufferSize;
    if (FAILED(m_mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)))
        count = 0;
    for (DWORD i = 0; i < count; ++i) {
        // dwData carries a signed relative motion. The range passed is plus or minus its own size,
        // so the value sits at one end of it; an axis with no event in a frame that has other
        // events keeps its last value.
        const auto motion = static_cast<float>(static_cast<int32_t>(events[i].dwData));
        const float extent = std::abs(motion);
        switch (events[i].dwOfs) {
        case DIMOFS_X:
            SendAxis(0, motion, -extent, extent);
            break;
        case DIMOFS_Y:
            SendAxis(1, motion, -extent, extent);
            break;
        case DIMOFS_Z:
            SendAxis(2, motion, -extent, extent);
            break;
        default:
            break;
        }
    }
    // Only a frame with no events at all resets the three axes.
    if (count == 0) {
        for (int32_t axis = 0; axis < 3; ++axis)
            SendAxis(axis, 0.0f, 0.0f, 0.0f);
    }
}
