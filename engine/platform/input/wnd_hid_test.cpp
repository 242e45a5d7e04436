/*
 * Tests cWndHID against a real window of 800 by 600 and three hubs that share the device. One hub
 * is owned by the test's window, one by another window, and one is global. Each hub binds every
 * key code and axes 0 to 2 to the same index, so hub readings show exactly what the device sent.
 * Deliver queues a message and runs phase 2 at once, so each message takes effect before the next
 * check. The tests cover key routing and characters, left/right modifiers and keypad Enter, mouse
 * axes, buttons, capture and leave tracking, activation, and buffered keys.
 */
#include "engine/platform/input/wnd_hid.h"

#include <gtest/gtest.h>

#include "engine/platform/input/input_test_support.h"
#include "host/win32/keyboard.h"
#include "host/win32/mouse.h"

namespace {

LPARAM KeyParameter(UINT scanCode, bool extended)
{
    // Places the scan code in bits 16 and up and sets 0x100 for an extended key, which matches
    // what KeyCode reads back.
    return static_cast<LPARAM>((scanCode | (extended ? 0x100u : 0u)) << 16);
}

LPARAM Position(int x, int y)
{
    // Puts x in the low word and y in the high word, the halves that LowWord and HighWord read.
    return static_cast<LPARAM>((static_cast<uint16_t>(y) << 16) | static_cast<uint16_t>(x));
}

// Two windows, each with its own hub of identity bindings, and a global hub.
class WindowDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32_host::ReleaseKeys();
        win32_host::ResetMouse();
        WNDCLASSEXW windowClass{sizeof(WNDCLASSEXW), 0, &DefWindowProcA, 0, 0, nullptr, nullptr, nullptr, nullptr,
                                nullptr, L"WindowDeviceTest", nullptr};
        RegisterClassExW(&windowClass);
        // Created at 0,0 with size 800 by 600, so the mouse axes have width 800 and height 600.
        native = CreateWindowExA(0, "WindowDeviceTest", "", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        for (cInputHub* hub : {&windowHub, &otherHub, &globalHub}) {
            hub->LinkDevice(&device);
            for (int32_t key = 0; key < 255; ++key)
                hub->AddBinding(kBindButtonToButton, device.IdentityByte(), key, static_cast<uint8_t>(key), 0.0f);
            for (int32_t axis = 0; axis < 3; ++axis)
                hub->AddBinding(kBindAxisToAxis, device.IdentityByte(), axis, static_cast<uint8_t>(axis), 1.0f);
        }
        // Only windowHub is owned by the window that Deliver passes, so otherHub hears nothing
        // unless input is global.
        windowHub.Owner = &window;
        otherHub.Owner = &otherWindow;
        globalHub.Global = true;
    }
    void TearDown() override
    {
        DestroyWindow(native);
        UnregisterClassW(L"WindowDeviceTest", nullptr);
        win32_host::ReleaseKeys();
    }

    void Deliver(UINT message, WPARAM wParam, LPARAM lParam)
    {
        device.QueueMessage(&window, native, message, wParam, lParam);
        device.Update(2, 0, 0);
    }

    cObject window;
    cObject otherWindow;
    HWND native = nullptr;
    cWndHID device;
    cInputHub windowHub;
    cInputHub otherHub;
    cInputHub globalHub;
};

TEST_F(WindowDevice, KeysReachTheWindowsHubAndGlobalHubsWithTheirCharacter)
{
    cRecordingListener listener(windowHub);
    Deliver(WM_KEYDOWN, 'A', KeyParameter(0x1E, false));
    EXPECT_EQ(windowHub.Button('A'), 1.0f);
    // Scan code 0x1E with no shift held gives the character 'a'.
    EXPECT_EQ(windowHub.ButtonRaw('A'), static_cast<float>('a')) << "the raw value keeps the character";
    EXPECT_EQ(globalHub.Button('A'), 1.0f);
    EXPECT_EQ(otherHub.Button('A'), 0.0f) << "another window's hub hears nothing";
    Deliver(WM_KEYUP, 'A', KeyParameter(0x1E, false));
    EXPECT_EQ(windowHub.Button('A'), 0.0f);
    Deliver(WM_KEYDOWN, 0x70, KeyParameter(0x3B, false));
    // 0x70 with scan code 0x3B gives no character, so the raw value is 255.
    EXPECT_EQ(windowHub.ButtonRaw(0x70), 255.0f) << "a key without a character";
    // Deliver's phase 2 has emptied the queue.
    EXPECT_EQ(device.QueuedCount(), 0);
}

TEST_F(WindowDevice, ModifiersAndEnterAreToldApartBySide)
{
    struct Case {
        WPARAM key;
        UINT scanCode;
        bool extended;
        int32_t button;
        int32_t generic;
        const char* why;
    };
    // Each case presses and then releases a key. Where a case has a generic modifier, it must rise
    // with the sided key and fall with it. Right control and the keypad Enter differ from their
    // left or main keys only by the extended flag, while right shift differs by its scan code. A
    // generic value of -1 marks Enter, which has no generic modifier.
    const Case cases[] = {
        {VK_SHIFT, 0x2A, false, VK_LSHIFT, VK_SHIFT, "left shift"},
        {VK_SHIFT, 0x36, false, VK_RSHIFT, VK_SHIFT, "right shift"},
        {VK_CONTROL, 0x1D, false, VK_LCONTROL, VK_CONTROL, "left control"},
        {VK_CONTROL, 0x1D, true, VK_RCONTROL, VK_CONTROL, "right control"},
        {VK_MENU, 0x38, true, VK_RMENU, VK_MENU, "right alt"},
        {VK_RETURN, 0x1C, false, VK_RETURN, -1, "Enter"},
        {VK_RETURN, 0x1C, true, 43, -1, "the keypad's Enter"},
    };
    for (const Case& c : cases) {
        Deliver(WM_KEYDOWN, c.key, KeyParameter(c.scanCode, c.extended));
        EXPECT_EQ(windowHub.Button(c.button), 1.0f) << c.why;
        if (c.generic >= 0) {
            EXPECT_EQ(windowHub.Button(c.generic), 1.0f) << c.why << ": the generic modifier is held too";
        }
        Deliver(WM_KEYUP, c.key, KeyParameter(c.scanCode, c.extended));
        EXPECT_EQ(windowHub.Button(c.button), 0.0f) << c.why;
        if (c.generic >= 0) {
            EXPECT_EQ(windowHub.Button(c.generic), 0.0f) << c.why << ": released with the last side";
        }
    }
}

TEST_F(WindowDevice, TheGenericModifierStaysWhileEitherSideIsHeld)
{
    // Left shift (0x2A) and then right shift (0x36) go down; releasing only the left side must
    // keep VK_SHIFT held.
    Deliver(WM_KEYDOWN, VK_SHIFT, KeyParameter(0x2A, false));
    Deliver(WM_KEYDOWN, VK_SHIFT, KeyParameter(0x36, false));
    Deliver(WM_KEYUP, VK_SHIFT, KeyParameter(0x2A, false));
    EXPECT_EQ(windowHub.Button(VK_SHIFT), 1.0f) << "right shift still held";
    Deliver(WM_KEYUP, VK_SHIFT, KeyParameter(0x36, false));
    EXPECT_EQ(windowHub.Button(VK_SHIFT), 0.0f);
}

TEST_F(WindowDevice, MouseMessagesGiveAxesButtonsAndPointerRecords)
{
    cRecordingListener listener(windowHub);
    // x 800 across a width of 800 reads 1, and y 150 across a height of 600 reads -0.5. The hub
    // maps each range onto -1 to 1.
    Deliver(WM_MOUSEMOVE, 0, Position(800, 150));
    EXPECT_FLOAT_EQ(windowHub.Axis(0), 1.0f) << "x across the window's width";
    EXPECT_FLOAT_EQ(windowHub.Axis(1), -0.5f) << "y across its height";
    EXPECT_EQ(windowHub.PointerRecord(kPointerPosition), (cPointerRecord{{800, 150, 0, 0}}));
    Deliver(WM_MOUSEMOVE, 0, Position(10, 10));
    // The second move does not request tracking again, because tracking is already on.
    EXPECT_EQ(win32_host::MouseTrackingRequests(), 1) << "leaving is tracked once until the mouse leaves";
    EXPECT_EQ(win32_host::LastMouseTracking().dwHoverTime, 10u);
    Deliver(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(device.IsTrackingMouse());
    // After the leave, the next move requests tracking again, which brings the count to 2.
    Deliver(WM_MOUSEMOVE, 0, Position(11, 10));
    EXPECT_EQ(win32_host::MouseTrackingRequests(), 2);

    struct Case {
        UINT message;
        int32_t button;
        float value;
        HWND capture;
        const char* why;
    };
    // A press must capture the test window, and a release must leave no capture.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 1, 1.0f, native, "left down captures"},
        {WM_LBUTTONUP, 1, 0.0f, nullptr, "left up releases"},
        {WM_RBUTTONDOWN, 2, 1.0f, native, "right"},
        {WM_RBUTTONUP, 2, 0.0f, nullptr, "right up"},
        {WM_MBUTTONDOWN, 4, 1.0f, native, "middle"},
        {WM_MBUTTONUP, 4, 0.0f, nullptr, "middle up"},
    };
    for (const Case& c : cases) {
        Deliver(c.message, 0, 0);
        EXPECT_EQ(windowHub.Button(c.button), c.value) << c.why;
        EXPECT_EQ(GetCapture(), c.capture) << c.why;
    }
    listener.events.clear();
    // The left button is already up, so the epsilon check in HandleMouseButton sends no button
    // event.
    Deliver(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(listener.OfKind(kInputEventButton).empty()) << "a button already up sends nothing";

    // A high word of -240 is two notches, which gives -2.
    Deliver(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-240)) << 16, 0);
    EXPECT_EQ(windowHub.PointerRecord(kPointerWheel).values[0], -2.0f);
    listener.events.clear();
    Deliver(WM_LBUTTONDBLCLK, 0, 0);
    // A left double click gives exactly one pointer event.
    ASSERT_EQ(listener.OfKind(kInputEventPointer).size(), 1u);
    EXPECT_EQ(listener.OfKind(kInputEventPointer)[0].index, kPointerDoubleClick);
}

TEST_F(WindowDevice, ActivationReportsTheApplicationStateAndAHeldModifier)
{
    cRecordingListener listener(globalHub);
    // A wParam of 1 reports active, and 0 reports inactive.
    Deliver(WM_ACTIVATEAPP, 1, 0);
    Deliver(WM_ACTIVATEAPP, 0, 0);
    const auto pointers = listener.OfKind(kInputEventPointer);
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers[0].index, kPointerAppActive);
    EXPECT_EQ(pointers[1].index, kPointerAppInactive);

    win32_host::SetKeyDown(VK_RCONTROL, true);
    win32_host::SetKeyDown(VK_RMENU, true);
    // WA_INACTIVE is ignored, so the held keys are not reported.
    Deliver(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(windowHub.Button(VK_RCONTROL), 0.0f) << "deactivation reports nothing";
    // The scan reaches right control before right alt and stops at it.
    Deliver(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(windowHub.Button(VK_RCONTROL), 1.0f) << "the first held modifier";
    EXPECT_EQ(windowHub.Button(VK_RMENU), 0.0f) << "only the first";

    Deliver(WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(g_windowMoving);
    Deliver(WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(g_windowMoving);
}

TEST_F(WindowDevice, BufferedKeysBecomeRecordsAndTheKeyboardHubsSnapshotOtherwise)
{
    // Only the global hub carries the exact name, so only it takes a snapshot in phase 1.
    globalHub.Name.AssignLiteral("KeyboardInputHUB");
    Deliver(WM_KEYDOWN, 'B', KeyParameter(0x30, false));
    device.Update(1, 0, 0);
    EXPECT_EQ(globalHub.SnapshotButton('B'), 1.0f);
    EXPECT_EQ(windowHub.SnapshotButton('B'), 0.0f) << "only hubs named KeyboardInputHUB";

    device.SetBufferedKeys(true);
    // With buffering on, the key-up becomes records for windowHub and globalHub instead of an
    // input, so 'B' stays pressed.
    Deliver(WM_KEYUP, 'B', KeyParameter(0x30, false));
    EXPECT_EQ(windowHub.Button('B'), 1.0f) << "buffered keys are not inputs";
    ASSERT_EQ(device.KeyRecords().Count(), 2) << "one record per receiving hub";
    EXPECT_FALSE(device.KeyRecords()[0].down);
    EXPECT_EQ(device.KeyRecords()[0].key, 'B');
    EXPECT_EQ(device.KeyRecords()[0].character, 'b');
}

}  // namespace
