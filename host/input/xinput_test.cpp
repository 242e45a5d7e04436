/*
 * Exercises the virtual pads through the public XInput calls and the input_host controls. The
 * fixture resets the pads before and after each test, so connections, states and motor speeds from
 * one test do not carry over. Table-driven cases carry a reason string that is printed beside any
 * failed expectation. The environment test sets ZARNITH_HOST_PADS, resets for each setting and
 * unsets the variable when it is done.
 */
#include "host/input/xinput.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class XInputTest : public testing::Test {
protected:
    void SetUp() override { input_host::ResetPads(); }
    void TearDown() override { input_host::ResetPads(); }
};

TEST_F(XInputTest, ResultsFollowConnectionAndIndex)
{
    // Pad 0 is disconnected explicitly, because the reset connects whatever ZARNITH_HOST_PADS in
    // the run's environment names.
    input_host::ConnectPad(0, false);
    input_host::ConnectPad(1, true);
    const struct {
        DWORD index;
        DWORD expected;
        const char* why;
    } cases[] = {
        {0, ERROR_DEVICE_NOT_CONNECTED, "never connected"},
        {1, ERROR_SUCCESS, "connected"},
        {4, ERROR_BAD_ARGUMENTS, "only four user indices"},
    };
    for (const auto& c : cases) {
        XINPUT_STATE state{};
        // Index 4 fails the range check, so both calls give ERROR_BAD_ARGUMENTS before any pad is
        // looked up.
        EXPECT_EQ(XInputGetState(c.index, &state), c.expected) << c.why;
        XINPUT_VIBRATION vibration{};
        EXPECT_EQ(XInputSetState(c.index, &vibration), c.expected) << c.why;
    }
}

TEST_F(XInputTest, StateSetByTheTestIsReadBackWithANewPacketNumber)
{
    input_host::ConnectPad(2, true);
    XINPUT_STATE before{};
    ASSERT_EQ(XInputGetState(2, &before), ERROR_SUCCESS);
    // In field order: buttons A, left trigger 10, right trigger 255, left stick (-32768, 32767),
    // right stick (7, -7); these reach the BYTE and int16_t extremes.
    input_host::SetPadState(2, {XINPUT_GAMEPAD_A, 10, 255, -32768, 32767, 7, -7});
    XINPUT_STATE after{};
    ASSERT_EQ(XInputGetState(2, &after), ERROR_SUCCESS);
    EXPECT_NE(after.dwPacketNumber, before.dwPacketNumber);
    EXPECT_EQ(after.Gamepad.wButtons, XINPUT_GAMEPAD_A);
    EXPECT_EQ(after.Gamepad.bRightTrigger, 255);
    EXPECT_EQ(after.Gamepad.sThumbLX, -32768);
    EXPECT_EQ(after.Gamepad.sThumbRY, -7);
}

TEST_F(XInputTest, DisconnectedPadKeepsItsMotorSpeeds)
{
    input_host::ConnectPad(0, true);
    XINPUT_VIBRATION vibration{1000, 2000};
    ASSERT_EQ(XInputSetState(0, &vibration), ERROR_SUCCESS);
    input_host::ConnectPad(0, false);
    XINPUT_VIBRATION stop{};
    // The refused write leaves the speeds at 1000 and 2000 and the write count at 1.
    EXPECT_EQ(XInputSetState(0, &stop), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(input_host::PadVibration(0).wLeftMotorSpeed, 1000);
    EXPECT_EQ(input_host::PadVibration(0).wRightMotorSpeed, 2000);
    EXPECT_EQ(input_host::PadVibrationWrites(0), 1);
}

TEST_F(XInputTest, EnvironmentConnectsTheFirstPadsAtReset)
{
    const struct {
        const char* setting;
        DWORD connected;
        const char* why;
    } cases[] = {
        {"2", 2, "pads 0 and 1"},
        {"9", 4, "at most four"},
        {"-1", 0, "none"},
        {"pads", 0, "not a number"},
    };
    for (const auto& c : cases) {
        // The table reads the variable only at reset, so every setting is followed by ResetPads.
        setenv("ZARNITH_HOST_PADS", c.setting, 1);
        input_host::ResetPads();
        for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
            XINPUT_STATE state{};
            // For "2", pads 0 and 1 must succeed, and pads 2 and 3 must give
            // ERROR_DEVICE_NOT_CONNECTED.
            EXPECT_EQ(XInputGetState(i, &state) == ERROR_SUCCESS, i < c.connected) << i << ": " << c.why;
        }
    }
    unsetenv("ZARNITH_HOST_PADS");
}

}
