/*
 * Tests the default pad-and-keyboard configuration built through its class factory. The fixture
 * makes an input manager, then creates the configuration inside a cInputConfig::cTargetScope, so
 * the default constructor picks up the fixture's four player hubs and keyboard hub. Each test
 * feeds inputs straight into a hub, tagged with the identity byte of the pad or the window device,
 * and reads the resulting logical buttons and axes. TearDown destroys the configuration before the
 * manager and resets the DirectInput host, so a test that disabled DirectInput does not affect the
 * next one.
 */
#include "engine/platform/input/input_config.h"

#include <gtest/gtest.h>

#include "engine/platform/input/direct_input_hid.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/input/xinput_hid.h"
#include "host/input/directinput.h"

#include <memory>

namespace {

// An input manager with its devices, the pad update job, four player hubs and a keyboard hub,
// and the default configuration made through its factory for them.
class DefaultInputConfig : public ::testing::Test {
protected:
    // The class hierarchy is finalised once for the whole suite, before any test creates an
    // instance through a class record.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void MakeConfig()
    {
        // The manager must exist first, because the configuration links nothing without an input
        // manager.
        manager = std::make_unique<cInputManager>();
        cInputConfigTargets targets;
        for (int player = 0; player < 4; ++player)
            targets.playerHubs[player] = &players[player];
        targets.keyboardHub = &keyboard;
        // The scope lasts only for the factory call below. The window target stays null.
        cInputConfig::cTargetScope scope(targets);
        config.reset(static_cast<cWin32XBoxInputConfig*>(
            cClassRecord::CreateInstance(cWin32XBoxInputConfig::Class(), 0)));
        ASSERT_NE(config, nullptr);
    }
    void TearDown() override
    {
        // The configuration goes first, so it unlinks its devices while the manager still exists.
        config.reset();
        manager.reset();
        // Restores DirectInput availability after a test that switched it off.
        input_host::ResetDirectInput();
    }
    // Bindings match a device by this identity byte, so inputs must carry it to reach the
    // configured bindings.
    uint8_t Pad(int player) const { return config->Pad(player)->IdentityByte(); }
    uint8_t WindowDevice() const { return manager->FindDevice("WIN32WND_HID")->IdentityByte(); }

    cXInputHIDUpdateJob job;
    cInputHub players[4];
    cInputHub keyboard;
    std::unique_ptr<cInputManager> manager;
    std::unique_ptr<cWin32XBoxInputConfig> config;
};

// Pad code 15 feeds axis 5 and adds +1 to axis 6. Code 14 then feeds axis 4 and adds -1 to axis 6,
// so the sum on axis 6 becomes +1 - 1 = 0.
TEST_F(DefaultInputConfig, TriggersDriveTheirOwnAxesAndTheCombinedAxis)
{
    MakeConfig();
    cInputHub& hub = players[0];
    hub.ButtonInput(Pad(0), 15, 1.0f, 1.0f);
    EXPECT_EQ(hub.Axis(5), 1.0f) << "right trigger axis";
    EXPECT_EQ(hub.Axis(6), 1.0f) << "combined trigger axis";
    EXPECT_EQ(hub.Axis(4), 0.0f) << "left trigger axis untouched";
    hub.ButtonInput(Pad(0), 14, 1.0f, 1.0f);
    EXPECT_EQ(hub.Axis(4), 1.0f);
    EXPECT_EQ(hub.Axis(6), 0.0f) << "both triggers cancel on the combined axis";
}

TEST_F(DefaultInputConfig, TheDirectionalPadIsAButtonAndAnAxisOnItsOwnPlayersHub)
{
    MakeConfig();
    struct Case {
        int32_t button;
        int32_t axis;
        float value;
    } cases[] = {{2, 7, -1.0f}, {3, 7, 1.0f}, {0, 8, 1.0f}, {1, 8, -1.0f}};
    for (const Case& c : cases) {
        players[2].ButtonInput(Pad(2), c.button, 1.0f, 1.0f);
        EXPECT_EQ(players[2].Button(c.button), 1.0f) << "button " << c.button;
        EXPECT_EQ(players[2].Axis(c.axis), c.value) << "button " << c.button;
        EXPECT_EQ(players[1].Axis(c.axis), 0.0f) << "another player's hub stays";
        // Releasing the code returns its contribution to 0, so the next case on the same axis
        // starts from 0.
        players[2].ButtonInput(Pad(2), c.button, 0.0f, 1.0f);
    }
    // 16 button bindings, plus 4 directional, 2 own-trigger and 2 combined-trigger axis bindings,
    // plus 4 stick bindings, makes 28.
    EXPECT_EQ(players[2].BindingCount(), 16 + 8 + 4);
}

TEST_F(DefaultInputConfig, KeysReachTheKeyboardHubUnderTheirOwnNumbers)
{
    MakeConfig();
    EXPECT_EQ(keyboard.BindingCount(), 255 + 2) << "keys 0 to 254 and two axes";
    EXPECT_TRUE(keyboard.Global);
    for (int32_t key = 0; key < 255; ++key) {
        keyboard.ButtonInput(WindowDevice(), key, 1.0f, 1.0f);
        ASSERT_EQ(keyboard.Button(key), 1.0f) << "key " << key;
    }
    // Clears the held keys, so the check below sees only what code 255 did.
    keyboard.ReleaseAll();
    keyboard.ButtonInput(WindowDevice(), 255, 1.0f, 1.0f);
    for (int32_t key = 0; key < 255; ++key)
        ASSERT_EQ(keyboard.Button(key), 0.0f) << "key 255 is not mapped";
    // The value 1 in the range [-1, 1] normalises to (1 - (-1)) / 2 x 2 - 1 = 1.
    keyboard.AxisInput(WindowDevice(), 1, 1.0f, -1.0f, 1.0f);
    EXPECT_EQ(keyboard.Axis(1), 1.0f);
    EXPECT_TRUE(players[0].IsLinked(manager->FindDevice("WIN32WND_HID"))) << "and on player hub 0";
}

TEST_F(DefaultInputConfig, ADirectInputFailureStillBuildsTheRest)
{
    // Switched off before the configuration is made, so binding the mouse fails during
    // construction.
    input_host::SetDirectInputAvailable(false);
    MakeConfig();
    auto* mouse = static_cast<cDirectInputHID*>(manager->FindDevice("DIRECTINPUT_HID"));
    ASSERT_NE(mouse, nullptr);
    EXPECT_FALSE(mouse->IsReady());
    for (int player = 0; player < 4; ++player)
        EXPECT_EQ(players[player].BindingCount(), 16 + 8 + 4) << "player " << player;
    EXPECT_EQ(keyboard.BindingCount(), 255 + 2);
}

}  // namespace
