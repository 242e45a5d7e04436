/*
 * Checks that a new cPRLocalSettings, once marked member-owned, becomes the cLocalSettings
 * instance, starts from its defaults, and that its Brisolt input switch writes through to the
 * global g_enableBrisoltInputSystem.
 */
#include "game/app/pr_local_settings.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/input/input_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(PRLocalSettingsTest, WithoutStoredValuesTheGameKeysHaveTheirDefaults)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    // Set true before construction, so the check after construction shows the settings put the
    // global back to false.
    g_enableBrisoltInputSystem = true;
    cPRLocalSettings settings;
    settings.MarkMemberOwned();
    EXPECT_EQ(cLocalSettings::Instance(), &settings);
    EXPECT_FALSE(settings.SingleLapCampaignEvents);
    EXPECT_EQ(settings.UIPlatformOverride, -1);
    EXPECT_TRUE(settings.PauseGameOnFocusLoss);
    EXPECT_FALSE(settings.MovieAndDebugCamerasEnabled);
    EXPECT_FALSE(settings.IsBrisoltInputSystemEnabled());
    EXPECT_FALSE(g_enableBrisoltInputSystem);
    EXPECT_FALSE(settings.HUDDisabled);

    settings.SetEnableBrisoltInputSystem(true);
    EXPECT_TRUE(g_enableBrisoltInputSystem);
    // Puts the global back to false, so later tests start from the default.
    settings.SetEnableBrisoltInputSystem(false);
}

}  // namespace
