// A session of three machines in one process over the game's network API on loopback UDP (the
// host's link, the host's server, two joining machines), every machine with the game's policies.
// Game channel 2 has no sequences, so anyone who can send with a machine's address can put a
// message on it: a player's leaving, a lap, a race's results in a joining machine's name to the
// host, and an elimination or a player's leaving in the host's name to a joining machine, sent
// there, claiming the reliable connection's kind, are each dropped and counted (wrong channel)
// and change nothing anywhere, while the same words on channel 1 are taken.

#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/race/systems/lap_info.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/network_race.h"
#include "game/session/game/one_race_game_test_support.h"
#include "game/session/game_session_manager.h"
#include "game/session/net/session_net_test_support.h"
#include "game/states/game_session_change.h"
#include "game/states/race_rules/messages/eliminate_car.h"
#include "game/states/race_rules/messages/race_over.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace unreliable_channel_test {

using session_net_test::JoiningMachine;
using Bytes = std::vector<uint8_t>;

constexpr uint8_t kReliableChannel = cNetClient_Game::kReliableGameChannel;
constexpr uint8_t kUnreliableChannel = cNetClient_Game::kUnreliableGameChannel;

template <typename T>
Bytes Envelope(int16_t addressee, T message)
{
    Bytes bytes;
    WriteMessage(addressee, message, bytes);
    return bytes;
}

class UnreliableChannelSession : public NetMessageSuite {
protected:
    void SetUp() override
    {
        CreateOneRaceGame();
        GetNetworkRace() = NetworkRace{};
        net = std::make_unique<session_net_test::NetSession>(
            [](SessionManager& manager) { return std::make_shared<GameSessionListener>(manager); });
        for (const char* onlineId : {"first", "second"}) {
            GameSessionManager::Instance()->joining = true;
            JoiningMachine* joiner = net->Join(onlineId);
            ASSERT_NE(joiner, nullptr) << onlineId << " joins";
            joiners.push_back(joiner);
        }
        ASSERT_TRUE(net->PumpUntil([&] {
            return net->HostSession()->CountPlayers() == 3 && joiners[0]->Session()->CountPlayers() == 3 &&
                   joiners[1]->Session()->CountPlayers() == 3;
        })) << "every machine knows the three players";
        first = joiners[0];
        second = joiners[1];
        firstPeer = first->Session()->GetLocalPeer()->endpointId_;
        firstPlayer = first->Session()->GetLocalPeer()->players_.at(0)->endpointId_;
        hostPlayer = net->HostSession()->GetHostPeer()->players_.at(0)->endpointId_;
        Watch();
        TakeNetDrops();
    }
    void TearDown() override
    {
        joiners.clear();
        net.reset();
        GetNetworkRace() = NetworkRace{};
        GetGameSessionChangeMessageQueue().clear();
        DestroyOneRaceGame();
    }

    // Notes the laps of the first joining machine's player that the host and the second machine
    // take, the eliminations the second machine takes from the host, and the race results that
    // any machine hands on.
    void Watch()
    {
        for (PeerSession* session : {net->HostSession().get(), second->Session()})
            AddHandler<LapInfo>(session->FindPlayer(firstPlayer)->gamePolicy_->handlers_,
                                [this](const LapInfo& lap) { laps.push_back(lap.lapsCompleted); });
        AddHandler<EliminateCar>(second->Session()->GetHostPeer()->gamePolicy_->handlers_,
                                 [this](const EliminateCar& word) { eliminated.push_back(word.sessionPlayerId); });
        GetNetworkRace().raceOver = [this](const RaceOver&) { ++results; };
    }

    // From the joining machine in its own name, to the host, on the game channel, claiming the
    // reliable connection's kind whatever the channel (as a forger may).
    bool FromJoiner(JoiningMachine& joiner, uint8_t channel, const Bytes& envelope)
    {
        return session_net_test::SendSessionBytesOn(*joiner.client.client, channel, joiner.client.OwnId(), 0,
                                                    SessionConnection::kReliableKind, envelope.data(), envelope.size());
    }
    // From the host's own client in the host's name, to the joining machine, likewise.
    bool FromHost(JoiningMachine& joiner, uint8_t channel, const Bytes& envelope)
    {
        return session_net_test::SendSessionBytesOn(*net->api->Client(), channel, 0, joiner.client.OwnId(),
                                                    SessionConnection::kReliableKind, envelope.data(), envelope.size());
    }

    // Pumps until `count` more drops of the kind were counted; false when they do not come.
    bool AwaitDrops(NetDropKind kind, uint32_t count)
    {
        return net->PumpUntil([&] {
            const NetDropCounts taken = TakeNetDrops();
            for (std::size_t i = 0; i < taken.size(); ++i)
                drops[i] += taken[i];
            return drops[std::size_t(kind)] >= count;
        });
    }

    std::unique_ptr<session_net_test::NetSession> net;
    std::vector<JoiningMachine*> joiners;
    JoiningMachine* first = nullptr;
    JoiningMachine* second = nullptr;
    int16_t firstPeer = 0;
    int16_t firstPlayer = 0;
    int16_t hostPlayer = 0;
    std::vector<int32_t> laps;
    std::vector<uint16_t> eliminated;
    int results = 0;
    NetDropCounts drops{};
};

TEST_F(UnreliableChannelSession, WhatOnlyTheReliableChannelCarriesIsDroppedAndCountedOnTheUnreliableOne)
{
    RaceOver over;
    over.Append({uint16_t(firstPlayer), 61.5f, 0, 0, 0.0f});
    const Bytes leaving = Envelope(Endpoint::kHostId, vell::PeerLeave{firstPeer});
    const Bytes elimination = Envelope(Endpoint::kHostId, EliminateCar{uint16_t(hostPlayer), 1.0f});
    // Each from the first joining machine to the host, or from the host to the second.
    struct Forgery {
        const char* what;
        bool fromHost;
        Bytes envelope;
    };
    const Forgery forgeries[] = {
        {"the first joining machine's leaving, to the host", false, leaving},
        {"two laps in 10 s of its player, to the host", false, Envelope(firstPlayer, LapInfo{5.0f, 10.0f, 2})},
        {"its race's results, to the host", false, Envelope(Endpoint::kHostId, over)},
        {"the host's elimination of its own car, to the second joining machine", true, elimination},
        {"the first joining machine's leaving in the host's name, to the second", true, leaving},
    };
    for (const Forgery& forgery : forgeries) {
        const bool sent = forgery.fromHost ? FromHost(*second, kUnreliableChannel, forgery.envelope)
                                           : FromJoiner(*first, kUnreliableChannel, forgery.envelope);
        ASSERT_TRUE(sent) << forgery.what;
    }
    ASSERT_TRUE(AwaitDrops(NetDropKind::WrongChannel, std::size(forgeries)))
        << drops[std::size_t(NetDropKind::WrongChannel)] << " of " << std::size(forgeries) << " counted";

    // Then the same words on the reliable channel, which are taken: the lap, passed on to the
    // second machine, and the elimination. What came on the unreliable one never follows them.
    ASSERT_TRUE(FromJoiner(*first, kReliableChannel, Envelope(firstPlayer, LapInfo{30.0f, 60.0f, 1})));
    ASSERT_TRUE(FromHost(*second, kReliableChannel, elimination));
    ASSERT_TRUE(net->PumpUntil([&] { return laps.size() >= 2 && !eliminated.empty(); }));
    EXPECT_EQ(laps, (std::vector<int32_t>{1, 1})) << "the host's and the second machine's, the genuine lap's only";
    EXPECT_EQ(eliminated, std::vector<uint16_t>{uint16_t(hostPlayer)});
    EXPECT_EQ(results, 0);
    for (PeerSession* session : {net->HostSession().get(), first->Session(), second->Session()}) {
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->peers_.size(), 3u);
        EXPECT_EQ(session->CountPlayers(), 3u);
    }
    EXPECT_EQ(drops[std::size_t(NetDropKind::WrongChannel)] + TakeNetDrops()[std::size_t(NetDropKind::WrongChannel)],
              std::size(forgeries));
    EXPECT_EQ(drops[std::size_t(NetDropKind::FalseSender)], 0u);

    // The first machine's leaving, on the reliable channel, is its own word: it leaves everywhere.
    ASSERT_TRUE(FromJoiner(*first, kReliableChannel, leaving));
    EXPECT_TRUE(net->PumpUntil([&] {
        return net->HostSession()->peers_.size() == 2 && second->Session()->peers_.size() == 2;
    }));
}

}  // namespace unreliable_channel_test
