/*
 * Implements the platform-neutral window manager: it keeps the window list in z-order, the monitor
 * records, weak links to the active and main windows, and a lock-guarded list of native handles to
 * destroy. Init builds the main window from the application name and the primary monitor. Each
 * Update unregisters windows marked for closing and, once the main window's object is gone, asks
 * the rest to close and then quits. Most platform operations here are empty defaults with fixed
 * results for a derived manager to override, while docking, geometry and cursor capture are shared
 * logic built on them.
 */
#include "engine/platform/window/window_manager.h"

#include "engine/core/app/app_data.h"
#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/main_window.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/platform/context/window_render_link.h"
#include "host/win32/cursor.h"
#include "host/win32/mouse.h"
#include "host/win32/windows.h"

#include <utility>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cWindowManager);

namespace {

constexpr int32_t kDefaultWidth = 1280;
constexpr int32_t kDefaultHeight = 720;
constexpr int32_t kMainWindowFlags = 1;

}

void cWindowManager::DeclareProperties(cClassRecord& record)
{
    // Marked transient, as the registration test checks for both window servers.
    record.Attributes().Set(kClassAttrTransient);
}

cWindowManager::cWindowManager() : m_windows(cMemoryManager::GetPool(5)), m_displayModes(cMemoryManager::GetPool(5))
{
    // The lock is ready before any thread can call QueueNativeWindowDestroy; the last constructed
    // manager becomes the Instance.
    InitializeCriticalSection(&m_lock);
    m_created = GetElapsedMicroseconds();
    s_instance = this;
}

cWindowManager::~cWindowManager()
{
    DestroyPendingWindows();
    m_windows.Clear();
    DeleteCriticalSection(&m_lock);
    // Clears the singleton only when no later manager has replaced it.
    if (s_instance == this)
        s_instance = nullptr;
}

void cWindowManager::Init()
{
    cStubContent::Init();
    if (const cAppData* app = cAppData::GetInstance())
        MainWindowName.AssignLiteral(app->Name());
    // Monitors are enumerated on every Init, before the check for existing windows.
    EnumerateMonitors(m_displayModes);
    int32_t width = kDefaultWidth;
    int32_t height = kDefaultHeight;
    // The last primary record wins; with none, the default stays, so a lone non-primary 1600 x 900
    // monitor still yields 1280 x 720.
    for (const cDisplayModeRecord& record : m_displayModes) {
        if (record.primary) {
            width = record.modeWidth;
            height = record.modeHeight;
        }
    }
    if (m_windows.Count() != 0)
        return;
    cWindowDesc desc(MainWindowName, nullptr, 0, kMainWindowFlags, 0, 0, width, height);
    // A registered ui::Window class is preferred; CreateWindow falls back to cWindow if the name
    // is unknown.
    const char* className = cClassRegistry::Global().FindClass("ui::Window") != nullptr ? "ui::Window" : "cWindow";
    // Once a quit has been posted, no main window is made.
    if (m_quitPosted)
        return;
    if (cWindow* window = CreateWindow(desc, className))
        AddWindow(window);
}

void cWindowManager::Update()
{
    // Walks backwards so that removal inside UnregisterWindow does not skip the element that
    // slides into the freed slot.
    for (int32_t i = m_windows.Count() - 1; i >= 0; --i) {
        if (m_windows[i]->CloseRequested)
            UnregisterWindow(m_windows[i]);
    }
    DestroyPendingWindows();
    // m_main is weak: it reads null once the unregistered main window's last reference has gone,
    // or when GetMainWindow never found it.
    if (m_main.Get() != nullptr)
        return;
    SetMainWindowHandle(nullptr);
    if (m_windows.Count() == 0) {
        Quit(0);
        return;
    }
    // Windows already marked are skipped so each is asked once; they are unregistered in the next
    // Update, which then finds none and quits.
    for (int32_t i = 0; i < m_windows.Count(); ++i) {
        if (!m_windows[i]->CloseRequested)
            m_windows[i]->RequestClose();
    }
}

void cWindowManager::Shutdown()
{
    m_windows.Clear();
}

const cDisplayModeRecord* cWindowManager::FindDisplayModeForRect(const cWindowRect& rect) const
{
    // The record holding the rectangle's centre, else the first.
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    for (const cDisplayModeRecord& record : m_displayModes) {
        if (x >= record.x && x < record.x + record.width && y >= record.y && y < record.y + record.height)
            return &record;
    }
    return m_displayModes.IsEmpty() ? nullptr : &m_displayModes[0];
}

// These platform-neutral defaults do nothing and report fixed results: an empty rectangle, failure
// for tooltips, -1 for the cursor count, focus always held, and success for moves and foreground.
cWindowRect cWindowManager::GetMonitorRect(const cWindow*) const
{
    return {0, 0, 0, 0};
}

void cWindowManager::SetActivatable(cWindow*, bool) {}

bool cWindowManager::AddToolTip(cWindow*, uint32_t, const cWindowRect&, const char16_t*)
{
    return false;
}

void cWindowManager::RemoveToolTip(cWindow*, uint32_t) {}

int32_t cWindowManager::ShowCursor(bool)
{
    return -1;
}

bool cWindowManager::HasFocus() const
{
    return true;
}

cWindow* cWindowManager::CreateWindow(const cWindowDesc& desc, const char* className)
{
    const cClassRecord* windowClass = cClassRegistry::Global().FindClass(className);
    // A class that is not registered, or not derived from cWindow, is replaced by cWindow itself.
    if (windowClass == nullptr || !cClassRecord::IsA(cWindow::Class(), windowClass))
        windowClass = cWindow::Class();
    auto* window = static_cast<cWindow*>(cClassRecord::CreateInstance(windowClass, 0));
    if (window == nullptr)
        return nullptr;
    // The window keeps its own copy as a plain cWindowDesc, so NativeOf finds no native handle for
    // windows made here.
    auto* copy = new (5) cWindowDesc;
    if (copy == nullptr) {
        window->Destroy();
        return nullptr;
    }
    copy->CopyFrom(desc);
    window->SetDesc(copy);
    window->X = desc.X;
    window->Y = desc.Y;
    window->Width = desc.Width;
    window->Height = desc.Height;
    return window;
}

void cWindowManager::BringToFront(cWindow*) {}

void cWindowManager::SetActiveWindow(cWindow*) {}

void cWindowManager::SetZOrder(cWindow*, bool, bool) {}

void cWindowManager::DestroyPendingWindows() {}

void cWindowManager::Minimize(cWindow*) {}

void cWindowManager::Maximize(cWindow*) {}

void cWindowManager::Restore(cWindow*) {}

bool cWindowManager::SetWindowRect(cWindow*, int32_t, int32_t, int32_t, int32_t)
{
    return true;
}

void cWindowManager::ShowDocked(cWindow*, cWindow*, bool) {}

bool cWindowManager::SetForeground(cWindow*)
{
    return true;
}

void cWindowManager::Quit(int32_t)
{
    // Only records the quit; the exit code is not used here, and Init and IsQuitPosted read the
    // flag.
    m_quitPosted = 1;
}

void cWindowManager::UnregisterWindow(cWindow* window)
{
    // A window not in the list is ignored; removal drops the list's reference.
    const int32_t index = m_windows.IndexOf(window);
    if (index >= 0)
        m_windows.RemoveAt(index);
}

bool cWindowManager::EnumerateMonitors(cArray<cDisplayModeRecord>&)
{
    return true;
}

void cWindowManager::CreateWindowContext(cWindow*, const cString&) {}

cWindow* cWindowManager::GetMainWindow()
{
    // The search repeats on each call while no main window is found, and the global native handle
    // follows the result, null included.
    if (m_main.Get() == nullptr) {
        m_main = FindWindowByName(MainWindowName);
        SetMainWindowHandle(NativeOf(static_cast<cWindow*>(m_main.Get())));
    }
    return static_cast<cWindow*>(m_main.Get());
}

cWindow* cWindowManager::FindWindowByName(const cString& name) const
{
    for (int32_t i = 0; i < m_windows.Count(); ++i) {
        const cWindowDesc* desc = m_windows[i]->Desc();
        // The first listed window whose description has the name wins; windows without a
        // description are skipped.
        if (desc != nullptr && desc->Name == name)
            return m_windows[i];
    }
    return nullptr;
}

void cWindowManager::AddWindow(cWindow* window)
{
    if (window == nullptr)
        return;
    if (cWindow* parent = window->ParentWindow()) {
        // Example: with [main, back], a child of main goes to index 1, giving [main, child, back];
        // a second child also goes to index 1, before the first. An unlisted parent gives -1 + 1 =
        // 0.
        m_windows.InsertAt(m_windows.IndexOf(parent) + 1, window);
        return;
    }
    m_windows.PushBack(window);
}

void cWindowManager::QueueNativeWindowDestroy(HWND native)
{
    EnterCriticalSection(&m_lock);
    m_pendingNatives.PushBack(native);
    LeaveCriticalSection(&m_lock);
}

void cWindowManager::TakePendingNativeWindows(cArray<HWND>& natives)
{
    EnterCriticalSection(&m_lock);
    // The reassignment leaves the pending list empty whatever state the move left it in, so each
    // handle is handed out once.
    natives = std::move(m_pendingNatives);
    m_pendingNatives = cArray<HWND>();
    LeaveCriticalSection(&m_lock);
}

int32_t cWindowManager::PendingNativeWindowCount()
{
    EnterCriticalSection(&m_lock);
    const int32_t count = m_pendingNatives.Count();
    LeaveCriticalSection(&m_lock);
    return count;
}

bool cWindowManager::CanClose(cWindow* window)
{
    for (int32_t i = 0; i < m_windows.Count(); ++i) {
        cWindow* other = m_windows[i];
        // Children asked before a refusal have already accepted and stay marked for closing.
        if (other != window && other->ParentWindow() == window && !other->RequestClose())
            return false;
    }
    return true;
}

void cWindowManager::ReleaseActive(cWindow* window)
{
    if (m_active.Get() == window)
        m_active = window->ParentWindow();
}

void cWindowManager::Undock(cWindow* window)
{
    cWindowDesc* desc = window->Desc();
    // Only a window hidden into a parent is undocked, so ShowDocked runs once per change; DockInto
    // mirrors this for a visible window.
    if (desc == nullptr || desc->Hidden == 0)
        return;
    desc->Hidden = 0;
    desc->Parent = nullptr;
    ShowDocked(window, nullptr, false);
}

void cWindowManager::DockInto(cWindow* window, cWindow* parent)
{
    cWindowDesc* desc = window->Desc();
    if (desc == nullptr || desc->Hidden == 1)
        return;
    desc->Hidden = 1;
    desc->Parent = parent;
    ShowDocked(window, parent, true);
}

bool cWindowManager::SetWindowGeometry(cWindow* window, int32_t x, int32_t y, int32_t width, int32_t height,
                                       bool resizeContext)
{
    // The description takes the new rectangle first; the context is resized only when its size
    // actually changes.
    if (cWindowDesc* desc = window->Desc()) {
        desc->X = x;
        desc->Y = y;
        desc->Width = width;
        desc->Height = height;
    }
    c3DContextBase* context = window->Context();
    if (resizeContext && context != nullptr && (context->Desc.width != width || context->Desc.height != height)) {
        context->Desc.width = width;
        context->Desc.height = height;
        if (cWindowRenderLink* link = cWindowRenderLink::Current()) {
            // The render link is given the new size and then asked to recover its device; without
            // a current link only the stored size changes.
            link->SetContextSize(*context, width, height);
            link->RecoverDevice();
        }
    }
    SetWindowRect(window, x, y, width, height);
    return true;
}

void cWindowManager::CaptureCursor(cWindow* window)
{
    const cWindowDesc* desc = window->Desc();
    if (desc == nullptr)
        return;
    // Example: a window at (10, 20) sized 300 x 200 clips to (10, 20)-(310, 220) and puts the
    // cursor at (160, 120).
    const RECT clip{desc->X, desc->Y, desc->X + desc->Width, desc->Y + desc->Height};
    ClipCursor(&clip);
    SetCursorPos(desc->X + desc->Width / 2, desc->Y + desc->Height / 2);
    // ShowCursor returns the new display counter; the loop lowers it until it is no longer above
    // zero.
    while (::ShowCursor(FALSE) > 0) {
    }
}

HWND cWindowManager::NativeOf(const cWindow* window)
{
    // Only a Win32 description carries a native handle; any other description, or none, gives
    // null.
    if (window == nullptr || window->Desc() == nullptr || !window->Desc()->IsA(cWindowDescWin32::Class()))
        return nullptr;
    return static_cast<const cWindowDescWin32*>(window->Desc())->Native;
}
