/*
 * Drives native Win32 windows for the engine's cWindow objects. The constructor registers one
 * window class whose procedure is WindowProcedure, and CreateWindow makes a borderless pop-up plus
 * a topmost tool-tip control for each window. Most other methods map a cWindow to its HWND through
 * NativeOf and call the matching user32 function. The way back from HWND to cWindow is the
 * GWLP_USERDATA slot, set in CreateWindow and cleared in UnregisterWindow. Focus and the arrow
 * cursor live in file-level globals, so static members and the window procedure can read them
 * without an instance.
 */
#include "engine/platform/window/window_manager_win32.h"

#include "engine/platform/context/three_d_context.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/wnd_hid.h"
#include "host/input/window_focus.h"
#include "host/win32/cursor.h"
#include "host/win32/monitors.h"

#include <string>

BRISOLT_REGISTER_CLASS(cWindowManagerWin32);

namespace {

// Wide and narrow spellings of one class name: registration uses the wide API and CreateWindowExA
// the narrow one, so the two must stay equal.
constexpr const wchar_t* kClassName = L"BrisoltClass";
constexpr const char* kClassName8 = "BrisoltClass";
// CS_DBLCLKS lets the windows receive double-click messages; CS_CLASSDC makes all windows of the
// class share one device context.
constexpr UINT kClassStyle = CS_CLASSDC | CS_DBLCLKS;
constexpr int kApplicationIcon = 101;
constexpr UINT kNoActivateNoCopy = SWP_NOACTIVATE | SWP_NOCOPYBITS;

// True from construction until destruction, except while OnAppActivation has it cleared; read by
// HasFocus and FocusFlag.
bool gFocus = false;
HCURSOR gArrowCursor = nullptr;

// Carries the output array through the LPARAM of EnumDisplayMonitors.
struct cMonitorWalk {
    cArray<cDisplayModeRecord>* records;
};

// Returning FALSE stops EnumDisplayMonitors, so a failed info query or a failed EmplaceBack leaves
// every later monitor out of the array.
BOOL AppendMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    MONITORINFOEXA info{};
    info.cbSize = sizeof(MONITORINFOEXA);
    if (!GetMonitorInfoA(monitor, &info))
        return FALSE;
    cDisplayModeRecord* record = reinterpret_cast<cMonitorWalk*>(data)->records->EmplaceBack();
    if (record == nullptr)
        return FALSE;
    record->x = info.rcMonitor.left;
    record->y = info.rcMonitor.top;
    // A monitor left of the primary, with rcMonitor left -1920 and right 0, gives x -1920 and
    // width 1920.
    record->width = info.rcMonitor.right - info.rcMonitor.left;
    record->height = info.rcMonitor.bottom - info.rcMonitor.top;
    record->monitor = monitor;
    record->valid = 1;
    record->primary = (info.dwFlags & MONITORINFOF_PRIMARY) ? 1 : 0;
    // Only the primary monitor reads its live mode from the desktop DC; the others take their
    // monitor rectangle as the mode and a fixed refresh of 60.
    if (record->primary) {
        HWND desktop = GetDesktopWindow();
        HDC context = GetDC(desktop);
        record->modeWidth = GetDeviceCaps(context, HORZRES);
        record->modeHeight = GetDeviceCaps(context, VERTRES);
        record->refreshRate = GetDeviceCaps(context, VREFRESH);
        ReleaseDC(desktop, context);
    } else {
        record->modeWidth = record->width;
        record->modeHeight = record->height;
        record->refreshRate = 60;
    }
    return TRUE;
}

}

cWindowManagerWin32::cWindowManagerWin32()
{
    // LR_SHARED returns the system's shared cursor, which the manager never destroys.
    m_cursor = LoadImageW(nullptr, MAKEINTRESOURCEW(OCR_NORMAL), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    gArrowCursor = m_cursor;
    HINSTANCE module = GetModuleHandleW(nullptr);
    const WNDCLASSEXW windowClass{sizeof(WNDCLASSEXW), kClassStyle, &WindowProcedure, 0, 0, module,
                                  LoadIconW(module, MAKEINTRESOURCEW(kApplicationIcon)), gArrowCursor, nullptr,
                                  nullptr, kClassName, nullptr};
    // RegisterClassExW fails when the class already exists; the flag then keeps the destructor
    // from unregistering a class this instance did not register.
    m_classRegistered = RegisterClassExW(&windowClass) != 0;
    gFocus = true;
}

cWindowManagerWin32::~cWindowManagerWin32()
{
    // Pending native windows go before the class is unregistered.
    DestroyPendingWindows();
    gFocus = false;
    if (m_classRegistered)
        UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

bool cWindowManagerWin32::FocusFlag()
{
    return gFocus;
}

void cWindowManagerWin32::SetFocusFlag(bool focus)
{
    gFocus = focus;
}

HCURSOR cWindowManagerWin32::ArrowCursor()
{
    return gArrowCursor;
}

cWindowRect cWindowManagerWin32::GetMonitorRect(const cWindow* window) const
{
    HMONITOR monitor = MonitorFromWindow(NativeOf(window), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO);
    if (monitor == nullptr || !GetMonitorInfoA(monitor, &info))
        return {0, 0, 0, 0};
    // rcWork leaves out the taskbar: a 1920x1080 monitor with a 40-pixel taskbar at the bottom
    // gives {0, 0, 1920, 1040}. The all-zero rect returned on failure is what Maximize tests for.
    const RECT& work = info.rcWork;
    return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void cWindowManagerWin32::SetActivatable(cWindow* window, bool activatable)
{
    HWND native = NativeOf(window);
    ShowWindow(native, SW_HIDE);
    // The value replaces the whole extended style, so true clears every other extended-style bit
    // as well; the window is hidden during the change and shown again afterwards.
    SetWindowLongPtrA(native, GWL_EXSTYLE, activatable ? 0 : WS_EX_NOACTIVATE);
    ShowWindow(native, SW_SHOWDEFAULT);
}

bool cWindowManagerWin32::AddToolTip(cWindow* window, uint32_t toolId, const cWindowRect& rect, const char16_t* text)
{
    const auto* desc = static_cast<const cWindowDescWin32*>(window->Desc());
    if (NativeOf(window) == nullptr)
        return false;
    std::wstring wide;
    // Copies one UTF-16 unit per wchar_t, which is 16 bits on Windows; a null text gives an empty
    // tip.
    for (; text != nullptr && *text != 0; ++text)
        wide.push_back(static_cast<wchar_t>(*text));
    // TTF_SUBCLASS lets the control watch the window's mouse messages itself. The rect goes from
    // x/y/width/height to edges, e.g. {10, 20, 100, 30} becomes left 10, top 20, right 110, bottom
    // 50.
    TOOLINFOW info{sizeof(TOOLINFOW), TTF_SUBCLASS, desc->Native, toolId,
                   {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, GetModuleHandleW(nullptr),
                   wide.c_str(), 0};
    return SendMessageA(desc->ToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void cWindowManagerWin32::RemoveToolTip(cWindow* window, uint32_t toolId)
{
    const auto* desc = static_cast<const cWindowDescWin32*>(window->Desc());
    if (NativeOf(window) == nullptr)
        return;
    // TTM_DELTOOLW finds the tool by owner window and id alone, so the rest stays zero.
    TOOLINFOW info{sizeof(TOOLINFOW), 0, desc->Native, toolId, {0, 0, 0, 0}, nullptr, nullptr, 0};
    SendMessageA(desc->ToolTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// ::ShowCursor moves a display counter by one per call, and the cursor shows while it is at least
// 0. Showing loops until the counter is at least 1, so -3 takes four calls. Hiding loops until it
// is below 0, so 1 takes two calls and -1 takes one. The final counter is returned.
int32_t cWindowManagerWin32::ShowCursor(bool show)
{
    int32_t count;
    if (show) {
        do {
            count = ::ShowCursor(TRUE);
        } while (count < 1);
    } else {
        do {
            count = ::ShowCursor(FALSE);
        } while (count >= 0);
    }
    return count;
}

bool cWindowManagerWin32::HasFocus() const
{
    return gFocus;
}

cWindow* cWindowManagerWin32::CreateWindow(const cWindowDesc& desc, const char* className)
{
    // The AddRef keeps the copy alive through the steps below; every exit after it, failed or not,
    // calls Release once.
    auto* copy = new (5) cWindowDescWin32;
    if (copy == nullptr)
        return nullptr;
    copy->CopyFrom(desc);
    copy->AddRef();
    RECT outer{0, 0, desc.Width, desc.Height};
    // Turns the requested client size into the outer window size for kWindowStyle.
    AdjustWindowRect(&outer, kWindowStyle, FALSE);
    // The owner is the root of the parent's native window, so a window made under a nested child
    // is owned by the top-level one.
    HWND parent = desc.ParentWindow() != nullptr ? GetAncestor(NativeOf(desc.ParentWindow()), GA_ROOT) : nullptr;
    HINSTANCE module = GetModuleHandleW(nullptr);
    HWND native = CreateWindowExA(0, kClassName8, desc.Name.CStr(), kWindowStyle, desc.X, desc.Y,
                                  outer.right - outer.left, outer.bottom - outer.top, parent, nullptr, module, nullptr);
    if (native == nullptr) {
        copy->Release();
        return nullptr;
    }
    copy->Native = native;
    // The tool-tip control is owned by the new window and kept above all non-topmost windows.
    copy->ToolTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, native, nullptr,
                                    module, nullptr);
    SetWindowPos(copy->ToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const cClassRecord* windowClass = cClassRegistry::Global().FindClass(className);
    // An unknown class name, or a class not derived from cWindow, falls back to plain cWindow.
    if (windowClass == nullptr || !cClassRecord::IsA(cWindow::Class(), windowClass))
        windowClass = cWindow::Class();
    auto* window = static_cast<cWindow*>(cClassRecord::CreateInstance(windowClass, 0));
    if (window == nullptr) {
        // The native window is destroyed here so a failed object creation leaves no window behind.
        DestroyWindow(native);
        copy->Release();
        return nullptr;
    }
    window->SetDesc(copy);
    // Stored before the window is shown, so the messages ShowWindow sends reach WindowProcedure
    // with the object; until then the procedure falls back to default handling.
    SetWindowLongPtrA(native, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    GiveInputHub(window);
    window->X = desc.X;
    window->Y = desc.Y;
    window->Width = desc.Width;
    window->Height = desc.Height;
    // Only a Hidden value of exactly 1 skips showing and activation.
    if (desc.Hidden != 1) {
        ShowWindow(native, SW_SHOWDEFAULT);
        UpdateWindow(native);
        ::SetActiveWindow(native);
    }
    CaptureCursor(window);
    copy->Release();
    return window;
}

void cWindowManagerWin32::GiveInputHub(cWindow* window)
{
    // The hub is allocated in the window's pool; if that fails the window simply has no hub.
    auto* hub = new (window->PoolIndex()) cInputHub;
    if (hub == nullptr)
        return;
    hub->Owner = window;
    if (cInputManager* input = cInputManager::Instance())
        hub->LinkDevice(input->FindDevice("WIN32WND_HID"));
    const auto device = static_cast<uint8_t>(cWndHID::kIdentity);
    // Three axes map one to one with factor 1.0, then each button index from 0 to kButtonCount - 1
    // maps to the same index with factor 0.
    for (int32_t axis = 0; axis < 3; ++axis)
        hub->AddBinding(kBindAxisToAxis, device, axis, static_cast<uint8_t>(axis), 1.0f);
    for (int32_t key = 0; key < cInputHub::kButtonCount; ++key)
        hub->AddBinding(kBindButtonToButton, device, key, static_cast<uint8_t>(key), 0.0f);
    window->SetInputHub(hub);
}

void cWindowManagerWin32::BringToFront(cWindow* window)
{
    if (window != GetMainWindow())
        MarkOtherWindowRaised();
    cSPtrArray<cWindow>& windows = MutableWindows();
    HWND nativeParent = GetParent(NativeOf(window));
    cWindow* group = window;
    // A window with a native parent is moved as part of its parent's group, if the parent has a
    // window object.
    if (nativeParent != nullptr) {
        if (auto* owner = reinterpret_cast<cWindow*>(GetWindowLongPtrA(nativeParent, GWLP_USERDATA)))
            group = owner;
    }
    const int32_t start = windows.IndexOf(group);
    if (start >= 0) {
        const HWND groupNative = NativeOf(group);
        cArray<cWindow*> moved;
        moved.PushBack(windows.TakeOutAt(start));
        // The group window is taken out, then every later window whose native parent is the
        // group's window, keeping their order. With [A, B, M, C1, D, C2], where C1 and C2 are
        // children of M, raising C1 gives [M, C1, C2], then [M, C2, C1], and the list ends as [A,
        // B, D, M, C2, C1]. Children that sit before the group's index are not moved.
        for (int32_t i = start; i < windows.Count();) {
            if (groupNative != nullptr && GetParent(NativeOf(windows[i])) == groupNative)
                moved.PushBack(windows.TakeOutAt(i));
            else
                ++i;
        }
        if (nativeParent != nullptr && moved.Remove(window))
            moved.PushBack(window);
        for (cWindow* each : moved)
            windows.PushBack(each);
    }
    // The manager's active window changes in every case; the native activation happens only for
    // windows whose description is not hidden.
    SetActive(window);
    if (!window->IsDescHidden())
        ::SetActiveWindow(NativeOf(window));
}

void cWindowManagerWin32::SetActiveWindow(cWindow* window)
{
    ::SetActiveWindow(NativeOf(window));
}

void cWindowManagerWin32::SetZOrder(cWindow* window, bool show, bool activate)
{
    const cWindowDesc* desc = window->Desc();
    if (desc == nullptr)
        return;
    HWND native = NativeOf(window);
    if (!show) {
        // Hiding also drops topmost and repositions the window to its description's rect.
        SetWindowPos(native, HWND_NOTOPMOST, desc->X, desc->Y, desc->Width, desc->Height, SWP_HIDEWINDOW | SWP_NOCOPYBITS);
        return;
    }
    // Without activation the flags carry no SWP_SHOWWINDOW, so that call only places the window at
    // the top with its description's rect.
    const UINT flags = activate ? SWP_SHOWWINDOW | SWP_NOCOPYBITS : kNoActivateNoCopy;
    SetWindowPos(native, HWND_TOP, desc->X, desc->Y, desc->Width, desc->Height, flags);
}

void cWindowManagerWin32::DestroyPendingWindows()
{
    cArray<HWND> natives;
    // Takes the whole pending list first, then destroys each native window.
    TakePendingNativeWindows(natives);
    for (HWND native : natives)
        DestroyWindow(native);
}

void cWindowManagerWin32::Minimize(cWindow* window)
{
    HWND native = NativeOf(window);
    ShowWindow(native, SW_SHOWMINIMIZED);
    UpdateWindow(native);
    ::SetActiveWindow(native);
}

void cWindowManagerWin32::Maximize(cWindow* window)
{
    HWND native = NativeOf(window);
    cWindowRect rect = GetMonitorRect(window);
    // When the monitor query fails, the window keeps its current screen rect.
    if (rect == cWindowRect{0, 0, 0, 0}) {
        RECT current{0, 0, 0, 0};
        GetWindowRect(native, &current);
        rect = {current.left, current.top, current.right - current.left, current.bottom - current.top};
    }
    // The description takes the work-area rect before the window is maximized.
    if (cWindowDesc* desc = window->Desc()) {
        desc->X = rect.x;
        desc->Y = rect.y;
        desc->Width = rect.width;
        desc->Height = rect.height;
    }
    ShowWindow(native, SW_SHOWMAXIMIZED);
    UpdateWindow(native);
    ::SetActiveWindow(native);
}

void cWindowManagerWin32::Restore(cWindow* window)
{
    HWND native = NativeOf(window);
    ShowWindow(native, SW_SHOWNORMAL);
    UpdateWindow(native);
    ::SetActiveWindow(native);
    RECT current;
    cWindowDesc* desc = window->Desc();
    // Read back after SW_SHOWNORMAL, so the description holds the restored position and size.
    if (desc != nullptr && GetWindowRect(native, &current)) {
        desc->X = current.left;
        desc->Y = current.top;
        desc->Width = current.right - current.left;
        desc->Height = current.bottom - current.top;
    }
}

bool cWindowManagerWin32::SetWindowRect(cWindow* window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    return SetWindowPos(NativeOf(window), HWND_NOTOPMOST, x, y, width, height, kNoActivateNoCopy) != 0;
}

void cWindowManagerWin32::ShowDocked(cWindow* window, cWindow* parent, bool dock)
{
    HWND native = NativeOf(window);
    if (!dock) {
        // Undocking creates the window's 3D context on first use.
        if (window->Context() == nullptr)
            CreateWindowContext(window, window->LayerFile);
        ShowWindow(native, SW_SHOWDEFAULT);
        UpdateWindow(native);
        ::SetActiveWindow(native);
        return;
    }
    // Docking hides the window only when a parent is given and the description is hidden;
    // activation then moves to the parent.
    if (parent != nullptr && window->IsDescHidden()) {
        ShowWindow(native, SW_HIDE);
        ::SetActiveWindow(NativeOf(parent));
    }
}

bool cWindowManagerWin32::SetForeground(cWindow* window)
{
    return SetForegroundWindow(NativeOf(window)) != 0;
}

void cWindowManagerWin32::Quit(int32_t exitCode)
{
    // Later calls return here, so the quit message is posted once.
    if (IsQuitPosted())
        return;
    MarkQuitPosted();
    PostQuitMessage(exitCode);
}

void cWindowManagerWin32::UnregisterWindow(cWindow* window)
{
    // Cleared first, so later messages to the native window get default handling instead of
    // reaching an object that is being unregistered.
    SetWindowLongPtrA(NativeOf(window), GWLP_USERDATA, 0);
    cWindowManager::UnregisterWindow(window);
}

bool cWindowManagerWin32::EnumerateMonitors(cArray<cDisplayModeRecord>& records)
{
    records.Reserve(GetSystemMetrics(SM_CMONITORS));
    cMonitorWalk walk{&records};
    EnumDisplayMonitors(nullptr, nullptr, &AppendMonitor, reinterpret_cast<LPARAM>(&walk));
    // The display-mode source, when there is one, receives the array after the monitor walk; the
    // method returns true even if the walk added nothing.
    if (cRIDisplayModeSource* source = cRIDisplayModeSource::Current())
        source->EnumerateDisplayModes(records);
    return true;
}

void cWindowManagerWin32::CreateWindowContext(cWindow* window, const cString& layerFile)
{
    // Hidden windows, a missing factory or a failed creation leave the window with no context, so
    // ShowDocked tries again on the next undock.
    if (window->IsDescHidden())
        return;
    c3DContextFactory* engine = c3DContextFactory::Current();
    if (engine == nullptr)
        return;
    c3DContextDesc desc = c3DContextDesc::ForWindow(window->Desc()->Width, window->Desc()->Height, NativeOf(window));
    desc.name = window->Desc()->Name;
    desc.layerFile = layerFile;
    c3DContextBase* context = engine->CreateContext(window, desc);
    if (context == nullptr)
        return;
    window->SetContext(context);
    context->Release();
}
