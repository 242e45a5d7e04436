/*
 * Tests ControllerManager through its public calls: which device feeds which of the eight slots,
 * how a control picks between its primary and secondary binding, when an action reports a change,
 * how output controls reach a device, and how contexts are found by controller name and slot. Each
 * test builds its own manager and plain InputDevice objects whose values it sets directly, and no
 * test sets a device manager, so Update reads exactly what the test wrote.
 */
#include "engine/platform/controller_manager.h"

#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Hashed at compile time; kTrigger and kButton are the two inputs every default test device
// reports, and kTestContext names the context MakeTestContext builds.
constexpr uint32_t kTrigger = StringHash("TRIGGER");
constexpr uint32_t kButton = StringHash("BUTTON");
constexpr uint32_t kOther = StringHash("OTHER");
constexpr uint32_t kAction = StringHash("ACTION");
constexpr uint32_t kTestContext = StringHash("TEST_CONTROL");

// The device reports only the listed input ids; tests that need rumble inputs pass their own list.
std::shared_ptr<InputDevice> MakeDevice(std::vector<uint32_t> inputs = {kTrigger, kButton})
{
    return std::make_shared<InputDevice>(inputs);
}

// A context whose one action reads kTrigger (secondary kButton) on X360 pads and keyboards.
std::shared_ptr<InputContext> MakeTestContext()
{
    // X360 pads get two bindings (kTrigger primary, kButton secondary) and keyboards one, so the
    // cases below can tell the kinds apart; PS3 pads get none.
    auto control = std::make_shared<InputControl>();
    control->AddBindings(input_name::kX360Pad, kTrigger, kButton);
    control->AddBinding(input_name::kKeyboard, kTrigger);
    auto context = std::make_shared<InputContext>(kTestContext);
    context->AddInputAction(kAction, control);
    return context;
}

TEST(ControllerManagerTest, DevicesFeedSlotsByKindThenOrderAdded)
{
    ControllerManager manager;
    std::vector<std::shared_ptr<InputDevice>> keyboards = {MakeDevice(), MakeDevice()};
    std::vector<std::shared_ptr<InputDevice>> pads = {MakeDevice(), MakeDevice(), MakeDevice()};
    manager.AddDevice(kDeviceKindKeyboard, keyboards[0]);
    manager.AddDevice(kDeviceKindKeyboard, keyboards[1]);
    for (const auto& pad : pads)
        manager.AddDevice(kDeviceKindX360Pad, pad);
    // Kind 7 is outside 0..3, so AddDevice drops this device and it must not take a slot.
    manager.AddDevice(7, MakeDevice());

    // Each device reports its slot through its trigger.
    const std::vector<std::shared_ptr<InputDevice>> expected = {pads[0], pads[1], pads[2], keyboards[0],
                                                               keyboards[1]};
    // Slot n's device gets trigger n+1, never 0, so a nonzero action value shows which device fed
    // the slot while 0 still marks an unfed slot. Pads come first because their kind code is lower
    // than the keyboard's.
    for (size_t slot = 0; slot < expected.size(); ++slot)
        expected[slot]->SetValue(kTrigger, static_cast<float>(slot + 1));
    // Every slot gets a context so that slots 5 to 7, which get no device, can be checked as well.
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
        manager.AddContext(MakeTestContext(), input_name::kControllers[slot]);
    manager.Update();

    EXPECT_EQ(manager.SlotsInUse(), 5) << "three pads and two keyboards; the unknown kind is dropped";
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
        // Slots 0..4 read 1..5; slots 5..7 keep their new context's 0.
        const float expectedValue = slot < 5 ? static_cast<float>(slot + 1) : 0.0f;
        EXPECT_EQ(manager.FindContext(slot, kTestContext)->GetActionValue(kAction), expectedValue) << slot;
    }
    // Slot 3 holds the first keyboard, right after the three pads.
    EXPECT_EQ(manager.FindContext(3, kTestContext)->DeviceKind(), kDeviceKindKeyboard);
    EXPECT_EQ(manager.FindContext(2, kTestContext)->DeviceKind(), kDeviceKindX360Pad);
}

// Nine pads for eight slots: the ninth stays in the kind's list but feeds nothing.
TEST(ControllerManagerTest, OnlyTheFirstEightDevicesFeedSlots)
{
    ControllerManager manager;
    for (int i = 0; i < 9; ++i)
        manager.AddDevice(kDeviceKindX360Pad, MakeDevice());
    manager.Update();
    EXPECT_EQ(manager.SlotsInUse(), 8);
}

// Each case uses a fresh manager so no value or change flag carries over. The X360 rows show the
// larger value winning, even a resting 0 over a negative trigger; the keyboard row has only the
// trigger binding, so the button's 1 is never read; the PS3 row has no binding at all.
TEST(ControllerManagerTest, ControlReadsTheLargerOfPrimaryAndSecondaryInput)
{
    const struct {
        int32_t kind;
        float trigger;
        float button;
        float expected;
        const char* why;
    } cases[] = {
        {kDeviceKindX360Pad, 0.3f, 1.0f, 1.0f, "button beats a light trigger"},
        {kDeviceKindX360Pad, 0.7f, 0.0f, 0.7f, "trigger alone"},
        {kDeviceKindX360Pad, -0.6f, 0.0f, 0.0f, "a negative primary loses to a resting secondary"},
        {kDeviceKindKeyboard, -0.6f, 1.0f, -0.6f, "no secondary binding for this kind"},
        {kDeviceKindPs3Pad, 1.0f, 1.0f, 0.0f, "no binding for the kind reads 0"},
    };
    for (const auto& c : cases) {
        ControllerManager manager;
        auto device = MakeDevice();
        device->SetValue(kTrigger, c.trigger);
        device->SetValue(kButton, c.button);
        manager.AddDevice(c.kind, device);
        auto context = MakeTestContext();
        manager.AddContext(context, input_name::kControllers[0]);
        manager.Update();
        EXPECT_EQ(context->GetActionValue(kAction), c.expected) << c.why;
    }
}

TEST(ControllerManagerTest, ChangedIsTrueOnlyInTheUpdateThatChangedTheValue)
{
    ControllerManager manager;
    auto device = MakeDevice();
    manager.AddDevice(kDeviceKindKeyboard, device);
    auto context = MakeTestContext();
    manager.AddContext(context, input_name::kControllers[0]);

    // The first update that reads 1 raises both down and changed; the second, with the same value,
    // clears changed; the drop to 0 raises it again.
    device->SetValue(kTrigger, 1.0f);
    manager.Update();
    EXPECT_TRUE(context->IsActionDown(kAction) && context->HasActionChanged(kAction)) << "fresh press";
    manager.Update();
    EXPECT_TRUE(context->IsActionDown(kAction));
    EXPECT_FALSE(context->HasActionChanged(kAction)) << "held";
    device->SetValue(kTrigger, 0.0f);
    manager.Update();
    EXPECT_TRUE(context->HasActionChanged(kAction)) << "released";
}

TEST(ControllerManagerTest, AContextAddedWhileAButtonIsHeldTakesItWithoutAPress)
{
    ControllerManager manager;
    const std::shared_ptr<InputDevice> pad = MakeDevice();
    manager.AddDevice(kDeviceKindX360Pad, pad);
    pad->SetValue(kButton, 1.0f);
    manager.Update();
    const std::shared_ptr<InputContext> context = MakeTestContext();
    // Added after an update, the context takes the slot device's held value at once and without a
    // change flag, so the held button does not count as a press.
    manager.AddContext(context, input_name::kControllers[0]);
    EXPECT_EQ(context->GetActionValue(kAction), 1.0f) << "the held button at once";
    EXPECT_FALSE(context->HasActionChanged(kAction));
    manager.Update();
    EXPECT_FALSE(context->HasActionChanged(kAction)) << "still held: no press";

    // Only a release followed by a new press, across two updates, raises the change flag again.
    pad->SetValue(kButton, 0.0f);
    manager.Update();
    pad->SetValue(kButton, 1.0f);
    manager.Update();
    EXPECT_TRUE(context->IsActionDown(kAction) && context->HasActionChanged(kAction)) << "pressed again: a press";
}

TEST(ControllerManagerTest, SlotWithoutDeviceKeepsWhatTheAiWrote)
{
    ControllerManager manager;
    // One pad feeds slot 0; slot 1 gets a context but no device.
    manager.AddDevice(kDeviceKindX360Pad, MakeDevice());
    for (int32_t slot = 0; slot < 2; ++slot)
        manager.AddContext(MakeCarControlContext(), input_name::kControllers[slot]);

    std::shared_ptr<InputContext> aiCar = manager.FindContext(1, input_name::kCarControl);
    const struct {
        uint32_t control;
        float value;
    } writes[] = {{input_name::kSteering, -0.4f}, {input_name::kBrake, 0.0f},
                  {input_name::kAccelerate, 1.0f}, {input_name::kBoost, 1.0f}};
    // SetInputValue writes the action's value directly and returns true because the car context
    // has each of these actions.
    for (const auto& w : writes)
        EXPECT_TRUE(aiCar->SetInputValue(w.control, w.value));
    // Updates skip the unfed slot, so neither the written values nor the changed flags they raised
    // are touched.
    for (int tick = 0; tick < 3; ++tick)
        manager.Update();

    for (const auto& w : writes)
        EXPECT_EQ(aiCar->GetActionValue(w.control), w.value);
    EXPECT_TRUE(aiCar->HasActionChanged(input_name::kSteering)) << "changed flags of an unfed slot stay";
    // Slot 0's pad reports only kTrigger and kButton, which the car context does not bind, so
    // ACCELERATE reads 0.
    EXPECT_EQ(manager.FindContext(0, input_name::kCarControl)->GetActionValue(input_name::kAccelerate), 0.0f);
}

TEST(ControllerManagerTest, OutputControlsAreWrittenIntoTheSlotsDevice)
{
    ControllerManager manager;
    // The pad reports both rumble inputs; the keyboard reports only kTrigger.
    auto pad = MakeDevice({input_name::kLowRumble, input_name::kHighRumble, input_name::kLowRumble});
    auto keyboard = MakeDevice({kTrigger});
    manager.AddDevice(kDeviceKindX360Pad, pad);
    manager.AddDevice(kDeviceKindKeyboard, keyboard);
    auto padCar = MakeCarControlContext();
    auto keyboardCar = MakeCarControlContext();
    manager.AddContext(padCar, input_name::kControllers[0]);
    manager.AddContext(keyboardCar, input_name::kControllers[1]);

    // Output controls are set on the contexts; Update writes them into slot 0's pad and slot 1's
    // keyboard.
    EXPECT_TRUE(padCar->SetOutputValue(input_name::kRumbleLow, 0.25f));
    EXPECT_TRUE(padCar->SetOutputValue(input_name::kRumbleHigh, 0.75f));
    EXPECT_TRUE(keyboardCar->SetOutputValue(input_name::kRumbleLow, 1.0f));
    manager.Update();

    EXPECT_EQ(pad->GetValue(input_name::kLowRumble), 0.25f);
    EXPECT_EQ(pad->GetValue(input_name::kHighRumble), 0.75f);
    // The rumble rows bind no keyboard input, so the keyboard's one value stays 0.
    EXPECT_EQ(keyboard->GetValue(kTrigger), 0.0f) << "no rumble binding for keyboards";

    // ResetDeviceValues zeroes the rumble outputs as well as inputs.
    manager.ResetDeviceValues();
    EXPECT_EQ(pad->GetValue(input_name::kLowRumble), 0.0f);
    EXPECT_EQ(pad->GetValue(input_name::kHighRumble), 0.0f);
}

TEST(ControllerManagerTest, ClearingOutputsStopsTheRumbleOfTheFirstFourSlots)
{
    ControllerManager manager;
    std::vector<std::shared_ptr<InputDevice>> pads;
    for (int i = 0; i < 5; ++i) {
        pads.push_back(MakeDevice({input_name::kLowRumble, input_name::kHighRumble, kTrigger}));
        // Device 0 is a keyboard and the rest are pads; every value starts at 0.5.
        manager.AddDevice(i == 0 ? kDeviceKindKeyboard : kDeviceKindX360Pad, pads.back());
        for (const uint32_t id : {input_name::kLowRumble, input_name::kHighRumble, kTrigger})
            pads.back()->SetValue(id, 0.5f);
    }
    // No contexts and no Update: ClearDeviceOutputs works from the device lists alone.
    manager.ClearDeviceOutputs();
    // Slots take the devices in kind order: the keyboard (kind 3) feeds slot 4.
    for (int i = 0; i < 5; ++i) {
        // Pads 1 to 4 feed slots 0 to 3 and lose their rumble; the keyboard in slot 4 keeps 0.5.
        const float expected = i == 0 ? 0.5f : 0.0f;
        EXPECT_EQ(pads[i]->GetValue(input_name::kLowRumble), expected) << i;
        EXPECT_EQ(pads[i]->GetValue(input_name::kHighRumble), expected) << i;
        EXPECT_EQ(pads[i]->GetValue(kTrigger), 0.5f) << "inputs stay";
    }
}

TEST(ControllerManagerTest, ContextsAreFoundByControllerNameAndSlot)
{
    ControllerManager manager;
    auto navigation = MakeNavigationControlContext();
    // CONTROLLER_9 is not a controller name, so the context lands in slot 0.
    manager.AddContext(navigation, StringHash("CONTROLLER_9"));
    manager.AddContext(MakeCarControlContext(), input_name::kControllers[3]);

    EXPECT_EQ(manager.FindContext(0, input_name::kNavigationControl), navigation) << "unknown names go to slot 0";
    EXPECT_TRUE(manager.HasNavigationContext(StringHash("PLAYER_ONE"))) << "and are looked up in slot 0";
    EXPECT_FALSE(manager.HasNavigationContext(input_name::kControllers[3]));
    EXPECT_NE(manager.FindContext(3, input_name::kCarControl), nullptr);
    EXPECT_EQ(manager.FindContext(3, input_name::kNavigationControl), nullptr);
    // Slots outside 0..7 give an empty pointer instead of failing.
    EXPECT_EQ(manager.FindContext(8, input_name::kCarControl), nullptr);
    EXPECT_EQ(manager.FindContext(-1, input_name::kCarControl), nullptr);

    manager.RemoveAllContexts();
    EXPECT_EQ(manager.FindContext(3, input_name::kCarControl), nullptr);
    // After RemoveAllContexts only the test's own pointer still holds the context.
    EXPECT_EQ(navigation.use_count(), 1) << "the slots let go of their contexts";
}

}
