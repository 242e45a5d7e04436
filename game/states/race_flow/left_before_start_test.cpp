#include "engine/platform/string_hash.h"
#include "game/app/track_management_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_test_support.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/network_race.h"
#include "game/session/game/player_slots.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/states/game_session_change.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/left_before_start.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_messages.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// When the quitter leaves, by the race flow's steps.
enum class Leaves { kBeforeTheGrid, kDuringTheLoading, kDuringTheCountdown, kAfterTheStart };

const char* Name(Leaves when)
{
    switch (when) {
    case Leaves::kBeforeTheGrid: return "before the grid is agreed";
    case Leaves::kDuringTheLoading: return "during the loading, before its car is made";
    case Leaves::kDuringTheCountdown: return "during the countdown, its car on the grid";
    case Leaves::kAfterTheStart: return "after the start";
    }
    return "?";
}

// An online race hosted here of two players, Racer and Quitter, each with a car on the grid
// unless it left before the cars were made; the quitter leaves the session when the case says.
// The race then runs out of time (or spots) at once, and the table is what this machine lists.
class QuitterRace {
public:
    QuitterRace(uint32_t mode, Leaves when)
    {
        race_ai_test::Race::AddRace(mode, 1);
        PlaylistSystem::Instance()->Data.valueA = kGameTypeOnline;
        AddPlayerSlot(*m_slots, 0, 0);
        EXPECT_TRUE(HostLocalGameSession(*m_manager));
        m_host = m_sessions->CurrentSession->GetHostPeer();
        PlayerEntry quitter;
        quitter.name_ = u"Quitter";
        Route(*m_host, vell::PlayersAddRequest{m_host->endpointId_, {quitter}});
        EXPECT_EQ(m_host->players_.size(), 2u);
        Join(*m_host->players_.at(0), u"Racer", kFirstCar, "Lightning");
        Join(*m_host->players_.at(1), u"Quitter", kFirstCar + 1, "Hunter");
        // A hot-spot race of one spot at the track's only position.
        GetNetworkRace().hotSpots = {0};
        auto track = std::make_shared<TrackManagementSystem>();
        track->HotSpotPositions = {{0.0f, 0.0f, 0.0f}};
        AddGameSystem(StringHash(TrackManagementSystem::kName), track);

        const std::shared_ptr<Player> leaver = m_host->players_.at(1);
        if (when == Leaves::kBeforeTheGrid)
            Leave(*leaver);
        KeepPlayersLeavingBeforeStart();
        if (when == Leaves::kDuringTheLoading)
            Leave(*leaver);
        for (const std::shared_ptr<Player>& player : m_host->players_)
            m_race.AddCar({4.0f * float(player->record->playerId - kFirstCar), 0.0f, 0.0f}, 0.0f, false).player = player;
        if (when == Leaves::kDuringTheCountdown) {
            const CountdownRunner countdown(TaskList(), m_state);
            Leave(*leaver);
        }
        m_runner = std::make_unique<RaceRunner>(TaskList(), m_state);
        if (when == Leaves::kAfterTheStart)
            Leave(*leaver);
    }
    ~QuitterRace()
    {
        m_runner.reset();
        RemoveGameSystem(StringHash(ProgressSystem::kName));
        RemoveGameSystem(StringHash(TrackManagementSystem::kName));
        LeaveGameSession(*m_manager, kLeaveWithoutStatistics);
        GetGameSessionChangeMessageQueue().clear();
        GetCarDeleteMessageQueue().clear();
        GetNetworkRace().hotSpots.clear();
        delete m_slots;
        delete m_manager;
        delete m_sessions;
    }
    QuitterRace(const QuitterRace&) = delete;
    QuitterRace& operator=(const QuitterRace&) = delete;

    // Runs the race to its end: no time left, the spot's clock run out.
    void RunOut()
    {
        RaceData& data = Data();
        SetStateFrameTime(1.0f / 60.0f);
        for (int tick = 0; tick < 10 && data.raceFinished == 0; ++tick) {
            data.timeLeft = 0.0f;
            data.hotSpotTimer = 0.0f;
            m_runner->RulesTask()->Execute();
        }
        EXPECT_EQ(data.raceFinished, 1);
    }
    // The table's rows: "<name> <car>: place <p>, <race value>, best <lap>, status <s>".
    std::vector<std::string> Table()
    {
        std::vector<std::string> rows;
        for (const RaceResultRow& row : Data().resultRows)
            rows.push_back(std::string(row.displayName.begin(), row.displayName.end()) + " " + row.carName +
                           ": place " + std::to_string(row.place) + ", " + std::to_string(row.raceValue) + ", best " +
                           std::to_string(row.bestLap) + ", status " + std::to_string(row.status));
        return rows;
    }
    RaceData& Data() { return *m_state.GetRaceData(); }

private:
    static constexpr uint32_t kFirstCar = 100;   // the test race's first car id

    // The player's name, car key and car name; the cars are made in the players' order.
    static void Join(Player& player, const std::u16string& name, uint32_t key, const std::string& car)
    {
        player.entry_.name_ = name;
        player.record->playerId = key;
        player.record->carName = car;
    }
    void Leave(const Player& player) { Route(*m_host, vell::PlayersLeave{{player.endpointId_}}); }

    race_ai_test::Race m_race;
    SessionManager* m_sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* m_manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* m_slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    std::shared_ptr<Peer> m_host;
    GameState m_state;
    std::unique_ptr<RaceRunner> m_runner;
};

// A player who leaves once the grid is agreed, in the loading or the countdown, is listed as
// one who left at the start: every machine whose race had started lists it so, and the race
// counts it among its players. Only a player who left before the grid is in no race.
TEST(PlayerLeftBeforeStart, EveryModeListsThePlayerWhoLeftBeforeTheStartAsOneWhoLeftAfter)
{
    for (const uint32_t mode : {kRaceModeStandard, kRaceModeElimination, kRaceModeTimeTrial, kRaceModeHotSpot}) {
        std::vector<std::string> afterTheStart;
        {
            QuitterRace race(mode, Leaves::kAfterTheStart);
            race.RunOut();
            afterTheStart = race.Table();
        }
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        ASSERT_EQ(afterTheStart.size(), 2u);
        const auto quitter = std::find_if(afterTheStart.begin(), afterTheStart.end(), [](const std::string& row) {
            return row.starts_with("Quitter Hunter: place 0, ");
        });
        ASSERT_NE(quitter, afterTheStart.end());
        EXPECT_TRUE(quitter->ends_with(", status 2")) << "left the session (CNF): " << *quitter;
        for (const Leaves when : {Leaves::kDuringTheLoading, Leaves::kDuringTheCountdown}) {
            SCOPED_TRACE(Name(when));
            QuitterRace race(mode, when);
            EXPECT_EQ(race.Data().playerCount, 2);
            race.RunOut();
            EXPECT_EQ(race.Table(), afterTheStart);
        }
        QuitterRace race(mode, Leaves::kBeforeTheGrid);
        EXPECT_EQ(race.Data().playerCount, 1);
        race.RunOut();
        ASSERT_EQ(race.Table().size(), 1u) << Name(Leaves::kBeforeTheGrid);
        EXPECT_TRUE(race.Table().front().starts_with("Racer Lightning: ")) << Name(Leaves::kBeforeTheGrid);
    }
}

// The race started without the quitter's car: it is out of the standings, an elimination
// race runs one elimination fewer and a hot-spot race waits for nobody who left.
TEST(PlayerLeftBeforeStart, TheRaceRunsWithoutTheCarOfAPlayerWhoLeftDuringTheCountdown)
{
    for (const uint32_t mode : {kRaceModeStandard, kRaceModeElimination, kRaceModeTimeTrial, kRaceModeHotSpot}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        QuitterRace race(mode, Leaves::kDuringTheCountdown);
        const auto progress = RaceSystem<ProgressSystem>();
        ASSERT_NE(progress, nullptr);
        ASSERT_EQ(progress->Entries().size(), 1u);
        EXPECT_EQ(progress->Entries().front().playerName, u"Racer");
        EXPECT_EQ(race.Data().eliminationsToRun, 0);
        EXPECT_EQ(race.Data().activeHumans, 1);
        if (mode == kRaceModeHotSpot) {
            ASSERT_EQ(race.Data().hotSpotPlayers.size(), 2u);
            EXPECT_EQ(race.Data().hotSpotPlayers.back().status, HotSpotPlayer::kLeftSession);
        }
    }
}

// A race's start takes the players kept and keeps nobody after; the next race keeps its own from
// its grid on, so that a restart lists nobody of the race before.
TEST(PlayerLeftBeforeStart, TheRaceStartTakesThePlayersKeptAndTheNextGridStartsAfresh)
{
    Player quitter(0, PlayerEntry{});
    quitter.entry_.name_ = u"Quitter";
    quitter.record->playerId = 7;
    quitter.record->carName = "Hunter";
    NotePlayerLeftBeforeStart(quitter);
    EXPECT_TRUE(TakePlayersLeftBeforeStart().empty()) << "no grid agreed yet";

    KeepPlayersLeavingBeforeStart();
    NotePlayerLeftBeforeStart(quitter);
    const std::vector<RaceProgressRecord> kept = TakePlayersLeftBeforeStart();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].playerKey, 7u);
    EXPECT_EQ(kept[0].carId, 7u);
    EXPECT_EQ(kept[0].displayName, u"Quitter");
    EXPECT_EQ(kept[0].carName, "Hunter");
    EXPECT_EQ(kept[0].raceTime, 0.0f);
    EXPECT_EQ(kept[0].bestLapTime, ProgressEntry().bestLapTime) << "no lap driven";

    NotePlayerLeftBeforeStart(quitter);
    EXPECT_TRUE(TakePlayersLeftBeforeStart().empty()) << "the race has started";
    KeepPlayersLeavingBeforeStart();
    NotePlayerLeftBeforeStart(quitter);
    KeepPlayersLeavingBeforeStart();
    EXPECT_TRUE(TakePlayersLeftBeforeStart().empty()) << "the next grid keeps its own";
}

}  // namespace
