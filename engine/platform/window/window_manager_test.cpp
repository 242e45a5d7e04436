/*
 * Exercises the Win32 window manager through a fixture and a win32_host layer whose monitors,
 * window creation, cursor and tooltips the tests set up and inspect. Most tests make windows with
 * Make, drive them by sending window messages or calling manager methods, and check both the
 * manager's lists and the native window state. Several run a table of cases, streaming each case's
 * reason into every assertion so a failure names the case.
 */
#include "engine/platform/window/window_manager_win32.h"

#include "engine/core/app/main_window.h"
#include "engine/core/app/stub.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/window/ui_system.h"
#include "engine/platform/window/window_test_support.h"

#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(WindowManagerFixture, TheMainWindowCoversThePrimaryMonitorAtItsDesktopResolution)
{
    // Each case gives the monitors to report, the rectangle the main window must get, the number
    // of display records expected, and the reason shown on failure.
    struct Case {
        std::vector<win32_host::cMonitorSetup> monitors;
        RECT expected;
        int records;
        const char* why;
    };
    // The 1280 x 720 default appears twice: without a primary record, and when the first monitor
    // cannot be read, which stops the enumeration before the primary one and leaves no records.
    const Case cases[] = {
        {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 60, true}}, {0, 0, 1920, 1080}, 1, "one 1920 x 1080 monitor"},
        {{{{0, 0, 1600, 900}, {0, 0, 1600, 900}, false, 60, true}}, {0, 0, 1280, 720}, 1, "no primary record"},
        {{{{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, false, 75, true},
          {{0, 0, 2560, 1440}, {0, 0, 2560, 1440}, true, 144, true}},
         {0, 0, 2560, 1440},
         2,
         "the primary one of two"},
        {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, false, 60, false},
          {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, true, 60, true}},
         {0, 0, 1280, 720},
         0,
         "an unreadable monitor ends the enumeration"},
    };
    for (const Case& c : cases) {
        win32_host::SetMonitors(c.monitors);
        // A fresh manager per case, so each Init sees only that case's monitors and makes its own
        // main window.
        cWindowManagerWin32 fresh;
        fresh.Init();
        ASSERT_EQ(fresh.Windows().Count(), 1) << c.why;
        EXPECT_EQ(fresh.DisplayModes().Count(), c.records) << c.why;
        win32_host::cWindowState state;
        ASSERT_TRUE(win32_host::WindowState(Native(fresh.Windows()[0]), &state)) << c.why;
        EXPECT_EQ(state.style, 0x90000000u) << c.why;
        EXPECT_EQ(state.rect.left, c.expected.left) << c.why;
        EXPECT_EQ(state.rect.right, c.expected.right) << c.why;
        EXPECT_EQ(state.rect.bottom, c.expected.bottom) << c.why;
        EXPECT_EQ(state.text, appName) << c.why;
        // The main window is found again by the application name it was given at Init.
        EXPECT_EQ(fresh.GetMainWindow(), fresh.Windows()[0]) << c.why;
        fresh.Shutdown();
    }
}

TEST_F(WindowManagerFixture, NonPrimaryMonitorsTakeTheirRectangleAndSixtyHertz)
{
    // The second monitor spans 1920 to 3200, so its mode width is 3200 - 1920 = 1280; its 75 Hz is
    // not taken, while the primary's 144 is.
    win32_host::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, 144, true},
                             {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1000}, false, 75, true}});
    cArray<cDisplayModeRecord> records;
    ASSERT_TRUE(manager.EnumerateMonitors(records));
    ASSERT_EQ(records.Count(), 2);
    EXPECT_EQ(records[0].refreshRate, 144) << "the desktop's refresh for the primary";
    EXPECT_EQ(records[1].refreshRate, 60);
    EXPECT_EQ(records[1].modeWidth, 1280);
    EXPECT_EQ(records[1].x, 1920);
    EXPECT_EQ(records[1].primary, 0);
    EXPECT_TRUE(records[1].name.IsEmpty());
}

TEST_F(WindowManagerFixture, ChildrenStandAfterTheirParentAndComeToFrontWithIt)
{
    cWindow* main = Make("main");
    cWindow* back = Make("back");
    // Inserting after the parent: [main, back] becomes [main, first, back], then [main, second,
    // first, back].
    cWindow* first = Make("first", main);
    ASSERT_EQ(manager.Windows().IndexOf(first), 1) << "a child goes right after its parent";
    cWindow* second = Make("second", main);
    ASSERT_EQ(manager.Windows().IndexOf(second), 1);

    struct Case {
        cWindow* raised;
        std::vector<cWindow*> order;
        const char* why;
    };
    // Raising moves a window with its children to the end of the list; raising a child moves its
    // parent's group too and puts the raised child last, after its sibling.
    const Case cases[] = {
        {main, {back, main, second, first}, "the main window brings its children"},
        {back, {main, second, first, back}, "a window without children comes alone"},
        {first, {back, main, second, first}, "a raised child goes last, after its sibling"},
        {second, {back, main, first, second}, "and the other child"},
    };
    for (const Case& c : cases) {
        manager.BringToFront(c.raised);
        std::vector<cWindow*> order;
        for (int32_t i = 0; i < manager.Windows().Count(); ++i)
            order.push_back(manager.Windows()[i]);
        EXPECT_EQ(order, c.order) << c.why;
        EXPECT_EQ(manager.ActiveWindow(), c.raised) << c.why;
        EXPECT_EQ(GetActiveWindow(), Native(c.raised)) << c.why;
    }
    manager.Shutdown();
}

TEST_F(WindowManagerFixture, QuittingWithTwoWindowsEndsOnlyOnceBothAreClosed)
{
    // Init makes the main window, named after the application; "other" has no parent.
    manager.Init();
    Make("other");
    cWindow* main = manager.GetMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(GetMainWindowHandle(), Native(main));
    const HWND mainNative = Native(main);

    // Posted rather than sent, so the close is handled inside the first Pump.
    PostMessageA(mainNative, WM_CLOSE, 0, 0);
    std::vector<std::optional<int>> frames;
    // Frame trace: Pump 0 handles the close and Update 0 unregisters main and asks "other" to
    // close; Update 1 unregisters it and, with no windows left, quits, so Pump 2 returns exit code
    // 0.
    for (int frame = 0; frame < 4; ++frame) {
        frames.push_back(Pump());
        manager.Update();
    }
    frames.push_back(Pump());
    EXPECT_FALSE(IsWindow(mainNative));
    EXPECT_EQ(manager.Windows().Count(), 0);
    EXPECT_EQ(frames[0], std::nullopt) << "the close: the main window is unregistered, the other asked to close";
    EXPECT_EQ(frames[1], std::nullopt) << "the other window is unregistered, none is left";
    EXPECT_EQ(frames[2], 0) << "then the quit with exit code 0";
    EXPECT_EQ(frames[3], std::nullopt) << "quit once";
    EXPECT_EQ(frames[4], std::nullopt);
    EXPECT_EQ(GetMainWindowHandle(), nullptr);
    // A second Quit with another code must post nothing more.
    manager.Quit(3);
    EXPECT_EQ(Pump(), std::nullopt) << "Quit twice posts one quit message";
}

TEST_F(WindowManagerFixture, AWindowThatCannotBeCreatedLeavesNothingAndTheFirstUpdateQuits)
{
    // The next native creation fails, so Init adds no window; Update then finds neither a main
    // window nor any window and quits with 0.
    win32_host::FailWindowCreation(1);
    manager.Init();
    EXPECT_EQ(manager.Windows().Count(), 0);
    EXPECT_EQ(manager.GetMainWindow(), nullptr);
    manager.Update();
    EXPECT_EQ(Pump(), 0);
}

TEST_F(WindowManagerFixture, AltTabReleasesHeldInputAndSuspendsThenResumesAndHidesTheCursor)
{
    cStub stub;
    std::vector<int32_t> codes;
    // A static pointer lets the captureless lambda, usable as a plain callback, reach the local
    // vector.
    static std::vector<int32_t>* received = nullptr;
    received = &codes;
    cObject receiver;
    auto record = [](cObject*, const cMessage& message) { received->push_back(message.type.b); };
    // Subscribed to both cStub message codes; deactivation then reactivation must deliver 0 then
    // 1.
    messages.Subscribe(&receiver, record, {cStub::Class()->Index(), 0});
    messages.Subscribe(&receiver, record, {cStub::Class()->Index(), 1});
    cWindow* main = Make("main");
    // The third argument makes this window hidden, and deactivation must leave its held keys
    // alone.
    cWindow* hidden = Make("hidden", nullptr, 1);
    main->InputHub()->SetButton('W', 1.0f, 'w');
    hidden->InputHub()->SetButton('W', 1.0f, 'w');

    // WM_ACTIVATEAPP with wParam 0 means the application lost activation; wParam 1 below means it
    // regained it.
    SendMessageA(Native(main), WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(main->InputHub()->Button('W'), 0.0f) << "held keys of visible windows are released";
    EXPECT_EQ(hidden->InputHub()->Button('W'), 1.0f) << "hidden windows keep theirs";
    EXPECT_EQ(stub.Suspended, 1);
    EXPECT_FALSE(manager.HasFocus());
    EXPECT_FALSE(win32_host::CursorClip().has_value());
    EXPECT_EQ(win32_host::CurrentCursor(), cWindowManagerWin32::ArrowCursor());

    // The display counter before reactivation; afterwards it must be below both this value and 1.
    const int countBefore = win32_host::CursorDisplayCount();
    SendMessageA(Native(main), WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(stub.Suspended, 0);
    EXPECT_TRUE(manager.HasFocus());
    ASSERT_TRUE(win32_host::CursorClip().has_value());
    EXPECT_EQ(win32_host::CursorClip()->right, 310) << "clipped to the window";
    EXPECT_LT(win32_host::CursorDisplayCount(), std::min(countBefore, 1)) << "and hidden again";
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1}));
    manager.Shutdown();
}

TEST_F(WindowManagerFixture, WindowMessagesReachTheWindowsAndTheirInputHub)
{
    cWindow* main = Make("main");
    // lParam carries 0x10 in bits 16 to 23, the scan-code field of a key message.
    SendMessageA(Native(main), WM_KEYDOWN, 'Q', static_cast<LPARAM>(0x10) << 16);
    manager.Update();
    EXPECT_EQ(main->InputHub()->Button('Q'), 0.0f) << "queued until the input manager's frame";
    input.Update();
    EXPECT_EQ(main->InputHub()->Button('Q'), 1.0f);

    struct Case {
        WPARAM sizeType;
        int showCommand;
        int32_t width;
        const char* why;
    };
    // A size type other than the three handled leaves the show command and width as the restore
    // set them.
    const Case cases[] = {
        {SIZE_MINIMIZED, SW_SHOWMINIMIZED, 300, "minimised"},
        {SIZE_MAXIMIZED, SW_SHOWMAXIMIZED, 1280, "maximised: the monitor's work area"},
        {SIZE_RESTORED, SW_SHOWNORMAL, 300, "restored: the native rectangle read back"},
        {3, SW_SHOWNORMAL, 300, "another size type does nothing"},
    };
    for (const Case& c : cases) {
        SendMessageA(Native(main), WM_SIZE, c.sizeType, 0);
        win32_host::cWindowState state;
        ASSERT_TRUE(win32_host::WindowState(Native(main), &state));
        EXPECT_EQ(state.lastShowCommand, c.showCommand) << c.why;
        EXPECT_EQ(main->Desc()->Width, c.width) << c.why;
    }

    main->SetBringToFrontOnActivation(true);
    // Init again after setting the flag, then a later window pushes main off the end; a click
    // activation must bring main back to the end.
    main->Init();
    Make("later");
    SendMessageA(Native(main), WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(manager.Windows()[manager.Windows().Count() - 1], main) << "brought to front on activation";
    EXPECT_EQ(GetFocus(), Native(main));
    main->InputHub()->SetButton('Z', 1.0f, 'z');
    SendMessageA(Native(main), WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(main->InputHub()->Button('Z'), 0.0f) << "deactivation releases the hub";
    manager.Shutdown();
}

TEST_F(WindowManagerFixture, ToolTipsAreAddedToTheWindowsControlAndRemovedById)
{
    cWindow* main = Make("main");
    // Each Win32 description holds a tooltip control made with the window and kept topmost.
    const HWND toolTip = static_cast<const cWindowDescWin32*>(main->Desc())->ToolTip;
    ASSERT_NE(toolTip, nullptr);
    win32_host::cWindowState state;
    ASSERT_TRUE(win32_host::WindowState(toolTip, &state));
    EXPECT_EQ(state.exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(state.lastInsertAfter, HWND_TOPMOST);
    // Ids 7 and 8 are added and 7 is removed, so exactly one tool, owned by the main window,
    // remains.
    EXPECT_TRUE(manager.AddToolTip(main, 7, {5, 6, 10, 20}, u"Boost"));
    EXPECT_TRUE(manager.AddToolTip(main, 8, {0, 0, 1, 1}, u"Brake"));
    manager.RemoveToolTip(main, 7);
    const auto tools = win32_host::ToolTipTools(toolTip);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0].id, 8u);
    EXPECT_EQ(tools[0].text, L"Brake");
    EXPECT_EQ(tools[0].owner, Native(main));
    manager.Shutdown();
}

TEST_F(WindowManagerFixture, NativeWindowsQueuedFromAnyThreadAreDestroyedByTheNextUpdate)
{
    cWindow* main = Make("main");
    manager.GetMainWindow();
    std::vector<HWND> natives;
    for (int i = 0; i < 4; ++i)
        natives.push_back(win32_host::CreateHeadlessWindow(&DefWindowProcA));
    std::thread producer([&] {
        for (HWND native : natives)
            manager.QueueNativeWindowDestroy(native);
    });
    // Joined before counting, so all four handles are already queued.
    producer.join();
    EXPECT_EQ(manager.PendingNativeWindowCount(), 4);
    // One Update destroys every queued handle and leaves main's own native window alive.
    manager.Update();
    EXPECT_EQ(manager.PendingNativeWindowCount(), 0);
    for (HWND native : natives)
        EXPECT_FALSE(IsWindow(native));
    EXPECT_TRUE(IsWindow(Native(main)));
    manager.Shutdown();
}

TEST_F(WindowManagerFixture, ShowCursorCountsToVisibleOrHidden)
{
    // The Win32 manager returns the display counter: at least 1 after showing and negative after
    // hiding.
    EXPECT_GE(manager.ShowCursor(true), 1);
    EXPECT_LT(manager.ShowCursor(false), 0);
    // The neutral manager is constructed directly here although its class has no factory.
    cWindowManager neutral;
    EXPECT_EQ(neutral.ShowCursor(true), -1) << "the platform-neutral default";
    EXPECT_TRUE(neutral.HasFocus());
}

}  // namespace

namespace {

TEST(WindowServers, TheStubContentFileHoldsNothingForTheWindowManagerOrTheUISystem)
{
    // Both window servers are transient; only the Win32 manager's class can be created by the
    // registry.
    EXPECT_TRUE(cWindowManagerWin32::Class()->Attributes().Has(kClassAttrTransient));
    EXPECT_TRUE(cUISystem::Class()->Attributes().Has(kClassAttrTransient));
    EXPECT_FALSE(cWindowManager::Class()->HasFactory()) << "only the Win32 manager is created";
    EXPECT_TRUE(cWindowManagerWin32::Class()->HasFactory());
}

}  // namespace
