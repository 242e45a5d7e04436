#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/elimination_test_support.h"

#include "game/app/pr_game.h"
#include "game/app/pr_local_settings.h"
#include "game/session/game/peer_messages.h"
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/race_rules_test_support.h"
#include "game/states/race_rules/live_session_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace elimination_test;


TEST(Elimination, FourCarsLoseTheLastAt10And22And34SecondsThenTheRaceEnds)
{
    EliminationRun run;
    run.StartElimination(1, 3);
    run.Order({0, 1, 2, 3});
    run.rules.Start();
    const std::vector<float> times = run.Run(60.0f);
    ASSERT_EQ(times.size(), 3u);
    const float expected[] = {10.0f, 22.0f, 34.0f};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(times[i], expected[i], 0.5f * kTick) << i;
    EXPECT_EQ(run.data.raceFinished, 1);
    ASSERT_EQ(run.data.resultRows.size(), 4u);
    const int order[] = {0, 1, 2, 3};
    const int32_t points[] = {4, 3, 2, 1};
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(run.CarOfRow(row), order[row]) << row;
        EXPECT_EQ(run.data.resultRows[row].place, row + 1) << row;
        EXPECT_EQ(run.data.resultRows[row].points, points[row]) << row;
        EXPECT_EQ(run.data.resultRows[row].status, RaceResultRow::kFinished) << row;
    }
    EXPECT_EQ(run.data.resultsFinal, 1);
    EXPECT_EQ(run.Standing(3).championshipPoints, 1);
    EXPECT_EQ(run.cars[3]->inputOff, 0) << "a computer car is no human's";
}

TEST(Elimination, EightCarsPayTheSurvivorTenAndTheFirstEliminatedOne)
{
    EliminationRun run;
    run.StartElimination(1, 7);
    run.Order({0, 1, 2, 3, 4, 5, 6, 7});
    run.rules.Start();
    EXPECT_EQ(run.Run(200.0f).size(), 7u);
    ASSERT_EQ(run.data.resultRows.size(), 8u);
    const int32_t points[] = {10, 8, 6, 5, 4, 3, 2, 1};
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(run.data.resultRows[row].points, points[row]) << row;
        EXPECT_EQ(run.CarOfRow(row), int(row)) << row;
    }
}

TEST(Elimination, OfflineTheOnlyHumanOutEndsTheRaceAndTheOthersArePlacedByStanding)
{
    EliminationRun run;
    run.StartElimination(1, 2);
    run.Order({1, 2, 0});
    run.rules.Start();
    EXPECT_EQ(run.Run(60.0f).size(), 1u);
    EXPECT_EQ(run.data.raceFinished, 1);
    EXPECT_EQ(run.data.activeHumans, 0);
    EXPECT_EQ(run.cars[0]->inputOff, 1);
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    EXPECT_EQ(run.CarOfRow(0), 1);
    EXPECT_EQ(run.CarOfRow(1), 2);
    EXPECT_EQ(run.CarOfRow(2), 0);
    EXPECT_EQ(run.data.resultRows[2].place, 3u);
    EXPECT_EQ(GetCarDeleteMessageQueue().size(), 1u);
    EXPECT_EQ(GetCarDeleteMessageQueue().front()->carId, run.cars[0]->Id());
}

TEST(Elimination, OnlineTheRaceEndsWhenOneHumanIsLeft)
{
    EliminationRun run;
    run.StartElimination(2, 3, kGameTypeOnline);
    run.Order({0, 2, 3, 4, 1});
    run.rules.Start();
    EXPECT_EQ(run.Run(60.0f).size(), 1u) << "eliminations remain, but only one human";
    EXPECT_EQ(run.data.raceFinished, 1);
    EXPECT_EQ(run.data.resultRows.size(), 5u);
}

// Unattended network races let the race AI drive each machine's own player (a local setting): that
// car still counts as its human player's, so the machine whose own car is eliminated ends the race
// with the others once one human is left, and a computer driver's car stays no human's.
TEST(Elimination, OnlineACarThatTheRaceAiDrivesForItsLocalPlayerCountsAsHuman)
{
    cPRLocalSettings settings;
    settings.RaceAiDrivesLocalPlayers = true;
    EliminationRun run;
    run.StartElimination(2, 2, kGameTypeOnline);
    for (int remote : {0, 1})
        run.race.GivePlayer(*run.cars[std::size_t(remote)], false);
    run.cars[3]->player->entry_.type_ = PlayerEntry::kComputerType;
    EXPECT_FALSE(IsHumanDriven(*run.cars[3]));
    ASSERT_TRUE(IsHumanDriven(*run.cars[2])) << "the race AI races for this machine's player";
    run.data.activeHumans = 3;
    run.Order({0, 2, 1, 3});
    run.rules.Start();
    EXPECT_EQ(run.Run(60.0f).size(), 3u) << "the computer car, then two humans out leave one";
    EXPECT_EQ(run.data.raceFinished, 1);
    EXPECT_EQ(run.data.activeHumans, 1);
    EXPECT_EQ(run.cars[2]->inputOff, 1) << "the eliminated player's controller lets go";
}

// A car of another machine keeps the race time of its last lap report; eliminated, or placed at the
// race's end, it takes this machine's race clock then, while this machine's own car keeps its own.
TEST(Elimination, OnlineTheOtherMachinesCarsTakeTheRaceClockNotTheirLastLapReport)
{
    EliminationRun run;
    run.StartElimination(3, 0, kGameTypeOnline);
    for (int remote : {1, 2}) {
        run.race.GivePlayer(*run.cars[std::size_t(remote)], false);
        run.Entry(remote)->raceTime = 5.0f;
    }
    run.Entry(0)->raceTime = 31.5f;
    run.Order({1, 0, 2});
    run.rules.Start();
    run.Run(60.0f);
    ASSERT_EQ(run.data.raceFinished, 1);
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    const int cars[] = {1, 0, 2};
    const float times[] = {22.0f, 31.5f, 10.0f};
    for (std::size_t row = 0; row < 3; ++row) {
        EXPECT_EQ(run.CarOfRow(row), cars[row]) << row;
        EXPECT_NEAR(run.data.resultRows[row].raceValue, times[row], 2.0f * kTick) << row;
    }
}

// Each machine places the other machines' cars from samples a moment old, so its standings may
// differ from another's where cars race close. Online the car that drops out is the one furthest
// behind by the lap reports, which every machine shares: the one that completed its last lap
// latest, whatever this machine's standings say; offline the standings' last.
TEST(Elimination, OnlineTheCarThatDropsOutIsTheLastByTheLapReportsNotByTheStandings)
{
    for (const uint32_t gameType : {kGameTypeOnline, kGameTypeSingle}) {
        EliminationRun run;
        run.StartElimination(3, 0, gameType);
        run.Order({0, 1, 2});
        const float crossed[] = {18.0f, 20.0f, 19.0f};
        for (int car = 0; car < 3; ++car) {
            run.Entry(car)->raceTime = crossed[car];
            run.rules.OnLapInfo({run.Key(car), 1});
        }
        run.rules.Start();
        run.Run(60.0f);
        ASSERT_GE(run.data.resultRows.size(), 3u);
        const std::vector<int> places = gameType == kGameTypeOnline ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2};
        for (std::size_t row = 0; row < 3; ++row)
            EXPECT_EQ(run.CarOfRow(row), places[row]) << gameType << " " << row;
    }
}

// Online the session's host decides every elimination and names the car to the other machines;
// a joining machine drops only the cars the host names, when the host's word comes. The host has
// every report before each elimination is due; the joining machines take them in other orders
// and at other times, some only after their own clock has run out (which alone would eliminate a
// car whose report has not come), and the host's word reaches them before or after their own
// clock runs out. Every machine, whichever car is its own, eliminates the cars the host named, in
// its order, listed with the host's best laps, and lists the same results; and every machine
// fades each of those cars, and only it, over the second before it goes.
TEST(Elimination, OnlineEveryMachineEliminatesTheCarsTheHostNamesWhateverItsLapReportsSay)
{
    const std::vector<LapArrival> hostLaps = HostLaps();
    const std::vector<JoinerView> joiners = JoinerViews();

    MachineRun host(0);
    std::vector<std::pair<float, HostWord>> words;
    std::vector<EliminateCar> eliminations;
    host.rules.DecideHere(
        [&](const EliminateCar& message) {
            words.emplace_back(host.now, message);
            eliminations.push_back(message);
        },
        [&](const FadeCar& message) { words.emplace_back(host.now, message); });
    host.Play(hostLaps);
    const Outcome named = host.Result();
    ASSERT_EQ(named.cars, (std::vector<int>{2, 1})) << "the later of each pair, by the host's reports";
    EXPECT_EQ(named.bestLaps, (std::vector<float>{30.29f, 27.73f}));
    EXPECT_LT(host.faintest, 0.05f) << "the deciding machine fades the last car out";
    EXPECT_EQ(named.rows, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(eliminations.size(), 2u);
    EXPECT_EQ(eliminations[0].sessionPlayerId, 12);
    EXPECT_EQ(eliminations[1].sessionPlayerId, 11);
    EXPECT_EQ(eliminations[1].bestLap, 27.73f);
    ASSERT_EQ(words.size(), 4u) << "each car named as its fade begins, then eliminated";
    EXPECT_EQ(std::get<FadeCar>(words[0].second).sessionPlayerId, 12);
    EXPECT_NEAR(std::get<FadeCar>(words[0].second).secondsLeft, Elimination::kFadeSeconds, 2.0f * kTick);
    ASSERT_EQ(host.fades.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(host.fades[i].cars, std::vector<int>{named.cars[i]}) << i;
        EXPECT_NEAR(host.fades[i].ticks, 60, 1) << i;
    }

    for (const JoinerView& view : joiners) {
        for (int own : {1, 2}) {
            SCOPED_TRACE(std::string(view.why) + ", own car " + std::to_string(own));
            MachineRun joiner(own);
            joiner.rules.FollowHost();
            std::vector<std::pair<float, HostWord>> arriving;
            for (const auto& [at, message] : words)
                arriving.emplace_back(at + view.hostWordDelay, message);
            joiner.Play(view.laps, arriving);
            const Outcome outcome = joiner.Result();
            EXPECT_EQ(outcome.cars, named.cars);
            EXPECT_EQ(outcome.bestLaps, named.bestLaps);
            EXPECT_EQ(outcome.rows, named.rows);
            EXPECT_EQ(joiner.data.raceFinished, 1);
            ASSERT_EQ(joiner.fades.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(joiner.fades[i].cars, std::vector<int>{named.cars[i]}) << "the car the host names, " << i;
                EXPECT_NEAR(joiner.fades[i].ticks, 60, 1) << "over the fade's second, " << i;
                EXPECT_LT(joiner.fades[i].faintest, 0.05f) << i;
            }
        }
    }
}

// The host fades the car that it eliminates: in a near-tie where its standings place one car
// last and the lap reports another, the car that fades is the one the lap reports put last, and
// when a lap report during the fade changes which car is last, the fade moves to that car, the
// host names it again, and that car goes.
TEST(Elimination, OnlineTheCarThatFadesIsTheCarThatIsEliminated)
{
    MachineRun host(0);
    std::vector<FadeCar> named;
    host.rules.DecideHere([](const EliminateCar&) {}, [&](const FadeCar& message) { named.push_back(message); });
    // Cars 1 and 2 completed a lap 0.01 s apart: car 1 later, though the standings place car 2
    // last. Half-way through the first fade car 1 reports its second lap.
    host.Play({{-1.0f, 0, 1, 28.0f, 28.0f},
               {-1.0f, 1, 1, 30.30f, 30.30f},
               {-1.0f, 2, 1, 30.29f, 30.29f},
               {Elimination::kEliminationSeconds - 0.5f, 1, 2, 59.0f, 28.7f}});
    ASSERT_GE(host.fades.size(), 1u);
    EXPECT_EQ(host.fades[0].cars, (std::vector<int>{1, 2})) << "car 1 by the lap reports, then car 2";
    EXPECT_EQ(host.Result().cars.at(0), 2) << "the car faded last is the car eliminated";
    EXPECT_NEAR(host.fades[0].ticks, 60, 1) << "the fade keeps its second";
    ASSERT_GE(named.size(), 2u);
    EXPECT_EQ(named[0].sessionPlayerId, 11);
    EXPECT_EQ(named[1].sessionPlayerId, 12);
    EXPECT_NEAR(named[1].secondsLeft, 0.5f, 2.0f * kTick) << "named again with the fade's time left";
}

// A machine that follows the host fades the car the host names, whatever its own standings say,
// over the seconds the host gave, down to nothing when the host's word is late; the car goes when
// the host's EliminateCar comes. A fade named for a car that is not in the race fades nothing.
TEST(Elimination, OnlineAFollowingMachineFadesTheNamedCarOverTheFadeTime)
{
    MachineRun joiner(2);
    joiner.rules.FollowHost();
    joiner.Play({}, {{9.0f, FadeCar{99, 1.0f}},
                     {9.5f, FadeCar{10, 1.0f}},
                     {11.0f, EliminateCar{10, 30.0f}},
                     {21.5f, FadeCar{11, 0.5f}},
                     {22.0f, EliminateCar{11, 29.0f}}});
    ASSERT_EQ(joiner.Result().cars, (std::vector<int>{0, 1}));
    ASSERT_EQ(joiner.fades.size(), 2u);
    EXPECT_EQ(joiner.fades[0].cars, std::vector<int>{0}) << "the named car, not this machine's last (car 2)";
    EXPECT_NEAR(joiner.fades[0].ticks, 90, 1) << "faded over its second, then held faded until the word came";
    EXPECT_EQ(joiner.fades[0].faintest, 0.0f);
    EXPECT_EQ(joiner.fades[1].cars, std::vector<int>{1});
    EXPECT_NEAR(joiner.fades[1].ticks, 30, 1) << "over the half second the host gave";
    EXPECT_EQ(joiner.data.eliminationFraction, 1.0f);
    EXPECT_EQ(joiner.data.eliminationFadingCar, 0u);
}

// Only the host says that the warm-up is over, and only from what it knows: a car of this machine
// by its own lap count, another machine's car by that machine's lap reports (its count from the
// car's samples is not its machine's word). A joining machine says nothing: the host would refuse
// its word.
TEST(Elimination, OnlyTheHostEndsTheWarmUpAnotherMachinesCarByItsLapReports)
{
    for (const bool hosting : {true, false}) {
        SCOPED_TRACE(hosting ? "host" : "joining machine");
        rules_test::LiveSession live;
        const std::shared_ptr<PeerSession> session = SessionManager::Instance()->CurrentSession;
        ASSERT_TRUE(hosting ? session->HostSession() : session->JoinSession());
        const std::shared_ptr<Peer> host = session->GetHostPeer();
        host->gamePolicy_ = std::make_shared<MessagePolicy>(host.get());
        int said = 0;
        AddHandler<FinishedEliminationWarmUps>(host->gamePolicy_->handlers_,
                                               [&said](const FinishedEliminationWarmUps&) { ++said; });
        MachineRun machine(0);
        machine.Entry(1)->lapsCompleted = 1;   // another machine's car over the line by its samples
        machine.rules.Tick(kTick);
        EXPECT_EQ(said, 0) << "no lap report yet";
        machine.rules.OnLapInfo({machine.Key(1), 1});
        machine.rules.Tick(kTick);
        EXPECT_EQ(said, hosting ? 1 : 0) << "its machine's lap report";
        said = 0;
        machine.Entry(1)->lapsCompleted = 0;
        machine.rules.OnLapInfo({machine.Key(1), 0});
        machine.Entry(0)->lapsCompleted = 1;   // this machine's own car
        machine.rules.Tick(kTick);
        EXPECT_EQ(said, hosting ? 1 : 0) << "this machine's own count";
    }
}

// A joining machine waits for the host: its own clock running out eliminates nobody and fades no
// car (its own standings' last need not be the car the host names), and a car the host names that
// this machine does not race (gone already) is passed over.
TEST(Elimination, OnlineAJoiningMachineEliminatesNobodyOnItsOwnClock)
{
    MachineRun joiner(1);
    joiner.rules.FollowHost();
    joiner.Play({}, {{30.0f, HostWord{EliminateCar{99, 20.0f}}}});
    EXPECT_EQ(joiner.data.eliminatedCount, 0);
    EXPECT_EQ(joiner.data.raceFinished, 0);
    EXPECT_EQ(joiner.faintest, 1.0f) << "no car fades before the host names it";
    joiner.rules.OnEliminateCar({10, 31.5f});
    joiner.rules.Tick(kTick);
    ASSERT_EQ(joiner.data.eliminatedCount, 1);
    EXPECT_EQ(joiner.Result().cars, std::vector<int>{0});
    EXPECT_EQ(joiner.data.eliminatedCars[0].bestLapTime, 31.5f) << "listed with the host's best lap";
    EXPECT_EQ(joiner.data.eliminationTimer, Elimination::kEliminationSeconds);
    EXPECT_EQ(joiner.data.eliminationPaused, 1);
}

TEST(Elimination, AWarmUpOutOfTimeLeavesEveryCarNotFinished)
{
    EliminationRun run;
    run.StartElimination(1, 2, kGameTypeSingle, 5.0f);
    run.Run(10.0f);
    EXPECT_EQ(run.data.raceFinished, 1);
    ASSERT_EQ(run.data.resultRows.size(), 3u);
    for (const RaceResultRow& row : run.data.resultRows) {
        EXPECT_EQ(row.status, RaceResultRow::kDidNotFinish);
        EXPECT_EQ(row.place, 0u);
        EXPECT_EQ(row.points, 0);
    }
    EXPECT_EQ(run.Record(0).statistics.totalRaces_, 1u);
}

TEST(Elimination, APlayerWhoLeavesCountsAsLeftAndTakesOneEliminationAway)
{
    EliminationRun run;
    run.StartElimination(1, 3);
    run.Order({0, 1, 2, 3});
    run.rules.Start();
    run.rules.OnPlayerLeft(*run.cars[1]->player);
    EXPECT_EQ(run.data.eliminationsToRun, 2);
    EXPECT_EQ(run.Run(60.0f).size(), 2u);
    EXPECT_EQ(run.data.raceFinished, 1);
    ASSERT_EQ(run.data.resultRows.size(), 4u);
    EXPECT_EQ(run.CarOfRow(3), 1);
    EXPECT_EQ(run.data.resultRows[3].status, RaceResultRow::kLeftSession);
    EXPECT_EQ(run.data.resultRows[3].place, 0u);
    EXPECT_EQ(run.data.resultRows[2].points, 2) << "the first eliminated of four";
}

// The players that an online race's lost session takes with it have not left: this machine's race
// is over without a table made of their going. A player who leaves a running session has.
TEST(Elimination, OnlyPlayersWhoLeaveARunningSessionCountAsLeft)
{
    for (const bool lost : {false, true}) {
        EliminationRun run;
        std::optional<rules_test::LiveSession> session;
        if (!lost)
            session.emplace();
        run.StartElimination(3, 1, kGameTypeOnline);
        run.Order({0, 1, 2, 3});
        run.rules.Start();
        run.rules.OnPlayerLeft(*run.cars[1]->player);
        if (lost) {
            EXPECT_EQ(run.data.eliminationsToRun, 3) << "nobody left";
            EXPECT_TRUE(run.data.resultRows.empty());
            continue;
        }
        EXPECT_EQ(run.data.eliminationsToRun, 2);
        EXPECT_FALSE(run.data.resultRows.empty());
    }
}

TEST(Elimination, FinalResultsAreNotRebuiltByALaterLeaveOrLap)
{
    EliminationRun run;
    run.StartElimination(1, 2);
    run.Order({0, 1, 2});
    run.rules.Start();
    run.Run(60.0f);
    ASSERT_EQ(run.data.resultsFinal, 1);
    const int32_t points = run.Standing(0).championshipPoints;
    const uint32_t races = run.Record(0).statistics.totalRaces_;
    run.rules.OnPlayerLeft(*run.cars[0]->player);
    run.rules.BuildResults();
    EXPECT_EQ(run.Standing(0).championshipPoints, points);
    EXPECT_EQ(run.Record(0).statistics.totalRaces_, races);
    EXPECT_EQ(run.data.resultRows.size(), 3u);
    EXPECT_EQ(run.data.resultRows[0].status, RaceResultRow::kFinished);
}

TEST(Elimination, TheStartIsAnnouncedOnce)
{
    EliminationRun run;
    run.StartElimination(1, 1);
    run.rules.Start();
    run.rules.Start();
    EXPECT_EQ(GetHudStatusDisplayMessageQueue().size(), 1u);
    EXPECT_EQ(run.data.eliminationActive, 1);
}

TEST(Elimination, TheLastCarFadesOverTheSecondBeforeEachEliminationOnly)
{
    EliminationRun run;
    run.StartElimination(1, 2);
    run.Order({0, 1, 2});
    run.Run(1.0f);
    EXPECT_EQ(run.data.eliminationFraction, 1.0f) << "no fade during the warm-up";
    run.rules.Start();

    // Each stretch of ticks with a fading last car: its length, and whether its opacity fell
    // at every tick and ended at an elimination.
    struct Fade {
        int ticks = 0;
        bool falling = true;
        bool endedInElimination = false;
    };
    std::vector<Fade> fades;
    float previous = 1.0f;
    while (run.data.raceFinished == 0 && run.data.eliminatedCount < 2) {
        const int32_t eliminated = run.data.eliminatedCount;
        run.rules.Tick(kTick);
        const float opacity = run.data.eliminationFraction;
        if (opacity < 1.0f) {
            if (previous == 1.0f)
                fades.emplace_back();
            fades.back().ticks += 1;
            fades.back().falling = fades.back().falling && opacity < previous;
        } else if (previous < 1.0f) {
            fades.back().endedInElimination = run.data.eliminatedCount == eliminated + 1;
        }
        previous = opacity;
    }
    ASSERT_EQ(fades.size(), 2u) << "one fade before each elimination";
    for (const Fade& fade : fades) {
        EXPECT_NEAR(fade.ticks, 60, 1) << "a second long";
        EXPECT_TRUE(fade.falling);
        EXPECT_TRUE(fade.endedInElimination);
    }
    EXPECT_EQ(run.data.eliminationFraction, 1.0f) << "no car fades once no elimination is due";
}

TEST(Elimination, APersonalBestNeedsTheCarsBestBeatingItsPreviousAndTheProfilesBest)
{
    struct LapCase {
        float best, previousBest, last, profileBest;
        bool announced;
        const char* why;
    } cases[] = {
        {40.0f, 45.0f, 40.0f, 0.0f, true, "no best time yet"},
        {40.0f, 45.0f, 40.0f, 41.0f, true, "beats the profile's best"},
        {40.0f, 45.0f, 40.0f, 39.0f, false, "the car's best, not the player's"},
        {40.0f, 40.0f, 40.0f, 0.0f, false, "ties the previous best"},
        {40.0f, 45.0f, 42.0f, 0.0f, false, "not the car's best lap"},
    };
    for (const LapCase& c : cases) {
        SCOPED_TRACE(c.why);
        EliminationRun run;
        run.StartElimination(1, 1);
        GetHudStatusDisplayMessageQueue().clear();
        run.SetBestTime(0, c.profileBest);
        ProgressEntry& entry = *run.Entry(0);
        entry.bestLapTime = c.best;
        entry.previousBestLapTime = c.previousBest;
        entry.lastLapTime = c.last;
        run.rules.OnLapInfo({run.Key(0), 1});
        EXPECT_EQ(GetHudStatusDisplayMessageQueue().size(), c.announced ? 1u : 0u);
        EXPECT_NEAR(run.Record(0).GetBestTime(), c.announced ? c.last : c.profileBest, 0.001f);
    }
}

TEST(Elimination, TheLastTwoRoundsMusicIsAskedForOnceWhenThreeCarsRemain)
{
    cPRGame game;
    EliminationRun run;
    run.StartElimination(1, 4);
    run.Order({0, 1, 2, 3, 4});
    run.rules.Start();
    run.Run(11.0f);
    EXPECT_NE(game.CurrentMusicCue(), Elimination::kLastRoundsMusic) << "four cars left";
    run.Run(12.0f);
    EXPECT_EQ(game.CurrentMusicCue(), Elimination::kLastRoundsMusic);
    EXPECT_GT(game.MusicCueDelay(), 0.0f);
    run.Run(12.0f);
    EXPECT_EQ(game.PendingMusicCue(), cPRGame::kNoMusicCue) << "not asked again";
}

}  // namespace
