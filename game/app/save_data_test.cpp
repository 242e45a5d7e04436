// A profile's save data assembled byte by byte, loaded the way the game takes a profile whose
// data has arrived: the game's components made where the save lacks them, the audio settings
// applied and the statistics entries rebuilt from it.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/online/profile_system.h"
#include "engine/sound/sound_system_fmod.h"
#include "engine/platform/string_hash.h"
#include "game/app/player_statistics_refresh.h"
#include "game/app/profile_loaded.h"
#include "game/app/profile_settings.h"
#include "game/app/user_settings.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/user_save_data.h"
#include "host/fmod/fmod_host.h"
#include "host/fmod/fmod_test_system.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

// The save's header: the eight magic characters, then the number of component records that follow.
FixtureBytes SaveHeader(uint32_t components)
{
    FixtureBytes bytes;
    bytes.Chars("SDUPBD01").U32(components);
    return bytes;
}

// A cUserSettings record holding VolumeMaster and Gamma only, in the binary object layout: the
// type table, the class table, then the object (class 1) with its values.
void UserSettingsRecord(FixtureBytes& bytes, float master, int32_t gamma)
{
    // The type table: each type name with its 16-bit id, ended by an empty name.
    bytes.String8("Float").U16(1).String8("Int").U16(2).String8("");
    // The class table: the class name with its id, then each member name with its type id. One
    // empty name ends the members and a second ends the classes.
    bytes.String8("cUserSettings").U16(1).String8("VolumeMaster").U16(1).String8("Gamma").U16(2).String8("").String8("");
    // After a zero word comes the object of class 1, with its values in member order: the float's
    // bits, then the gamma.
    bytes.U32(0).U16(1).U32(std::bit_cast<uint32_t>(master)).U32(uint32_t(gamma));
}

// A ZNTUserSaveData record holding hostedGames and the evoGt championship reward only.
void SaveDataRecord(FixtureBytes& bytes, uint32_t hostedGames, uint32_t evoGtReward)
{
    // Only the U32 type is needed, with id 1, because both fields below use it.
    bytes.String8("U32").U16(1).String8("");
    bytes.String8("ZNTUserSaveData").U16(1);
    bytes.String8("hostedGames").U16(1).String8("evoGtChampionshipChallengeReward").U16(1).String8("").String8("");
    bytes.U32(0).U16(1).U32(hostedGames).U32(evoGtReward);
}

class SaveDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // The three servers are test members, and each is marked member-owned before use.
        for (cObject* server : std::initializer_list<cObject*>{&globals, &sound, &profiles})
            server->MarkMemberOwned();
        // The FMOD host is reset and given the test clock before the sound system starts, so every
        // test begins from the same host state.
        fmod_host::ResetHost();
        fmod_host::SetClock(&fmod_test::TestClock);
        globals.Init();
        sound.Init();
        auto* profile = new cPlayerProfile();
        profile->userIndex = 0;
        // The profile is made signed in, loaded and active at user index 0, and is then made the
        // current profile.
        profile->stateFlags = cPlayerProfile::kSignedIn | cPlayerProfile::kLoaded | cPlayerProfile::kActive;
        ASSERT_TRUE(profiles.AddProfile(profile));
        profiles.SetCurrentProfile(0);
        statistics = PlayerStatisticsSystem::Create(StringHash(PlayerStatisticsSystem::kName));
    }
    void TearDown() override
    {
        statistics->Clear();
        sound.Shutdown();
        fmod_host::ResetHost();
    }

    // The bytes as the profile's save, then the game's handling of a loaded profile.
    bool Load(const FixtureBytes& bytes)
    {
        const std::vector<uint8_t> data = bytes.Bytes();
        cFixMemoryStream stream(data.data(), data.size());
        EXPECT_TRUE(stream.Open(StreamRead));
        // The read result is kept while the load handling still runs, so a failed read can be
        // checked for components made afterwards.
        const bool read = Profile().ReadSaveData(stream, false);
        // Components are made first, so the audio settings and the statistics refresh that follow
        // find the ones the save lacked.
        OnProfileLoaded(0);
        ApplyProfileAudioSettings();
        RefreshPlayerStatistics();
        return read;
    }
    cPlayerProfile& Profile() { return *profiles.Profile(0); }

    cGlobalObjectManager globals;
    cSoundSystem_FMOD sound;
    cProfileSystem_Win32 profiles;
    PlayerStatisticsSystem* statistics = nullptr;
};

TEST_F(SaveDataTest, ASaveWithoutComponentsGivesTheDefaults)
{
    // With zero components, every value comes from the defaults: gamma 3, master volume 1 and no
    // hosted games.
    ASSERT_TRUE(Load(SaveHeader(0)));
    const cUserSettings* settings = Profile().Find<cUserSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(Profile().Find<cVideoUserSettings>(), nullptr);
    ASSERT_NE(Profile().Find<ZNTUserSaveData>(), nullptr);
    EXPECT_EQ(settings->Gamma, 3);
    EXPECT_FLOAT_EQ(sound.MasterVolume, 1.0f);
    ASSERT_NE(statistics->FindEntry(0), nullptr);
    EXPECT_EQ(statistics->FindEntry(0)->hostedGames, 0u);
}

TEST_F(SaveDataTest, StoredSettingsAndStatisticsApply)
{
    FixtureBytes bytes = SaveHeader(2);
    UserSettingsRecord(bytes, 0.25f, 1);
    SaveDataRecord(bytes, 7, 2);
    ASSERT_TRUE(Load(bytes));
    const cUserSettings* settings = Profile().Find<cUserSettings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->VolumeMaster, 0.25f);
    EXPECT_EQ(settings->Gamma, 1);
    // The record held only VolumeMaster and Gamma, so VolumeMusic keeps its default of 0.8.
    EXPECT_FLOAT_EQ(settings->VolumeMusic, 0.8f) << "a key the save lacks keeps its default";
    EXPECT_FLOAT_EQ(sound.MasterVolume, 0.25f);
    ASSERT_NE(Profile().Find<cVideoUserSettings>(), nullptr) << "made, the save lacking it";
    const PlayerStatisticsEntry* entry = statistics->FindEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->hostedGames, 7u);
    // The evoGt reward of 2 is expected in element 1 of the statistics entry's championship
    // rewards.
    EXPECT_EQ(entry->championshipChallengeRewards[1], 2u);
}

TEST_F(SaveDataTest, ASaveCutShortKeepsTheProfileAsItWasAndStillGetsItsComponents)
{
    FixtureBytes whole = SaveHeader(1);
    UserSettingsRecord(whole, 0.25f, 1);
    std::vector<uint8_t> cut = whole.Bytes();
    // Removing 3 bytes cuts into the final gamma value, so the object cannot be read whole.
    cut.resize(cut.size() - 3);
    FixtureBytes bytes;
    bytes.Raw(cut.data(), cut.size());
    EXPECT_FALSE(Load(bytes));
    ASSERT_NE(Profile().Find<cUserSettings>(), nullptr);
    // The master volume stays at its default of 1, so none of the partly read record was applied.
    EXPECT_FLOAT_EQ(Profile().Find<cUserSettings>()->VolumeMaster, 1.0f);
    EXPECT_FLOAT_EQ(sound.MasterVolume, 1.0f);
}

}  // namespace
