/*
 * Checks SetRacePresence against four profiles, a playlist and one player slot that the fixture
 * builds. Each test adds races to the playlist, calls SetRacePresence and reads back each
 * profile's presence state, values and changed flag. The destructor deletes the two singletons the
 * fixture created.
 */
#include "game/states/race_flow/race_presence.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"

#include <gtest/gtest.h>

namespace {

class RacePresenceTest : public ::testing::Test {
protected:
    RacePresenceTest()
    {
        EXPECT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        profiles.MarkMemberOwned();
        // 0 the current profile, 1 a local player's (controller 2), 2 signed in, 3 signed out.
        for (int32_t user = 0; user < 4; ++user) {
            auto* profile = new cPlayerProfile();
            profile->userIndex = user;
            profile->stateFlags = user < 3 ? cPlayerProfile::kSignedIn : 0;
            // Every profile starts in state 1 with changed unset, so the tests can tell which
            // profiles SetRacePresence wrote and which it left alone.
            profile->presence.state = 1;
            EXPECT_TRUE(profiles.AddProfile(profile));
        }
        // Profile 1 now matches the slot's controller 2, so it races as a local player; profile
        // 2's index 5 matches no slot, leaving it signed in but idle. Profile 0's index 0 matches
        // no slot either, so it races only as the current profile.
        profiles.Profile(1)->userIndex = 2;
        profiles.Profile(2)->userIndex = 5;
        profiles.SetCurrentProfile(0);
        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        settings = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        PlayerSlot slot;
        slot.controller = 2;
        // The single slot is the only local player the presence code can find.
        settings->Slots.push_back(slot);
    }
    ~RacePresenceTest() override
    {
        delete PlayerSettingsSystem::Instance();
        delete PlaylistSystem::Instance();
    }
    void AddRace(uint32_t mode, uint32_t trackIndex)
    {
        RaceSettings race;
        race.raceMode = mode;
        playlist->AddRace(race, "track01", trackIndex);
    }
    const cPlayerProfile::Presence& Presence(int32_t profile) { return profiles.Profile(profile)->presence; }

    cProfileSystem_Win32 profiles;
    PlaylistSystem* playlist = nullptr;
    PlayerSettingsSystem* settings = nullptr;
};

TEST_F(RacePresenceTest, TheRacersShowTheRaceAndTheOtherSignedInProfilesIdle)
{
    AddRace(kRaceModeTimeTrial, 4);
    SetRacePresence();
    for (int32_t racer : {0, 1}) {
        EXPECT_EQ(Presence(racer).state, 2) << racer;
        EXPECT_EQ(Presence(racer).values[0], 3) << "a single time-trial race";
        EXPECT_EQ(Presence(racer).values[1], 4) << "the track's value";
        EXPECT_TRUE(Presence(racer).changed);
    }
    EXPECT_EQ(Presence(2).state, 0) << "signed in, not racing: idle";
    EXPECT_EQ(Presence(2).values[0], 0);
    EXPECT_TRUE(Presence(2).changed);
    // Profile 3 is not signed in and not a racer, so neither branch writes it.
    EXPECT_EQ(Presence(3).state, 1) << "signed out: unchanged";
    EXPECT_FALSE(Presence(3).changed);
}

TEST_F(RacePresenceTest, APlaylistOfSeveralRacesShowsThePlaylistUnlessItIsACampaignEvent)
{
    AddRace(kRaceModeElimination, 1);
    AddRace(kRaceModeElimination, 2);
    SetRacePresence();
    EXPECT_EQ(Presence(0).values[0], 1) << "the playlist's value";
    // The same two races with the campaign flag set: per the test's name, the game type then
    // follows the elimination mode rather than the playlist.
    playlist->isCampaignEvent = true;
    SetRacePresence();
    EXPECT_EQ(Presence(0).values[0], 4) << "the elimination value";
}

}  // namespace
