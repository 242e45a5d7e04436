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
#include "game/session/sync_point.h"
#include "game/states/game_session_change.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_entry_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_messages_before_start.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_messages.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace {

// When something reaches this machine, by the race flow's steps.
enum class When {
    kBeforeTheGrid,        // while this machine waits at preload stage 1
    kWithTheGridSignal,    // in the update that handles stage 1's signal, before the grid step runs
    kDuringTheLoading,     // the grid agreed, the cars not made
    kDuringTheCountdown,   // the cars on the grid
    kAfterTheStart,
};

const char* Name(When when)
{
    switch (when) {
    case When::kBeforeTheGrid: return "before the grid is agreed";
    case When::kWithTheGridSignal: return "in the update that handles the grid's signal";
    case When::kDuringTheLoading: return "during the loading, before the cars are made";
    case When::kDuringTheCountdown: return "during the countdown, the cars on the grid";
    case When::kAfterTheStart: return "after the start";
    }
    return "?";
}

class TwoPlayerRace;
using Happening = std::function<void(TwoPlayerRace&)>;
using Script = std::vector<std::pair<When, Happening>>;

// Who decides an elimination race's eliminations.
enum class Decider {
    kThisMachine,   // it hosts
    kTheHost,       // the host is another machine, whose words come through its peer here
};

// An online race hosted here of two players, Racer and Other, each with a car on the grid unless
// Other left before the cars were made. The race goes through its entry steps to preload stage 1
// and on to its start; what the script makes happen comes at its steps. The race then runs out of
// time (or spots), and the table is what this machine lists. With Decider::kTheHost the host's
// peer counts as another machine's in the race's entry and from the cars on (the grid and the
// cars are as the host's, with the test's keys): this machine follows the host's words.
class TwoPlayerRace {
public:
    static constexpr uint32_t kFirstCar = 100;   // the test race's first car id

    TwoPlayerRace(uint32_t mode, const Script& script, Decider decider = Decider::kThisMachine)
    {
        race_ai_test::Race::AddRace(mode, 1);
        PlaylistSystem::Instance()->Data.valueA = kGameTypeOnline;
        AddPlayerSlot(*m_slots, 0, 0);
        EXPECT_TRUE(HostLocalGameSession(*m_manager));
        m_host = m_sessions->CurrentSession->GetHostPeer();
        PlayerEntry other;
        other.name_ = u"Other";
        Route(*m_host, vell::PlayersAddRequest{m_host->endpointId_, {other}});
        EXPECT_EQ(m_host->players_.size(), 2u);
        Join(*m_host->players_.at(0), u"Racer", kFirstCar, "Lightning");
        Join(*m_host->players_.at(1), u"Other", kFirstCar + 1, "Hunter");
        m_other = m_host->players_.at(1);
        // A hot-spot race of one spot at the track's only position.
        GetNetworkRace().hotSpots = {0};
        auto track = std::make_shared<TrackManagementSystem>();
        track->HotSpotPositions = {{0.0f, 0.0f, 0.0f}};
        AddGameSystem(StringHash(TrackManagementSystem::kName), track);

        const auto happenAt = [&](When step) {
            for (const auto& [when, happening] : script) {
                if (when == step)
                    happening(*this);
            }
        };
        const auto hostHere = [&](bool here) {
            if (decider == Decider::kTheHost)
                m_host->flags_ = here ? uint16_t(m_host->flags_ | Endpoint::IS_LOCAL) : uint16_t(m_host->flags_ & ~Endpoint::IS_LOCAL);
        };
        hostHere(false);
        FillSessionStep().Execute();
        // The grid as the host assigns it, so that the cars have the test's keys.
        hostHere(true);
        happenAt(When::kBeforeTheGrid);
        PeerSession& session = *m_sessions->CurrentSession;
        // A joiner handles the host's signal in a session update before its grid step runs.
        SignalSyncPoint(session, *session.GetSyncPoint(StringHash(kSyncPreloadStage1)));
        happenAt(When::kWithTheGridSignal);
        GridSetupStep grid(m_state);
        EXPECT_EQ(grid.Execute(), uint32_t(kTaskDone));
        happenAt(When::kDuringTheLoading);
        for (const std::shared_ptr<Player>& player : m_host->players_) {
            if (player->record->playerId >= kFirstCar)
                m_race.AddCar({4.0f * float(player->record->playerId - kFirstCar), 0.0f, 0.0f}, 0.0f, false).player = player;
        }
        hostHere(false);
        {
            const CountdownRunner countdown(TaskList(), m_state);
            happenAt(When::kDuringTheCountdown);
        }
        m_runner = std::make_unique<RaceRunner>(TaskList(), m_state);
        happenAt(When::kAfterTheStart);
    }
    ~TwoPlayerRace()
    {
        m_runner.reset();
        m_host->flags_ |= Endpoint::IS_LOCAL;
        TakeKeptRaceMessages();
        RemoveGameSystem(StringHash(ProgressSystem::kName));
        RemoveGameSystem(StringHash(TrackManagementSystem::kName));
        LeaveGameSession(*m_manager, kLeaveWithoutStatistics);
        GetGameSessionChangeMessageQueue().clear();
        GetCarDeleteMessageQueue().clear();
        GetHudStatusDisplayMessageQueue().clear();   // the elimination's start posts its status line
        GetNetworkRace() = NetworkRace{};
        delete m_slots;
        delete m_manager;
        delete m_sessions;
    }
    TwoPlayerRace(const TwoPlayerRace&) = delete;
    TwoPlayerRace& operator=(const TwoPlayerRace&) = delete;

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
    // Other's session player (the one that came back, once one has).
    const Player& Other() const { return *m_other; }
    // The entity id of Other's car.
    static constexpr uint32_t kOtherCar = kFirstCar + 1;
    // A word of the host as its peer here takes it; false when nothing here takes the word.
    template <typename Word>
    bool FromTheHost(const Word& word)
    {
        return DeliverLocal(*m_host, word);
    }
    // One tick of the running race's rules.
    void Tick()
    {
        SetStateFrameTime(1.0f / 60.0f);
        m_runner->RulesTask()->Execute();
    }

    // Other leaves the session.
    void Leave() { Route(*m_host, vell::PlayersLeave{{m_other->endpointId_}}); }
    // A player of Other's name joins the session again; it has no car.
    void ComeBack()
    {
        PlayerEntry back;
        back.name_ = u"Other";
        Route(*m_host, vell::PlayersAddRequest{m_host->endpointId_, {back}});
        m_other = m_host->players_.back();
    }

private:
    // The player's name, car key and car name; the cars are made in the players' order.
    static void Join(Player& player, const std::u16string& name, uint32_t key, const std::string& car)
    {
        player.entry_.name_ = name;
        player.record->playerId = key;
        player.record->carName = car;
    }

    race_ai_test::Race m_race;
    SessionManager* m_sessions = SessionManager::Create(StringHash(SessionManager::kName));
    GameSessionManager* m_manager = GameSessionManager::Create(StringHash(GameSessionManager::kName));
    PlayerSettingsSystem* m_slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
    std::shared_ptr<Peer> m_host;
    std::shared_ptr<Player> m_other;
    GameState m_state;
    std::unique_ptr<RaceRunner> m_runner;
};

const uint32_t kModes[] = {kRaceModeStandard, kRaceModeElimination, kRaceModeTimeTrial, kRaceModeHotSpot};
const When kBeforeTheStart[] = {When::kWithTheGridSignal, When::kDuringTheLoading, When::kDuringTheCountdown};

void Leave(TwoPlayerRace& race)
{
    race.Leave();
}

void ComeBack(TwoPlayerRace& race)
{
    race.ComeBack();
}

// A player who leaves once the grid is agreed (also in the update that handles the grid's
// signal), in the loading or the countdown, is listed as one who left at the start: every machine
// whose race had started lists it so, and the race counts it among its players. Only a player who
// left before the grid is in no race.
TEST(RaceMessagesBeforeStart, EveryModeListsThePlayerWhoLeftBeforeTheStartAsOneWhoLeftAfter)
{
    for (const uint32_t mode : kModes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::vector<std::string> afterTheStart;
        {
            TwoPlayerRace race(mode, {{When::kAfterTheStart, Leave}});
            race.RunOut();
            afterTheStart = race.Table();
        }
        ASSERT_EQ(afterTheStart.size(), 2u);
        const auto other = std::find_if(afterTheStart.begin(), afterTheStart.end(), [](const std::string& row) {
            return row.starts_with("Other Hunter: place 0, ");
        });
        ASSERT_NE(other, afterTheStart.end()) << testing::PrintToString(afterTheStart);
        EXPECT_TRUE(other->ends_with(", status 2")) << "left the session (CNF): " << *other;
        for (const When when : kBeforeTheStart) {
            SCOPED_TRACE(Name(when));
            TwoPlayerRace race(mode, {{when, Leave}});
            EXPECT_EQ(race.Data().playerCount, 2);
            race.RunOut();
            EXPECT_EQ(race.Table(), afterTheStart);
        }
        TwoPlayerRace race(mode, {{When::kBeforeTheGrid, Leave}});
        EXPECT_EQ(race.Data().playerCount, 1);
        race.RunOut();
        ASSERT_EQ(race.Table().size(), 1u) << Name(When::kBeforeTheGrid);
        EXPECT_TRUE(race.Table().front().starts_with("Racer Lightning: ")) << Name(When::kBeforeTheGrid);
    }
}

// The race started without the car of a player who left in the countdown: it is out of the
// standings and an elimination race runs one elimination fewer. A hot-spot race lists it as
// left; its first spot still counts it among the players to reach the spot, as it counts a
// player who leaves after the start, so that spot stays open its full time.
TEST(RaceMessagesBeforeStart, TheRaceRunsWithoutTheCarOfAPlayerWhoLeftDuringTheCountdown)
{
    for (const uint32_t mode : kModes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        TwoPlayerRace race(mode, {{When::kDuringTheCountdown, Leave}});
        const auto progress = RaceSystem<ProgressSystem>();
        ASSERT_NE(progress, nullptr);
        ASSERT_EQ(progress->Entries().size(), 1u);
        EXPECT_EQ(progress->Entries().front().playerName, u"Racer");
        if (mode == kRaceModeElimination) {
            EXPECT_EQ(race.Data().eliminationsToRun, 0);
        }
        EXPECT_EQ(race.Data().activeHumans, 1);
        if (mode == kRaceModeHotSpot) {
            ASSERT_EQ(race.Data().hotSpotPlayers.size(), 2u);
            EXPECT_EQ(race.Data().hotSpotPlayers.back().status, HotSpotPlayer::kLeftSession);
            EXPECT_EQ(race.Data().playersToReach, 2);
        }
    }
}

// A player who leaves before the start and joins the session again (with no car) is one player
// who left: one row, as on a machine whose race had started when it left, counted once and not
// as an active human; so is one who leaves again.
TEST(RaceMessagesBeforeStart, APlayerWhoLeftAndCameBackBeforeTheStartHasOneRowAndCountsOnce)
{
    const struct {
        const char* name;
        Script script;
    } cases[] = {
        {"left in the loading, back in it", {{When::kDuringTheLoading, Leave}, {When::kDuringTheLoading, ComeBack}}},
        {"left in the loading, back in the countdown", {{When::kDuringTheLoading, Leave}, {When::kDuringTheCountdown, ComeBack}}},
        {"left and back in the countdown", {{When::kDuringTheCountdown, Leave}, {When::kDuringTheCountdown, ComeBack}}},
        {"left, back and left again",
         {{When::kDuringTheLoading, Leave}, {When::kDuringTheLoading, ComeBack}, {When::kDuringTheCountdown, Leave}}},
    };
    for (const uint32_t mode : kModes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::vector<std::string> afterTheStart;
        {
            TwoPlayerRace race(mode, {{When::kAfterTheStart, Leave}, {When::kAfterTheStart, ComeBack}});
            race.RunOut();
            afterTheStart = race.Table();
        }
        ASSERT_EQ(afterTheStart.size(), 2u);
        for (const auto& [name, script] : cases) {
            SCOPED_TRACE(name);
            TwoPlayerRace race(mode, script);
            EXPECT_EQ(race.Data().playerCount, 2);
            EXPECT_EQ(race.Data().activeHumans, 1);
            race.RunOut();
            EXPECT_EQ(race.Table(), afterTheStart);
        }
    }
}

// Every race message that reaches this machine from the grid on before its race starts is kept
// and applied at the start, in order: the race then lists what a machine whose race had started
// lists. Other's machine reports a lap (its one lap done), its race over (Other still running) or
// a hot-spot arrival; the host starts the elimination.
TEST(RaceMessagesBeforeStart, EveryMessageBeforeTheStartIsAppliedAtTheStart)
{
    using Observe = std::function<std::string(TwoPlayerRace&)>;
    const Observe table = [](TwoPlayerRace& race) {
        race.RunOut();
        std::string rows;
        for (const std::string& row : race.Table())
            rows += row + "\n";
        return rows;
    };
    const struct {
        const char* name;
        uint32_t mode;
        Happening message;
        Observe observe;
    } cases[] = {
        {"a lap of a standard race", kRaceModeStandard,
         [](TwoPlayerRace&) { GetNetworkRace().lapCompleted(LapInfo{41.5f, 41.5f, 1}, TwoPlayerRace::kFirstCar + 1); }, table},
        {"a lap of a time trial", kRaceModeTimeTrial,
         [](TwoPlayerRace&) { GetNetworkRace().lapCompleted(LapInfo{41.5f, 41.5f, 1}, TwoPlayerRace::kFirstCar + 1); }, table},
        {"a race over", kRaceModeStandard,
         [](TwoPlayerRace& race) {
             RaceOver over;
             over.records.push_back(RaceOverRecord{uint16_t(race.Other().endpointId_), 39.0f, 0, 3, 12.5f});
             GetNetworkRace().raceOver(over);
         },
         table},
        {"a hot-spot arrival", kRaceModeHotSpot,
         [](TwoPlayerRace& race) {
             HotSpotUpdate update;
             update.endpointId = race.Other().endpointId_;
             update.number = 1;
             update.points = 891;
             GetNetworkRace().applyHotSpotUpdate(update);
         },
         [table](TwoPlayerRace& race) {
             const std::string waiting = "players to reach " + std::to_string(race.Data().playersToReach) + "\n";
             return waiting + table(race);
         }},
        {"the elimination's start", kRaceModeElimination, [](TwoPlayerRace&) { GetNetworkRace().startElimination(); },
         [](TwoPlayerRace& race) { return "eliminating " + std::to_string(race.Data().eliminationActive); }},
    };
    for (const auto& [name, mode, message, observe] : cases) {
        SCOPED_TRACE(name);
        std::string afterTheStart;
        {
            TwoPlayerRace race(mode, {{When::kAfterTheStart, message}});
            afterTheStart = observe(race);
        }
        for (const When when : kBeforeTheStart) {
            SCOPED_TRACE(Name(when));
            TwoPlayerRace race(mode, {{when, message}});
            EXPECT_EQ(observe(race), afterTheStart);
        }
        TwoPlayerRace race(mode, {{When::kBeforeTheGrid, message}});
        EXPECT_NE(observe(race), afterTheStart) << "a message before the grid belongs to no race";
    }
}

// What the race lists at its end, row by row.
std::string Rows(TwoPlayerRace& race)
{
    race.RunOut();
    std::string rows;
    for (const std::string& row : race.Table())
        rows += row + "\n";
    return rows;
}

// The host of an elimination race is another machine: its start of the elimination and its words
// on the car that fades and the car that goes reach this machine before its race starts (a slow
// machine, held in its countdown while the host eliminates). Every one is kept and applied at the
// start: the race lists what a machine whose race had started lists.
TEST(RaceMessagesBeforeStart, TheHostsEliminationWordsBeforeTheStartAreAppliedAtTheStart)
{
    const auto start = [](TwoPlayerRace&) { GetNetworkRace().startElimination(); };
    const auto fade = [](TwoPlayerRace& race) {
        EXPECT_TRUE(race.FromTheHost(FadeCar{uint16_t(race.Other().endpointId_), 0.5f})) << "the host's peer takes it";
    };
    const auto eliminate = [](TwoPlayerRace& race) {
        EXPECT_TRUE(race.FromTheHost(EliminateCar{uint16_t(race.Other().endpointId_), 40.0f})) << "the host's peer takes it";
    };
    const auto fading = [](TwoPlayerRace& race) {
        race.Tick();
        return "fading car " + std::to_string(race.Data().eliminationFadingCar) + " at " +
               std::to_string(race.Data().eliminationFraction);
    };
    const struct {
        const char* name;
        std::vector<Happening> words;
        std::function<std::string(TwoPlayerRace&)> observe;
        std::string seen;   // what the observation holds when the race follows the words
    } cases[] = {
        {"the host eliminates Other", {start, eliminate}, Rows, "Other Hunter: place 2, "},
        {"the host fades Other", {start, fade}, fading, "fading car " + std::to_string(TwoPlayerRace::kOtherCar)},
        {"the host fades Other, then eliminates it", {start, fade, eliminate}, Rows, "Other Hunter: place 2, "},
    };
    const auto at = [](When when, const std::vector<Happening>& words) {
        Script script;
        for (const Happening& word : words)
            script.emplace_back(when, word);
        return script;
    };
    for (const auto& [name, words, observe, seen] : cases) {
        SCOPED_TRACE(name);
        std::string afterTheStart;
        {
            TwoPlayerRace race(kRaceModeElimination, at(When::kAfterTheStart, words), Decider::kTheHost);
            afterTheStart = observe(race);
        }
        EXPECT_NE(afterTheStart.find(seen), std::string::npos) << afterTheStart;
        for (const When when : kBeforeTheStart) {
            SCOPED_TRACE(Name(when));
            TwoPlayerRace race(kRaceModeElimination, at(when, words), Decider::kTheHost);
            EXPECT_EQ(observe(race), afterTheStart);
        }
    }
}

// Messages kept before the start (the cars on the grid) are applied in the order they came, a
// player's leave among them: the race lists what a machine whose race had started when they came
// lists, whichever order they came in. (A player who left before this machine made the cars has
// no car here for its messages: it is listed as having left.)
TEST(RaceMessagesBeforeStart, KeptMessagesAreAppliedInTheOrderTheyCame)
{
    const Happening arrive = [](TwoPlayerRace& race) {
        HotSpotUpdate update;
        update.endpointId = race.Other().endpointId_;
        update.number = 1;
        update.points = 891;
        GetNetworkRace().applyHotSpotUpdate(update);
    };
    const Happening lap = [](TwoPlayerRace&) {
        GetNetworkRace().lapCompleted(LapInfo{41.5f, 41.5f, 1}, TwoPlayerRace::kOtherCar);
    };
    const Happening over = [](TwoPlayerRace& race) {
        RaceOver message;
        message.records.push_back(RaceOverRecord{uint16_t(race.Other().endpointId_), 39.0f, 0, 3, 12.5f});
        GetNetworkRace().raceOver(message);
    };
    const struct {
        const char* name;
        uint32_t mode;
        Happening first, then;
    } cases[] = {
        {"a hot-spot arrival at the last spot, then the player's leave", kRaceModeHotSpot, arrive, Leave},
        {"a player's leave, then its hot-spot arrival", kRaceModeHotSpot, Leave, arrive},
        {"a time-trial lap, then the player's leave", kRaceModeTimeTrial, lap, Leave},
        {"a race over naming the player, then its leave", kRaceModeStandard, over, Leave},
        {"an elimination race's lap, then the player's leave", kRaceModeElimination, lap, Leave},
    };
    for (const auto& [name, mode, first, then] : cases) {
        SCOPED_TRACE(name);
        std::string afterTheStart;
        {
            TwoPlayerRace race(mode, {{When::kAfterTheStart, first}, {When::kAfterTheStart, then}});
            afterTheStart = Rows(race);
        }
        {
            TwoPlayerRace race(mode, {{When::kDuringTheCountdown, first}, {When::kDuringTheCountdown, then}});
            EXPECT_EQ(Rows(race), afterTheStart) << "both before the start";
        }
        TwoPlayerRace race(mode, {{When::kDuringTheCountdown, first}, {When::kAfterTheStart, then}});
        EXPECT_EQ(Rows(race), afterTheStart) << "the first before the start, the other after";
    }
    // The hot-spot arrival and the leave list the player differently in their two orders: the
    // player who reached the last spot keeps its score.
    TwoPlayerRace arrivedFirst(kRaceModeHotSpot, {{When::kDuringTheCountdown, arrive}, {When::kDuringTheCountdown, Leave}});
    EXPECT_NE(Rows(arrivedFirst).find("Other Hunter: place 1, 891"), std::string::npos) << Rows(arrivedFirst);
}

// A member that floods this machine before its race starts costs it a bounded store: only what
// the race can need is kept, however often a message comes.
TEST(RaceMessagesBeforeStart, AFloodBeforeTheStartKeepsOnlyWhatTheRaceCanNeed)
{
    struct Counts {
        std::size_t leaves = 0, laps = 0, racesOver = 0, starts = 0, arrivals = 0, eliminations = 0, fades = 0;
    };
    const auto flood = [](int rounds) {
        Counts counts;
        const Happening happening = [rounds, &counts](TwoPlayerRace& race) {
            const uint16_t other = uint16_t(race.Other().endpointId_);
            for (int round = 0; round < rounds; ++round) {
                for (int32_t lap = 1; lap <= 300; ++lap)
                    GetNetworkRace().lapCompleted(LapInfo{41.5f, 41.5f * float(lap), lap}, TwoPlayerRace::kOtherCar);
                for (int i = 0; i < 100; ++i) {
                    RaceOver over;
                    over.records.push_back(RaceOverRecord{other, 39.0f, 0, 3, 12.5f});
                    GetNetworkRace().raceOver(over);
                    GetNetworkRace().startElimination();
                    HotSpotUpdate update;
                    update.endpointId = int16_t(other);
                    update.number = 1;
                    update.points = 891;
                    GetNetworkRace().applyHotSpotUpdate(update);
                    DispatchEliminateCar(EliminateCar{other, 40.0f});
                    DispatchFadeCar(FadeCar{other, 0.5f});
                }
                race.Leave();
                race.ComeBack();
            }
            for (const KeptRaceMessage& message : TakeKeptRaceMessages()) {
                counts.leaves += std::holds_alternative<KeptLeave>(message);
                counts.laps += std::holds_alternative<KeptLap>(message);
                counts.racesOver += std::holds_alternative<RaceOver>(message);
                counts.starts += std::holds_alternative<KeptStartElimination>(message);
                counts.arrivals += std::holds_alternative<HotSpotUpdate>(message);
                counts.eliminations += std::holds_alternative<EliminateCar>(message);
                counts.fades += std::holds_alternative<FadeCar>(message);
            }
        };
        TwoPlayerRace race(kRaceModeElimination, {{When::kDuringTheCountdown, happening}});
        return counts;
    };
    const Counts once = flood(1), thrice = flood(3);
    EXPECT_EQ(once.leaves, 1u) << "one player left, came back and left again";
    EXPECT_GE(once.laps, 10u) << "laps a slow machine's start may follow";
    EXPECT_LE(once.laps, 300u) << "one per lap at most";
    EXPECT_EQ(once.racesOver, 1u);
    EXPECT_EQ(once.starts, 1u);
    EXPECT_EQ(once.arrivals, 1u);
    EXPECT_EQ(once.eliminations, 1u);
    EXPECT_EQ(once.fades, 1u) << "the host's last fade";
    EXPECT_EQ(thrice.leaves, once.leaves);
    EXPECT_EQ(thrice.laps, once.laps);
    EXPECT_EQ(thrice.racesOver + thrice.starts + thrice.arrivals + thrice.eliminations + thrice.fades,
              once.racesOver + once.starts + once.arrivals + once.eliminations + once.fades);
}

}  // namespace
