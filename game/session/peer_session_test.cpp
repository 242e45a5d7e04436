/*
 * Tests PeerSession through a real SessionManager. Each test creates a session, usually makes this
 * machine the host with HostSession, loads players onto peer 1 through AddPlayersToPeerById, and
 * checks counts, lookups, id allocation, room and removal. Table tests build a fresh manager per
 * case, so no state carries from one case to the next. RecordingListener turns each listener call
 * into a text event, so the order of removals can be compared as strings. The last test links
 * peers to an in-memory pipe to check that a connection closes only once no peer listens.
 */
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/session_pipes_test_support.h"
#include "game/session/sync_point.h"

#include "engine/core/text/string.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds an entry of a given type. The counts and HasRoom show that type 0 takes a public slot,
// type 2 takes none, and other types take a reserved one.
PlayerEntry TypedEntry(uint8_t type, int16_t id = 0, const char* onlineId = "p")
{
    PlayerEntry entry;
    entry.onlineId_ = onlineId;
    entry.name_ = u"Driver";
    entry.type_ = type;
    entry.endpointId_ = id;
    return entry;
}

// OnPlayerLeaving keeps its empty default, so leaving players are not recorded.
class RecordingListener : public PeerSessionListener {
public:
    void OnPeerAdded(const std::shared_ptr<Peer>& peer) override { Note("peer+", peer->endpointId_); }
    void OnPeerRemoved(const std::shared_ptr<Peer>& peer) override { Note("peer-", peer->endpointId_); }
    void OnPlayerAdded(const std::shared_ptr<Player>& player) override { Note("player+", player->endpointId_); }
    void OnPlayerRemoved(const std::shared_ptr<Player>& player) override { Note("player-", player->endpointId_); }
    void OnSessionClosed(PeerSession&, const uint32_t* closeValue) override { Note("closed", int(*closeValue)); }

    // Each event is the kind followed by the number, e.g. peer-1, or closed7 for close value 7.
    void Note(const char* what, int id) { events.push_back(std::string(what) + std::to_string(id)); }
    std::vector<std::string> events;
};

PeerSessionSettings Settings(uint32_t capacity, uint32_t reserved = 0)
{
    PeerSessionSettings settings;
    settings.hostOnlineId = "host";
    settings.capacity = capacity;
    settings.reservedSlots = reserved;
    return settings;
}

TEST(SessionManager, HoldsAtMostOneSession)
{
    SessionManager manager;
    EXPECT_TRUE(manager.CreateSession(Settings(8), 0, nullptr));
    PeerSession* first = manager.CurrentSession.get();
    // A second CreateSession fails and leaves the first session current.
    EXPECT_FALSE(manager.CreateSession(Settings(8), 0, nullptr));
    EXPECT_EQ(manager.CurrentSession.get(), first);
}

TEST(PeerSession, TextForms)
{
    SessionManager manager;
    manager.CreateSession(Settings(8), 0, nullptr);
    PeerSession& session = *manager.CurrentSession;
    ASSERT_TRUE(session.HostSession());
    // The host peer prints its id 1, both flags, the online id from Settings and the fixed local
    // address.
    EXPECT_EQ(session.GetHostPeer()->ToString(),
              "Peer[[endpointId_=1, flags( IS_HOST IS_LOCAL )] onlineId_=host address_=127.0.0.1:34568]");
    ASSERT_TRUE(session.AddPlayersToPeerById(1, {TypedEntry(0, 5, "acc")}));
    // The name goes through the engine's 8-bit narrowing: U+0100 and above are dropped.
    session.GetHostPeer()->players_[0]->entry_.name_ = u"Ren\u00e9\u0100";
    // A player prints its entry and then its endpoint part, which here carries the host's flags.
    EXPECT_EQ(session.FindPlayer(5)->ToString(),
              "Player[[endpointId_=5, onlineId_=acc, name_=Ren\xe9, type_=0], [endpointId_=5, flags( IS_HOST IS_LOCAL )]]");
    // Clearing the flags leaves an empty flags list in the endpoint part.
    session.GetHostPeer()->players_[0]->flags_ = 0;
    EXPECT_EQ(session.FindPlayer(5)->Endpoint::ToString(), "[endpointId_=5, flags( )]");
    // The 32-bit address prints most significant byte first.
    EXPECT_EQ((PeerAddress{0xC0A80001u, 80}.ToString()), "192.168.0.1:80");
}

TEST(PeerSession, HasRoomCountsPublicAndReservedSlots)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> present;
        uint32_t publicCount;
        uint32_t reservedCount;
        bool room;
    };
    // Capacity 8 with 2 reserved leaves 6 public slots, and these six players fill them.
    const std::vector<uint8_t> sixPublic = {0, 0, 0, 0, 0, 0};
    // Type-2 drivers count as neither public nor active, so 6 public plus 2 reserved fill exactly
    // 8. Seven type-1 players plus one public player make 8. Eight type-1 players leave no room
    // for one more reserved player.
    const Case cases[] = {
        {"6 of 8 public, 2 reserved: no more public", sixPublic, 1, 0, false},
        {"6 of 8 public, 2 reserved: one reserved fits", sixPublic, 0, 1, true},
        {"6 of 8 public, 2 reserved: three reserved do not", sixPublic, 0, 3, false},
        {"computer drivers take no slot", {2, 2, 2, 2, 2, 2, 2, 2, 2}, 6, 2, true},
        {"reserved players count against the capacity", {1, 1, 1, 1, 1, 1, 1}, 1, 0, true},
        {"a full session", {1, 1, 1, 1, 1, 1, 1, 1}, 0, 1, false},
    };
    for (const Case& test : cases) {
        SessionManager manager;
        manager.CreateSession(Settings(8, 2), 0, nullptr);
        PeerSession& session = *manager.CurrentSession;
        session.HostSession();
        PlayerEntryList entries;
        for (uint8_t type : test.present)
            entries.push_back(TypedEntry(type, int16_t(10 + entries.size())));
        session.AddPlayersToPeerById(1, entries);
        EXPECT_EQ(session.HasRoom(test.publicCount, test.reservedCount), test.room) << test.what;
    }
}

TEST(PeerSession, AllocateEndpointIdsTakesTheFirstGapAboveTheLowestIdPastOne)
{
    struct Case {
        const char* what;
        std::vector<int16_t> used;   // besides the host's 1
        uint32_t count;
        std::vector<int16_t> expected;
    };
    // Used {3} with count 1 reads as {1, 3}; the only id past 1 is 3, which is last, so 4 is
    // given. For -3, read as 65533, three more ids would pass 65535.
    const Case cases[] = {
        {"only the host", {}, 1, {2}},
        {"1, 2 and 3 in use", {2, 3}, 1, {4}},
        {"1, 2 and 5: one fits at 3", {2, 5}, 1, {3}},
        {"1, 2 and 5: three go above 5", {2, 5}, 3, {6, 7, 8}},
        {"1 and 3: 2 is never given again", {3}, 1, {4}},
        {"nothing past 65535", {-3}, 3, {}},
    };
    for (const Case& test : cases) {
        SessionManager manager;
        manager.CreateSession(Settings(8), 0, nullptr);
        PeerSession& session = *manager.CurrentSession;
        session.HostSession();
        PlayerEntryList entries;
        for (int16_t id : test.used)
            entries.push_back(TypedEntry(0, id));
        session.AddPlayersToPeerById(1, entries);
        std::vector<int16_t> ids;
        session.AllocateEndpointIds(test.count, ids);
        EXPECT_EQ(ids, test.expected) << test.what;
    }
}

TEST(PeerSession, Queries)
{
    SessionManager manager;
    manager.CreateSession(Settings(8), 0, nullptr);
    PeerSession& session = *manager.CurrentSession;
    // No host exists before HostSession.
    EXPECT_EQ(session.GetHostPeer(), nullptr);
    session.HostSession();
    EXPECT_FALSE(session.HostSession());
    EXPECT_FALSE(session.JoinSession());
    // Types 0, 2 and 1 give three players, two that take a slot and one public.
    session.AddPlayersToPeerById(1, {TypedEntry(0, 2), TypedEntry(2, 3), TypedEntry(1, 4)});
    EXPECT_EQ(session.CountPlayers(), 3u);
    EXPECT_EQ(session.CountActivePlayers(), 2u);
    EXPECT_EQ(session.CountPublicPlayers(), 1u);
    EXPECT_EQ(session.GetHostPeer()->CountSlotPlayers(), 2u);
    // FindPeer looks only at peers, even though the id space is shared.
    EXPECT_EQ(session.FindPeer(2), nullptr) << "id 2 is a player's";
    EXPECT_EQ(session.FindPlayer(3)->owner_, session.GetHostPeer().get());
    EXPECT_EQ(session.CollectPeersByFlags(Endpoint::IS_HOST | Endpoint::IS_LOCAL).size(), 1u);
    // On the host machine, the one local peer is the host peer.
    EXPECT_EQ(session.GetLocalPeer(), session.GetHostPeer());
}

TEST(PeerSession, RemovingAPeerRemovesItsPlayersFirstAndTheLocalPeerEndsTheSession)
{
    auto listener = std::make_shared<RecordingListener>();
    SessionManager manager;
    manager.CreateSession(Settings(8), 7, listener);
    std::shared_ptr<PeerSession> session = manager.CurrentSession;
    session->HostSession();
    session->AddPlayersToPeerById(1, {TypedEntry(0, 2), TypedEntry(0, 3)});
    session->GetSyncPoint(4)->AddWaiting(session->FindPlayer(2));
    session->GetElection(5)->AddVote(session->FindPlayer(3)->entry_, 1);
    // Drops the add events so only the removal order is compared.
    listener->events.clear();

    // The host peer is also the local one, so both players go first, then the peer, and then the
    // session is released.
    session->RemovePeer(session->GetHostPeer());
    EXPECT_EQ(listener->events, (std::vector<std::string>{"player-2", "player-3", "peer-1"}));
    // The session still holds sync point 4 and election 5, so these lookups find them now emptied.
    EXPECT_TRUE(session->GetSyncPoint(4)->waiting_.empty());
    EXPECT_TRUE(session->GetElection(5)->votes_.empty());
    EXPECT_EQ(manager.CurrentSession, nullptr) << "the local peer left";
    // The removed peer stays parked until ReleaseRemoved.
    EXPECT_EQ(session->removedPeers_.size(), 1u);
    // Only this pointer holds the session now, so resetting it runs the destructor, which reports
    // close value 7.
    session.reset();
    EXPECT_EQ(listener->events.back(), "closed7");
}

TEST(PeerSession, AddLocalPeerFailsOnAUsedIdOrWithoutAHost)
{
    SessionManager manager;
    manager.CreateSession(Settings(8), 0, nullptr);
    PeerSession& session = *manager.CurrentSession;
    // AddLocalPeer needs a host peer.
    EXPECT_EQ(session.AddLocalPeer(2, "me"), nullptr) << "no host";
    session.JoinSession();
    // JoinSession gave id 1 to the host mirror.
    EXPECT_EQ(session.AddLocalPeer(1, "me"), nullptr) << "the host's id";
    std::shared_ptr<Peer> local = session.AddLocalPeer(2, "me");
    ASSERT_NE(local, nullptr);
    // Only IS_LOCAL is set, and the address is unknown.
    EXPECT_EQ(local->flags_, Endpoint::IS_LOCAL);
    EXPECT_EQ(local->address_, PeerAddress::Unknown());
}

TEST(SessionConnection, TheLastListenerThatGoesClosesIt)
{
    std::deque<session_pipes::Delivery> queue;
    auto connection = std::make_shared<session_pipes::Pipe>(SessionConnection::kReliableKind, PeerAddress{}, queue);
    SessionManager manager;
    // These peers are built directly, without MakePeer, so no policy is attached.
    auto first = std::make_shared<Peer>(manager, 0, 2, PeerAddress{}, "a");
    auto second = std::make_shared<Peer>(manager, 0, 3, PeerAddress{}, "b");
    first->LinkConnection(connection);
    // Linking the same connection a second time adds nothing: the peer keeps one entry and the
    // connection keeps one listener.
    first->LinkConnection(connection);
    second->LinkConnection(connection);
    EXPECT_EQ(connection->Listeners().size(), 2u);
    EXPECT_EQ(first->connections_.size(), 1u);
    // Destroying a peer unlinks it, and the connection stays open while another peer still
    // listens.
    first.reset();
    EXPECT_EQ(connection->State(), SessionConnection::kOpenState) << "another peer still listens";
    second.reset();
    EXPECT_EQ(connection->State(), SessionConnection::kClosedState);
    EXPECT_FALSE(connection->Usable());
}

}  // namespace
