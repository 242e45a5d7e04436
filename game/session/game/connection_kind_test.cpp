// A session message from another machine is taken only on the kind of connection that its type
// travels on: every message type on each kind, at the host and at a joining machine, and what a
// message on the wrong kind does (nothing: it is neither handled nor passed on). A host and two
// joining machines with a player each, joined by byte pipes, every game policy in place.

#include "game/race/systems/lap_info.h"
#include "game/session/game/car_sample.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/one_race_game_test_support.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/game_session_manager.h"
#include "game/session/host_relay.h"
#include "game/session/message_routing.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"
#include "game/states/race_rules/messages/eliminate_car.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/setup_messages/setup_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace connection_kind_test {

using session_pipes::Machine;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kReliable = SessionConnection::kReliableKind;
constexpr uint32_t kUnreliable = SessionConnection::kUnreliableKind;

template <typename T>
Bytes EnvelopeOf(int16_t addressee)
{
    Bytes bytes;
    T message{};
    WriteMessage(addressee, message, bytes);
    return bytes;
}

enum class To { HostPeer, HostPlayer, JoinerPlayer };

struct Row {
    const char* type;
    Bytes (*envelope)(int16_t addressee);
    To to;
    uint32_t travelsOn;
};

const Row kRows[] = {
    {"vell::PeerJoinRequest", &EnvelopeOf<vell::PeerJoinRequest>, To::HostPeer, kReliable},
    {"vell::PeerLeave", &EnvelopeOf<vell::PeerLeave>, To::HostPeer, kReliable},
    {"vell::PlayersAddRequest", &EnvelopeOf<vell::PlayersAddRequest>, To::HostPeer, kReliable},
    {"vell::PlayersLeave", &EnvelopeOf<vell::PlayersLeave>, To::HostPeer, kReliable},
    {"vell::SyncPointSignal", &EnvelopeOf<vell::SyncPointSignal>, To::HostPeer, kReliable},
    {"vell::SyncElectionResult", &EnvelopeOf<vell::SyncElectionResult>, To::HostPeer, kReliable},
    {"RequestGameInfo", &EnvelopeOf<RequestGameInfo>, To::HostPeer, kReliable},
    {"CarDetails", &EnvelopeOf<CarDetails>, To::HostPeer, kReliable},
    {"GridPosition", &EnvelopeOf<GridPosition>, To::HostPeer, kReliable},
    {"RaceOver", &EnvelopeOf<RaceOver>, To::HostPeer, kReliable},
    {"FinishedEliminationWarmUps", &EnvelopeOf<FinishedEliminationWarmUps>, To::HostPeer, kReliable},
    {"StartElimination", &EnvelopeOf<StartElimination>, To::HostPeer, kReliable},
    // No policy sends it: the host's handler sends it reliably.
    {"EliminateCar", &EnvelopeOf<EliminateCar>, To::HostPeer, kReliable},
    {"LapInfo", &EnvelopeOf<LapInfo>, To::JoinerPlayer, kReliable},
    {"LapInfo to the host's player", &EnvelopeOf<LapInfo>, To::HostPlayer, kReliable},
    {"PlayerStatus", &EnvelopeOf<PlayerStatus>, To::JoinerPlayer, kReliable},
    {"HotSpotUpdate", &EnvelopeOf<HotSpotUpdate>, To::JoinerPlayer, kReliable},
    {"StartLobbyCountdown", &EnvelopeOf<StartLobbyCountdown>, To::HostPlayer, kReliable},
    {"CarSampleData", &EnvelopeOf<CarSampleData>, To::JoinerPlayer, kUnreliable},
    {"CarSampleData to the host's player", &EnvelopeOf<CarSampleData>, To::HostPlayer, kUnreliable},
    // A peer has no car: its policies do not send samples.
    {"CarSampleData to the host peer", &EnvelopeOf<CarSampleData>, To::HostPeer, kReliable},
};

class ConnectionKind : public ::testing::Test {
protected:
    ConnectionKind() : host(0x7F000001u), joiner(0x7F000002u), other(0x7F000003u)
    {
        CreateOneRaceGame()->joining = true;
        PeerSessionSettings settings;
        settings.capacity = 8;
        host.manager.CreateSession(settings, 0, std::make_shared<GameSessionListener>(host.manager));
        host.Session()->HostSession();
        for (Machine* machine : {&joiner, &other}) {
            GameSessionManager::Instance()->joining = true;
            machine->manager.CreateSession(settings, 0, std::make_shared<GameSessionListener>(machine->manager));
            machine->Session()->JoinSession();
            network.Link(host, *machine);
            Route(*machine->Session()->GetHostPeer(), vell::PeerJoinRequest{"joiner"});
            network.Pump();
        }
    }
    ~ConnectionKind() override
    {
        for (Machine* machine : {&host, &joiner, &other})
            machine->manager.CurrentSession.reset();
        DestroyOneRaceGame();
    }

    int16_t Addressee(To to) const
    {
        switch (to) {
        case To::HostPeer: return host.Session()->GetHostPeer()->endpointId_;
        case To::HostPlayer: return host.Session()->GetHostPeer()->players_.at(0)->endpointId_;
        case To::JoinerPlayer: break;
        }
        return joiner.Session()->GetLocalPeer()->players_.at(0)->endpointId_;
    }

    // This machine's end of its first link (the host's to `joiner`) of the kind.
    static session_pipes::Pipe& PipeOf(Machine& machine, uint32_t kind)
    {
        for (const std::shared_ptr<session_pipes::Pipe>& pipe : machine.pipes) {
            if (pipe->Kind() == kind)
                return *pipe;
        }
        return *machine.pipes.front();
    }

    session_pipes::Network network;
    Machine host;
    Machine joiner;
    Machine other;
};

TEST_F(ConnectionKind, EveryTypeIsTakenOnlyOnTheKindOfConnectionItTravelsOn)
{
    ASSERT_NE(joiner.Session(), nullptr);
    ASSERT_EQ(host.Session()->CountPlayers(), 3u);
    ASSERT_EQ(joiner.Session()->CountPlayers(), 3u);
    for (const Row& row : kRows) {
        const Bytes envelope = row.envelope(Addressee(row.to));
        for (Machine* machine : {&host, &joiner}) {
            for (uint32_t kind : {kReliable, kUnreliable}) {
                const session_pipes::Pipe& pipe = PipeOf(*machine, kind);
                EXPECT_EQ(OnItsConnectionKind(machine->manager, pipe, envelope.data(), envelope.size()),
                          kind == row.travelsOn)
                    << row.type << " on the " << (kind == kReliable ? "reliable" : "unreliable")
                    << " connection of the " << (machine == &host ? "host" : "joining machine");
            }
        }
    }
}

// No endpoint takes what names none, on either kind: it passes the check and is dropped as before.
TEST_F(ConnectionKind, WhatNamesNoEndpointIsLeftToTheSession)
{
    const Bytes nobody = EnvelopeOf<vell::PeerLeave>(99);
    const Bytes shortOne = {1, 0, 2};
    for (uint32_t kind : {kReliable, kUnreliable}) {
        EXPECT_TRUE(OnItsConnectionKind(host.manager, PipeOf(host, kind), nobody.data(), nobody.size()));
        EXPECT_TRUE(OnItsConnectionKind(host.manager, PipeOf(host, kind), shortOne.data(), shortOne.size()));
    }
}

// The joining machine's own word that it leaves, on the unreliable connection, is refused: the
// host keeps it and passes nothing on; on the reliable one it leaves.
TEST_F(ConnectionKind, AMessageOnTheWrongKindIsNeitherHandledNorPassedOn)
{
    const int16_t joinerPeer = joiner.Session()->GetLocalPeer()->endpointId_;
    Bytes leave;
    vell::PeerLeave message{joinerPeer};
    WriteMessage(host.Session()->GetHostPeer()->endpointId_, message, leave);

    EXPECT_FALSE(ReceiveSessionBytes(host.manager, PipeOf(host, kUnreliable), leave.data(), leave.size()));
    EXPECT_TRUE(network.queue.empty()) << "passed on";
    network.Pump();
    EXPECT_NE(host.Session()->FindPeer(joinerPeer), nullptr);
    ASSERT_NE(joiner.Session(), nullptr);

    EXPECT_TRUE(ReceiveSessionBytes(host.manager, PipeOf(host, kReliable), leave.data(), leave.size()));
    network.Pump();
    EXPECT_EQ(host.Session()->FindPeer(joinerPeer), nullptr);
}

// What the host takes from a joining machine about its own player it passes on to the other, on
// the same kind: a lap on the reliable connection, a car sample on the unreliable one; on the
// other kind, neither is passed on.
TEST_F(ConnectionKind, TheHostRelaysOnlyWhatCameOnItsKind)
{
    ASSERT_NE(other.Session(), nullptr);
    const int16_t joinerPlayer = Addressee(To::JoinerPlayer);
    struct Case {
        const char* what;
        Bytes envelope;
        uint32_t kind;
        bool relayed;
    };
    const Case cases[] = {
        {"a lap on the unreliable kind", EnvelopeOf<LapInfo>(joinerPlayer), kUnreliable, false},
        {"a car sample on the reliable kind", EnvelopeOf<CarSampleData>(joinerPlayer), kReliable, false},
        {"a lap on the reliable kind", EnvelopeOf<LapInfo>(joinerPlayer), kReliable, true},
        {"a car sample on the unreliable kind", EnvelopeOf<CarSampleData>(joinerPlayer), kUnreliable, true},
    };
    for (const Case& c : cases) {
        const char* what = c.what;
        EXPECT_EQ(ReceiveSessionBytes(host.manager, PipeOf(host, c.kind), c.envelope.data(), c.envelope.size()),
                  c.relayed)
            << what;
        ASSERT_EQ(network.queue.size(), c.relayed ? 1u : 0u) << what;
        if (c.relayed) {
            EXPECT_EQ(network.queue.front().machine, &other) << what;
            EXPECT_EQ(network.queue.front().to.lock()->Kind(), c.kind) << what;
        }
        network.queue.clear();
    }
}

}  // namespace connection_kind_test
