// An online elimination race's session in one process: a host and two joining machines over the
// game's network API on loopback UDP, each machine's rules taking part in its session as the game
// wires them. The host decides every elimination and names the car; each joining machine drops
// only the cars the host's word names, whatever its own lap reports say, and a joining machine
// cannot speak in the host's name.

#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/session/net/session_net_test_support.h"
#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/elimination_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace elimination_test;
using session_net_test::JoiningMachine;

// When the host's i-th elimination falls due on its phase clock.
float HostEliminationTime(std::size_t i)
{
    return Elimination::kEliminationSeconds + float(i) * (Elimination::kEliminationSeconds + Elimination::kPauseSeconds);
}

class EliminationSession : public NetMessageSuite {
protected:
    void SetUp() override
    {
        net = std::make_unique<session_net_test::NetSession>();
        for (const char* onlineId : {"first", "second"}) {
            JoiningMachine* joiner = net->Join(onlineId);
            ASSERT_NE(joiner, nullptr) << onlineId << " joins";
            joiners.push_back(joiner);
        }
        // Each joining machine's copy of the host's peer notes the words it hands on, from now:
        // the machines race one after the other below, the host first.
        for (std::size_t i = 0; i < joiners.size(); ++i) {
            RaceData data;
            Elimination rules(data);
            TakePartInSession(rules, joiners[i]->manager.CurrentSession,
                              {[this, i](const EliminateCar& message) { words[i].push_back(message); },
                               [this, i](const FadeCar& message) { words[i].push_back(message); }});
        }
        TakeNetDrops();
    }
    void TearDown() override
    {
        joiners.clear();
        net.reset();
    }

    // The host races with its rules in its session; then, once each joining machine took as many
    // words as the host eliminated cars, each races in its own, its words coming as the host's
    // view has them. The outcome of the host, then of each joining machine.
    std::vector<Outcome> RaceEveryMachine()
    {
        std::vector<Outcome> outcomes;
        {
            MachineRun host(0);
            TakePartInSession(host.rules, net->HostSession(), {});
            host.Play(HostLaps());
            outcomes.push_back(host.Result());
            hostFades = host.fades;
        }
        const std::size_t named = outcomes[0].cars.size();
        EXPECT_TRUE(net->PumpUntil([&] { return Eliminations(0).size() >= named && Eliminations(1).size() >= named; }));
        const std::vector<JoinerView> views = JoinerViews();
        for (std::size_t i = 0; i < joiners.size(); ++i) {
            MachineRun joiner(int(i) + 1);
            TakePartInSession(joiner.rules, joiners[i]->manager.CurrentSession, {});
            // A fade word comes the seconds it gives before the elimination that follows it.
            std::vector<std::pair<float, HostWord>> arriving;
            std::size_t eliminated = 0;
            for (const HostWord& word : words[i]) {
                float at = HostEliminationTime(eliminated) + views[i].hostWordDelay;
                if (const auto* fade = std::get_if<FadeCar>(&word))
                    at -= fade->secondsLeft;
                else
                    ++eliminated;
                arriving.emplace_back(at, word);
            }
            joiner.Play(views[i].laps, arriving);
            outcomes.push_back(joiner.Result());
            joinerFades.push_back(joiner.fades);
        }
        return outcomes;
    }

    std::vector<EliminateCar> Eliminations(std::size_t joiner) const
    {
        std::vector<EliminateCar> named;
        for (const HostWord& word : words[joiner]) {
            if (const auto* elimination = std::get_if<EliminateCar>(&word))
                named.push_back(*elimination);
        }
        return named;
    }

    std::unique_ptr<session_net_test::NetSession> net;
    std::vector<JoiningMachine*> joiners;
    std::vector<HostWord> words[2];
    std::vector<FadeBefore> hostFades;
    std::vector<std::vector<FadeBefore>> joinerFades;
};

// The joining machines' own lap reports would have them eliminate other cars at other times.
// Every machine fades the car the host names before each elimination.
TEST_F(EliminationSession, TheHostDecidesAndEveryJoiningMachineDropsTheCarsItNames)
{
    const std::vector<Outcome> outcomes = RaceEveryMachine();
    ASSERT_EQ(outcomes[0].cars, (std::vector<int>{2, 1}));
    ASSERT_EQ(hostFades.size(), 2u);
    for (std::size_t machine = 1; machine < outcomes.size(); ++machine) {
        SCOPED_TRACE("joining machine " + std::to_string(machine));
        EXPECT_EQ(outcomes[machine].cars, outcomes[0].cars);
        EXPECT_EQ(outcomes[machine].bestLaps, outcomes[0].bestLaps);
        EXPECT_EQ(outcomes[machine].rows, outcomes[0].rows);
        const std::vector<EliminateCar> named = Eliminations(machine - 1);
        ASSERT_EQ(named.size(), 2u) << "the host's words only";
        EXPECT_EQ(named[0].sessionPlayerId, 12);
        EXPECT_EQ(named[1].sessionPlayerId, 11);
        EXPECT_EQ(words[machine - 1].size(), 4u) << "each car named as its fade begins";
        const std::vector<FadeBefore>& fades = joinerFades[machine - 1];
        ASSERT_EQ(fades.size(), 2u);
        for (std::size_t i = 0; i < fades.size(); ++i) {
            EXPECT_EQ(fades[i].cars, hostFades[i].cars) << i;
            EXPECT_EQ(fades[i].cars, std::vector<int>{outcomes[0].cars[i]}) << i;
            EXPECT_NEAR(fades[i].ticks, hostFades[i].ticks, 1) << i;
        }
    }
}

// The first joining machine names the host as the sender of an EliminateCar for the leader's car,
// sent to the second before the race: the host's server drops and counts it, and the second
// machine eliminates only what the host named.
TEST_F(EliminationSession, AnEliminateCarInTheHostsNameReachesNobodyAndChangesNoTable)
{
    std::vector<uint8_t> envelope;
    EliminateCar forged{10, 1.0f};
    WriteMessage(Endpoint::kHostId, forged, envelope);
    ASSERT_TRUE(session_net_test::SendSessionBytes(joiners[0]->client, 0, joiners[1]->client.OwnId(),
                                                   SessionConnection::kReliableKind, envelope.data(), envelope.size()));
    // Until the host's server dropped it, or it came.
    uint32_t counted = 0;
    ASSERT_TRUE(net->PumpUntil([&] {
        counted += TakeNetDrops()[size_t(NetDropKind::FalseSender)];
        return counted == 1 || !words[1].empty();
    }));
    const std::vector<Outcome> outcomes = RaceEveryMachine();
    EXPECT_EQ(outcomes[2].cars, outcomes[0].cars);
    EXPECT_EQ(outcomes[2].rows, outcomes[0].rows);
    EXPECT_EQ(outcomes[1].rows, outcomes[0].rows);
    EXPECT_EQ(Eliminations(1).size(), 2u) << "the second machine took the host's words only";
    EXPECT_EQ(counted + TakeNetDrops()[size_t(NetDropKind::FalseSender)], 1u);
}

}  // namespace
