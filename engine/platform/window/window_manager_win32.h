#pragma once
// cWindowManagerWin32: the window manager on Win32. It registers the window class
// "BrisoltClass", creates native pop-up windows with a tool-tip control and an input hub each,
// and its window procedure turns window messages into calls on the window objects, into the
// application's suspend and resume, and into input for the window-message device.

#include "engine/platform/window/window_manager.h"
#include "host/win32/mouse.h"
#include "host/win32/windows.h"

class cWindowManagerWin32 : public cWindowManager {
    BRISOLT_CLASS(cWindowManagerWin32, cWindowManager);

public:
    static constexpr DWORD kWindowStyle = WS_POPUP | WS_VISIBLE;

    // Loads the arrow cursor, registers the window class and sets the focus flag.
    cWindowManagerWin32();
    // Clears the focus flag and unregisters the window class.
    ~cWindowManagerWin32() override;

    cWindowRect GetMonitorRect(const cWindow* window) const override;
    void SetActivatable(cWindow* window, bool activatable) override;
    bool AddToolTip(cWindow* window, uint32_t toolId, const cWindowRect& rect, const char16_t* text) override;
    void RemoveToolTip(cWindow* window, uint32_t toolId) override;
    int32_t ShowCursor(bool show) override;
    bool HasFocus() const override;
    cWindow* CreateWindow(const cWindowDesc& desc, const char* className) override;
    void BringToFront(cWindow* window) override;
    void SetActiveWindow(cWindow* window) override;
    void SetZOrder(cWindow* window, bool show, bool activate) override;
    void DestroyPendingWindows() override;
    void Minimize(cWindow* window) override;
    void Maximize(cWindow* window) override;
    void Restore(cWindow* window) override;
    bool SetWindowRect(cWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void ShowDocked(cWindow* window, cWindow* parent, bool dock) override;
    bool SetForeground(cWindow* window) override;
    void Quit(int32_t exitCode) override;
    void UnregisterWindow(cWindow* window) override;
    bool EnumerateMonitors(cArray<cDisplayModeRecord>& records) override;
    void CreateWindowContext(cWindow* window, const cString& layerFile) override;

    // The window procedure of "BrisoltClass".
    static LRESULT WindowProcedure(HWND native, UINT message, WPARAM wParam, LPARAM lParam);

    static bool FocusFlag();
    static void SetFocusFlag(bool focus);
    // The system arrow cursor, loaded at construction.
    static HCURSOR ArrowCursor();
    HCURSOR CurrentCursor() const { return m_cursor; }

private:
    void OnAppActivation(cWindow* window, bool active);
    // Gives the window an input hub fed by the window-message device.
    void GiveInputHub(cWindow* window);

    HCURSOR m_cursor = nullptr;
    bool m_classRegistered = false;
};
