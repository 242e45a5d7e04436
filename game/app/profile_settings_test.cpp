// The settings of a loaded profile made safe before they reach the sound system, the gamma ramp
// and the window.

#include "game/app/profile_settings.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/platform_object.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/online/player_profile.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/user_settings.h"
#include "game/frontend/game_settings_system.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A profile system whose BuildFileNames does nothing, so the test can add a profile and make it
// current.
class cLoadedSettingsTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cLoadedSettingsTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

class LoadedSettingsTest : public ::testing::Test {
protected:
    // The class hierarchy is finalised once, before any test creates instances through the
    // registry.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Marked member-owned, so GammaOfStep finds this server through
        // cLocalizationServer::Instance().
        localization.MarkMemberOwned();
        // Platform objects are added until the server reports one, so GammaOfStep has a gamma list
        // to check steps against.
        while (localization.GetPlatformObject() == nullptr)
            localization.PlatformObjects.PushBack(
                static_cast<cPlatformObject*>(cClassRecord::CreateInstance(cPlatformObject::Class(), 0)));
        // Each test starts from a fresh profile with no settings objects.
        profile.reset(static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0)));
    }

    cLocalizationServer localization;       // its platform object lists seven gamma steps
    std::unique_ptr<cPlayerProfile> profile;
};

TEST_F(LoadedSettingsTest, HostileValuesAreClampedOrRefusedAndTheRestOfTheProfileKept)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    const cUserSettings defaults;
    // Each case gives the stored values and what CheckLoadedSettings should leave. With seven
    // gamma steps, 5 and 6 are kept, while 7 and -3 become the default.
    const struct {
        float music, effects;
        int32_t gamma, width, height;
        float musicLoaded, effectsLoaded;
        int32_t gammaLoaded, widthLoaded, heightLoaded;
    } cases[] = {
        {0.3f, 0.6f, 5, 1280, 720, 0.3f, 0.6f, 5, 1280, 720},            // sound values stay
        {7.5f, -2.0f, 6, -1, -1, 1.0f, 0.0f, 6, -1, -1},                  // volumes clamped; not chosen
        {kNaN, kNaN, 7, 0, 720, defaults.VolumeMusic, defaults.VolumeSFX, defaults.Gamma, -1, -1},
        {0.5f, 0.5f, -3, 1280, 1 << 30, 0.5f, 0.5f, defaults.Gamma, -1, -1},
    };
    // The profile is reused, so each case finds the objects made or repaired by the one before it.
    for (const auto& c : cases) {
        auto* user = profile->GetOrCreate<cUserSettings>();
        auto* video = profile->GetOrCreate<cVideoUserSettings>();
        user->VolumeMusic = c.music;
        user->VolumeSFX = c.effects;
        user->Gamma = c.gamma;
        // InvertedPitch and ShadowQuality are not checked by the repair; they show that the rest
        // of the profile survives.
        user->InvertedPitch = true;
        video->ResolutionWidth = c.width;
        video->ResolutionHeight = c.height;
        video->ShadowQuality = 1;
        CheckLoadedSettings(*profile);
        // Repair works in place: the object found afterwards is the one the case filled.
        EXPECT_EQ(profile->Find<cUserSettings>(), user) << "the settings are kept, not replaced";
        EXPECT_FLOAT_EQ(user->VolumeMusic, c.musicLoaded) << c.music;
        EXPECT_FLOAT_EQ(user->VolumeSFX, c.effectsLoaded) << c.effects;
        EXPECT_EQ(user->Gamma, c.gammaLoaded);
        // 0 by 720 and 1280 by 1<<30 are not sizes, so both sides become -1.
        EXPECT_EQ(video->ResolutionWidth, c.widthLoaded) << c.width << " x " << c.height;
        EXPECT_EQ(video->ResolutionHeight, c.heightLoaded) << c.width << " x " << c.height;
        EXPECT_TRUE(user->InvertedPitch);
        EXPECT_EQ(video->ShadowQuality, 1u);
    }
}

TEST_F(LoadedSettingsTest, TheDisplayAndControllerChoicesAreClampedOrRefusedThenGoToTheGameSettings)
{
    // Created by the test and deleted at its end; ApplyProfileAudioSettings reaches it through
    // GameSettingsSystem::Instance().
    GameSettingsSystem* system = GameSettingsSystem::Create(StringHash(GameSettingsSystem::kName));
    cMessageServer messages;
    cLoadedSettingsTestProfiles profiles;
    for (cObject* object : std::initializer_list<cObject*>{&messages, &profiles})
        object->MarkMemberOwned();
    // The fixture's profile is released to the profile system and made current, so
    // ApplyProfileAudioSettings can find it.
    profiles.AddProfile(profile.release());
    profiles.SetCurrentProfile(0);
    cPlayerProfile& current = *profiles.CurrentProfile();
    // Brightness is clamped to 0..10, while ratio and controller values outside their choices fall
    // back to 0; ratio 2 and controller 2 are just past the offered values.
    const struct {
        int32_t brightness, ratio, controller;
        int32_t brightnessLoaded, ratioLoaded, controllerLoaded;
    } cases[] = {
        {4, 1, 1, 4, 1, 1},                          // the menus' values stay
        {0, 0, 0, 0, 0, 0},
        {11, 2, 2, 10, 0, 0},                        // just past the menus' values
        {-1, -1, -1, 0, 0, 0},
        {INT32_MAX, INT32_MIN, INT32_MAX, 10, 0, 0},
    };
    for (const auto& c : cases) {
        auto* user = current.GetOrCreate<cUserSettings>();
        auto* video = current.GetOrCreate<cVideoUserSettings>();
        user->ControllerConfig = c.controller;
        // Gamma 5 is inside the list, so it must come through unchanged.
        user->Gamma = 5;
        video->ScreenBrightness = c.brightness;
        video->ScreenRatio = c.ratio;
        video->ResolutionWidth = 1280;
        video->ResolutionHeight = 720;
        CheckLoadedSettings(current);
        EXPECT_EQ(video->ScreenBrightness, c.brightnessLoaded) << c.brightness;
        EXPECT_EQ(video->ScreenRatio, c.ratioLoaded) << c.ratio;
        EXPECT_EQ(user->ControllerConfig, c.controllerLoaded) << c.controller;
        EXPECT_EQ(user->Gamma, 5) << "the rest of the profile is kept";
        EXPECT_EQ(video->ResolutionWidth, 1280);
        // After repair the values reach GameSettingsSystem unchanged.
        ApplyProfileAudioSettings();
        EXPECT_EQ(system->Brightness(), c.brightnessLoaded);
        EXPECT_EQ(system->ScreenRatio, c.ratioLoaded);
        EXPECT_EQ(system->ControllerConfig, c.controllerLoaded);
    }
    // The game settings system was created by the test, so the test deletes it.
    delete system;
}

TEST_F(LoadedSettingsTest, AProfileWithoutSettingsGetsTheDefaults)
{
    // A profile with no settings gets both objects created, holding the defaults checked below.
    CheckLoadedSettings(*profile);
    const auto* user = profile->Find<cUserSettings>();
    const auto* video = profile->Find<cVideoUserSettings>();
    ASSERT_NE(user, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_FLOAT_EQ(user->VolumeMusic, cUserSettings().VolumeMusic);
    EXPECT_EQ(video->ResolutionWidth, -1);
    // The default brightness is the top value 10, and the default resolution is the not-chosen -1.
    EXPECT_EQ(video->ScreenBrightness, 10);
    EXPECT_EQ(video->ScreenRatio, 0);
    EXPECT_EQ(user->ControllerConfig, 0);
}

}  // namespace

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cLoadedSettingsTestProfiles);
