#pragma once
// A window manager with its neighbours (message server, input manager) on the default single
// 1280 x 720 monitor, and a message pump that reports the quit message.

#include <gtest/gtest.h>

#include "engine/core/app/app_data.h"
#include "engine/core/messages/message_server.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/window/window_manager_win32.h"
#include "host/win32/cursor.h"
#include "host/win32/keyboard.h"
#include "host/win32/monitors.h"

#include <optional>
#include <string>

class WindowManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        appName = cAppData::GetInstance()->Name();
        win32_host::ResetMonitors();
        win32_host::ResetMouse();
        win32_host::ReleaseKeys();
        ClipCursor(nullptr);
        DrainQueue();
    }
    void TearDown() override
    {
        DrainQueue();
        win32_host::ResetMonitors();
    }

    // Dispatches every waiting message; the exit code of a WM_QUIT among them.
    std::optional<int> Pump()
    {
        std::optional<int> quit;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                quit = static_cast<int>(message.wParam);
            else
                DispatchMessageA(&message);
        }
        return quit;
    }
    void DrainQueue() { Pump(); }

    // A window with values, made and added by the manager.
    cWindow* Make(const char* name, cWindow* parent = nullptr, int32_t hidden = 0, const char* className = "cWindow")
    {
        cString text;
        text.AssignLiteral(name);
        cWindowDesc desc(text, parent, hidden, 1, 10, 20, 300, 200);
        cWindow* window = manager.CreateWindow(desc, className);
        manager.AddWindow(window);
        return window;
    }
    static HWND Native(const cWindow* window)
    {
        return static_cast<const cWindowDescWin32*>(window->Desc())->Native;
    }

    std::string appName;    // the main window's name
    cMessageServer messages;
    cInputManager input;
    cWindowManagerWin32 manager;
};
