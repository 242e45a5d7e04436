/*
 * Tests how session messages reach their handlers: routing to a local endpoint, to a mirror of a
 * remote one, and bytes received over a connection. The fixture hosts a session with capacity 8,
 * links a reliable and an unreliable pipe at the remote address, and adds remote peer 2. Every
 * pipe made here shares one delivery queue, so bytes sent anywhere can be compared with an
 * expected envelope. RecordingPolicy writes each Ping it handles into `log`, adds " from network"
 * while its owner has a delivery context, and can run a test action from inside the handler.
 */
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/session_pipes_test_support.h"

#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Smallest message type: a type name for its id and a body of one 32-bit integer.
struct Ping {
    static constexpr const char* kTypeName = "Ping";
    void Serialize(ByteArchive& archive) { archive.Int(value); }
    int32_t value = 0;
};

// A game policy that records what reaches it and, when asked, runs an action inside a handler.
class RecordingPolicy : public MessagePolicy {
public:
    // `name` prefixes each log entry, so an entry like "game3" tells which policy handled which
    // value; `sends` decides whether this policy registers Ping as a type it sends.
    RecordingPolicy(Endpoint& owner, std::vector<std::string>& log, const char* name, bool sends)
        : MessagePolicy(&owner)
    {
        AddHandler<Ping>(handlers_, [this, &log, name](const Ping& ping) {
            log.push_back(std::string(name) + std::to_string(ping.value) +
                          (owner_->deliveryContext_ != nullptr ? " from network" : ""));
            if (action)
                action();
        });
        if (sends)
            RegisterSendType<Ping>(*this);
    }
    // Optional hook run after logging, used to re-enter routing or remove the peer mid-handler.
    std::function<void()> action;
};

class Routing : public ::testing::Test {
protected:
    void SetUp() override
    {
        PeerSessionSettings settings;
        settings.capacity = 8;
        manager.CreateSession(settings, 0, nullptr);
        session().HostSession();
        // One pipe of each kind, both to kRemote, so the remote peer added next has connections to
        // match.
        for (uint32_t kind : {SessionConnection::kReliableKind, SessionConnection::kUnreliableKind})
            Host()->LinkConnection(std::make_shared<session_pipes::Pipe>(kind, kRemote, queue));
        peer = session().AddRemotePeer(2, "remote", kRemote);
    }
    PeerSession& session() { return *manager.CurrentSession; }
    std::shared_ptr<Peer> Host() { return session().GetHostPeer(); }

    // A connection at the host, as if a remote machine were linked to it.
    std::shared_ptr<session_pipes::Pipe> Connection()
    {
        // Reliable pipe at address {2, 1}, feeding the fixture's shared queue.
        return std::make_shared<session_pipes::Pipe>(SessionConnection::kReliableKind, PeerAddress{2, 1}, queue);
    }
    template <typename T>
    std::vector<uint8_t> Envelope(int16_t addressee, T message)
    {
        std::vector<uint8_t> bytes;
        // Same envelope writer the code under test uses, so queued bytes compare byte for byte.
        WriteMessage(addressee, message, bytes);
        return bytes;
    }

    static constexpr PeerAddress kRemote{0x7F000002u, 24650};
    SessionManager manager;
    std::shared_ptr<Peer> peer;
    std::deque<session_pipes::Delivery> queue;
    std::vector<std::string> log;
};

TEST_F(Routing, ALocalEndpointHandlesAtOnceSessionPolicyFirstWithoutSerialising)
{
    // Both policies register Ping as sent, yet a local endpoint must still handle it and not send
    // it.
    auto sessionSide = std::make_shared<RecordingPolicy>(*Host(), log, "session", true);
    Host()->sessionPolicy_ = sessionSide;
    Host()->gamePolicy_ = std::make_shared<RecordingPolicy>(*Host(), log, "game", true);
    auto connection = Connection();
    Host()->LinkConnection(connection);
    Route(*Host(), Ping{3});
    // The session policy's entry comes before the game policy's.
    EXPECT_EQ(log, (std::vector<std::string>{"session3", "game3"}));
    // A linked connection that sent nothing shows the message was never serialised.
    EXPECT_EQ(connection->sent, 0);
}

TEST_F(Routing, ARemoteEndpointThatSendsTheTypeGetsItsEnvelopeOverItsConnection)
{
    // A peer that is not the local host, with 7 as the addressee its envelopes carry.
    std::shared_ptr<Peer> mirror = std::make_shared<Peer>(manager, 0, 7, PeerAddress{}, "m");
    mirror->gamePolicy_ = std::make_shared<RecordingPolicy>(*mirror, log, "game", true);
    auto connection = Connection();
    mirror->LinkConnection(connection);
    Route(*mirror, Ping{4});
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(queue.size(), 1u);
    // The queued bytes equal an envelope addressed to 7 with the same body.
    EXPECT_EQ(queue.front().bytes, Envelope(7, Ping{4}));
}

TEST_F(Routing, ARemoteEndpointThatNeitherSendsNorHandlesTheTypeDoesNothing)
{
    std::shared_ptr<Peer> mirror = std::make_shared<Peer>(manager, 0, 7, PeerAddress{}, "m");
    auto connection = Connection();
    mirror->LinkConnection(connection);
    // With no policy at all, nothing is handled and nothing is sent.
    Route(*mirror, Ping{4});
    EXPECT_EQ(connection->sent, 0);
    // A policy that handles Ping but does not register it as sent makes the mirror handle it
    // locally.
    mirror->gamePolicy_ = std::make_shared<RecordingPolicy>(*mirror, log, "mirror", false);
    Route(*mirror, Ping{5});
    EXPECT_EQ(log, (std::vector<std::string>{"mirror5"})) << "handled here on the mirror";
    EXPECT_EQ(connection->sent, 0);
}

TEST_F(Routing, ReceivedBytesReachTheAddressedPeerOrPlayerWithTheirConnectionAsContext)
{
    // Player 5 is added to peer 1, so the envelopes below address the host, the player, and an id
    // with no endpoint.
    session().AddPlayersToPeerById(1, {PlayerEntry("p", cStringW(u"P"), 0, 5)});
    Host()->gamePolicy_ = std::make_shared<RecordingPolicy>(*Host(), log, "host", true);
    std::shared_ptr<Player> player = session().FindPlayer(5);
    player->gamePolicy_ = std::make_shared<RecordingPolicy>(*player, log, "player", true);
    auto connection = Connection();
    Host()->LinkConnection(connection);
    for (const auto& bytes : {Envelope(1, Ping{1}), Envelope(5, Ping{2}), Envelope(9, Ping{3})})
        connection->Receive(bytes.data(), bytes.size());
    EXPECT_EQ(log, (std::vector<std::string>{"host1 from network", "player2 from network"}));
    // After delivery both contexts are back to null.
    EXPECT_EQ(Host()->deliveryContext_, nullptr);
    EXPECT_EQ(player->deliveryContext_, nullptr);
}

TEST_F(Routing, ANestedLocalRouteSeesNoContextAndTheOuterOneIsRestored)
{
    auto policy = std::make_shared<RecordingPolicy>(*Host(), log, "host", true);
    Host()->gamePolicy_ = policy;
    SessionConnection* seenAfter = nullptr;
    bool nested = false;
    policy->action = [&] {
        // The first call sets the flag and proceeds; the nested handler call sees it set and
        // returns, so recursion stops after one level.
        if (std::exchange(nested, true))
            return;
        // Local route made while a network delivery is in progress.
        Route(*Host(), Ping{8});
        seenAfter = Host()->deliveryContext_;
    };
    auto connection = Connection();
    Host()->LinkConnection(connection);
    const auto bytes = Envelope(1, Ping{7});
    connection->Receive(bytes.data(), bytes.size());
    // "host8" has no suffix: the nested local route runs with no context.
    EXPECT_EQ(log, (std::vector<std::string>{"host7 from network", "host8"}));
    // Once the nested route returns, the outer context is the receiving connection again.
    EXPECT_EQ(seenAfter, connection.get());
}

TEST_F(Routing, APeerRemovedWhileItsMessageIsHandledLivesUntilOnDataReturns)
{
    ASSERT_NE(peer, nullptr);
    // Holding the connection keeps it usable after the test's references to the peer are dropped.
    std::shared_ptr<SessionConnection> connection = peer->connections_[0];
    auto policy = std::make_shared<RecordingPolicy>(*peer, log, "peer", true);
    peer->gamePolicy_ = policy;
    std::weak_ptr<Peer> watched = peer;
    bool aliveAfterRemoval = false;
    policy->action = [&] {
        // Removes the very peer whose message is being handled.
        session().RemovePeer(session().FindPeer(2));
        aliveAfterRemoval = !watched.expired();
    };
    // Drops the test's own references, so only the session and whatever the delivery holds keep
    // the peer alive.
    peer.reset();
    policy.reset();
    const auto bytes = Envelope(2, Ping{1});
    connection->Receive(bytes.data(), bytes.size());
    EXPECT_TRUE(aliveAfterRemoval);
    // After Receive returns the peer is gone, and no removed peer is left pending.
    EXPECT_TRUE(watched.expired()) << "released once OnData returned";
    EXPECT_TRUE(session().removedPeers_.empty());
}

TEST_F(Routing, EnvelopesTooShortForTheirBodyAreDropped)
{
    Host()->gamePolicy_ = std::make_shared<RecordingPolicy>(*Host(), log, "host", true);
    auto connection = Connection();
    Host()->LinkConnection(connection);
    const auto bytes = Envelope(1, Ping{1});
    // Every proper prefix of a valid envelope, from zero bytes up, must be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size)
        connection->Receive(bytes.data(), size);
    EXPECT_TRUE(log.empty());
}

}  // namespace
