// The in-race panels over a race-record fixture: the sample HUD scripts of each mode and game type
// build the pages, a progress system holds the cars, and the panels write the items as the race
// record and the cars change.

#include "game/frontend/player_settings_system.h"
#include "game/frontend/race_settings.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/states/hud/hud_medal_icons.h"
#include "game/states/hud/hud_test_env.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/time_trial_medals.h"
#include "game/states/race_rules/time_trial_rivals.h"
#include "game/ui/base/race_page_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A tick of 1/64 s, so that the row clock's sums are exact.
constexpr float kPanelTick = 1.0f / 64.0f;

// A HUD of the mode and game type over a race of cars whose progress the tests write.
class HudPanelTest : public HudTestEnv {
protected:
    // The progress system starts with no track points and is registered as a game system under its
    // name. The tests then push car entries straight into it.
    void SetUp() override
    {
        HudTestEnv::SetUp();
        progress = std::make_shared<ProgressSystem>(std::vector<float3>{}, std::vector<std::vector<float3>>{});
        AddGameSystem(StringHash(ProgressSystem::kName), progress);
    }
    // The medal icon target is cleared first, since a test points it at a HudMedalIcons that lives
    // only on that test's stack. The player settings a split-screen test creates are deleted here
    // too.
    void TearDown() override
    {
        SetMedalIconTarget(nullptr);
        progress.reset();
        delete PlayerSettingsSystem::Instance();
        HudTestEnv::TearDown();
    }

    // Loads the HUD for a one-race playlist and changes to the HUD page before any Update. It
    // keeps mode and game type, which every Update passes to the panels.
    void StartPanels(uint32_t mode, uint32_t gameType)
    {
        StartHud(mode, gameType);
        Ui().changeToPage(kHudPageId);
        this->mode = mode;
        this->gameType = gameType;
    }
    // A running car of the player at the position (from 0), its nitro full.
    ProgressEntry& AddCar(const char* player, uint32_t position)
    {
        // Each car gets its own vehicle record, owned by `records`, because the car keeps only the
        // raw pointer from get().
        auto car = std::make_shared<CarBody>();
        car->nitroAmount = 100.0f;
        records.push_back(std::make_unique<VehicleComponentData>());
        car->vehicleRecord = records.back().get();
        ProgressEntry entry;
        entry.car = car;
        entry.playerKey = int32_t(StringHash(player));
        // Widened char by char, which holds for the ASCII names these tests use.
        entry.playerName = std::u16string(player, player + std::char_traits<char>::length(player));
        entry.position = position;
        progress->Entries().push_back(entry);
        // The reference points into the entries vector, so a later AddCar that grows it can leave
        // it dangling. Each test that holds one adds no car after taking it.
        return progress->Entries().back();
    }
    ProgressEntry& Car(std::size_t index) { return progress->Entries()[index]; }
    // Builds one panel tick from the fixture: the HUD's UI, the race record, mode, game type, the
    // lap count (3 unless changed) and the rivals, with a 1/64 s step by default.
    void Update(float dt = kPanelTick) { panels.Update({Ui(), Race(), mode, gameType, laps, true, dt, &rivals}); }
    // The index a selectable group currently shows, which the tests compare with positions, nitro
    // levels and damage levels.
    int32_t GroupIndex(const char* group) { return Ui().GetGroupIndex(StringHash(group)); }

    std::shared_ptr<ProgressSystem> progress;
    std::vector<std::unique_ptr<VehicleComponentData>> records;
    HudPanels panels;
    TimeTrialRivals rivals;
    uint32_t mode = 0;
    uint32_t gameType = 0;
    uint32_t laps = 3;
};

TEST_F(HudPanelTest, TheOnePlayerPanelFollowsTheLocalCar)
{
    StartPanels(kRaceModeStandard, kGameTypeSingle);
    // Eight cars at positions 0 to 7, with the local player's car second.
    for (uint32_t position = 0; position < 8; ++position)
        AddCar(position == 1 ? "Player_1" : ("Computer_" + std::to_string(position)).c_str(), position);
    ProgressEntry& local = Car(1);
    Race().timeLeft = 90.0f;
    Update();
    EXPECT_EQ(GroupIndex("racePositionGroup"), 1);
    EXPECT_EQ(GroupIndex("raceTotalPositionGroup"), 7) << "eight cars: the last index at once";
    EXPECT_EQ(GroupIndex("nitroGroup"), 10) << "a full tank";
    EXPECT_EQ(TextOf("lapTime"), "00:00:00") << "before the start line: a zero time, not none";
    EXPECT_EQ(TextOf("lapCount"), "1");
    EXPECT_EQ(TextOf("lapTotal"), "/3");
    EXPECT_FALSE(Visible("raceTime")) << "more than a minute left";
    EXPECT_TRUE(Visible("lapClockwise"));
    EXPECT_FALSE(Visible("lapCounterClockwise"));

    // Between updates the local car drops to index 4, reaches its last lap and sets its lap times.
    // Its tank falls to 55 (level 5) and its health to 47 (damage level 4).
    local.position = 4;
    local.lap = 3;
    local.lapsCompleted = 3;
    local.lapTime = 12.5f;
    local.bestLapTime = 59.999f;
    local.lastLapTime = 60.0f;
    local.car->nitroAmount = 55.0f;
    local.car->vehicleRecord->health = 47;
    // Removing the last computer car leaves seven, so the total index falls to 6.
    progress->Entries().pop_back();
    // Thirty seconds is under a minute, so the race clock and the skull icon appear.
    Race().timeLeft = 30.0f;
    Update();
    EXPECT_EQ(GroupIndex("racePositionGroup"), 4) << "2nd to 5th moves the group by +3";
    EXPECT_EQ(GroupIndex("raceTotalPositionGroup"), 6) << "a car left";
    EXPECT_EQ(GroupIndex("nitroGroup"), 5);
    EXPECT_EQ(GroupIndex("damageGroup"), 4);
    EXPECT_EQ(TextOf("lapCount"), "3") << "never past the race's laps";
    EXPECT_EQ(TextOf("lapTime"), "00:12:50");
    EXPECT_EQ(TextOf("bestLap"), "00:59:99") << "truncated, not rounded";
    EXPECT_EQ(TextOf("previousLapTime"), "01:00:00");
    EXPECT_TRUE(Visible("raceTime"));
    EXPECT_TRUE(Visible("skullIcon"));
    EXPECT_EQ(TextOf("raceTime"), "00:30:00");
}

TEST_F(HudPanelTest, ANumberGroupShowsAFirstValueOfZero)
{
    StartPanels(kRaceModeStandard, kGameTypeSingle);
    AddCar("Player_1", 0);
    AddCar("Computer_1", 1);
    // The position group names its sprites from _1 and the damage group from _0, so index 0 shows
    // racePositionGroup_1 but damageGroup_0.
    Update();
    EXPECT_TRUE(Visible("racePositionGroup_1")) << "the leader, index 0";
    EXPECT_FALSE(Visible("racePositionGroup_2"));
    EXPECT_TRUE(Visible("damageGroup_0")) << "no damage";
    EXPECT_FALSE(Visible("damageGroup_1"));
    // A second tick with nothing changed must not hide the sprite shown on the first.
    Update();
    EXPECT_TRUE(Visible("damageGroup_0")) << "an unchanged value stays shown";
}

TEST_F(HudPanelTest, WrongWayShowsAfterTenSecondsBackwardsAndGoesAtOnce)
{
    StartPanels(kRaceModeStandard, kGameTypeSingle);
    ProgressEntry& local = AddCar("Player_1", 0);
    local.drivingBackwards = true;
    // 640 ticks of 1/64 s make exactly 10 s of driving backwards, which is not yet more than ten
    // seconds; the 641st tick passes it.
    for (int tick = 0; tick < 640; ++tick)
        Update();
    EXPECT_FALSE(Visible("wrongWay")) << "10 s is not more than 10 s";
    Update();
    EXPECT_TRUE(Visible("wrongWay"));
    EXPECT_TRUE(Visible("wrongWayBackground"));
    // A single forward tick hides the warning, with no delay on the way out.
    local.drivingBackwards = false;
    Update();
    EXPECT_FALSE(Visible("wrongWay"));
}

TEST_F(HudPanelTest, ARaceTimeOfZeroShowsNoneExceptInTheSingleTimeTrial)
{
    const struct {
        uint32_t mode;
        uint32_t gameType;
        bool shown;
    } cases[] = {{kRaceModeStandard, kGameTypeSingle, true},
                 {kRaceModeElimination, kGameTypeSingle, true},
                 {kRaceModeTimeTrial, kGameTypeSingle, false}};
    for (const auto& c : cases) {
        StartPanels(c.mode, c.gameType);
        // Each case restarts the HUD, resets the panels and empties the cars, so no earlier case's
        // timers or items carry over.
        panels.Reset();
        progress->Entries().clear();
        AddCar("Player_1", 0);
        // With no time left, standard and elimination show the skull and dashes, while a single
        // time trial shows neither.
        Race().timeLeft = 0.0f;
        Update();
        EXPECT_EQ(Visible("skullIcon"), c.shown) << c.mode << "/" << c.gameType;
        EXPECT_EQ(TextOf("raceTime"), c.shown ? "--:--:--" : "") << c.mode << "/" << c.gameType;
    }
}

TEST_F(HudPanelTest, TheEliminationPanelWarnsTheLastCarAndTimesTheNextElimination)
{
    StartPanels(kRaceModeElimination, kGameTypeSingle);
    AddCar("Computer_1", 0);
    ProgressEntry& local = AddCar("Player_1", 1);
    // Set to 7 so the lap total can be told apart from the playlist's 3 laps.
    Race().lapCount = 7;
    Update();
    EXPECT_TRUE(Visible("positionBackgroundRedAlert")) << "last of the running cars";
    EXPECT_FALSE(Visible("positionBackground"));
    EXPECT_EQ(TextOf("lapTotal"), "/7") << "the elimination's lap total";
    EXPECT_TRUE(Visible("lapCount"));
    EXPECT_FALSE(Visible("eliminationTime"));

    // The local car takes the lead and an elimination timer of 7.5 s starts. The red alert goes,
    // and the timer replaces the lap items.
    local.position = 0;
    Car(0).position = 1;
    Race().eliminationActive = 1;
    Race().eliminationTimer = 7.5f;
    Update();
    EXPECT_FALSE(Visible("positionBackgroundRedAlert"));
    EXPECT_TRUE(Visible("positionBackground"));
    EXPECT_EQ(TextOf("eliminationTime"), "00:07:50");
    EXPECT_TRUE(Visible("eliminationTime"));
    EXPECT_TRUE(Visible("eliminationIcon"));
    EXPECT_FALSE(Visible("lapCount")) << "the timer takes the lap items' place";
    EXPECT_FALSE(Visible("lapBackground"));

    Race().eliminationPaused = 1;
    Update();
    EXPECT_FALSE(Visible("eliminationTime")) << "hidden while the pause after an elimination runs";
    EXPECT_FALSE(Visible("eliminationIcon"));
}

TEST_F(HudPanelTest, TheOnlineEliminationPanelNamesTheCarsInTheRowsOfTheirPositions)
{
    StartPanels(kRaceModeElimination, kGameTypeOnline);
    // An online elimination loads no HUD script: the hot-spot HUD's score rows stand in.
    ScriptSystem::Instance()->CallGlobal(StringHash(HudControlManager::kLuaState), "createHotSpotHud", {}, nullptr);
    // Cars are added out of position order. The rows follow positions, so position 0's name lands
    // in pos_box1 and the local car's in pos_box2.
    AddCar("Player_1", 1);
    AddCar("Computer_1", 0);
    Update();
    EXPECT_EQ(TextOf("pos_box1"), "Computer_1");
    EXPECT_EQ(TextOf("pos_box2"), "Player_1");
    EXPECT_EQ(TextOf("pos_sml2"), "2");
}

TEST_F(HudPanelTest, SplitScreenPanelsWriteTheItemSetOfEachLocalPlayersSlot)
{
    // The fixture's TearDown deletes these player settings.
    PlayerSettingsSystem* players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    // Player_1 takes local slot 0 and Player_2 slot 2, so the items suffixed P1 and P3 are written
    // and P2's stay untouched.
    for (const auto& [player, index] : {std::pair{"Player_1", 0}, std::pair{"Player_2", 2}}) {
        PlayerSlot slot;
        slot.playerKey = StringHash(player);
        slot.localPlayerIndex = uint8_t(index);
        players->Slots.push_back(slot);
    }
    for (const uint32_t mode : {kRaceModeStandard, kRaceModeElimination}) {
        StartPanels(mode, kGameTypeMultiplayer);
        panels.Reset();
        progress->Entries().clear();
        AddCar("Player_2", 0);
        AddCar("Computer_1", 1);
        // Player_1 is last at index 2 with one lap done, so its counter reads 2; Player_2 leads at
        // index 0.
        AddCar("Player_1", 2).lapsCompleted = 1;
        Update();
        const bool elimination = mode == kRaceModeElimination;
        EXPECT_EQ(GroupIndex("racePositionGroupP1"), 2) << mode;
        EXPECT_EQ(GroupIndex("racePositionGroupP3"), 0) << mode;
        // Three cars give a total index of 2.
        EXPECT_EQ(GroupIndex("raceTotalPositionGroupP3"), 2) << mode;
        EXPECT_EQ(GroupIndex("nitroP3Group"), 10) << mode;
        EXPECT_EQ(TextOf("lapCountP1"), "2") << mode;
        EXPECT_EQ(TextOf("lapTotalP3"), "/3") << mode;
        EXPECT_TRUE(Visible("P1positionSlash")) << mode;
        EXPECT_TRUE(Visible("P3carIcon")) << "players 3 and 4 have their car icon";
        EXPECT_FALSE(Visible("P2positionSlash")) << "no player in slot 2";
        EXPECT_EQ(Visible("lapTimeP1"), !elimination) << mode;
        EXPECT_EQ(Visible("P1positionBackgroundRedAlert"), elimination) << "player 1 is last";
        // The one-player item is never written in split screen.
        EXPECT_EQ(TextOf("lapTime"), "") << "no one-player items";
    }
}

TEST_F(HudPanelTest, TheTimeTrialPanelShowsTheMedalTimesTheEndRaceSignAndTheRivals)
{
    StartPanels(kRaceModeTimeTrial, kGameTypeSingle);
    // Gold, silver and bronze limits of 40, 45 and 50 s.
    Race().timeTrialLimits[0] = 40.0f;
    Race().timeTrialLimits[1] = 45.0f;
    Race().timeTrialLimits[2] = 50.0f;
    ProgressEntry& local = AddCar("Player_1", 0);
    Update();
    EXPECT_EQ(TextOf("goldStarAward"), "00:40:00");
    EXPECT_EQ(TextOf("bronzeStarAward"), "00:50:00");
    EXPECT_FALSE(Visible("endRaceSign")) << "no lap done";
    EXPECT_FALSE(Visible("endRaceSignPulsing"));
    EXPECT_FALSE(Visible("leaderTop"));

    // A lap of 55 s, slower than bronze, shows the static sign. A 50 s lap ties bronze, and the
    // pulsing sign takes its place.
    local.lapsCompleted = 1;
    local.bestLapTime = 55.0f;
    Update();
    EXPECT_TRUE(Visible("endRaceSign"));
    EXPECT_FALSE(Visible("endRaceSignPulsing"));
    local.bestLapTime = 50.0f;
    Update();
    EXPECT_FALSE(Visible("endRaceSign")) << "a lap within bronze";
    EXPECT_TRUE(Visible("endRaceSignPulsing"));

    // A finished rival look-up with a top and a friend slot. Their times are milliseconds, so
    // 38500 shows as 00:38:50, and the empty next slot stays hidden.
    rivals.state = TimeTrialRivals::kDone;
    rivals.top = {"Ann", 1, 38500};
    rivals.friendSlot = {"Bo", 7, 41250};
    Update();
    EXPECT_TRUE(Visible("leaderTop"));
    EXPECT_EQ(TextOf("leaderTop"), "00:38:50");
    EXPECT_EQ(TextOf("leaderTopIcon"), "Ann");
    EXPECT_EQ(TextOf("leaderFriend"), "00:41:25");
    EXPECT_FALSE(Visible("leaderNext")) << "an empty slot";
    EXPECT_FALSE(Visible("goldIcon")) << "the rivals take the medals' place";
    EXPECT_FALSE(Visible("bronzeStarAward"));
}

// The behaviours of the first sprite item of the name.
std::size_t Behaviours(UserInterfaceSystem& ui, const char* item)
{
    // The number of behaviours on the sprite, which the tests read as whether it pulses. It is 0
    // when there is no such item or the item is not a sprite.
    const std::shared_ptr<UiElement> element = ui.FindItem(StringHash(item));
    return element != nullptr && IsSpriteKind(*element) ? static_cast<UiSpriteItem&>(*element).behaviours.size() : 0;
}

TEST_F(HudPanelTest, AMedalPulsesItsIconOrWhileTheRivalsShowTheRivalsIcon)
{
    StartPanels(kRaceModeTimeTrial, kGameTypeSingle);
    // The medal icons work on the HUD's UI and become the target PulseMedalIcon acts on.
    HudMedalIcons icons(rivals);
    icons.SetUi(&Ui());
    SetMedalIconTarget(&icons);
    PulseMedalIcon(kMedalSilver);
    EXPECT_EQ(Behaviours(Ui(), "silverIcon"), 1u);
    PulseMedalIcon(kMedalSilver);
    EXPECT_EQ(Behaviours(Ui(), "silverIcon"), 1u) << "an icon that pulses already keeps its pulse";
    PulseMedalIcon(kMedalGold);
    EXPECT_EQ(Behaviours(Ui(), "goldIcon"), 1u);
    EXPECT_EQ(Behaviours(Ui(), "silverIcon"), 0u) << "the other icons stop";

    // Once a top rival exists, a pulse goes to the rivals' icon and no medal icon pulses.
    rivals.top = {"Ann", 1, 38500};
    PulseMedalIcon(kMedalSilver);
    EXPECT_EQ(Behaviours(Ui(), "leaderFriendIcon"), 1u);
    EXPECT_EQ(Behaviours(Ui(), "silverIcon"), 0u);
}

TEST_F(HudPanelTest, HotSpotRowsFlipBetweenNamesAndScoresEveryThreeSecondsOfTheRowClock)
{
    StartPanels(kRaceModeHotSpot, kGameTypeOnline);
    const struct {
        std::size_t rows;
        int ticksBeforeFlip;   // ticks whose row clock stays at or below 3 s
    } cases[] = {{3, 64}, {1, 192}};
    for (const auto& c : cases) {
        // Each case starts from reset panels and a fresh list of hot-spot players, with the local
        // player in the first row.
        panels.Reset();
        Race().hotSpotPlayers.clear();
        for (std::size_t row = 0; row < c.rows; ++row) {
            HotSpotPlayer player;
            player.playerKey = row == 0 ? StringHash("Player_1") : StringHash("Computer_" + std::to_string(row));
            player.displayName = u"Driver";
            player.totalScore = int32_t(100 * (row + 1));
            Race().hotSpotPlayers.push_back(player);
        }
        for (int tick = 0; tick < c.ticksBeforeFlip; ++tick)
            Update();
        EXPECT_TRUE(panels.HotSpotRowsShowNames()) << c.rows << " rows";
        EXPECT_EQ(TextOf("pos_box1"), "Driver");
        Update();
        EXPECT_FALSE(panels.HotSpotRowsShowNames()) << c.rows << " rows";
        // After the flip, the last row shows its score of 100 × rows, while pos_sml1 keeps the
        // place number.
        EXPECT_EQ(TextOf(("pos_box" + std::to_string(c.rows)).c_str()), std::to_string(100 * c.rows));
        EXPECT_EQ(TextOf("pos_sml1"), "1");
    }
}

TEST_F(HudPanelTest, TheHotSpotCountdownAndCountTurnRedAtTheEnd)
{
    StartPanels(kRaceModeHotSpot, kGameTypeOnline);
    HotSpotPlayer local;
    local.playerKey = StringHash("Player_1");
    local.totalScore = 250;
    Race().hotSpotPlayers.push_back(local);
    // Spot 1 of 3 with 12 s left: the plain countdown and count show.
    Race().hotSpotCount = 3;
    Race().currentHotSpot = 1;
    Race().hotSpotTimer = 12.0f;
    Update();
    EXPECT_EQ(TextOf("hotSpotCountdown"), "00:12:00");
    EXPECT_TRUE(Visible("hotSpotCountdown"));
    EXPECT_FALSE(Visible("hotSpotRedAlertCountdown"));
    EXPECT_EQ(TextOf("hotSpotScore"), "250");
    EXPECT_EQ(TextOf("hotSpotCount"), "1/3");
    EXPECT_TRUE(Visible("hotSpotCount"));

    // With 4.5 s left the countdown switches to its red twin. With currentHotSpot at 2 the count
    // switches too, and its text reads "2/3".
    Race().hotSpotTimer = 4.5f;
    Race().currentHotSpot = 2;
    Update();
    EXPECT_FALSE(Visible("hotSpotCountdown"));
    EXPECT_TRUE(Visible("hotSpotRedAlertCountdown"));
    EXPECT_EQ(TextOf("hotSpotRedAlertCountdown"), "00:04:50");
    EXPECT_FALSE(Visible("hotSpotCount")) << "the last spot";
    EXPECT_TRUE(Visible("hotSpotRedAlertCount"));
    EXPECT_EQ(TextOf("hotSpotRedAlertCount"), "2/3");
}

}  // namespace
