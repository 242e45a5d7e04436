/*
 * Tests the local player slots on a PlayerSettingsSystem member and a content system with two
 * cars, both made fresh for each test. The tests cover adding, refusing, removing and finding
 * slots, position and display names with and without localization or profiles, player ids by
 * index, and connection strengths. The slot functions are called directly on the fixture's
 * settings. Profile names become display names only through InitialiseLocalPlayers or a removal,
 * so the tests that expect them call one of those first.
 */
#include "game/session/game/player_slots.h"

#include "engine/core/localization/localization_test_env.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game_session_manager.h"

#include <gtest/gtest.h>

namespace {

class PlayerSlots : public ::testing::Test {
protected:
    PlayerSlots()
    {
        // The content instance is deleted in the destructor. New and initialised slots in these
        // tests get "Chief", the first listed car.
        GameContentSystem* content = GameContentSystem::Create(1);
        content->Cars = {{"Chief", 0}, {"Bolt", 1}};
    }
    ~PlayerSlots() override { delete GameContentSystem::Instance(); }

    PlayerSettingsSystem settings;
};

using PlayerSlotNames = LocalizationTestEnv;

}  // namespace

TEST_F(PlayerSlotNames, AreTheLocalizedPlayerTextOfTheirPosition)
{
    // Position index 1 names the second player, so with no localization server the result is the
    // key S_PLAYER_2.
    EXPECT_EQ(PositionName(1), "S_PLAYER_2") << "no localization: the key";
    cLocalizationServer localization;
    LocFile file;
    file.languages = {u"English"};
    file.platforms = {u"PC"};
    file.texts = {{u"s_player_2", {u"Spieler \u00e9 2"}}, {u"s_player_3", {u"P\u4e09"}}};
    file.characters = u" _0123456789AELPRSYeilpr\u00e9\u4e09";
    cLocalizationResource resource;
    cMemoryStream stream;
    OpenBytes(stream, file.Bytes().Bytes());
    ASSERT_TRUE(resource.Load(stream));
    EXPECT_EQ(PositionName(1), "Spieler \xe9 2") << "one byte per character, as the slots keep names";
    // The second character of this text needs more than one byte, so it becomes '?'.
    EXPECT_EQ(PositionName(2), "P?") << "a character beyond one byte";
    EXPECT_EQ(PositionName(3), "S_PLAYER_4") << "a key without a text";
}

TEST_F(PlayerSlots, AddsUpToFourControllersOnce)
{
    EXPECT_EQ(AddPlayerSlot(settings, 3, 1), 0);
    EXPECT_EQ(AddPlayerSlot(settings, 5, 0), 1);
    EXPECT_EQ(AddPlayerSlot(settings, 3, 2), 0);    // an existing controller changes nothing
    EXPECT_EQ(settings.Slots[0].joinKind, 1);
    EXPECT_EQ(AddPlayerSlot(settings, 6, 0), 2);
    EXPECT_EQ(AddPlayerSlot(settings, 7, 0), 3);
    EXPECT_EQ(AddPlayerSlot(settings, 1, 0), -1);   // a fifth is refused
    ASSERT_EQ(settings.Slots.size(), 4u);
    EXPECT_EQ(settings.Slots[1].displayName, "S_PLAYER_2");
    EXPECT_EQ(settings.Slots[3].playerKey, StringHash("Player_4"));
    EXPECT_EQ(settings.Slots[2].carName, "Chief");
    // A new slot's skin equals its position here: 2 for the third slot.
    EXPECT_EQ(settings.Slots[2].skin, 2);
}

TEST_F(PlayerSlots, RemovingTheMiddleOfThreeMovesTheThirdDown)
{
    AddPlayerSlot(settings, 0, 0);
    AddPlayerSlot(settings, 4, 1);
    AddPlayerSlot(settings, 6, 2);
    settings.Slots[2].carName = "Bolt";
    settings.Slots[2].skin = 7;
    RemovePlayerSlot(settings, 4);
    RemovePlayerSlot(settings, 2);      // no such controller
    ASSERT_EQ(settings.Slots.size(), 2u);
    const PlayerSlot& moved = settings.Slots[1];
    EXPECT_EQ(moved.controller, 6);
    EXPECT_EQ(moved.joinKind, 2);
    EXPECT_EQ(moved.carName, "Bolt");
    EXPECT_EQ(moved.skin, 7);
    EXPECT_EQ(moved.playerKey, StringHash("Player_2"));
    EXPECT_EQ(moved.displayName, "S_PLAYER_2");
    EXPECT_EQ(moved.localPlayerIndex, 1);

    EXPECT_EQ(FindPlayerSlot(settings, StringHash("Player_2")), &settings.Slots[1]);
    // Player_4 went with the removal, so the lookup falls back to slot 0 rather than null, as the
    // unknown controller 5 does next.
    EXPECT_EQ(FindPlayerSlot(settings, StringHash("Player_4")), &settings.Slots[0]);
    EXPECT_EQ(FindControllerSlot(settings, 5), &settings.Slots[0]);

    InitialiseLocalPlayers(settings);
    // Initialising overwrites the moved slot's Bolt and skin 7 with the first car and its
    // position's skin, 1.
    EXPECT_EQ(settings.Slots[1].carName, "Chief");
    EXPECT_EQ(settings.Slots[1].skin, 1);
    // Controller 2 had no slot, yet the reset leaves exactly one slot, for it.
    ResetToLeadPlayer(settings, 2, 1);
    ASSERT_EQ(settings.Slots.size(), 1u);
    EXPECT_EQ(settings.Slots[0].controller, 2);
    EXPECT_EQ(settings.Slots[0].joinKind, 1);
}

TEST_F(PlayerSlots, DisplayNamesAreTheProfileNamesOfTheSlotsControllers)
{
    cProfileSystem_Win32 profiles;
    profiles.MarkMemberOwned();
    const auto addProfile = [&](int32_t userIndex, const char16_t* name) {
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->userIndex = userIndex;
        profile->name = cStringW(name);
    };
    addProfile(4, u"Ada");
    addProfile(6, u"");     // a profile without a name
    AddPlayerSlot(settings, 0, 1);
    AddPlayerSlot(settings, 4, 0);
    AddPlayerSlot(settings, 6, 0);
    EXPECT_EQ(settings.Slots[1].displayName, "S_PLAYER_2") << "a new slot until the players are initialised";

    // Adding a slot gave position names only; initialisation looks up each controller's profile.
    InitialiseLocalPlayers(settings);
    EXPECT_EQ(settings.Slots[0].displayName, "S_PLAYER_1") << "no profile for the controller";
    EXPECT_EQ(settings.Slots[1].displayName, "Ada");
    EXPECT_EQ(settings.Slots[2].displayName, "S_PLAYER_3") << "an empty profile name";
    EXPECT_EQ(DisplayName(settings, 3), "S_PLAYER_4") << "a slot not in use";

    RemovePlayerSlot(settings, 0);
    // Controller 4 moves to position 0 and keeps "Ada"; controller 6 moves to position 1 and takes
    // S_PLAYER_2, since its profile name is empty.
    EXPECT_EQ(settings.Slots[0].displayName, "Ada") << "recomputed for the new position";
    EXPECT_EQ(settings.Slots[1].displayName, "S_PLAYER_2");
    ResetToLeadPlayer(settings, 4, 1);
    EXPECT_EQ(settings.Slots[0].displayName, "Ada");
}

TEST(PlayerIds, ByIndex)
{
    EXPECT_EQ(PlayerId(0), StringHash("Player_1"));
    EXPECT_EQ(PlayerId(7), StringHash("Player_8"));
    // Index 8 is one past the eight ids, so it yields the out-of-range id, not Player_9.
    EXPECT_EQ(PlayerId(8), StringHash("<Out of range Player Id>"));
}

TEST(ConnectionStrengths, FromQualityValues)
{
    // Qualities 0 and 30000 both give 1, 65000 gives 50, and 100000 and the largest case give 100.
    const std::pair<uint32_t, uint8_t> cases[] = {{0, 1}, {30000, 1}, {65000, 50}, {100000, 100}, {4000000000u, 100}};
    for (const auto& [quality, strength] : cases)
        EXPECT_EQ(ConnectionStrength(quality), strength) << quality;
}
