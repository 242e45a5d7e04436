/*
 * Emulates DirectInput 8 keyboard and mouse devices for tests and scripted runs. Each device adds
 * itself to one process-wide registry when constructed and leaves it when destroyed;
 * input_host::KeyEvent and MouseEvent walk that registry under its mutex, stamp each event with a
 * shared sequence number and let each device buffer it. The same mutex guards every device's
 * acquisition, focus and buffer state, so application calls and injected events never interleave.
 * A device needs SetDataFormat before Acquire.
 */
#include "host/input/directinput.h"

#include "host/input/input_script.h"
#include "host/input/window_focus.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// Formats are told apart only by dwDataSize, which SetDataFormat compares with the size for the
// device's kind.
const DIDATAFORMAT c_dfDIKeyboard{256};
const DIDATAFORMAT c_dfDIMouse{16};

namespace {

// The live devices, which receive the key and mouse events.
struct cKeyboardRegistry {
    // Guards the device list, the sequence counter and every registered device's state; it is not
    // recursive, so no code holding it may call KeyEvent or MouseEvent.
    std::mutex lock;
    std::vector<IDirectInputDevice8W*> devices;
    // Counts injected events of both kinds, so sequence numbers rise across keyboard and mouse
    // alike.
    DWORD sequence = 0;
};

cKeyboardRegistry& Keyboards()
{
    // Built on first use, which the language makes thread-safe, and shared by every device.
    static cKeyboardRegistry registry;
    return registry;
}

std::atomic<bool> gDirectInputAvailable{true};

}

IDirectInputDevice8W::IDirectInputDevice8W(bool mouse) : m_mouse(mouse)
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    // From now on the device receives events, but it buffers none until it is acquired.
    registry.devices.push_back(this);
}

IDirectInputDevice8W::~IDirectInputDevice8W()
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    // Removing under the lock keeps an event loop from reaching a destroyed device.
    std::erase(registry.devices, this);
}

HRESULT IDirectInputDevice8W::SetDataFormat(const DIDATAFORMAT* format)
{
    const DIDATAFORMAT& expected = m_mouse ? c_dfDIMouse : c_dfDIKeyboard;
    if (format == nullptr || format->dwDataSize != expected.dwDataSize)
        return DIERR_INVALIDPARAM;
    std::lock_guard guard(Keyboards().lock);
    m_hasFormat = true;
    return DI_OK;
}

HRESULT IDirectInputDevice8W::SetCooperativeLevel(HWND window, DWORD flags)
{
    const DWORD exclusivity = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD level = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    // Exactly one bit of each pair must be set: 0x1|0x2|0x4 and 0x2 alone are both refused.
    if (exclusivity == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || exclusivity == 0 ||
        level == (DISCL_FOREGROUND | DISCL_BACKGROUND) || level == 0)
        return DIERR_INVALIDPARAM;
    std::lock_guard guard(Keyboards().lock);
    m_window = window;
    m_foregroundLevel = level == DISCL_FOREGROUND;
    return DI_OK;
}

HRESULT IDirectInputDevice8W::SetProperty(const GUID& property, const DIPROPHEADER* header)
{
    if (!(property == DIPROP_BUFFERSIZE) || header == nullptr || header->dwSize != sizeof(DIPROPDWORD) ||
        header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    std::lock_guard guard(Keyboards().lock);
    // The header can be read as a DIPROPDWORD because its dwSize was checked above to be that
    // struct's size.
    m_bufferSize = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    return DI_OK;
}

HRESULT IDirectInputDevice8W::Acquire()
{
    std::lock_guard guard(Keyboards().lock);
    if (!m_hasFormat)
        return DIERR_INVALIDPARAM;
    // Focus is checked first, then pending failures, which come before the already-acquired and
    // foreground checks: after LoseInput(2) the first two calls return DIERR_INPUTLOST and the
    // third can succeed.
    CheckFocus();
    if (m_failedAcquires > 0) {
        --m_failedAcquires;
        return DIERR_INPUTLOST;
    }
    if (m_acquired)
        return DI_NOEFFECT;
    if (m_foregroundLevel && m_window != GetForegroundWindow())
        return DIERR_OTHERAPPHASPRIO;
    m_acquired = true;
    m_lost = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8W::Unacquire()
{
    std::lock_guard guard(Keyboards().lock);
    if (!m_acquired)
        return DI_NOEFFECT;
    m_acquired = false;
    m_buffer.clear();
    m_overflowed = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8W::Poll()
{
    std::lock_guard guard(Keyboards().lock);
    CheckFocus();
    if (m_acquired)
        return DI_NOEFFECT;
    // Clearing the flag reports a loss once: DIERR_INPUTLOST, then DIERR_NOTACQUIRED.
    return std::exchange(m_lost, false) ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
}

HRESULT IDirectInputDevice8W::GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data,
                                            DWORD* count, DWORD flags)
{
    if (objectDataSize != sizeof(DIDEVICEOBJECTDATA) || data == nullptr || count == nullptr || flags != 0)
        return DIERR_INVALIDPARAM;
    // Runs before the lock is taken, because scripted key presses reach KeyEvent, which locks the
    // same mutex.
    input_host::ApplyDueScriptedInput();
    std::lock_guard guard(Keyboards().lock);
    CheckFocus();
    if (!m_acquired) {
        *count = 0;
        const bool lost = m_lost;
        m_lost = false;
        return lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
    }
    // With a buffer size of zero, events meant for the device only set the overflow flag.
    if (m_bufferSize == 0) {
        *count = 0;
        return DIERR_NOTBUFFERED;
    }
    // *count comes in as the room in data and goes out as the number moved: room 8 with 6 buffered
    // moves 6; room 4 moves the oldest 4 and leaves 2.
    const DWORD moved = std::min<DWORD>(*count, static_cast<DWORD>(m_buffer.size()));
    std::copy_n(m_buffer.begin(), moved, data);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + moved);
    *count = moved;
    const bool overflowed = m_overflowed;
    m_overflowed = false;
    return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
}

ULONG IDirectInputDevice8W::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void IDirectInputDevice8W::ReceiveKeyEvent(BYTE scanCode, bool down, DWORD sequence)
{
    // Keyboard data is 0x80 for a press and 0 for a release.
    if (!m_mouse)
        Buffer(scanCode, down ? 0x80u : 0u, sequence);
}

void IDirectInputDevice8W::ReceiveMouseEvent(DWORD offset, LONG motion, DWORD sequence)
{
    // The signed motion is kept as its two's-complement bits; casting dwData back to a signed
    // 32-bit value restores it.
    if (m_mouse)
        Buffer(offset, static_cast<DWORD>(motion), sequence);
}

void IDirectInputDevice8W::LoseInput(int failedAcquires)
{
    if (m_acquired) {
        m_acquired = false;
        m_lost = true;
        m_buffer.clear();
        m_overflowed = false;
    }
    // Set even when the device was not acquired, replacing any count still pending.
    m_failedAcquires = failedAcquires;
}

void IDirectInputDevice8W::Buffer(DWORD offset, DWORD data, DWORD sequence)
{
    CheckFocus();
    if (!m_acquired)
        return;
    // A full buffer keeps its oldest events and drops the new one.
    if (m_buffer.size() >= m_bufferSize) {
        m_overflowed = true;
        return;
    }
    m_buffer.push_back({offset, data, 0, sequence, 0});
}

void IDirectInputDevice8W::CheckFocus()
{
    // Background-level devices never lose their acquisition here.
    if (m_acquired && m_foregroundLevel && m_window != GetForegroundWindow()) {
        m_acquired = false;
        m_lost = true;
        m_buffer.clear();
        m_overflowed = false;
    }
}

HRESULT IDirectInput8W::CreateDevice(const GUID& device, IDirectInputDevice8W** out, void* outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!(device == GUID_SysKeyboard || device == GUID_SysMouse) || outer != nullptr)
        return DIERR_INVALIDPARAM;
    *out = new IDirectInputDevice8W(device == GUID_SysMouse);
    return DI_OK;
}

ULONG IDirectInput8W::Release()
{
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, const GUID& interfaceId, void** out,
                           void* outer)
{
    if (out == nullptr)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (instance == nullptr || version != DIRECTINPUT_VERSION || !(interfaceId == IID_IDirectInput8W) ||
        outer != nullptr)
        return DIERR_INVALIDPARAM;
    // Checked after the arguments, so bad arguments still report DIERR_INVALIDPARAM while creation
    // is switched off.
    if (!gDirectInputAvailable.load())
        return DIERR_GENERIC;
    *out = new IDirectInput8W;
    return DI_OK;
}

namespace input_host {

void ResetDirectInput()
{
    gDirectInputAvailable.store(true);
}

void SetDirectInputAvailable(bool available)
{
    gDirectInputAvailable.store(available);
}

void KeyEvent(BYTE scanCode, bool down)
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    // One increment per event, so every device that buffers it records the same sequence.
    ++registry.sequence;
    for (IDirectInputDevice8W* device : registry.devices)
        device->ReceiveKeyEvent(scanCode, down, registry.sequence);
}

int KeyboardDeviceCount()
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    return static_cast<int>(std::count_if(registry.devices.begin(), registry.devices.end(),
                                          [](const IDirectInputDevice8W* device) { return !device->IsMouse(); }));
}

void MouseEvent(DWORD offset, LONG motion)
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    ++registry.sequence;
    for (IDirectInputDevice8W* device : registry.devices)
        device->ReceiveMouseEvent(offset, motion, registry.sequence);
}

void LoseMouseInput(int failedAcquires)
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    for (IDirectInputDevice8W* device : registry.devices) {
        if (device->IsMouse())
            device->LoseInput(failedAcquires);
    }
}

int MouseDeviceCount()
{
    cKeyboardRegistry& registry = Keyboards();
    std::lock_guard guard(registry.lock);
    return static_cast<int>(std::count_if(registry.devices.begin(), registry.devices.end(),
                                          [](const IDirectInputDevice8W* device) { return device->IsMouse(); }));
}

}
