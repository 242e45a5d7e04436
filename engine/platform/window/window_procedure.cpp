// The window procedure of "BrisoltClass": window messages to window objects, to the
// application's suspend and resume, and to the window-message input device.

#include "engine/core/app/stub.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/wnd_hid.h"
#include "engine/platform/window/window_manager_win32.h"
#include "host/win32/cursor.h"

namespace {

// Hands the message to the window-message device, which queues it for the window's input.
void Forward(cWindow* window, HWND native, UINT message, WPARAM wParam, LPARAM lParam)
{
    cInputManager* input = cInputManager::Instance();
    cInputHID* device = input != nullptr ? input->FindDevice("WIN32WND_HID") : nullptr;
    // The IsA test guards the cast; without a device of this class the message is dropped.
    if (device != nullptr && device->IsA(cWndHID::Class()))
        static_cast<cWndHID*>(device)->QueueMessage(window, native, message, wParam, lParam);
}

bool IsForwardedInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return true;
    default:
        // The range covers mouse move, every mouse button message and the wheel.
        return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
    }
}

}

LRESULT cWindowManagerWin32::WindowProcedure(HWND native, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = reinterpret_cast<cWindow*>(GetWindowLongPtrA(native, GWLP_USERDATA));
    auto* manager = static_cast<cWindowManagerWin32*>(cWindowManager::Instance());
    // Messages that arrive before CreateWindow stores the pointer, or after UnregisterWindow
    // clears it, get only default handling.
    if (window == nullptr || manager == nullptr)
        return DefWindowProcA(native, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        if (wParam == SIZE_RESTORED)
            window->OnRestored();
        else if (wParam == SIZE_MINIMIZED)
            window->OnMinimized();
        else if (wParam == SIZE_MAXIMIZED)
            window->OnMaximized();
        return DefWindowProcA(native, message, wParam, lParam);
    case WM_ACTIVATE:
        if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
            // Windows not yet initialised, or with BringToFrontOnActivation off, are activated
            // without reordering the manager's list.
            if (window->HasFlags(kObjectInitialised) && window->BringToFrontOnActivation)
                window->BringToFront();
            SetFocus(native);
        } else if (wParam == WA_INACTIVE) {
            window->Deactivate();
        }
        Forward(window, native, message, wParam, lParam);
        return DefWindowProcA(native, message, wParam, lParam);
    case WM_CLOSE:
        window->RequestClose();
        return DefWindowProcA(native, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        // Handled fully here and answered with 0, without default processing.
        manager->OnAppActivation(window, wParam != 0);
        Forward(window, native, message, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        // Every WM_SETCURSOR sets the manager's current cursor and returns 0, which stops default
        // processing from putting back the class cursor.
        SetCursor(manager->m_cursor);
        return 0;
    case WM_MOUSELEAVE:
        manager->m_cursor = ArrowCursor();
        SetCursor(manager->m_cursor);
        Forward(window, native, message, wParam, lParam);
        return 0;
    case WM_DESTROY:
    // These return 0 without default processing.
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        return 0;
    default:
        if (IsForwardedInput(message))
            Forward(window, native, message, wParam, lParam);
        return DefWindowProcA(native, message, wParam, lParam);
    }
}

void cWindowManagerWin32::OnAppActivation(cWindow* window, bool active)
{
    cStub* stub = cStub::Instance();
    // On activation the stub resumes, the cursor is captured again for this window, and the focus
    // flag is set.
    if (active) {
        if (stub != nullptr)
            stub->SetSuspended(false);
        CaptureCursor(window);
        SetFocusFlag(true);
        return;
    }
    if (stub != nullptr)
        stub->SetSuspended(true);
    m_cursor = ArrowCursor();
    SetCursor(m_cursor);
    SetFocusFlag(false);
    // Losing activation unclips the cursor and releases the bindings of every visible window's
    // hub, so input held down when focus left does not stay held.
    ClipCursor(nullptr);
    for (int32_t i = 0; i < Windows().Count(); ++i) {
        cWindow* each = Windows()[i];
        if (!each->IsDescHidden() && each->InputHub() != nullptr)
            each->InputHub()->ReleaseAll();
    }
}
