/*
 * Tests of the grid assignment, the car and name tables, the grid-order message and the car-detail
 * messages, run in a hosted session of capacity 8 with the race set-up policy installed. The
 * fixture adds local humans first and computer drivers after them, so a record's index in the
 * host's player list follows that order. Each human also gets a player settings slot with its key,
 * controller slot, skin and the car "Lightning", which AssignGridSlots reads through the
 * `settings` member.
 */
#include "game/states/race_flow/race_grid.h"

#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_setup_policy.h"
#include "host/win32/standard_rand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A hosted session with local humans (keys 100, 200, ...) and computer drivers, in that order;
// the player settings give the humans their slots, cars and skins.
class RaceGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PeerSessionSettings settings;
        settings.capacity = 8;
        ASSERT_TRUE(manager.CreateSession(settings, 0, nullptr));
        ASSERT_TRUE(Session().HostSession());
        InstallRaceSetUpPolicy(Session());
    }

    PeerSession& Session() { return *manager.CurrentSession; }
    Peer& Host() { return *Session().GetHostPeer(); }

    void AddHuman(uint32_t key, uint8_t slot, uint8_t skin)
    {
        PlayerEntry entry;
        entry.name_ = u"Human";
        // One add request per human; the new record's player id is then overwritten with `key`, so
        // the settings slot pushed below, carrying the same key, is the one that matches this
        // player.
        Route(Host(), vell::PlayersAddRequest{Host().endpointId_, {entry}});
        Host().players_.back()->record->playerId = key;
        PlayerSlot settingsSlot;
        settingsSlot.playerKey = key;
        settingsSlot.controllerSlot = slot;
        settingsSlot.carName = "Lightning";
        settingsSlot.skin = skin;
        settings.Slots.push_back(settingsSlot);
    }

    void AddComputers(int count)
    {
        // All computer drivers go in one add request, so they join the host's list in a row, after
        // any humans added before.
        vell::PlayersAddRequest add{Host().endpointId_, {}};
        for (int i = 0; i < count; ++i) {
            PlayerEntry entry;
            entry.name_ = u"Bot";
            entry.type_ = PlayerEntry::kComputerType;
            add.players.push_back(entry);
        }
        Route(Host(), add);
    }

    // Indexes the host's players in the order they were added: humans first, then computers.
    const PlayerRecord& Record(std::size_t index) { return *Host().players_[index]->record; }

    SessionManager manager;
    PlayerSettingsSystem settings;
    RaceData race;
    GridAssignment grid;
};

TEST_F(RaceGridTest, ComputersTakeTheFreeSlotsTheClassCarsInTurnAndTheSmallestFreeSkins)
{
    // Worked case: the humans hold slots 0 and 2, so the computers take the free slots 1, 3 and 4
    // in turn, with ids of slot + 1 (2, 4, 5), the Class1 cars for counters 0, 1 and 2, and the
    // smallest skins not in {0, 2}: 1, 3 and 4.
    AddHuman(100, 0, 0);
    AddHuman(200, 2, 2);
    AddComputers(3);
    grid.AssignGridSlots(Session(), &settings, race, "Class1");

    EXPECT_EQ(Record(0).controllerSlot, 0);
    EXPECT_EQ(Record(0).carName, "Lightning");
    EXPECT_EQ(Record(1).controllerSlot, 2);
    struct Expected {
        int32_t slot;
        const char* id;
        const char* car;
        uint8_t skin;
    };
    const Expected computers[] = {
        {1, "Non_Local_Human_Player_2", "Chief", 1},
        {3, "Non_Local_Human_Player_4", "Hunter", 3},
        {4, "Non_Local_Human_Player_5", "Stinger", 4},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const PlayerRecord& record = Record(2 + i);
        EXPECT_EQ(record.controllerSlot, computers[i].slot) << i;
        EXPECT_EQ(record.playerId, StringHash(computers[i].id)) << i;
        EXPECT_EQ(record.carName, computers[i].car) << i;
        EXPECT_EQ(record.skin, computers[i].skin) << i;
    }
    // Only computer drivers are remembered in the race data, one entry each, in assignment order;
    // the third is the driver on slot 4.
    ASSERT_EQ(race.cars.size(), 3u);
    EXPECT_EQ(race.cars[2].playerId, StringHash("Non_Local_Human_Player_5"));
}

TEST_F(RaceGridTest, AComputerKeepsTheCarItHadInTheLastRace)
{
    AddHuman(100, 0, 0);
    AddComputers(1);
    // The race data already holds a car for the id of slot 1, the first free slot, so the one
    // computer reuses that car and skin and adds no entry.
    race.cars.push_back({StringHash("Non_Local_Human_Player_2"), "Python", 6});
    grid.AssignGridSlots(Session(), &settings, race, "Class1");
    EXPECT_EQ(Record(1).carName, "Python");
    EXPECT_EQ(Record(1).skin, 6);
    EXPECT_EQ(race.cars.size(), 1u);
}

TEST_F(RaceGridTest, TheSixthComputerDrawsOneOfTheFirstFourCarsAndCountsOn)
{
    // Seven computers fill slots 0 to 6; the first five take the Class2 table by counter, and the
    // seed fixes the sixth's draw, of which the test checks only that it falls among the first
    // four cars and that the seventh takes the car after it.
    AddComputers(7);
    SeedStandardRand(7);
    grid.AssignGridSlots(Session(), &settings, race, "Class2");
    const std::vector<std::string> table = {"Enduro", "GTM_V12", "Velocita", "Vadum", "TruenoGT"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Record(i).carName, table[i]);
    const auto drawn = std::find(table.begin(), table.end(), Record(5).carName);
    ASSERT_NE(drawn, table.end());
    EXPECT_LT(drawn - table.begin(), 4);
    EXPECT_EQ(Record(6).carName, table[std::size_t(drawn - table.begin()) + 1]);
    EXPECT_EQ(Record(6).controllerSlot, 6);
}

TEST_F(RaceGridTest, ADrawAtTheTopOfTheGeneratorStillPicksOneOfTheFourCars)
{
    // A counter of 5 makes AssignAiCar draw instead of reading the table.
    grid.carCounter = 5;
    SeedStandardRand(2433918595u);   // the next draw is 32767
    PlayerRecord record;
    // With r = 32767 RandomIntInRange returns b itself, so the top draw must still land on car
    // index 3, the draw range's upper end.
    grid.AssignAiCar(record, race, "Class3");
    EXPECT_EQ(record.carName, "Mikoto") << "car 3, not the fifth";
}

TEST_F(RaceGridTest, PastTheEighthSlotPlayersShareTheLastSlotAndId)
{
    // One human on slot 0 and eight computers: the first seven take slots 1 to 7, and the eighth
    // finds no slot left, so it gets slot 7 and the id of slot 7 again.
    AddHuman(100, 0, 0);
    AddComputers(8);
    grid.AssignGridSlots(Session(), &settings, race, "Class4");
    EXPECT_EQ(Record(7).controllerSlot, 7);
    EXPECT_EQ(Record(8).controllerSlot, 7);
    EXPECT_EQ(Record(8).playerId, StringHash("Non_Local_Human_Player_8"));
}

TEST_F(RaceGridTest, AFirstRaceGridRunsFromSevenDownInSessionOrder)
{
    AddHuman(100, 0, 0);
    AddComputers(3);
    // An empty previous order names nobody, so the four players get 7, 6, 5 and 4 in session
    // order.
    SendGridPositions(Session(), {});
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Record(i).gridSlot, 7 - i) << i;
}

TEST_F(RaceGridTest, TheGridFollowsThePreviousOrderWhenItNamesEveryPlayer)
{
    AddHuman(100, 0, 0);
    AddComputers(1);
    // The human is Record(0) and stands at index 1 of the list, the bot at index 0; each gets its
    // index as its grid slot.
    SendGridPositions(Session(), {u"Bot", u"Human"});
    EXPECT_EQ(Record(0).gridSlot, 1);
    EXPECT_EQ(Record(1).gridSlot, 0);
}

TEST_F(RaceGridTest, TheHostGathersEveryCarInThePlayersRecords)
{
    AddHuman(100, 0, 0);
    AddComputers(2);
    grid.AssignGridSlots(Session(), &settings, race, "Class1");
    // The local players' cars go to the host, then the host's gathering of every car writes them
    // back into the records; the computers keep the Class1 cars of counters 0 and 1.
    SendLocalCarDetails(Session());
    SendAllCarDetails(Session());
    EXPECT_EQ(Record(1).carName, "Chief");
    EXPECT_EQ(Record(2).carName, "Hunter");
}

TEST(RaceGridTables, ClassCarsAndPlayerNames)
{
    EXPECT_EQ(CarOfClass("Class4", 0), "Autoviva");
    EXPECT_EQ(CarOfClass("Class4", 9), "Racetec");
    EXPECT_EQ(CarOfClass("Class5", 0), "Unknown Car Class");
    EXPECT_EQ(FindPlayerNameIndex({u"A", u"B"}, u"B"), 1u);
    // An absent name gives 0, the same value as a name found first in the list.
    EXPECT_EQ(FindPlayerNameIndex({u"A", u"B"}, u"C"), 0u);
}

}  // namespace
