/*
 * Tests cDirectInputHID against the test DirectInput host: a headless foreground window, the mouse
 * bound to it, and a hub mapping its three axes one to one, so hub.Axis(n) reads what the mouse
 * sent for axis n.
 */
#include "engine/platform/input/direct_input_hid.h"

#include <gtest/gtest.h>

#include "engine/platform/input/input_test_support.h"
#include "host/input/window_focus.h"

namespace {

class DirectInputMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_host::ResetDirectInput();
        window = win32_host::CreateHeadlessWindow(&DefWindowProcA);
        // The cooperative level is foreground-only, so the window is brought to the foreground
        // before binding and acquiring.
        SetForegroundWindow(window);
        mouse.Open();
        ASSERT_TRUE(mouse.IsOpen());
        ASSERT_TRUE(mouse.BindToWindow(window));
        hub.LinkDevice(&mouse);
        for (int32_t axis = 0; axis < 3; ++axis)
            hub.AddBinding(kBindAxisToAxis, mouse.IdentityByte(), axis, static_cast<uint8_t>(axis), 1.0f);
        mouse.Update(2, 0, 0);  // the first frame acquires the device
    }
    void TearDown() override
    {
        mouse.Close();
        DestroyWindow(window);
        SetForegroundWindow(nullptr);
    }

    HWND window = nullptr;
    cDirectInputHID mouse;
    cInputHub hub;
};

TEST_F(DirectInputMouse, MotionReadsPlusOrMinusOneByItsSignAndNoMotionZero)
{
    struct Case {
        DWORD offset;
        LONG motion;
        int32_t axis;
        float expected;
        const char* why;
    };
    const Case cases[] = {
        {DIMOFS_X, 3, 0, 1.0f, "right by 3"},
        {DIMOFS_X, 250, 0, 1.0f, "right by any amount"},
        {DIMOFS_Y, -7, 1, -1.0f, "up"},
        {DIMOFS_Z, 120, 2, 1.0f, "the wheel"},
        {DIMOFS_X, 0, 0, 0.0f, "an event without motion"},
    };
    // Cases run in order on one device, one event and one update each; a zero-motion event reads 0
    // because its range is 0 to 0.
    for (const Case& c : cases) {
        input_host::MouseEvent(c.offset, c.motion);
        mouse.Update(2, 0, 0);
        EXPECT_FLOAT_EQ(hub.Axis(c.axis), c.expected) << c.why;
    }
    input_host::MouseEvent(DIMOFS_X, 5);
    mouse.Update(2, 0, 0);
    // The second update finds no events and resets the axes.
    mouse.Update(2, 0, 0);
    EXPECT_EQ(hub.Axis(0), 0.0f) << "a frame without events reads 0";
}

TEST_F(DirectInputMouse, LostInputIsTakenBackTheNextFrame)
{
    input_host::LoseMouseInput(3);
    input_host::MouseEvent(DIMOFS_X, 5);
    // The failed poll goes to the reacquire loop and returns before any read.
    mouse.Update(2, 0, 0);
    EXPECT_EQ(hub.Axis(0), 0.0f) << "nothing is read in the frame that finds the loss";
    input_host::MouseEvent(DIMOFS_X, 5);
    mouse.Update(2, 0, 0);
    EXPECT_EQ(hub.Axis(0), 1.0f) << "re-acquired through the lost-input results";
}

TEST(DirectInputHID, WithoutDirectInputTheDeviceStaysClosedAndUnbound)
{
    // Without DirectInput, Open fails, BindToWindow has no interface, and Update returns early
    // because there is no mouse.
    input_host::SetDirectInputAvailable(false);
    cDirectInputHID mouse;
    mouse.Open();
    EXPECT_FALSE(mouse.IsOpen());
    EXPECT_FALSE(mouse.BindToWindow(nullptr));
    mouse.Update(2, 0, 0);
    // Restores the host for later tests before the remaining checks.
    input_host::ResetDirectInput();
    EXPECT_STREQ(mouse.Name.CStr(), "DIRECTINPUT_HID");
    EXPECT_EQ(mouse.Identity, 0x44494844u);
}

}  // namespace
