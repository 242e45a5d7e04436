/*
 * Tests the input manager and the pad configuration. The first test checks that the manager builds
 * its devices from the class registry and keeps them in device-kind order. The second drives a
 * real scheduler with a hand-set clock to check that frames run phase 2 and scheduler ticks swap
 * buffers and run phase 1. The third checks that a pad configuration links pads to player hubs and
 * links the window device only to the first hub, which it makes global.
 */
#include "engine/platform/input/input_manager.h"

#include <gtest/gtest.h>

#include "engine/core/app/scheduler.h"
#include "engine/platform/input/direct_input_hid.h"
#include "engine/platform/input/input_config.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_test_support.h"
#include "engine/platform/input/wnd_hid.h"
#include "engine/platform/input/xinput_hid.h"

namespace {

// Records every phase and time it receives and counts buffer swaps, so tests can observe the
// manager's calls without real hardware.
class cKindDevice : public cInputHID {
public:
    explicit cKindDevice(int32_t kind, const char* name) : m_kind(kind) { Name.AssignLiteral(name); }
    int32_t GetDeviceKind() const override { return m_kind; }
    void Update(int32_t phase, uint64_t, uint64_t nowMs) override
    {
        phases.push_back(phase);
        lastNow = nowMs;
    }
    void SwapBuffers() override { ++swaps; }

    std::vector<int32_t> phases;
    uint64_t lastNow = 0;
    int swaps = 0;

private:
    int32_t m_kind;
};

TEST(InputManager, MakesOneOpenDeviceOfEveryDeviceClassSortedByKind)
{
    // The class hierarchy has to be finalised before the constructor collects the leaf classes of
    // cInputHID.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cInputManager manager;
    EXPECT_EQ(cInputManager::Instance(), &manager);
    ASSERT_EQ(manager.Devices().Count(), 2) << "the DirectInput mouse and the window device; pads come from the configuration";
    EXPECT_STREQ(manager.Devices()[0]->Name.CStr(), "DIRECTINPUT_HID") << "kind -1 before kind 5";
    EXPECT_STREQ(manager.Devices()[1]->Name.CStr(), "WIN32WND_HID");
    EXPECT_TRUE(manager.Devices()[0]->IsOpen());
    EXPECT_TRUE(manager.Devices()[1]->IsOpen());
    EXPECT_EQ(manager.FindDevice("WIN32WND_HID"), manager.Devices()[1]);
    EXPECT_EQ(manager.FindDevice("NO_SUCH_HID"), nullptr);

    // Kind 5 goes after the existing kind-5 device and kind 0 goes between kind -1 and kind 5,
    // which gives the expected order below.
    manager.AddDevice(new cKindDevice(5, "LATER_FIVE"));
    manager.AddDevice(new cKindDevice(0, "ZERO"));
    const char* expected[] = {"DIRECTINPUT_HID", "ZERO", "WIN32WND_HID", "LATER_FIVE"};
    ASSERT_EQ(manager.Devices().Count(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(manager.Devices()[i]->Name.CStr(), expected[i]) << "a new device goes before the first of a larger kind";
}

TEST(InputManager, FramesRunPhaseTwoAndSchedulerTicksSwapThenRunPhaseOne)
{
    cScheduler scheduler;
    // Static, so the capture-less lambda can read it and the test can advance it between scheduler
    // updates.
    static uint64_t clock = 0;
    scheduler.SetClockSource([] { return clock; });
    scheduler.Init();
    cInputManager manager;
    auto* device = new cKindDevice(9, "RECORDER");
    manager.AddDevice(device);
    manager.Init();
    manager.Update();
    EXPECT_EQ(device->phases, std::vector<int32_t>{2});
    for (int tick = 0; tick < 3; ++tick) {
        clock += 17;
        scheduler.Update();
    }
    // Three scheduler updates give only two ticks because the tick registered during Init does not
    // run on the first update.
    EXPECT_EQ(device->swaps, 2) << "the tick step starts on the tick after its registration";
    EXPECT_EQ(device->phases, (std::vector<int32_t>{2, 1, 1}));
    EXPECT_GT(device->lastNow, 0u) << "phase 1 gets the synchronised clock";
}

TEST(InputConfig, PadsFeedThePlayerHubsAndTheWindowDeviceTheFirstGlobally)
{
    cInputManager manager;
    cXInputHIDUpdateJob job;
    cInputHub players[4];
    cInputHub* hubs[4] = {&players[0], &players[1], &players[2], &players[3]};
    {
        cWin32XBoxInputConfig config(hubs, nullptr);
        // Six devices: the two built by the manager plus the four pads.
        EXPECT_EQ(manager.Devices().Count(), 6);
        EXPECT_EQ(job.DeviceCount(), 4) << "every pad is open";
        for (int player = 0; player < 4; ++player) {
            ASSERT_NE(config.Pad(player), nullptr);
            EXPECT_TRUE(players[player].IsLinked(config.Pad(player)));
            EXPECT_EQ(players[player].BindingCount(), 16 + 8 + 4);
        }
        EXPECT_TRUE(players[0].Global);
        EXPECT_TRUE(players[0].IsLinked(manager.FindDevice("WIN32WND_HID")));
        EXPECT_FALSE(players[1].IsLinked(manager.FindDevice("WIN32WND_HID")));

        // A button input on player 1's hub with pad 1's identity goes through that hub's bindings.
        players[1].ButtonInput(config.Pad(1)->IdentityByte(), 2, 1.0f, 1.0f);
        EXPECT_EQ(players[1].Button(2), 1.0f);
        EXPECT_EQ(players[1].Axis(7), -1.0f) << "left on the directional pad";
    }
    EXPECT_FALSE(players[0].IsLinked(manager.FindDevice("WIN32WND_HID"))) << "the configuration unlinks what it linked";
    EXPECT_EQ(manager.Devices()[2]->HubCount(), 0);
}

}  // namespace
