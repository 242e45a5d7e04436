/*
 * Checks the pad's value shaping and settings, then drives a pad through its job against fake
 * XInput pads from input_host. PadFixture opens the pad and links it to a cInputHub, binding each
 * of its 16 buttons and 4 axes to the hub input with the same number. PollAndTick stands for one
 * polling step followed by the main thread's locked swap and phase 1. The tests cover plugging in
 * and out, the disabled input system, closing, and a real polling thread running alongside the
 * main thread.
 */
#include "engine/platform/input/xinput_hid.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/input_test_support.h"

namespace {

TEST(XInputHID, SticksAndTriggersAreShapedAroundTheirDeadZoneAndThreshold)
{
    // The default left dead zone.
    constexpr int32_t d = 7849;
    struct Case {
        int32_t raw;
        float expected;
        const char* why;
    };
    // Beyond ±d the remainder divides by 32767 - d on the positive side and by 32768 - d on the
    // negative, so both int16 extremes reach exactly ±1.
    const Case sticks[] = {
        {d, 0.0f, "exactly the dead zone reads 0"},
        {-d, 0.0f, "exactly the negative dead zone reads 0"},
        {d + 1, 1.0f / (32767 - d), "one unit beyond"},
        {-d - 1, -1.0f / (32768 - d), "one unit beyond on the negative side"},
        {32767, 1.0f, "full right"},
        {-32768, -1.0f, "full left"},
    };
    for (const Case& c : sticks)
        EXPECT_FLOAT_EQ(cXInputHID::StickValue(c.raw, d), c.expected) << c.why;
    // Threshold 30 leaves 225 steps, so 31 reads 1 / 225.
    const Case triggers[] = {
        {29, 0.0f, "below the threshold"},
        {30, 0.0f, "at the threshold 30"},
        {31, 1.0f / 225.0f, "one above"},
        {255, 1.0f, "fully pressed"},
    };
    for (const Case& c : triggers)
        EXPECT_FLOAT_EQ(cXInputHID::TriggerValue(c.raw, 30), c.expected) << c.why;
    // With threshold 255, only a full press counts.
    EXPECT_EQ(cXInputHID::TriggerValue(254, 255), 0.0f) << "the highest threshold";
    EXPECT_EQ(cXInputHID::TriggerValue(255, 255), 1.0f) << "the highest threshold, fully pressed";
}

TEST(XInputHID, SettingsScaleToThePadsUnits)
{
    // User index 2 gives the name "XINPUTHID2" and the identity base plus 2.
    cXInputHID pad(2);
    EXPECT_STREQ(pad.Name.CStr(), "XINPUTHID2");
    EXPECT_EQ(pad.Identity, 0x58495032u);
    EXPECT_EQ(pad.LeftDeadZone(), 7849);
    EXPECT_EQ(pad.RightDeadZone(), 8689);
    EXPECT_EQ(pad.TriggerThreshold(), 30);
    pad.SetTriggerThreshold(2, 0.5f);
    EXPECT_EQ(pad.TriggerThreshold(), 127) << "triggers read 0..255, so the threshold scales by 255";
    pad.SetTriggerThreshold(0, 1.0f);
    EXPECT_EQ(pad.TriggerThreshold(), 127) << "only which 2 is the trigger threshold";
    pad.SetDeadZone(1, 0.5f);
    EXPECT_EQ(pad.RightDeadZone(), 16383);
    // Connects fake pad 2, then reads back what SetRumble sent: 0.5 × 65535 truncates to 32767,
    // and 1.0 gives 65535.
    input_host::ConnectPad(2, true);
    const float levels[2] = {0.5f, 1.0f};
    pad.SetRumble(2, levels);
    EXPECT_EQ(input_host::PadVibration(2).wLeftMotorSpeed, 32767);
    EXPECT_EQ(input_host::PadVibration(2).wRightMotorSpeed, 65535);
    input_host::ResetPads();
}

// A pad polled by its job and handed over by the scheduler tick's steps.
class PadFixture : public ::testing::Test {
protected:
    // The job member is built before the pad (declaration order), so Open finds it through
    // Instance and joins its list.
    void SetUp() override
    {
        input_host::ResetPads();
        g_enableBrisoltInputSystem = true;
        pad.Open();
        hub.LinkDevice(&pad);
        for (int32_t button = 0; button < 16; ++button)
            hub.AddBinding(kBindButtonToButton, pad.IdentityByte(), button, static_cast<uint8_t>(button), 0.0f);
        for (int32_t axis = 0; axis < 4; ++axis)
            hub.AddBinding(kBindAxisToAxis, pad.IdentityByte(), axis, static_cast<uint8_t>(axis), 1.0f);
    }
    void TearDown() override
    {
        g_enableBrisoltInputSystem = false;
        input_host::ResetPads();
    }

    // One poll on the input update thread, then the tick's swap and phase 1.
    void PollAndTick()
    {
        // One Step sleeps 5 ms and pushes one sample.
        job.Step();
        job.Lock();
        pad.SwapBuffers();
        job.Unlock();
        pad.Update(1, 0, 1000);
    }

    // Declared before the pad so it outlives it: the pad is destroyed first, and its destructor
    // closes it and leaves this job's list while the job still exists.
    cXInputHIDUpdateJob job;
    cXInputHID pad{0};
    cInputHub hub;
    cRecordingListener listener{hub};
};

TEST_F(PadFixture, PluggingInAndUnpluggingSendPointerEventsAndReleaseThePad)
{
    EXPECT_EQ(job.DeviceCount(), 1) << "an open pad joins the job";
    input_host::ConnectPad(0, true);
    // A and up held, left trigger 255, left stick x 32767; once shaped, these read 1 on buttons
    // 10, 0 and 14 and on axis 0.
    input_host::SetPadState(0, {XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_UP, 255, 0, 32767, 0, 0, 0});
    PollAndTick();
    EXPECT_TRUE(pad.IsConnected());
    ASSERT_EQ(listener.OfKind(kInputEventPointer).size(), 1u);
    EXPECT_EQ(listener.OfKind(kInputEventPointer)[0].index, kPointerPadConnected);
    EXPECT_EQ(hub.Button(10), 1.0f) << "A is button 10";
    EXPECT_EQ(hub.Button(0), 1.0f) << "up is button 0";
    EXPECT_EQ(hub.Button(14), 1.0f) << "the left trigger is button 14";
    EXPECT_EQ(hub.Axis(0), 1.0f) << "left stick x is axis 0";

    listener.events.clear();
    // Polling the same state again gives an unchanged sample, so Process does not run.
    PollAndTick();
    EXPECT_TRUE(listener.OfKind(kInputEventButton).empty()) << "an unchanged packet sends no input";

    input_host::ConnectPad(0, false);
    // The first failed poll after a connection gives one changed invalid sample: the disconnect
    // event, then ResetState zeroes every input.
    PollAndTick();
    ASSERT_FALSE(listener.OfKind(kInputEventPointer).empty());
    EXPECT_EQ(listener.OfKind(kInputEventPointer)[0].index, kPointerPadDisconnected);
    EXPECT_EQ(hub.Button(10), 0.0f);
    EXPECT_EQ(hub.Button(14), 0.0f);
    EXPECT_EQ(hub.Axis(0), 0.0f);

    listener.events.clear();
    input_host::ConnectPad(0, true);
    // The first good poll after a failure counts as changed, even with the same pad state.
    PollAndTick();
    ASSERT_FALSE(listener.OfKind(kInputEventPointer).empty());
    EXPECT_EQ(listener.OfKind(kInputEventPointer)[0].index, kPointerPadConnected);
}

TEST_F(PadFixture, WithTheInputSystemOffNoSampleIsTaken)
{
    // Step returns false before polling, so the swap hands phase 1 an empty buffer and B (button
    // 11) stays 0.
    g_enableBrisoltInputSystem = false;
    input_host::ConnectPad(0, true);
    input_host::SetPadState(0, {XINPUT_GAMEPAD_B, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(job.Step());
    job.Lock();
    pad.SwapBuffers();
    job.Unlock();
    pad.Update(1, 0, 1000);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(hub.Button(11), 0.0f);
}

TEST_F(PadFixture, ClosingLeavesTheJobAndStopsTheMotors)
{
    input_host::ConnectPad(0, true);
    const float levels[2] = {1.0f, 1.0f};
    // Both motors run at full; Close must bring them to 0 and leave the job.
    pad.SetRumble(2, levels);
    pad.Close();
    EXPECT_EQ(job.DeviceCount(), 0);
    EXPECT_EQ(input_host::PadVibration(0).wLeftMotorSpeed, 0);
    EXPECT_FALSE(pad.IsOpen());
}

}  // namespace

namespace {

TEST_F(PadFixture, SamplesTakenOnThePollingThreadReachTheHubThroughTheLockedSwap)
{
    input_host::ConnectPad(0, true);
    std::atomic<bool> stop{false};
    // The poller pushes a sample about every 5 ms, while the main loop swaps under the job's lock
    // every 12 ms.
    std::thread poller([&] {
        while (!stop.load())
            job.Step();
    });
    for (int frame = 0; frame < 20; ++frame) {
        // Alternates X (button 12) and Y (button 13); frame 19 is odd, so Y is the last state.
        const WORD buttons = (frame % 2 == 0) ? XINPUT_GAMEPAD_X : XINPUT_GAMEPAD_Y;
        input_host::SetPadState(0, {buttons, 0, 0, 0, 0, 0, 0});
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        job.Lock();
        pad.SwapBuffers();
        job.Unlock();
        pad.Update(1, 0, 1000);
    }
    stop.store(true);
    poller.join();
    // After the join, one more swap and phase 1 handle the samples the poller left in the write
    // buffer.
    job.Lock();
    pad.SwapBuffers();
    job.Unlock();
    pad.Update(1, 0, 1000);
    EXPECT_EQ(hub.Button(13), 1.0f) << "the last state: Y held";
    EXPECT_EQ(hub.Button(12), 0.0f);
}

}  // namespace
