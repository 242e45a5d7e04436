/*
 * Turns Windows keyboard and mouse messages into hub inputs for the window device. The window
 * procedure calls QueueMessage, and phase 2 of Update replays the queue through Handle, which
 * sends each input through ForTargetHubs only to hubs that are global or owned by the message's
 * window. Key messages become button inputs whose raw value is the typed character, or records
 * when buffered keys are on. A left or right modifier also drives the generic modifier. Mouse
 * messages set axes, buttons, pointer records, capture and leave tracking.
 */
#include "engine/platform/input/wnd_hid.h"

#include "engine/core/app/synchronised_clock.h"
#include "engine/platform/input/input_hub.h"
#include "host/win32/keyboard.h"
#include "host/win32/mouse.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cWndHID);

namespace {

constexpr float kHidEpsilon = 0.00001f;
constexpr uint8_t kNoCharacter = 255;
constexpr int32_t kKeypadEnter = 43;
constexpr int32_t kFirstSidedModifier = VK_LSHIFT;
constexpr int32_t kLastSidedModifier = VK_RMENU;

// Both halves are sign-extended 16-bit values, so a wheel delta of -240 in the high word reads as
// -240, not 65296.
int16_t LowWord(intptr_t value)
{
    return static_cast<int16_t>(value & 0xFFFF);
}

int16_t HighWord(intptr_t value)
{
    return static_cast<int16_t>((value >> 16) & 0xFFFF);
}

bool IsSidedModifier(int32_t code)
{
    return code >= kFirstSidedModifier && code <= kLastSidedModifier;
}

// 16 shift, 17 control, 18 alt for a left or right modifier code.
int32_t GenericModifier(int32_t sidedCode)
{
    return VK_SHIFT + (sidedCode - kFirstSidedModifier) / 2;
}

// The key code of a key message: shift, control and alt by side, Enter by keypad.
int32_t KeyCode(WPARAM virtualKey, LPARAM lParam)
{
    // Bits 16 to 24 of lParam, which include the extended-key bit, so right control arrives as
    // 0x11D while the generic control key maps to 0x1D.
    const auto scanCode = static_cast<UINT>((lParam >> 16) & 0x1FF);
    const auto key = static_cast<int32_t>(virtualKey & 0xFF);
    // A scan code other than the one mapped for the generic key means the right side, or the
    // keypad for Enter. For example, left shift 0x2A matches and right shift 0x36 does not.
    const bool otherSide = scanCode != MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    switch (key) {
    case VK_SHIFT:
        return otherSide ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return otherSide ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return otherSide ? VK_RMENU : VK_LMENU;
    case VK_RETURN:
        return otherSide ? kKeypadEnter : VK_RETURN;
    default:
        return key;
    }
}

uint16_t KeyCharacter(WPARAM virtualKey, LPARAM lParam)
{
    BYTE state[256];
    // The current keyboard state lets ToAscii apply shift and similar keys, so 'A' with no shift
    // held gives 'a'.
    GetKeyboardState(state);
    WORD character = 0;
    const auto scanCode = static_cast<UINT>((lParam >> 16) & 0x1FF);
    // Anything other than exactly one character, such as none or two, yields 255.
    if (ToAscii(static_cast<UINT>(virtualKey), scanCode, state, &character, 0) != 1)
        return kNoCharacter;
    return character;
}

}

cWndHID::cWndHID()
{
    Name.AssignLiteral("WIN32WND_HID");
    Identity = kIdentity;
}

void cWndHID::Update(int32_t phase, uint64_t, uint64_t)
{
    if (phase == 1) {
        // While keys are buffered, the keyboard hubs take no snapshot.
        if (m_bufferedKeys)
            return;
        for (int32_t i = 0; i < HubCount(); ++i) {
            cInputHub* hub = Hub(i);
            // The length check along with EqualsChars restricts the snapshot to hubs named exactly
            // "KeyboardInputHUB".
            if (hub != nullptr && hub->Name.EqualsChars("KeyboardInputHUB") && hub->Name.Length() == 16)
                hub->TakeSnapshot();
        }
    } else if (phase == 2) {
        // Messages are handled in the order they were queued, and the queue is emptied only after
        // all of them have been handled.
        for (int32_t i = 0; i < m_queue.Count(); ++i)
            Handle(m_queue[i]);
        m_queue.Clear();
    }
}

void cWndHID::QueueMessage(cObject* window, HWND native, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_queue.PushBack({cWPtr(window), native, message, wParam, lParam});
}

template <typename Input>
void cWndHID::ForTargetHubs(const cObject* window, Input input)
{
    for (int32_t i = 0; i < HubCount(); ++i) {
        cInputHub* hub = Hub(i);
        // With a null window, only global hubs receive the input.
        if (hub != nullptr && (hub->Global || (window != nullptr && hub->Owner == window)))
            input(*hub);
    }
}

void cWndHID::Handle(const cQueuedMessage& message)
{
    const cObject* window = message.window.Get();
    switch (message.message) {
    case WM_ACTIVATE:
        HandleActivation(message);
        break;
    case WM_ACTIVATEAPP: {
        // Only a wParam of exactly 1 counts as active; any other value reports inactive.
        const int32_t event = message.wParam == 1 ? kPointerAppActive : kPointerAppInactive;
        ForTargetHubs(window, [event](cInputHub& hub) { hub.SetPointerRecord(event, {}); });
        break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        HandleKey(message, true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        HandleKey(message, false);
        break;
    case WM_MOUSEMOVE:
        HandleMouseMove(message);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        HandleMouseButton(message, 1, message.message == WM_LBUTTONDOWN);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        HandleMouseButton(message, 2, message.message == WM_RBUTTONDOWN);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HandleMouseButton(message, 4, message.message == WM_MBUTTONDOWN);
        break;
    case WM_LBUTTONDBLCLK:
        // A double click captures the mouse for every button, but only the left button's double
        // click is reported to hubs.
        SetCapture(message.native);
        ForTargetHubs(window, [](cInputHub& hub) { hub.SetPointerRecord(kPointerDoubleClick, {}); });
        break;
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        SetCapture(message.native);
        break;
    case WM_MOUSEWHEEL: {
        // One wheel notch of 120 becomes 1.0, so -240 gives -2.
        const cPointerRecord wheel{{HighWord(static_cast<intptr_t>(message.wParam)) * (1.0f / 120.0f), 0, 0, 0}};
        ForTargetHubs(window, [&wheel](cInputHub& hub) { hub.SetPointerRecord(kPointerWheel, wheel); });
        break;
    }
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
        ForTargetHubs(window, [](cInputHub& hub) { hub.SetPointerRecord(kPointerMouseLeft, {}); });
        // Cleared so that the next mouse move requests leave tracking again.
        m_trackingMouse = false;
        break;
    case WM_ENTERSIZEMOVE:
        g_windowMoving = true;
        break;
    case WM_EXITSIZEMOVE:
        g_windowMoving = false;
        break;
    default:
        break;
    }
}

void cWndHID::HandleActivation(const cQueuedMessage& message)
{
    // Deactivation is ignored.
    if (message.wParam != WA_ACTIVE && message.wParam != WA_CLICKACTIVE)
        return;
    // Scans shift, then control, then alt, left before right, and reports only the first held key
    // with its code as the raw value. The return stops after that key, so with right control and
    // right alt held only right control is pressed.
    for (int32_t key = kFirstSidedModifier; key <= kLastSidedModifier; ++key) {
        if (GetAsyncKeyState(key) & 0x8000) {
            ForTargetHubs(message.window.Get(), [this, key](cInputHub& hub) { PressKey(hub, key, static_cast<float>(key)); });
            return;
        }
    }
}

void cWndHID::PressKey(cInputHub& hub, int32_t code, float character)
{
    if (IsSidedModifier(code)) {
        const int32_t generic = GenericModifier(code);
        // The generic modifier is pressed only if it is not already held, with its own code as the
        // raw value; a second side then leaves it alone.
        if (hub.Button(generic) == 0.0f)
            hub.ButtonInput(IdentityByte(), generic, static_cast<float>(generic), static_cast<float>(generic));
    }
    hub.ButtonInput(IdentityByte(), code, character, character);
}

void cWndHID::HandleKey(const cQueuedMessage& message, bool down)
{
    const int32_t code = KeyCode(message.wParam, message.lParam);
    const uint16_t character = KeyCharacter(message.wParam, message.lParam);
    const cObject* window = message.window.Get();
    if (m_bufferedKeys) {
        const uint64_t now = GetSynchronisedTime();
        ForTargetHubs(window, [&](cInputHub& hub) {
            // One record is pushed per target hub, stamped with the synchronised time. No input is
            // sent, so hub button states stay as they were.
            m_keyRecords.PushBack({now, static_cast<uint8_t>(code), character, cWPtr(&hub), down});
        });
        return;
    }
    const auto raw = static_cast<float>(character);
    ForTargetHubs(window, [&](cInputHub& hub) {
        if (down) {
            PressKey(hub, code, raw);
            return;
        }
        // A release keeps the character as the raw value and sets the value to 0.
        hub.ButtonInput(IdentityByte(), code, raw, 0.0f);
        if (!IsSidedModifier(code))
            return;
        // Rounds the code down to the pair's left code. For example, VK_RSHIFT gives VK_LSHIFT, so
        // the generic modifier is released only once both sides read 0.
        const int32_t left = kFirstSidedModifier + (code - kFirstSidedModifier) / 2 * 2;
        if (hub.Button(left) == 0.0f && hub.Button(left + 1) == 0.0f) {
            const int32_t generic = GenericModifier(code);
            hub.ButtonInput(IdentityByte(), generic, static_cast<float>(generic), 0.0f);
        }
    });
}

void cWndHID::HandleMouseMove(const cQueuedMessage& message)
{
    const float x = LowWord(message.lParam);
    const float y = HighWord(message.lParam);
    RECT rect{0, 0, 0, 0};
    // The window's outer rectangle sets each axis's range: x runs from 0 to the width and y from 0
    // to the height.
    GetWindowRect(message.native, &rect);
    const auto width = static_cast<float>(rect.right - rect.left);
    const auto height = static_cast<float>(rect.bottom - rect.top);
    const cPointerRecord position{{x, y, 0, 0}};
    ForTargetHubs(message.window.Get(), [&](cInputHub& hub) {
        hub.AxisInput(IdentityByte(), 0, x, 0.0f, width);
        hub.AxisInput(IdentityByte(), 1, y, 0.0f, height);
        hub.SetPointerRecord(kPointerPosition, position);
    });
    if (!m_trackingMouse) {
        // Requests one leave notification with a hover time of 10; m_trackingMouse prevents repeat
        // requests until WM_MOUSELEAVE clears it.
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, message.native, 10};
        TrackMouseEvent(&request);
        m_trackingMouse = true;
    }
}

void cWndHID::HandleMouseButton(const cQueuedMessage& message, int32_t button, bool down)
{
    // Any button's release frees the capture, even while another button is still held.
    if (down)
        SetCapture(message.native);
    else
        ReleaseCapture();
    // While held, a button's raw value is its own number (1, 2 or 4).
    const float raw = down ? static_cast<float>(button) : 0.0f;
    ForTargetHubs(message.window.Get(), [&](cInputHub& hub) {
        // A hub whose raw value already matches gets no input, so a second release sends nothing.
        if (std::fabs(hub.ButtonRaw(button) - raw) <= kHidEpsilon)
            return;
        hub.ButtonInput(IdentityByte(), button, raw, raw);
    });
}
