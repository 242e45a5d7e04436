#pragma once
// DirectInput 8 stand-in: the system keyboard and the system mouse as buffered devices. Tests
// and scripted runs press and release keys by scan code and move the mouse by buffered motion
// events; every device of that kind that is acquired (and, at the foreground level, whose window
// is the foreground window) buffers the event.
//
// A device at the foreground level loses its acquisition when its window is no longer the
// foreground window: the next read reports DIERR_INPUTLOST once, later ones DIERR_NOTACQUIRED,
// and Acquire fails with DIERR_OTHERAPPHASPRIO until the window is in front again. Events
// beyond the buffer size are dropped and the next read reports DI_BUFFEROVERFLOW.
// A mouse's input is lost on demand (input_host::LoseMouseInput): its acquisition goes, its
// next Poll reports DIERR_INPUTLOST, and a given number of Acquire calls report it too before
// one succeeds.

#include "host/win32/win32_types.h"

#include <cstdint>
#include <deque>

using HRESULT = int32_t;
using ULONG = uint32_t;

inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DI_NOEFFECT = 1;
inline constexpr HRESULT DI_BUFFEROVERFLOW = 1;
inline constexpr HRESULT DIERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);

inline constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;

inline constexpr DWORD DIPH_DEVICE = 0;

// Interface, device and property identifiers; only compared for identity here.
struct GUID {
    DWORD value;
    friend bool operator==(const GUID&, const GUID&) = default;
};
inline constexpr GUID DIPROP_BUFFERSIZE{1};
inline constexpr GUID IID_IDirectInput8W{0x100};
inline constexpr GUID GUID_SysKeyboard{0x200};
inline constexpr GUID GUID_SysMouse{0x201};

// Buffered mouse event offsets: x and y motion and the wheel.
inline constexpr DWORD DIMOFS_X = 0;
inline constexpr DWORD DIMOFS_Y = 4;
inline constexpr DWORD DIMOFS_Z = 8;

struct DIDATAFORMAT {
    DWORD dwDataSize;   // bytes of the device state the format describes
};
// The standard keyboard format: 256 key bytes by scan code.
extern const DIDATAFORMAT c_dfDIKeyboard;
// The standard mouse format: three axes and four buttons.
extern const DIDATAFORMAT c_dfDIMouse;

struct DIPROPHEADER {
    DWORD dwSize;       // of the whole property structure
    DWORD dwHeaderSize; // of this header
    DWORD dwObj;
    DWORD dwHow;        // DIPH_DEVICE: the whole device
};

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// One buffered event: for the keyboard the offset is the key's scan code and bit 0x80 of
// the data is set while the key is down; for the mouse the offset is DIMOFS_X, _Y or _Z and the
// data the signed motion.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    uintptr_t uAppData;
};

class IDirectInputDevice8W {
public:
    explicit IDirectInputDevice8W(bool mouse);
    IDirectInputDevice8W(const IDirectInputDevice8W&) = delete;
    IDirectInputDevice8W& operator=(const IDirectInputDevice8W&) = delete;

    // The format of the device's kind.
    HRESULT SetDataFormat(const DIDATAFORMAT* format);
    // One of exclusive/non-exclusive and one of foreground/background.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    // Only DIPROP_BUFFERSIZE for the whole device, given as a DIPROPDWORD.
    HRESULT SetProperty(const GUID& property, const DIPROPHEADER* header);
    // DI_OK, or DI_NOEFFECT when already acquired; needs a data format.
    HRESULT Acquire();
    HRESULT Unacquire();
    // Nothing to poll: DI_NOEFFECT while acquired; DIERR_INPUTLOST once after a loss.
    HRESULT Poll();
    // Moves up to *count buffered events, oldest first, into `data` and sets *count to the
    // number moved, after applying the scripted input that is due (host/input/input_script.h).
    // `objectDataSize` must be sizeof(DIDEVICEOBJECTDATA); flags must be 0.
    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags);
    // Destroys the device at the last reference; returns the references left.
    ULONG Release();

    // Buffers a key event when the device can receive it (input_host::KeyEvent calls this).
    void ReceiveKeyEvent(BYTE scanCode, bool down, DWORD sequence);
    // Buffers a mouse motion (input_host::MouseEvent calls this).
    void ReceiveMouseEvent(DWORD offset, LONG motion, DWORD sequence);
    // The acquisition goes; `failedAcquires` Acquire calls report DIERR_INPUTLOST.
    void LoseInput(int failedAcquires);
    bool IsMouse() const { return m_mouse; }

private:
    ~IDirectInputDevice8W();
    // Drops the acquisition when a foreground-level device's window left the foreground.
    void CheckFocus();
    void Buffer(DWORD offset, DWORD data, DWORD sequence);

    const bool m_mouse;
    ULONG m_references = 1;
    int m_failedAcquires = 0;   // Acquire calls still to report DIERR_INPUTLOST
    bool m_hasFormat = false;
    bool m_foregroundLevel = false;
    HWND m_window = nullptr;
    DWORD m_bufferSize = 0;
    bool m_acquired = false;
    bool m_lost = false;        // acquisition lost and not yet reported
    bool m_overflowed = false;  // events dropped since the last read
    std::deque<DIDEVICEOBJECTDATA> m_buffer;
};

class IDirectInput8W {
public:
    IDirectInput8W() = default;
    IDirectInput8W(const IDirectInput8W&) = delete;
    IDirectInput8W& operator=(const IDirectInput8W&) = delete;

    // GUID_SysKeyboard or GUID_SysMouse; aggregation (a non-null outer) is refused.
    HRESULT CreateDevice(const GUID& device, IDirectInputDevice8W** out, void* outer);
    ULONG Release();

private:
    ~IDirectInput8W() = default;

    ULONG m_references = 1;
};

// Needs a module handle, version 0x0800, IID_IDirectInput8W and no aggregation; fails with
// DIERR_GENERIC while input_host::SetDirectInputAvailable(false) is in force.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& interfaceId, void** out,
                           void* outer);

namespace input_host {

// DirectInput8Create succeeds again (the start state).
void ResetDirectInput();
void SetDirectInputAvailable(bool available);
// A key of the one system keyboard goes down or up.
void KeyEvent(BYTE scanCode, bool down);
// Keyboard devices created and not yet released.
int KeyboardDeviceCount();
// The system mouse moves (offset DIMOFS_X, _Y or _Z by `motion`).
void MouseEvent(DWORD offset, LONG motion);
// Every mouse device loses its input (see the header comment).
void LoseMouseInput(int failedAcquires);
int MouseDeviceCount();

}
