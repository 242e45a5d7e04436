/*
 * Drives the GameSettings Lua class through chunks run in a bound Lua state. The fixture holds the
 * sound system, the localization server whose platform object carries the gamma list, the camera
 * parameters, a render queue with a journal, and a campaign test world whose profile 0 is current.
 * Each test runs chunks through Lua(), then checks what the getters return, the channel group
 * volumes, the profile's settings and the journal's entries. SetUp creates the channel groups, the
 * platform object and the profile settings before Bind, and starts the journal only after it, so
 * recorded entries come from the tests' chunks alone.
 */
#include "game/states/frontend/game_settings_class.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/platform_object.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/string_hash.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/sound/sound_objects_fmod.h"
#include "engine/sound/sound_system_fmod.h"
#include "game/app/user_settings.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/game_settings_system.h"
#include "game/race/camera_parameters.h"
#include "game/ui/script_system.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_files.h"
#include "host/fmod/fmod_test_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The options menu's class in a Lua state, over a current profile with user settings, a sound
// system with a "music" and an "ui_sfx" channel group, the platform's gamma list and a render
// queue that records what is queued.
class GameSettingsTest : public ::testing::Test {
protected:
    // The class hierarchy is finalized once for the whole suite, before any fixture creates
    // instances through the registry, as SetUp does for the platform object.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* object : std::initializer_list<cObject*>{&globals, &sound, &localization, &camera, &queue})
            object->MarkMemberOwned();
        fmod_host::ResetHost();
        fmod_host::SetClock(&fmod_test::TestClock);
        globals.Init();
        sound.Init();
        // The push order fixes the indexes: 0 is "music" and 1 is "ui_sfx", which GroupVolume(0)
        // and GroupVolume(1) rely on.
        for (const char* name : {"music", "ui_sfx"}) {
            auto* group = new cSoundSystemChannelGroup_FMOD;
            group->SetName(cString(name));
            sound.ChannelGroups.PushBack(group);
        }
        // Pushes default-created platform objects until the server reports one; the gamma test
        // reads its GammaValues.
        while (localization.GetPlatformObject() == nullptr)
            localization.PlatformObjects.PushBack(
                static_cast<cPlatformObject*>(cClassRecord::CreateInstance(cPlatformObject::Class(), 0)));
        // User() dereferences Find without a check, so the cUserSettings must exist on profile 0
        // before any test calls it.
        world.profiles.Profile(0)->GetOrCreate<cUserSettings>();
        world.profiles.Profile(0)->GetOrCreate<cVideoUserSettings>();
        system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        settingsSystem = GameSettingsSystem::Create(StringHash(GameSettingsSystem::kName));
        L = system->CreateState(1);
        ASSERT_TRUE(settings.Bind(L));
        // The journal starts after Bind, so the gamma test's count of exactly one entry counts
        // only the command its own setGamma queued.
        queue.Journal().Start(true);
    }
    void TearDown() override
    {
        delete settingsSystem;
        delete system;
    }

    // Runs the chunk; its first result as text.
    std::string Lua(const char* chunk)
    {
        // On a Lua error the message becomes a test failure, the stack is cleared and "" is
        // returned, so the next chunk still starts from an empty stack.
        if (luaL_dostring(L, chunk) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            lua_settop(L, 0);
            return "";
        }
        // Only stack slot 1 is read. lua_isstring also accepts numbers, so an integer result such
        // as 4 comes back as "4"; a boolean becomes "true" or "false"; nil or no result gives "".
        std::string result = lua_gettop(L) > 0 && lua_isstring(L, 1) ? lua_tostring(L, 1)
                             : lua_gettop(L) > 0 && lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false")
                                                                         : "";
        // Clearing the stack keeps lua_gettop counting only the next chunk's results.
        lua_settop(L, 0);
        return result;
    }
    float GroupVolume(int32_t group) const { return sound.ChannelGroups[group]->GetVolume(); }
    cUserSettings& User() { return *world.profiles.Profile(0)->Find<cUserSettings>(); }

    cGlobalObjectManager globals;
    cSoundSystem_FMOD sound;
    cLocalizationServer localization;
    cCameraParameters camera;
    cRC3DToRI queue;
    campaign_test::World world;
    ScriptSystem* system = nullptr;
    GameSettingsSystem* settingsSystem = nullptr;
    lua_State* L = nullptr;
    GameSettingsClass settings;
};

TEST_F(GameSettingsTest, EveryVolumeLevelReadsBackAndLevelsOutsideTheRangeAreClamped)
{
    // Each level reads back as itself and sets both groups to level × 0.1; for example, level 7
    // gives 0.7.
    for (int32_t level = 0; level <= 10; ++level) {
        const std::string n = std::to_string(level);
        EXPECT_EQ(Lua(("GameSettings.setMusicVolume(" + n + ") return GameSettings.getMusicVolume()").c_str()), n);
        EXPECT_EQ(Lua(("GameSettings.setSfxVolume(" + n + ") return GameSettings.getSfxVolume()").c_str()), n);
        EXPECT_FLOAT_EQ(GroupVolume(0), level * 0.1f) << "music";
        EXPECT_FLOAT_EQ(GroupVolume(1), level * 0.1f) << "sfx";
    }
    const struct {
        const char* level;
        float volume;
        const char* reads;
    } outside[] = {{"-3", 0.0f, "0"}, {"11", 1.0f, "10"}, {"1000", 1.0f, "10"}};
    for (const auto& c : outside) {
        Lua((std::string("GameSettings.setMusicVolume(") + c.level + ")").c_str());
        EXPECT_FLOAT_EQ(User().VolumeMusic, c.volume) << c.level;
        EXPECT_FLOAT_EQ(GroupVolume(0), c.volume) << c.level;
        EXPECT_EQ(Lua("return GameSettings.getMusicVolume()"), c.reads) << c.level;
    }
}

TEST_F(GameSettingsTest, WithoutAProfileTheChannelGroupsStillChangeAndTheSettingsReadAsNone)
{
    // Profile -1 leaves no current profile. The setters still reach the channel groups, but the
    // getters read 0 and -1, and profile 0 keeps the 0.8 it held.
    world.profiles.SetCurrentProfile(-1);
    Lua("GameSettings.setMusicVolume(4) GameSettings.setSfxVolume(6) GameSettings.setGamma(1)");
    EXPECT_FLOAT_EQ(GroupVolume(0), 0.4f);
    EXPECT_FLOAT_EQ(GroupVolume(1), 0.6f);
    EXPECT_EQ(Lua("return GameSettings.getMusicVolume()"), "0");
    EXPECT_EQ(Lua("return GameSettings.getSfxVolume()"), "0");
    EXPECT_EQ(Lua("return GameSettings.getGamma()"), "-1");
    EXPECT_FLOAT_EQ(User().VolumeMusic, 0.8f) << "the profile's settings are not touched";
}

TEST_F(GameSettingsTest, GammaQueuesItsTableValueAndAnIndexOutsideTheTableChangesNothing)
{
    const cPlatformObject& platform = *localization.GetPlatformObject();
    // The assertion needs at least two gamma values, so the last index is a nonzero one.
    const int32_t last = platform.GammaValues.Count() - 1;
    ASSERT_GT(last, 0);
    Lua(("GameSettings.setGamma(" + std::to_string(last) + ")").c_str());
    EXPECT_EQ(User().Gamma, last);
    ASSERT_EQ(queue.Journal().Entries().size(), 1u);
    EXPECT_EQ(queue.Journal().Entries()[0].command, "cRC3DToRI::ExecSetGamma");
    EXPECT_EQ(queue.Journal().Entries()[0].PayloadAs<float>(), platform.GammaValues[last]);
    EXPECT_EQ(Lua("return GameSettings.getGamma()"), std::to_string(last));

    // Both -1 and 1000 fall outside the list: the stored step stays at the last index and the
    // journal stays at one entry.
    for (const char* index : {"-1", "1000"}) {
        Lua((std::string("GameSettings.setGamma(") + index + ")").c_str());
        EXPECT_EQ(User().Gamma, last) << index;
    }
    EXPECT_EQ(queue.Journal().Entries().size(), 1u) << "nothing queued for an index outside the table";
}

TEST_F(GameSettingsTest, TheSystemsSettingsReachTheProfileAndValuesTheMenusDoNotOfferChangeNothing)
{
    EXPECT_EQ(Lua("return GameSettings.getScreenBrightness()"), "10");
    Lua("GameSettings.setScreenBrightness(7) GameSettings.setScreenRatio(1) GameSettings.setControllerConfig(1)");
    EXPECT_EQ(settingsSystem->Brightness(), 7);
    EXPECT_EQ(settingsSystem->ScreenRatio, 1);
    EXPECT_EQ(settingsSystem->ControllerConfig, 1);
    EXPECT_EQ(settingsSystem->Levels[0], 10) << "only the third level is the brightness";
    const cVideoUserSettings* video = world.profiles.Profile(0)->Find<cVideoUserSettings>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->ScreenBrightness, 7);
    EXPECT_EQ(video->ScreenRatio, 1);
    EXPECT_EQ(User().ControllerConfig, 1);
    EXPECT_TRUE(world.profiles.Profile(0)->IsSavePending());

    const struct {
        const char* function;
        const char* value;
    } refused[] = {{"ScreenBrightness", "11"}, {"ScreenBrightness", "-1"}, {"ScreenRatio", "2"},
                   {"ControllerConfig", "-2147483648"}, {"ControllerConfig", "2"}};
    for (const auto& c : refused) {
        const std::string name = c.function;
        EXPECT_EQ(Lua(("GameSettings.set" + name + "(" + c.value + ") return GameSettings.get" + name + "()").c_str()),
                  name == "ScreenBrightness" ? "7" : "1")
            << name << " " << c.value;
    }
    EXPECT_EQ(video->ScreenBrightness, 7);
    EXPECT_EQ(video->ScreenRatio, 1);
    EXPECT_EQ(User().ControllerConfig, 1);

    // With no profile the system takes the new ratio 0, while the profile's video settings keep 1.
    world.profiles.SetCurrentProfile(-1);
    EXPECT_EQ(Lua("GameSettings.setScreenRatio(0) return GameSettings.getScreenRatio()"), "0")
        << "without a profile the system still changes";
    EXPECT_EQ(video->ScreenRatio, 1);
}

TEST_F(GameSettingsTest, TheCameraFollowAndTheResolutionsWithoutAList)
{

    EXPECT_EQ(Lua("return GameSettings.getCameraFollow()"), "true");
    EXPECT_EQ(Lua("GameSettings.setCameraFollow(false) return GameSettings.getCameraFollow()"), "false");
    // Setting follow to false sets this flag, so the flag and the follow setting are inverse.
    EXPECT_TRUE(camera.alternateViewPlayer0) << "the no-follow flag";
    EXPECT_EQ(Lua("GameSettings.setCameraFollow(true) return GameSettings.getCameraFollow()"), "true");

    // This fixture has no game application, so there are no display modes: changeResolution(0) is
    // ignored and any index reads "".
    EXPECT_EQ(Lua("return GameSettings.getResolutionTextNum()"), "0") << "no game application: no list";
    EXPECT_EQ(Lua("GameSettings.changeResolution(0) return GameSettings.getResolutionText(3)"), "");
}

}  // namespace
