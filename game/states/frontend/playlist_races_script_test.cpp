/*
 * Drives the Lua "Playlist" race methods from Lua chunks and checks the results in two places: Lua
 * globals and the PlaylistSystem's Data. SetUp creates the script system, one Lua state, the
 * PlaylistClass binding in that state and then the PlaylistSystem singleton. TearDown removes the
 * singleton and the script system again. Run executes a chunk and turns a Lua error into a test
 * failure, and Global reads a result back as text. Races come from AddNewRace, so each one starts
 * with 5 laps.
 */
#include "game/states/frontend/playlist_races_script.h"

#include "engine/core/object/local_settings.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"
#include "game/states/frontend/playlist_class.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PlaylistScript : public ::testing::Test {
protected:
    // Each ASSERT ends SetUp at the first failure and leaves the later members null; the playlist
    // is created last, after the binding is in the state.
    void SetUp() override
    {
        system = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(system, nullptr);
        L = system->CreateState(1);
        ASSERT_NE(L, nullptr);
        ASSERT_TRUE(binding.Bind(L));
        playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
    }
    void TearDown() override
    {
        // The playlist singleton is deleted through Instance, and before the script system.
        delete PlaylistSystem::Instance();
        delete system;
    }
    void Run(const std::string& code)
    {
        // luaL_dostring answers nonzero on a load or run error and leaves the message on top of
        // the stack, so the failure names both the message and the chunk; the test then goes on.
        if (luaL_dostring(L, code.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1) << " in: " << code;
        }
        // Empties the stack after success and after failure, so values never pile up across calls.
        lua_settop(L, 0);
    }
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        // lua_tostring converts numbers, so getMaxLaps's 9 reads as "9". It gives null for nil and
        // booleans, which is why the chunks wrap booleans in tostring.
        const char* text = lua_tostring(L, -1);
        std::string value = text != nullptr ? text : "nil";
        lua_pop(L, 1);
        return value;
    }

    ScriptSystem* system = nullptr;
    lua_State* L = nullptr;
    PlaylistClass binding;
    PlaylistSystem* playlist = nullptr;
};

// valueB is set to 6 before each case so the check shows whether setRaceMode touched it. A SINGLE
// time trial leaves 1, while MULTIPLAYER and ONLINE keep 6. The title 'S_NOTHING' changes neither
// the mode nor valueB.
TEST_F(PlaylistScript, ATimeTrialRacesAloneOnlyInASinglePlayerPlaylist)
{
    const struct {
        const char* gameType;
        uint32_t cars;
    } cases[] = {{"SINGLE", 1}, {"MULTIPLAYER", 6}, {"ONLINE", 6}};
    for (const auto& c : cases) {
        playlist->Clear();
        AddNewRace(*playlist);
        playlist->Data.valueB = 6;
        Run(std::string("Playlist.setGameType('") + c.gameType + "')\n"
            "Playlist.setRaceMode(0, 'S_TIMETRIAL')\n"
            "mode = Playlist.getRaceMode(0)\n"
            "Playlist.setRaceMode(0, 'S_NOTHING')\n"
            "kept = Playlist.getRaceMode(0)");
        EXPECT_EQ(Global("mode"), "S_TIMETRIAL") << c.gameType;
        EXPECT_EQ(Global("kept"), "S_TIMETRIAL") << "another title changes nothing";
        EXPECT_EQ(playlist->Data.valueB, c.cars) << c.gameType;
    }
    // The playlist is still in the last case's ONLINE state here; a hot spot race sets valueB to
    // 8.
    Run("Playlist.setRaceMode(0, 'S_HOTSPOT')");
    EXPECT_EQ(playlist->Data.valueB, 8u);
}

TEST_F(PlaylistScript, CreateSingleRaceKeepsAOneRacePlaylist)
{
    AddNewRace(*playlist);
    // Nine laps and the campaign flag are set beforehand, so the results show that
    // createSingleRace keeps the race's laps and clears isCampaignEvent.
    playlist->Data.races[0].settings.lapCount = 9;
    playlist->isCampaignEvent = true;
    Run("Playlist.createSingleRace()\nsingle = tostring(Playlist.getIsSingleRaceEvent())\n"
        "laps = Playlist.getMaxLaps(0)\ncampaign = tostring(Playlist.isCampaignEvent())");
    EXPECT_EQ(Global("single"), "true");
    EXPECT_EQ(Global("laps"), "9");
    EXPECT_EQ(Global("campaign"), "false");
}

TEST_F(PlaylistScript, RaceIndicesPastTheEndAddressTheLastAndAnEmptyPlaylistAnswersNothing)
{
    // On the empty playlist getTrackName gives "", getMaxLaps gives 0 and getTrackReverse gives
    // false, so a becomes "|0|false". The setters raise no error, and the game type reads SINGLE.
    Run("a = Playlist.getTrackName(0) .. '|' .. Playlist.getMaxLaps(3) .. '|' .. tostring(Playlist.getTrackReverse(0))\n"
        "Playlist.setMaxLaps(0, 4)\nPlaylist.setCurrentReverse(true)\nb = Playlist.getGameType()");
    EXPECT_EQ(Global("a"), "|0|false");
    EXPECT_EQ(Global("b"), "SINGLE");
    AddNewRace(*playlist);
    AddNewRace(*playlist);
    // With two races, indices 7, 99 and 5 all address race 1, the last one, so race 0 keeps
    // AddNewRace's 5 laps.
    Run("Playlist.setMaxLaps(7, 4)\nPlaylist.setTrackShort(99, true)\nPlaylist.setDifficulty(1, 0.25)\n"
        "c = Playlist.getMaxLaps(1) .. '|' .. tostring(Playlist.getTrackShort(1)) .. '|' .. Playlist.getDifficulty(5)");
    EXPECT_EQ(Global("c"), "4|true|0.25");
    EXPECT_EQ(playlist->Data.races[0].settings.lapCount, 5u);
}

TEST_F(PlaylistScript, FinalizeSetupOfOnePlayerWithoutComputerDriversIsATimeTrial)
{
    AddNewRace(*playlist);
    AddNewRace(*playlist);
    // With valueD at 0 and one slot, every race becomes a time trial and valueA is 0, valueB 1 and
    // valueC 1. With valueD at 2 and three slots, valueA becomes 1, valueB 8 and valueC the slot
    // count, 3.
    playlist->Data.valueD = 0;
    FinalizeSetup(*playlist, 1);
    EXPECT_EQ(playlist->Data.valueA, 0u);
    EXPECT_EQ(playlist->Data.valueB, 1u);
    EXPECT_EQ(playlist->Data.valueC, 1u);
    for (const PlaylistRace& race : playlist->Data.races)
        EXPECT_EQ(race.settings.raceMode, kRaceModeTimeTrial);
    playlist->Data.valueD = 2;
    FinalizeSetup(*playlist, 3);
    EXPECT_EQ(playlist->Data.valueA, 1u) << "MULTIPLAYER";
    EXPECT_EQ(playlist->Data.valueB, 8u);
    EXPECT_EQ(playlist->Data.valueC, 3u);
}

TEST_F(PlaylistScript, SettingARacesTrackLapsOrModeNamesTheRaceAndValueInTheRunReport)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // The report lines are printed only while LogSystemEnabled is on.
    settings.LogSystemEnabled = true;
    AddNewRace(*playlist);
    AddNewRace(*playlist);
    // Index 7 prints as race 1, the race it addressed, and the unknown mode prints nothing. The
    // Lua escape in the track name puts a real line break into the stored name, which the report
    // line writes as \x0A.
    const struct {
        const char* call;
        const char* line;
    } cases[] = {
        {"Playlist.setMaxLaps(0, 10)", "playlist race 0 laps 10 set\n"},
        {"Playlist.setMaxLaps(1, 1)", "playlist race 1 laps 1 set\n"},
        {"Playlist.setMaxLaps(7, 3)", "playlist race 1 laps 3 set\n"},
        {"Playlist.setRaceMode(0, 'S_ELIMINATION')", "playlist race 0 mode S_ELIMINATION set\n"},
        {"Playlist.setRaceMode(1, 'S_NOTHING')", ""},
        {"Playlist.setTrackName(1, 'track01', 0)", "playlist race 1 track track01 set\n"},
        {"Playlist.setTrackName(0, 'two\\nlines', 1)", "playlist race 0 track two\\x0Alines set\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        Run(c.call);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.call;
    }
    EXPECT_EQ(playlist->Data.races[0].trackName, "two\nlines");
    // setTrackName's last argument became race 0's entry in the track index list.
    EXPECT_EQ(playlist->Data.trackIndices[0], 1u);
    EXPECT_EQ(playlist->Data.races[1].settings.lapCount, 3u);

    settings.LogSystemEnabled = false;
    testing::internal::CaptureStderr();
    Run("Playlist.setMaxLaps(0, 2)\nPlaylist.setRaceMode(0, 'S_HOTSPOT')\nPlaylist.setTrackName(0, 'track01', 0)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only while the run report is on";
}

}  // namespace
