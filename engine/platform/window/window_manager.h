#pragma once
// cWindowManager: the server that owns the engine's windows: their objects in z-order (back to
// front, a child right after its parent), the display-mode records of the monitors, the active
// and main windows, the native windows waiting to be destroyed, and the last step of quitting.
// The platform-neutral class has no factory; cWindowManagerWin32 is the one created.
//
// Quit flow: the main window's close marks it; the next Update unregisters it (its object goes
// with its last reference); the Update after finds no main window, asks the other windows to
// close and, once none is left, quits with exit code 0.
//
// Main thread only, except QueueNativeWindowDestroy, which takes the manager's lock.

#include "engine/core/containers/array.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/window/window.h"
#include "host/win32/critical_section.h"

#include <cstdint>

struct cWindowRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    bool operator==(const cWindowRect&) const = default;
};

class cWindowManager : public cStubContent {
    BRISOLT_CLASS(cWindowManager, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cWindowManager();
    // Destroys the pending native windows and deletes the lock.
    ~cWindowManager() override;

    static cWindowManager* Instance() { return s_instance; }

    // Main window name, monitors, then the main window: a borderless window over the primary
    // monitor at its desktop resolution (1280 x 720 without a primary record).
    void Init() override;
    // Unregisters closed windows, destroys pending native windows, and without a main window
    // closes the rest and quits.
    void Update() override;
    // Releases every window.
    void Shutdown() override;

    virtual const cDisplayModeRecord* FindDisplayModeForRect(const cWindowRect& rect) const;
    virtual cWindowRect GetMonitorRect(const cWindow* window) const;
    virtual void SetActivatable(cWindow* window, bool activatable);
    virtual bool AddToolTip(cWindow* window, uint32_t toolId, const cWindowRect& rect, const char16_t* text);
    virtual void RemoveToolTip(cWindow* window, uint32_t toolId);
    virtual int32_t ShowCursor(bool show);
    virtual bool HasFocus() const;
    virtual cWindow* CreateWindow(const cWindowDesc& desc, const char* className);
    virtual void BringToFront(cWindow* window);
    virtual void SetActiveWindow(cWindow* window);
    virtual void SetZOrder(cWindow* window, bool show, bool activate);
    virtual void DestroyPendingWindows();
    virtual void Minimize(cWindow* window);
    virtual void Maximize(cWindow* window);
    virtual void Restore(cWindow* window);
    virtual bool SetWindowRect(cWindow* window, int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void ShowDocked(cWindow* window, cWindow* parent, bool dock);
    virtual bool SetForeground(cWindow* window);
    virtual void Quit(int32_t exitCode);
    virtual void UnregisterWindow(cWindow* window);
    virtual bool EnumerateMonitors(cArray<cDisplayModeRecord>& records);
    virtual void CreateWindowContext(cWindow* window, const cString& layerFile);

    // The main window, found by name on first use; null once it is gone.
    cWindow* GetMainWindow();
    cWindow* FindWindowByName(const cString& name) const;
    // After its parent (at the front when the parent is not listed), else at the end.
    void AddWindow(cWindow* window);
    // Any thread.
    void QueueNativeWindowDestroy(HWND native);
    // Asks every child of the window to close; false at the first refusal.
    bool CanClose(cWindow* window);
    // The parent becomes active when the window was.
    void ReleaseActive(cWindow* window);
    void Undock(cWindow* window);
    void DockInto(cWindow* window, cWindow* parent);
    bool SetWindowGeometry(cWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool resizeContext);
    // Clips the cursor to the window, centres it and hides it.
    void CaptureCursor(cWindow* window);

    const cSPtrArray<cWindow>& Windows() const { return m_windows; }
    const cArray<cDisplayModeRecord>& DisplayModes() const { return m_displayModes; }
    cWindow* ActiveWindow() const { return static_cast<cWindow*>(m_active.Get()); }
    bool IsQuitPosted() const { return m_quitPosted != 0; }
    bool OtherWindowRaised() const { return m_otherWindowRaised != 0; }
    int32_t PendingNativeWindowCount();

    cString MainWindowName;

protected:
    // The native window of a window's description, or null.
    static HWND NativeOf(const cWindow* window);
    void SetActive(cWindow* window) { m_active = window; }
    void MarkOtherWindowRaised() { m_otherWindowRaised = 1; }
    void MarkQuitPosted() { m_quitPosted = 1; }
    cSPtrArray<cWindow>& MutableWindows() { return m_windows; }
    // Empties the pending list into `natives`, under the lock.
    void TakePendingNativeWindows(cArray<HWND>& natives);

private:
    static inline cWindowManager* s_instance = nullptr;

    cSPtrArray<cWindow> m_windows;
    cArray<cDisplayModeRecord> m_displayModes;
    cWPtr m_active;
    cWPtr m_main;
    CRITICAL_SECTION m_lock;
    cArray<HWND> m_pendingNatives;      // under m_lock
    uint64_t m_created = 0;
    uint8_t m_quitPosted = 0;
    uint8_t m_otherWindowRaised = 0;
};
