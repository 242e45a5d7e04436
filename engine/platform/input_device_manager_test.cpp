/*
 * Drives InputDeviceManager through a ControllerManager over input_host's virtual pads, keyboard
 * and window focus. The tests check value mapping, rumble output, device discovery order, keyboard
 * buffering and focus, and DirectInput start-up and release. The fixture links the two managers,
 * so each m_controllers.Update ends with the device manager's update; a value mapped in one update
 * therefore reaches a context only in the next. Pad states are given as {buttons, left trigger,
 * right trigger, left X, left Y, right X, right Y}.
 */
#include "engine/platform/input_device_manager.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "host/input/window_focus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// These scan codes match the kKeyMappings entries of KEY_W, KEY_A and KEY_HASH.
constexpr BYTE kScanW = 0x11;
constexpr BYTE kScanA = 0x1E;
constexpr BYTE kScanHash = 0x3A;

// Gives distinct window handles for the virtual focus: 1 is the program's window and 2 another
// program's.
HWND Window(intptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

// A controller manager with its device manager, over virtual pads and keyboard; the program's
// window 1 is active and in front.
class InputDeviceManagerTest : public testing::Test {
protected:
    // Each test starts with no pad connected, a fresh DirectInput, and window 1 both active and in
    // front, so MapKeys writes keys. SetDeviceManager makes m_controllers.Update run m_devices.
    void SetUp() override
    {
        input_host::ResetPads();
        for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i)
            input_host::ConnectPad(i, false);
        input_host::ResetDirectInput();
        input_host::SetActiveWindow(Window(1));
        input_host::SetForegroundWindow(Window(1));
        m_controllers.SetDeviceManager(m_devices);
    }
    void TearDown() override
    {
        input_host::ResetPads();
        input_host::SetActiveWindow(nullptr);
        input_host::SetForegroundWindow(nullptr);
    }

    // at() fails the test with an exception when the list is shorter than the index asked for.
    const InputDevice& Pad(size_t userIndex) const { return *m_devices->PadDevices().at(userIndex); }
    const InputDevice& Keyboard(size_t n) const { return *m_devices->KeyboardDevices().at(n); }

    // Declared before m_controllers, so it is built before it and destroyed after it.
    std::shared_ptr<InputDeviceManager> m_devices = std::make_shared<InputDeviceManager>();
    ControllerManager m_controllers;
};

TEST_F(InputDeviceManagerTest, SticksHaveADeadZoneAndTriggersNone)
{
    input_host::ConnectPad(0, true);
    const struct {
        int16_t stick;
        BYTE trigger;
        float expectedStick;
        float expectedTrigger;
        const char* why;
    } cases[] = {
        {7864, 0, 0.0f, 0.0f, "inside the dead zone; trigger at rest"},
        {-7864, 1, 0.0f, 1.0f / 255.0f, "dead zone on both sides; no trigger dead zone"},
        {7865, 128, 7865.0f / 32768.0f, 128.0f / 255.0f, "jumps to about 0.24 past the edge"},
        {-7865, 255, -7865.0f / 32768.0f, 1.0f, "full trigger reads 1.0"},
        {-32768, 0, -1.0f, 0.0f, "full left"},
        {32767, 0, 32767.0f / 32768.0f, 0.0f, "full right is just below 1.0"},
    };
    // The pad is connected before the first update, and that update both makes its device and maps
    // it. Every case, the first included, therefore reads the state just set.
    for (const auto& c : cases) {
        input_host::SetPadState(0, {0, c.trigger, c.trigger, c.stick, c.stick, c.stick, c.stick});
        m_controllers.Update();
        for (const char* stick : {"LEFT_ANALOGUE_STICK_X", "LEFT_ANALOGUE_STICK_Y", "RIGHT_ANALOGUE_STICK_X",
                                  "RIGHT_ANALOGUE_STICK_Y"})
            EXPECT_FLOAT_EQ(Pad(0).GetValue(StringHash(stick)), c.expectedStick) << stick << ": " << c.why;
        EXPECT_FLOAT_EQ(Pad(0).GetValue(StringHash("BUTTON_LT")), c.expectedTrigger) << c.why;
        EXPECT_FLOAT_EQ(Pad(0).GetValue(StringHash("BUTTON_RT")), c.expectedTrigger) << c.why;
    }
}

TEST_F(InputDeviceManagerTest, EachButtonBitFeedsItsInput)
{
    input_host::ConnectPad(0, true);
    const struct {
        WORD bit;
        const char* input;
    } cases[] = {
        {0x1000, "BUTTON_A"}, {0x2000, "BUTTON_B"}, {0x4000, "BUTTON_X"}, {0x8000, "BUTTON_Y"},
        {0x0001, "DIRECTIONAL_PAD_UP"}, {0x0002, "DIRECTIONAL_PAD_DOWN"},
        {0x0004, "DIRECTIONAL_PAD_LEFT"}, {0x0008, "DIRECTIONAL_PAD_RIGHT"},
        {0x0010, "BUTTON_START"}, {0x0020, "BUTTON_BACK"},
        {0x0040, "BUTTON_LEFT_ANALOGUE_STICK"}, {0x0080, "BUTTON_RIGHT_ANALOGUE_STICK"},
        {0x0100, "BUTTON_LB"}, {0x0200, "BUTTON_RB"},
    };
    // Each pass presses one bit, and the inner loop checks that every other button was written
    // back to 0.0.
    for (const auto& pressed : cases) {
        input_host::SetPadState(0, {pressed.bit, 0, 0, 0, 0, 0, 0});
        m_controllers.Update();
        for (const auto& c : cases) {
            EXPECT_EQ(Pad(0).GetValue(StringHash(c.input)), c.bit == pressed.bit ? 1.0f : 0.0f)
                << c.input << " with " << pressed.input << " pressed";
        }
    }
}

TEST_F(InputDeviceManagerTest, PadDrivesTheCarControlsOfItsSlot)
{
    input_host::ConnectPad(0, true);
    auto car = MakeCarControlContext();
    m_controllers.AddContext(car, input_name::kControllers[0]);
    input_host::SetPadState(0, {XINPUT_GAMEPAD_A, 0, 255, -32768, 0, 0, 0});

    // The context reads before the device manager runs, so the pad made and mapped in this update
    // shows up only in the next one.
    m_controllers.Update();
    EXPECT_EQ(car->GetActionValue(input_name::kAccelerate), 0.0f) << "the first update only finds the pad";
    m_controllers.Update();
    EXPECT_EQ(car->GetActionValue(input_name::kAccelerate), 1.0f) << "right trigger";
    EXPECT_EQ(car->GetActionValue(input_name::kBrake), 0.0f) << "left trigger at rest";
    // Left stick X at -32768 maps to exactly -1.0.
    EXPECT_EQ(car->GetActionValue(input_name::kSteering), -1.0f) << "left stick full left";
    EXPECT_EQ(car->GetActionValue(input_name::kBoost), 1.0f) << "button A";
    EXPECT_EQ(car->GetActionValue(StringHash("ACCELERATE_SECONDARY")), 1.0f) << "A also accelerates";
    EXPECT_EQ(car->DeviceKind(), kDeviceKindX360Pad);
}

TEST_F(InputDeviceManagerTest, RumbleLevelsReachThePadInTheSameUpdate)
{
    input_host::ConnectPad(0, true);
    auto car = MakeCarControlContext();
    m_controllers.AddContext(car, input_name::kControllers[0]);
    // This update makes the pad device, so each later update sends the levels the context set.
    m_controllers.Update();

    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // 0.5 × 65535 = 32767.5, truncated to 32767. -0.5 and NaN give 0, and 2.0 is held at 1.0
    // before scaling.
    const struct {
        float level;
        WORD speed;
        const char* why;
    } cases[] = {
        {0.5f, 32767, "truncated towards zero"},
        {1.0f, 65535, "full speed"},
        {-0.5f, 0, "negative levels are raised to 0"},
        {2.0f, 65535, "levels above 1 are held at full speed instead of wrapping"},
        {kNaN, 0, "NaN stops the motor"},
    };
    for (const auto& c : cases) {
        car->SetOutputValue(input_name::kRumbleLow, c.level);
        car->SetOutputValue(input_name::kRumbleHigh, c.level);
        m_controllers.Update();
        EXPECT_EQ(input_host::PadVibration(0).wLeftMotorSpeed, c.speed) << c.why;
        EXPECT_EQ(input_host::PadVibration(0).wRightMotorSpeed, c.speed) << c.why;
    }
}

TEST_F(InputDeviceManagerTest, DisconnectedPadFreezesItsValuesAndMotors)
{
    input_host::ConnectPad(0, true);
    auto car = MakeCarControlContext();
    m_controllers.AddContext(car, input_name::kControllers[0]);
    input_host::SetPadState(0, {0, 0, 200, 0, 0, 0, 0});
    car->SetOutputValue(input_name::kRumbleLow, 1.0f);
    // The first update makes the device; the second lets the context's rumble level reach it. The
    // count of motor writes is taken after that.
    m_controllers.Update();
    m_controllers.Update();
    const int writes = input_host::PadVibrationWrites(0);

    input_host::ConnectPad(0, false);
    input_host::SetPadState(0, {0, 0, 0, 0, 0, 0, 0});
    car->SetOutputValue(input_name::kRumbleLow, 0.0f);
    // With the pad disconnected, MapPad and SendRumble are skipped. The trigger keeps 200/255, and
    // no motor write happens despite the new level of 0.
    m_controllers.Update();
    m_controllers.Update();
    EXPECT_FLOAT_EQ(Pad(0).GetValue(StringHash("BUTTON_RT")), 200.0f / 255.0f);
    EXPECT_EQ(input_host::PadVibrationWrites(0), writes) << "no motor writes while disconnected";
    // Three slots are in use: the pad plus the two keyboards.
    EXPECT_EQ(m_controllers.SlotsInUse(), 3) << "the pad keeps its device and slot";

    input_host::ConnectPad(0, true);
    // The reconnected pad keeps device 0. Its zeroed state maps the trigger to 0.0, and the
    // pending level of 0 stops the motor in the same update.
    m_controllers.Update();
    EXPECT_EQ(m_devices->PadDevices().size(), 1u) << "the same device goes on";
    EXPECT_EQ(Pad(0).GetValue(StringHash("BUTTON_RT")), 0.0f);
    EXPECT_EQ(input_host::PadVibration(0).wLeftMotorSpeed, 0);
}

TEST_F(InputDeviceManagerTest, PadSeenFirstAtIndexTwoLeavesTwoEmptyEntries)
{
    input_host::ConnectPad(2, true);
    m_controllers.Update();
    // A first pad at index 2 resizes the list to 3, leaving null entries before it; the controller
    // manager holds only the one real pad device.
    ASSERT_EQ(m_devices->PadDevices().size(), 3u);
    EXPECT_EQ(m_devices->PadDevices()[0], nullptr);
    EXPECT_EQ(m_devices->PadDevices()[1], nullptr);
    ASSERT_EQ(m_controllers.Devices(kDeviceKindX360Pad).size(), 1u);
    EXPECT_EQ(m_controllers.Devices(kDeviceKindX360Pad)[0], m_devices->PadDevices()[2]);
    // The keyboards are made in the same first update.
    EXPECT_EQ(m_controllers.Devices(kDeviceKindKeyboard).size(), 2u);
}

TEST_F(InputDeviceManagerTest, PadsTakeSlotsInTheOrderFirstSeenBeforeTheKeyboards)
{
    // Every slot holds a car context, so each slot's context shows the kind of device assigned to
    // that slot.
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
        m_controllers.AddContext(MakeCarControlContext(), input_name::kControllers[slot]);
    auto slotKind = [&](int32_t slot) { return m_controllers.FindContext(slot, input_name::kCarControl)->DeviceKind(); };

    // Devices are made at the end of the first update, so slots are assigned only from the second
    // update on, when only the two keyboards exist.
    m_controllers.Update();
    EXPECT_EQ(m_controllers.SlotsInUse(), 0) << "devices are made at the end of the first update";
    m_controllers.Update();
    EXPECT_EQ(m_controllers.SlotsInUse(), 2);
    EXPECT_EQ(slotKind(0), kDeviceKindKeyboard);
    EXPECT_EQ(slotKind(1), kDeviceKindKeyboard);

    // Pad 3 answers before pad 1, so it is handed over first. The extra update lets pad 1, found
    // in the update before it, take its slot.
    input_host::ConnectPad(3, true);
    m_controllers.Update();
    input_host::ConnectPad(1, true);
    m_controllers.Update();
    m_controllers.Update();
    EXPECT_EQ(m_controllers.SlotsInUse(), 4);
    const std::vector<std::shared_ptr<InputDevice>>& pads = m_controllers.Devices(kDeviceKindX360Pad);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0], m_devices->PadDevices()[3]) << "pad 3 was seen first";
    EXPECT_EQ(pads[1], m_devices->PadDevices()[1]);
    // Once the pads have joined, the test expects both pads ahead of both keyboards in slots 0 to
    // 3.
    const int32_t expected[] = {kDeviceKindX360Pad, kDeviceKindX360Pad, kDeviceKindKeyboard, kDeviceKindKeyboard};
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(slotKind(slot), expected[slot]) << slot;
}

TEST_F(InputDeviceManagerTest, KeysDriveBothKeyboardDevicesAndTheFirstKeyboardSlot)
{
    auto car = MakeCarControlContext();
    m_controllers.AddContext(car, input_name::kControllers[0]);
    // This update makes the keyboard devices and starts DirectInput before any key event is
    // queued.
    m_controllers.Update();

    input_host::KeyEvent(kScanW, true);
    input_host::KeyEvent(kScanHash, true);
    // Both keyboard devices receive the same keys, and the mouse entries stay 0.0 because nothing
    // writes them.
    m_controllers.Update();
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(Keyboard(n).GetValue(StringHash("KEY_W")), 1.0f) << n;
        EXPECT_EQ(Keyboard(n).GetValue(StringHash("KEY_HASH")), 1.0f) << "scan code 3A, keyboard " << n;
        EXPECT_EQ(Keyboard(n).GetValue(StringHash("KEY_A")), 0.0f) << n;
        for (const char* mouse : {"MOUSE_X", "MOUSE_Y", "MOUSE_LEFT_BUTTON", "MOUSE_MIDDLE_BUTTON",
                                  "MOUSE_RIGHT_BUTTON"})
            EXPECT_EQ(Keyboard(n).GetValue(StringHash(mouse)), 0.0f) << mouse;
    }
    m_controllers.Update();
    // The context sees the key one update after the device got it.
    EXPECT_EQ(car->GetActionValue(input_name::kAccelerate), 1.0f) << "KEY_W, read one update later";
    EXPECT_EQ(car->DeviceKind(), kDeviceKindKeyboard);
    m_controllers.Update();
    // No new events arrive, so m_keyState keeps the key down and MapKeys writes 1.0 again.
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 1.0f) << "a held key stays down without events";
}

TEST_F(InputDeviceManagerTest, KeyPressedAndReleasedWithinOneTickReadsUp)
{
    m_controllers.Update();
    input_host::KeyEvent(kScanA, true);
    input_host::KeyEvent(kScanA, false);
    // The press and the release come in the same read and are applied in order, leaving the key
    // up.
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_A")), 0.0f);
}

TEST_F(InputDeviceManagerTest, BufferOverflowReleasesEveryKey)
{
    m_controllers.Update();
    input_host::KeyEvent(kScanW, true);
    m_controllers.Update();
    ASSERT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 1.0f);

    // 33 events exceed the 32-event buffer, so the read overflows and every key is cleared, W
    // included, although no release came.
    for (int i = 0; i < 33; ++i)
        input_host::KeyEvent(kScanA, i % 2 == 0);
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 0.0f) << "still held, but cleared by the overflow";
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_A")), 0.0f);
    input_host::KeyEvent(kScanW, true);
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 1.0f) << "back with its next event";
}

TEST_F(InputDeviceManagerTest, KeysKeepTheirValuesInTheBackgroundAndResumeInFront)
{
    m_controllers.Update();
    input_host::KeyEvent(kScanW, true);
    m_controllers.Update();

    // With window 2 in front, MapKeys returns early, so the release of W never reaches the device.
    input_host::SetForegroundWindow(Window(2));
    input_host::KeyEvent(kScanW, false);
    m_controllers.Update();
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 1.0f) << "as it was when the window lost the front";

    input_host::SetForegroundWindow(Window(1));
    // The first update back in front re-acquires the keyboard; A, pressed after that update, is
    // read by the next one.
    m_controllers.Update();
    input_host::KeyEvent(kScanA, true);
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_A")), 1.0f) << "re-acquired on the read after coming back";
}

TEST_F(InputDeviceManagerTest, KeyReleasedWhileTheKeyboardWasLostReadsUpOnceItIsBack)
{
    m_controllers.Update();
    input_host::KeyEvent(kScanW, true);
    m_controllers.Update();

    input_host::SetForegroundWindow(Window(2));
    m_controllers.Update();
    // The release happens while the program is in the background, so the keyboard never buffers
    // it.
    input_host::KeyEvent(kScanW, false);
    m_controllers.Update();
    ASSERT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 1.0f) << "frozen while in the background";

    input_host::SetForegroundWindow(Window(1));
    // Re-acquiring clears m_keyState, so W reads up even though its release event was lost.
    m_controllers.Update();
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 0.0f)
        << "the release was lost with the acquisition; the key must not stay down";
}

TEST_F(InputDeviceManagerTest, WithoutDirectInputTheKeyboardDevicesExistAndStaySilent)
{
    // DirectInput8Create fails, so no keyboard is made. Reads return at once, while the two
    // keyboard devices still exist.
    input_host::SetDirectInputAvailable(false);
    const int devicesBefore = input_host::KeyboardDeviceCount();
    m_controllers.Update();
    input_host::KeyEvent(kScanW, true);
    m_controllers.Update();
    ASSERT_EQ(m_devices->KeyboardDevices().size(), 2u);
    EXPECT_EQ(Keyboard(0).GetValue(StringHash("KEY_W")), 0.0f);
    EXPECT_EQ(input_host::KeyboardDeviceCount(), devicesBefore);
}

// Uses the managers directly, without the fixture, to count the virtual keyboard devices that
// DirectInput creates.
TEST(InputDeviceManagerLifetimeTest, DestructionReleasesTheKeyboard)
{
    input_host::ResetDirectInput();
    const int devicesBefore = input_host::KeyboardDeviceCount();
    {
        ControllerManager controllers;
        InputDeviceManager devices;
        devices.Update(controllers);
        EXPECT_EQ(input_host::KeyboardDeviceCount(), devicesBefore + 1);
        devices.Update(controllers);
        // The second update neither rediscovers keyboards nor restarts DirectInput.
        EXPECT_EQ(input_host::KeyboardDeviceCount(), devicesBefore + 1) << "DirectInput starts once";
    }
    // Destroying the manager releases the keyboard, bringing the count back.
    EXPECT_EQ(input_host::KeyboardDeviceCount(), devicesBefore);
}

}
