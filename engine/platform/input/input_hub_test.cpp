/*
 * Tests the hub's binding arithmetic, its change-only events, listener add and remove during a
 * send, and the two-way device links. Each table test feeds inputs one after another into a single
 * hub, so every case starts from the state the previous case left behind.
 */
#include "engine/platform/input/input_hub.h"

#include <gtest/gtest.h>

#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/input_test_support.h"

namespace {

// Identity bytes used as device tags; bindings match inputs only from their own tag.
constexpr uint8_t kKeyboard = 1;
constexpr uint8_t kPad = 2;

TEST(InputHub, ButtonBindingsOfOneTargetReadTheLargestInput)
{
    cInputHub hub;
    // For button bindings the scale field holds the last input, so it starts at 0.
    hub.AddBinding(kBindButtonToButton, kKeyboard, 65, 10, 0.0f);
    hub.AddBinding(kBindButtonToButton, kPad, 3, 10, 0.0f);
    struct Case {
        uint8_t device;
        int32_t code;
        float raw;
        float fullScale;
        float expected;
        const char* why;
    };
    // Cases run in order, each leaving its binding's input in place. After the pad's 0.5, the key
    // with full scale 0 reads 0, so the largest input is the pad's 0.5. In the last case the full
    // scale is below the hub's epsilon, so the key reads 0, and with the pad already at 0 the
    // button reads 0.
    const Case cases[] = {
        {kPad, 3, 0.25f, 1.0f, 0.25f, "the pad alone"},
        {kKeyboard, 65, 97.0f, 97.0f, 1.0f, "a key down reads 1, larger than the pad"},
        {kPad, 3, 0.5f, 1.0f, 1.0f, "the key still wins"},
        {kKeyboard, 65, 97.0f, 0.0f, 0.5f, "the key up leaves the pad's input"},
        {kPad, 3, 0.0f, 1.0f, 0.0f, "both released"},
        {kKeyboard, 66, 98.0f, 98.0f, 0.0f, "an unbound code changes nothing"},
        {kPad, 65, 1.0f, 1.0f, 0.0f, "the right code from the wrong device changes nothing"},
        {kKeyboard, 65, 5.0f, 0.000001f, 0.0f, "a full scale near 0 reads 0"},
    };
    for (const Case& c : cases) {
        hub.ButtonInput(c.device, c.code, c.raw, c.fullScale);
        EXPECT_FLOAT_EQ(hub.Button(10), c.expected) << c.why;
    }
}

TEST(InputHub, ButtonToAxisBindingsSumTheirContributionsClamped)
{
    cInputHub hub;
    hub.AddBinding(kBindButtonToAxis, kKeyboard, 37, 4, -1.0f);
    hub.AddBinding(kBindButtonToAxis, kKeyboard, 39, 4, 1.0f);
    hub.AddBinding(kBindButtonToAxis, kKeyboard, 40, 4, 1.0f);
    struct Case {
        int32_t code;
        bool down;
        float expected;
        const char* why;
    };
    const Case cases[] = {
        {37, true, -1.0f, "left alone reads -1"},
        {39, true, 0.0f, "left and right held read 0"},
        {37, false, 1.0f, "right alone reads +1"},
        {40, true, 1.0f, "two +1 contributions clamp to 1"},
        {39, false, 1.0f, "one left"},
        {40, false, 0.0f, "none held"},
    };
    for (const Case& c : cases) {
        // A full scale of 0 turns the raw 1 into input 0, which is a release.
        hub.ButtonInput(kKeyboard, c.code, 1.0f, c.down ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(hub.Axis(4), c.expected) << c.why;
    }
}

TEST(InputHub, AxisInputNormalisesItsRangeAndAnEmptyRangeReadsZero)
{
    cInputHub hub;
    hub.AddBinding(kBindAxisToAxis, kPad, 0, 0, 1.0f);
    hub.AddBinding(kBindAxisToAxis, kPad, 7, 1, -1.0f);
    struct Case {
        int32_t code;
        float value, low, high;
        int32_t axis;
        float expected;
        const char* why;
    };
    // Traced in order: 37 gives -1; 39 adds +1 for 0; releasing 37 leaves +1; 40 makes 2, clamped
    // to 1; releasing 39 leaves 1; releasing 40 leaves 0.
    const Case cases[] = {
        {0, 640.0f, 0.0f, 1280.0f, 0, 0.0f, "the middle of the range"},
        {0, 1280.0f, 0.0f, 1280.0f, 0, 1.0f, "the top"},
        {0, 0.0f, 0.0f, 1280.0f, 0, -1.0f, "the bottom"},
        {0, 5.0f, 3.0f, 3.0f, 0, 0.0f, "low equal to high reads 0"},
        {7, 1.0f, -1.0f, 1.0f, 1, -1.0f, "the binding's scale applies"},
    };
    for (const Case& c : cases) {
        hub.AxisInput(kPad, c.code, c.value, c.low, c.high);
        EXPECT_FLOAT_EQ(hub.Axis(c.axis), c.expected) << c.why;
        // The raw value is stored even when the range is empty and the value reads 0.
        EXPECT_FLOAT_EQ(hub.AxisRaw(c.axis), c.value) << c.why;
    }
}

TEST(InputHub, ChangesAloneSendEvents)
{
    cInputHub hub;
    cRecordingListener listener(hub);
    hub.SetButton(3, 1.0f, 97.0f);
    // Same value and same raw value, so no event. The next call changes only the raw value.
    hub.SetButton(3, 1.0f, 97.0f);
    hub.SetButton(3, 1.0f, 98.0f);
    hub.SetAxis(2, 0.5f, 0.5f);
    hub.SetAxis(2, 0.5f, 0.5f);
    hub.SetPointerRecord(2, {{1, 2, 0, 0}});
    // Sent again although the record is unchanged, and the previous record becomes the first one.
    hub.SetPointerRecord(2, {{1, 2, 0, 0}});
    const uint32_t raw[4] = {1, 2, 3, 4};
    hub.RawInput(raw);

    const auto buttons = listener.OfKind(kInputEventButton);
    ASSERT_EQ(buttons.size(), 2u) << "a button set to the value it has sends nothing";
    EXPECT_FLOAT_EQ(buttons[1].oldRaw, 97.0f);
    EXPECT_FLOAT_EQ(buttons[1].raw, 98.0f) << "a new raw value alone is a change";
    EXPECT_EQ(listener.OfKind(kInputEventAxis).size(), 1u);
    EXPECT_EQ(listener.OfKind(kInputEventPointer).size(), 2u) << "every pointer record is sent";
    EXPECT_EQ(hub.PreviousPointerRecord(2), (cPointerRecord{{1, 2, 0, 0}}));
    ASSERT_EQ(listener.OfKind(kInputEventRaw).size(), 1u);
    EXPECT_EQ(listener.OfKind(kInputEventRaw)[0].rawValues[3], 4u);
}

TEST(InputHub, ReleaseAllZeroesHeldButtonsAndEveryAxis)
{
    cInputHub hub;
    hub.SetButton(1, 1.0f, 1.0f);
    hub.SetButton(200, 0.5f, 0.5f);
    hub.SetAxis(31, -1.0f, -1.0f);
    // Added after the setup, so only the events sent by ReleaseAll are counted: two buttons and
    // axis 31, the other axes already being 0.
    cRecordingListener listener(hub);
    hub.ReleaseAll();
    EXPECT_EQ(hub.Button(1), 0.0f);
    EXPECT_EQ(hub.Button(200), 0.0f);
    EXPECT_EQ(hub.Axis(31), 0.0f);
    EXPECT_EQ(listener.OfKind(kInputEventButton).size(), 2u);
    EXPECT_EQ(listener.OfKind(kInputEventAxis).size(), 1u);
}

// Listener entries: removal during a send, addition during a send, a gone target.
struct cSelfRemovingListener : cObject {
    cInputHub* hub = nullptr;
    int calls = 0;
    static void Callback(cObject* target, const cInputEvent&)
    {
        auto* self = static_cast<cSelfRemovingListener*>(target);
        ++self->calls;
        self->hub->Listeners().Remove(self, &Callback);
        self->hub->Listeners().Add(self, &Other);
    }
    static void Other(cObject* target, const cInputEvent&) { static_cast<cSelfRemovingListener*>(target)->calls += 100; }
};

TEST(InputHub, ListenersRemovedDuringASendLeaveAfterItAndAddedOnesWaitForTheNext)
{
    cInputHub hub;
    cSelfRemovingListener self;
    self.hub = &hub;
    hub.Listeners().Add(&self, &cSelfRemovingListener::Callback);
    // As the test expects, destroying the listener leaves an entry whose target is gone.
    auto* gone = new cRecordingListener(hub);
    delete gone;
    cRecordingListener after(hub);

    hub.SetButton(0, 1.0f, 1.0f);
    EXPECT_EQ(self.calls, 1) << "the added listener is not called by the same send";
    EXPECT_EQ(after.events.size(), 1u) << "listeners after a removed one are still called";
    // The four entries were Callback (removed), the gone one, after, and Other; compaction keeps
    // after and Other.
    EXPECT_EQ(hub.Listeners().Count(), 2) << "the removed entry and the gone target are compacted";
    hub.SetButton(0, 0.0f, 0.0f);
    // The second send calls only Other, so the count goes from 1 to 101.
    EXPECT_EQ(self.calls, 101);
}

TEST(InputHub, DevicesReachTheirHubsAndLinksGoWithEitherSide)
{
    // Made before the hub, so the hub's constructor finds the manager and registers with it.
    cInputManager manager;
    const int32_t hubsBefore = manager.HubCount();
    cTestDevice device(0x44);
    {
        cInputHub hub;
        EXPECT_EQ(manager.HubCount(), hubsBefore + 1) << "a hub registers itself";
        hub.AddBinding(kBindButtonToButton, 0x44, 5, 5, 0.0f);
        hub.LinkDevice(&device);
        hub.LinkDevice(&device);
        EXPECT_EQ(device.HubCount(), 1) << "linking twice links once";
        device.SendButton(5, 1.0f, 1.0f);
        EXPECT_EQ(hub.Button(5), 1.0f);
        // The first two values are 0, so this takes the snapshot rather than sending a raw event.
        device.DeliverRaw(0, 0, 7, 0);
        EXPECT_EQ(hub.SnapshotButton(5), 1.0f) << "two leading zeros take the snapshot";
    }
    // The hub's destructor removed itself from the device.
    EXPECT_EQ(device.HubCount(), 0) << "a destroyed hub unlinks itself";
    EXPECT_EQ(manager.HubCount(), hubsBefore);
}

}  // namespace
