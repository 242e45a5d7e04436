/*
 * Checks the headless windows, monitors and keyboard. The fixture registers a class whose
 * procedure logs each message into gMessages and creates its windows at 10, 20 with size 300 by
 * 200. TearDown unregisters the class, turns quit-after-frames off and drains the calling thread's
 * queue, so each test starts clean.
 */
#include "host/win32/windows.h"

#include <gtest/gtest.h>

#include "host/win32/keyboard.h"
#include "host/win32/monitors.h"

#include <vector>

namespace {

std::vector<UINT> gMessages;

LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    gMessages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

class HeadlessWindows : public testing::Test {
protected:
    void SetUp() override
    {
        gMessages.clear();
        const WNDCLASSEXW windowClass{sizeof(WNDCLASSEXW), 0, &Recording, 0, 0, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, L"HostTestClass", nullptr};
        // Fails if an earlier test left the class registered. TearDown's unregistering lets every
        // test register it again.
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }
    void TearDown() override
    {
        UnregisterClassW(L"HostTestClass", nullptr);
        // A countdown left running would post WM_CLOSE or WM_QUIT into later tests.
        win32_host::SetQuitAfterFrames(0);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    static HWND Create(HWND parent = nullptr)
    {
        return CreateWindowExA(0, "HostTestClass", "title", WS_POPUP, 10, 20, 300, 200, parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(HeadlessWindows, WindowsKeepTheirStateUntilDestroyed)
{
    const WNDCLASSEXW again{sizeof(WNDCLASSEXW), 0, &Recording, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                            L"HostTestClass", nullptr};
    EXPECT_EQ(RegisterClassExW(&again), 0) << "a class name is registered once";
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND window = Create();
    HWND child = Create(window);
    ASSERT_NE(window, nullptr);
    // The child's parent link leads to window, which has no parent, so window is the root.
    EXPECT_EQ(GetAncestor(child, GA_ROOT), window);
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 42);
    // The rectangle starts at {10, 20, 310, 220}. SWP_NOMOVE keeps the corner, and the new size
    // gives {10, 20, 60, 80}.
    SetWindowPos(window, HWND_TOP, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOACTIVATE);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 10) << "SWP_NOMOVE keeps the position";
    EXPECT_EQ(rect.bottom, 80);
    SetActiveWindow(window);
    EXPECT_EQ(GetForegroundWindow(), window) << "the active window of the program in front";
    // Arms one failure, which the very next Create spends.
    win32_host::FailWindowCreation(1);
    EXPECT_EQ(Create(), nullptr);
    HWND third = Create();
    EXPECT_NE(third, nullptr) << "only the next creation fails";
    DestroyWindow(third);
    DestroyWindow(child);
    // DestroyWindow sent WM_DESTROY for the child and the third window. Clearing the log leaves
    // only what the close produces.
    gMessages.clear();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // The lookup finds the handle gone and drops its record, so the user data reads 0.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0) << "a destroyed window has no state";
    EXPECT_EQ(gMessages, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    // The active and foreground handles are process-wide and would otherwise keep this handle into
    // later tests.
    SetActiveWindow(nullptr);
    SetForegroundWindow(nullptr);
}

TEST_F(HeadlessWindows, MinimisedWindowsAreIconicUntilShownOtherwise)
{
    HWND window = Create();
    EXPECT_FALSE(IsIconic(window));
    ShowWindow(window, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(window));
    ShowWindow(window, SW_SHOWNORMAL);
    EXPECT_FALSE(IsIconic(window)) << "restored";
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    DestroyWindow(window);
    EXPECT_FALSE(IsIconic(window)) << "an unknown window";
}

TEST_F(HeadlessWindows, QuitAfterFramesClosesTheMainWindow)
{
    // The tool-tip class is built in and needs no registration. A null title is stored as empty.
    HWND toolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND window = Create();
    HWND child = Create(window);
    EXPECT_EQ(win32_host::HeadlessMainWindow(), window) << "tool tips and children are not the main window";
    // Restarting the count makes this thread the counted one. Each PM_REMOVE peek below that finds
    // the queue empty ends a pass. The second one posts WM_CLOSE to the main window, yet still
    // returns FALSE.
    win32_host::SetQuitAfterFrames(2);
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    EXPECT_EQ(message.hwnd, window);
    // The close was taken off the queue but not dispatched, so all three windows still exist and
    // need destroying.
    for (HWND each : {toolTip, child, window})
        DestroyWindow(each);
}

TEST(HostMonitors, MonitorsAreFoundByTheNearestRectangle)
{
    // Two monitors side by side. The cases expect handles 1 and 2 in the order of this list, and 0
    // for none.
    win32_host::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 60, true},
                             {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, false, 75, true}});
    struct Case {
        RECT rect;
        DWORD flags;
        uintptr_t monitor;
        const char* why;
    };
    const Case cases[] = {
        {{100, 100, 200, 200}, MONITOR_DEFAULTTONEAREST, 1, "inside the first"},
        {{2000, 100, 2100, 200}, MONITOR_DEFAULTTONEAREST, 2, "inside the second"},
        {{5000, 100, 5100, 200}, MONITOR_DEFAULTTONEAREST, 2, "beyond the second: the nearest"},
        {{5000, 100, 5100, 200}, MONITOR_DEFAULTTONULL, 0, "beyond, without a default"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(MonitorFromRect(&c.rect, c.flags)), c.monitor) << c.why;
    // The screen device reports the width of the first monitor in the list.
    EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), HORZRES), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    // Restores the default layout, whose screen height the next line expects to be 720.
    win32_host::ResetMonitors();
    EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), VERTRES), 720);
}

TEST(HostKeyboard, ScanCodesAndCharactersFollowAUSLayout)
{
    struct Case {
        UINT key;
        UINT scanCode;
        int result;
        WORD character;
        const char* why;
    };
    const Case cases[] = {
        {'Q', 0x10, 1, 'q', "a letter"},
        {'M', 0x32, 1, 'm', "the last letter row"},
        {'1', 0x02, 1, '1', "a digit"},
        {VK_RETURN, 0x1C, 1, 13, "Enter"},
        {VK_SHIFT, 0x2A, 0, 0, "a modifier has no character"},
    };
    BYTE state[256];
    // Starts with no key down, so the state table gives unshifted characters.
    win32_host::ReleaseKeys();
    GetKeyboardState(state);
    for (const Case& c : cases) {
        EXPECT_EQ(MapVirtualKeyW(c.key, MAPVK_VK_TO_VSC), c.scanCode) << c.why;
        WORD character = 0;
        EXPECT_EQ(ToAscii(c.key, c.scanCode, state, &character, 0), c.result) << c.why;
        EXPECT_EQ(character, c.character) << c.why;
    }
    // A held left Shift in the state table turns the same key into an upper-case letter.
    win32_host::SetKeyDown(VK_LSHIFT, true);
    GetKeyboardState(state);
    WORD character = 0;
    ToAscii('Q', 0x10, state, &character, 0);
    EXPECT_EQ(character, 'Q') << "shifted";
    // The high bit of the result marks the key as down at the moment of the call.
    EXPECT_NE(GetAsyncKeyState(VK_LSHIFT) & 0x8000, 0);
    win32_host::ReleaseKeys();
}

}  // namespace
