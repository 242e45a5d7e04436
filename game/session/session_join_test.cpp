// Machines of one session in one process, joined by byte pipes: joining, players, refusals,
// leaving, sync points handed to newcomers and the host's sender checks.

#include "game/session/message_routing.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"
#include "game/session/sync_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using session_pipes::Machine;

// Records each session callback as its name followed by an endpoint id, with 0 for a close. Tests
// then compare the order of events as strings such as "player-3".
class JoinListener : public PeerSessionListener {
public:
    void OnPeerAdded(const std::shared_ptr<Peer>& peer) override { Note("peer+", peer->endpointId_); }
    void OnPeerRemoved(const std::shared_ptr<Peer>& peer) override { Note("peer-", peer->endpointId_); }
    void OnPlayerAdded(const std::shared_ptr<Player>& player) override { Note("player+", player->endpointId_); }
    void OnPlayerRemoved(const std::shared_ptr<Player>& player) override { Note("player-", player->endpointId_); }
    void OnSessionClosed(PeerSession&, const uint32_t*) override { Note("closed", 0); }

    void Note(const char* what, int id) { events.push_back(std::string(what) + std::to_string(id)); }
    std::vector<std::string> events;
};

// Every entry has the same name and endpoint id 0, so entries differ only by online id and type,
// and the host assigns the ids.
PlayerEntry NamedEntry(const char* onlineId, uint8_t type = 0)
{
    PlayerEntry entry;
    entry.onlineId_ = onlineId;
    entry.name_ = u"Driver";
    entry.type_ = type;
    return entry;
}

// Each machine's view of the session without what differs by machine (flags, own addresses).
std::vector<std::string> Describe(const PeerSession* session)
{
    std::vector<std::string> lines;
    if (session == nullptr)
        return lines;
    for (const std::shared_ptr<Peer>& peer : session->peers_) {
        lines.push_back("peer " + std::to_string(peer->endpointId_) + " " + peer->onlineId_);
        for (const std::shared_ptr<Player>& player : peer->players_)
            lines.push_back("player of " + std::to_string(peer->endpointId_) + " " + player->entry_.ToString());
    }
    // Sorted so that the comparison does not depend on the order in which each machine keeps its
    // peers and players.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A minimal game message holding one int, used to check that a message routed to a player reaches
// only the machine that owns that player.
struct Hello {
    static constexpr const char* kTypeName = "Hello";
    void Serialize(ByteArchive& archive) { archive.Int(value); }
    int32_t value = 0;
};
class HelloPolicy : public MessagePolicy {
public:
    HelloPolicy(Endpoint& owner, std::vector<int>& seen) : MessagePolicy(&owner)
    {
        // seen is captured by reference, so the caller's vector must outlive the policy.
        AddHandler<Hello>(handlers_, [&seen](const Hello& hello) { seen.push_back(hello.value); });
        RegisterSendType<Hello>(*this);
    }
};

class SessionJoin : public ::testing::Test {
protected:
    // Each machine gets its own address. The first test checks that the host records a joiner
    // under that address.
    SessionJoin() : host(0x7F000001u), first(0x7F000002u), second(0x7F000003u) {}

    // The refusal tests pass capacities of 0 and 2 so that joins and player additions fail.
    static PeerSessionSettings Settings(uint32_t capacity)
    {
        PeerSessionSettings settings;
        settings.hostOnlineId = "host";
        settings.capacity = capacity;
        return settings;
    }

    // Creates the host's session with the shared listener and makes it host. Every test that calls
    // Join calls this first.
    void Host(uint32_t capacity = 8)
    {
        host.manager.CreateSession(Settings(capacity), 0, hostListener);
        host.Session()->HostSession();
    }

    // The joiner opens its session, links to the host and asks to join.
    void Join(Machine& joiner, const char* onlineId, std::shared_ptr<PeerSessionListener> listener = nullptr)
    {
        joiner.manager.CreateSession(Settings(8), 0, std::move(listener));
        joiner.Session()->JoinSession();
        // The link is made after JoinSession, so the joiner's host peer already exists when it
        // gets a connection to the host.
        network.Link(host, joiner);
        // Pump then carries the request and the host's answer. After Join, the joiner is either in
        // the session or has released it.
        Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{onlineId});
        network.Pump();
    }

    void AddPlayers(Machine& machine, const PlayerEntryList& entries)
    {
        PeerSession& session = *machine.Session();
        // The request names the asking peer by its own endpoint id. Entries carry id 0, and the
        // host assigns the real ids.
        Route(*session.GetHostPeer(), vell::PlayersAddRequest{session.GetLocalPeer()->endpointId_, entries});
        network.Pump();
    }

    std::shared_ptr<JoinListener> hostListener = std::make_shared<JoinListener>();
    session_pipes::Network network;
    Machine host;
    Machine first;
    Machine second;
};

TEST_F(SessionJoin, TwoMachinesJoinAndAddPlayers)
{
    Host();
    Join(first, "first");
    ASSERT_NE(first.Session(), nullptr);
    std::shared_ptr<Peer> local = first.Session()->GetLocalPeer();
    ASSERT_NE(local, nullptr);
    // The host peer is 1 and the first joiner 2, so players get ids 3 and up in the order they are
    // added.
    EXPECT_EQ(local->endpointId_, 2);
    EXPECT_EQ(host.Session()->FindPeer(2)->address_, first.address);

    AddPlayers(host, {NamedEntry("h1")});
    AddPlayers(first, {NamedEntry("f1"), NamedEntry("bot", 2)});
    // The bot (type 2) still counts as a player, because its type only spares it a slot.
    EXPECT_EQ(host.Session()->CountPlayers(), 3u);
    EXPECT_EQ(Describe(first.Session()), Describe(host.Session()));
    // Player 4 is f1, since the host's h1 was added first and took 3.
    EXPECT_TRUE(first.Session()->FindPlayer(4)->IsLocal());
    EXPECT_FALSE(host.Session()->FindPlayer(4)->IsLocal());
}

TEST_F(SessionJoin, AThirdMachineMirrorsEveryoneAndTheHostRelaysBetweenJoiners)
{
    Host();
    Join(first, "first");
    AddPlayers(first, {NamedEntry("f1")});
    Join(second, "second");
    AddPlayers(second, {NamedEntry("s1"), NamedEntry("s2")});
    AddPlayers(host, {NamedEntry("h1")});
    ASSERT_NE(second.Session(), nullptr);
    EXPECT_EQ(Describe(first.Session()), Describe(host.Session()));
    EXPECT_EQ(Describe(second.Session()), Describe(host.Session()));
    // The host, first and second machines make three peers: f1, s1, s2 and h1 make four players.
    EXPECT_EQ(host.Session()->peers_.size(), 3u);
    EXPECT_EQ(host.Session()->CountPlayers(), 4u);

    // A game message that the second machine sends to a player of the first goes through the
    // host and reaches only the first machine's player.
    std::vector<int> seenOnFirst;
    std::vector<int> seenElsewhere;
    // target is f1's id. It names the same player on every machine, so each machine's mirror of
    // that player can be looked up by it.
    const int16_t target = first.Session()->GetLocalPeer()->players_[0]->endpointId_;
    // Each machine's copy of the player gets its own policy. Only the first machine's copy records
    // into seenOnFirst, so any handling on the host or second shows up in seenElsewhere.
    first.Session()->FindPlayer(target)->gamePolicy_ = std::make_shared<HelloPolicy>(*first.Session()->FindPlayer(target), seenOnFirst);
    host.Session()->FindPlayer(target)->gamePolicy_ = std::make_shared<HelloPolicy>(*host.Session()->FindPlayer(target), seenElsewhere);
    second.Session()->FindPlayer(target)->gamePolicy_ = std::make_shared<HelloPolicy>(*second.Session()->FindPlayer(target), seenElsewhere);
    // The joiners are linked only to the host, so this message has to pass from second through the
    // host to first.
    Route(*second.Session()->FindPlayer(target), Hello{42});
    network.Pump();
    EXPECT_EQ(seenOnFirst, std::vector<int>{42});
    EXPECT_TRUE(seenElsewhere.empty());
}

TEST_F(SessionJoin, RefusalsEndTheJoiningMachinesSession)
{
    struct Case {
        const char* what;
        uint32_t capacity;
        bool closed;
    };
    // Capacity 0 leaves no room for the joiner, giving kJoinNoRoom. Room with closed_ set gives
    // kJoinClosed instead.
    const Case cases[] = {{"no room answers 2", 0, false}, {"a closed session answers 4", 8, true}};
    for (const Case& test : cases) {
        // Each case builds fresh machines and pipes, so one case's torn-down session cannot affect
        // the next.
        Machine hostMachine(0x7F000001u);
        Machine joiner(0x7F000002u);
        session_pipes::Network pipes;
        hostMachine.manager.CreateSession(Settings(test.capacity), 0, nullptr);
        hostMachine.Session()->HostSession();
        hostMachine.Session()->closed_ = test.closed ? 1 : 0;
        auto listener = std::make_shared<JoinListener>();
        joiner.manager.CreateSession(Settings(8), 0, listener);
        joiner.Session()->JoinSession();
        pipes.Link(hostMachine, joiner);
        vell::PeerJoinResponse answer;
        bool answered = false;
        // An ownerless policy on the host peer captures the response even though the joiner's
        // session ends because of it.
        joiner.Session()->GetHostPeer()->gamePolicy_ = std::make_shared<MessagePolicy>(nullptr);
        AddHandler<vell::PeerJoinResponse>(joiner.Session()->GetHostPeer()->gamePolicy_->handlers_,
                                           [&](const vell::PeerJoinResponse& response) {
                                               answer = response;
                                               answered = true;
                                           });
        Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{"joiner"});
        pipes.Pump();
        ASSERT_TRUE(answered) << test.what;
        EXPECT_EQ(answer.result, test.closed ? vell::kJoinClosed : vell::kJoinNoRoom) << test.what;
        EXPECT_EQ(joiner.Session(), nullptr) << test.what;
        EXPECT_EQ(listener->events.back(), "closed0") << test.what;
        // The host holds only its own peer, so a refused joiner is never added.
        EXPECT_EQ(hostMachine.Session()->peers_.size(), 1u) << test.what;
    }
}

TEST_F(SessionJoin, AnAcceptedJoinWhoseLocalPeerCannotBeAddedReleasesTheJoiner)
{
    Host();
    first.manager.CreateSession(Settings(8), 0, nullptr);
    first.Session()->JoinSession();
    PlayerEntry taken = NamedEntry("taken");
    // Player id 2 is put on the host peer before joining. The id the host hands this joiner is
    // then already taken locally, so adding its own peer fails.
    taken.endpointId_ = 2;
    first.Session()->AddPlayersToPeerById(1, {taken});
    network.Link(host, first);
    Route(*first.Session()->GetHostPeer(), vell::PeerJoinRequest{"first"});
    network.Pump();
    EXPECT_EQ(first.Session(), nullptr);
}

TEST_F(SessionJoin, PlayersThatDoNotFitAreRefusedWithCode2AndTheAskerLeaves)
{
    // With capacity 2, second's single player fits, and first's two players then exceed it, so
    // only first is refused.
    Host(2);
    Join(first, "first");
    Join(second, "second");
    AddPlayers(second, {NamedEntry("s1")});
    AddPlayers(first, {NamedEntry("f1"), NamedEntry("f2")});
    EXPECT_EQ(first.Session(), nullptr) << "the refused machine released its session";
    ASSERT_NE(second.Session(), nullptr) << "a refusal for another machine is not heard";
    // second still sees only s1, so nothing of the refused request reached it.
    EXPECT_EQ(second.Session()->CountPlayers(), 1u);
}

TEST_F(SessionJoin, AnAddRequestWithAComputerDriverAsksRoomForTheOthersButIdsForAll)
{
    Host(2);
    Join(first, "first");
    // a and b take the two public slots, and the computer-driven bot takes none, so the request
    // fits.
    AddPlayers(first, {NamedEntry("a"), NamedEntry("b"), NamedEntry("bot", 2)});
    ASSERT_NE(first.Session(), nullptr);
    EXPECT_EQ(first.Session()->CountPlayers(), 3u);
    // a gets 3, b gets 4 and the bot 5, so the bot received an id although it needed no room.
    EXPECT_NE(first.Session()->FindPlayer(5), nullptr);
}

TEST_F(SessionJoin, LeavingRemovesPlayersBeforeThePeerEverywhere)
{
    auto firstListener = std::make_shared<JoinListener>();
    Host();
    Join(first, "first", firstListener);
    AddPlayers(first, {NamedEntry("f1"), NamedEntry("f2")});
    Join(second, "second");
    // Cleared so that the checks below see only the events of the departure.
    hostListener->events.clear();
    firstListener->events.clear();

    // PeerLeave names first's peer (2). The host drops f1 (3) and f2 (4) before the peer itself.
    Route(*first.Session()->GetHostPeer(), vell::PeerLeave{2});
    network.Pump();
    EXPECT_EQ(hostListener->events, (std::vector<std::string>{"player-3", "player-4", "peer-2"}));
    EXPECT_EQ(first.Session(), nullptr) << "the leaver heard its own departure and ended";
    EXPECT_EQ(firstListener->events.back(), "closed0");
    EXPECT_EQ(Describe(second.Session()), Describe(host.Session()));
    EXPECT_EQ(second.Session()->FindPeer(2), nullptr);

    // An empty id list goes out ahead of the add and is pumped with it; the add that follows must
    // still succeed.
    Route(*second.Session()->GetHostPeer(), vell::PlayersLeave{{}});
    AddPlayers(second, {NamedEntry("s1")});
    // The id is read after the add, so the leave names the id the host actually gave.
    const int16_t id = second.Session()->GetLocalPeer()->players_[0]->endpointId_;
    Route(*second.Session()->GetHostPeer(), vell::PlayersLeave{{id}});
    network.Pump();
    EXPECT_EQ(host.Session()->CountPlayers(), 0u);
    EXPECT_EQ(second.Session()->CountPlayers(), 0u);
}

TEST_F(SessionJoin, TheHostSignalsASyncPointOnceEveryoneWaitsAndNewcomersGetItsState)
{
    Host();
    Join(first, "first");
    AddPlayers(host, {NamedEntry("h1")});
    AddPlayers(first, {NamedEntry("f1")});
    // first waits at point 7 for f1, and the host records one waiter.
    WaitAtSyncPoint(*first.Session(), *first.Session()->GetSyncPoint(7));
    network.Pump();
    EXPECT_EQ(host.Session()->GetSyncPoint(7)->waiting_.size(), 1u);

    // Election 3 gets a vote for h1 (player 3) on the host alone, so only the join handover can
    // bring it to second.
    host.Session()->GetElection(3)->AddVote(host.Session()->FindPlayer(3)->entry_, 11);
    Join(second, "second");
    ASSERT_NE(second.Session(), nullptr);
    ASSERT_EQ(second.Session()->GetSyncPoint(7)->waiting_.size(), 1u) << "handed to the newcomer";
    // The waiter handed over is f1, whose id is 4.
    EXPECT_EQ(second.Session()->GetSyncPoint(7)->waiting_[0]->endpointId_, 4);
    EXPECT_EQ(second.Session()->GetElection(3)->votes_.size(), 1u);

    // Every player must be waiting before the signal: f1 already is, h1 waits here, and s1 waits
    // once added.
    WaitAtSyncPoint(*host.Session(), *host.Session()->GetSyncPoint(7));
    AddPlayers(second, {NamedEntry("s1")});
    WaitAtSyncPoint(*second.Session(), *second.Session()->GetSyncPoint(7));
    network.Pump();
    // The host's waiter count must equal its player count before it signals.
    ASSERT_EQ(host.Session()->GetSyncPoint(7)->waiting_.size(), host.Session()->CountPlayers());
    // The signal clears point 7 on every machine, not only on the host.
    SignalSyncPoint(*host.Session(), *host.Session()->GetSyncPoint(7));
    network.Pump();
    for (Machine* machine : {&host, &first, &second})
        EXPECT_TRUE(machine->Session()->GetSyncPoint(7)->waiting_.empty());
}

TEST_F(SessionJoin, TheHostRefusesWhatAMachineSaysForOthers)
{
    Host();
    Join(first, "first");
    Join(second, "second");
    AddPlayers(host, {NamedEntry("h1")});
    AddPlayers(first, {NamedEntry("f1")});
    AddPlayers(second, {NamedEntry("s1")});
    const int16_t hostPlayer = host.Session()->GetLocalPeer()->players_[0]->endpointId_;
    const int16_t firstPlayer = first.Session()->GetLocalPeer()->players_[0]->endpointId_;
    const int16_t secondPeer = second.Session()->GetLocalPeer()->endpointId_;
    const std::vector<std::string> before = Describe(host.Session());
    // Forged: the first machine speaks for the second machine, the host and its players.
    std::shared_ptr<Peer> hostMirror = first.Session()->GetHostPeer();
    // Each message is sent from first's link yet concerns the second peer, the host's players or
    // host-only sync steps. The host must drop every one, and none may reach second.
    SendRemote(*hostMirror, vell::PeerLeave{secondPeer});
    SendRemote(*hostMirror, vell::PlayersLeave{{hostPlayer}});
    SendRemote(*hostMirror, vell::PlayersAddRequest{secondPeer, {NamedEntry("forged")}});
    SendRemote(*hostMirror, vell::SyncPointWait{9, host.Session()->FindPlayer(hostPlayer)->entry_});
    SendRemote(*hostMirror, vell::SyncElectionVote{9, host.Session()->FindPlayer(hostPlayer)->entry_, 1});
    // A reset comes from the host alone, so it is refused even though the entry is first's own
    // player.
    SendRemote(*hostMirror, vell::SyncPointReset{9, {host.Session()->FindPlayer(firstPlayer)->entry_}});
    // Election results, election resets and signals come from the host alone, so point 9 and
    // election 9 stay untouched.
    SendRemote(*hostMirror, vell::SyncElectionResult{9, 5});
    SendRemote(*hostMirror, vell::SyncElectionReset{9, 5, true, {}});
    SendRemote(*hostMirror, vell::SyncPointSignal{9});
    network.Pump();
    EXPECT_EQ(Describe(host.Session()), before);
    EXPECT_EQ(Describe(second.Session()), before);
    for (Machine* machine : {&host, &second}) {
        EXPECT_TRUE(machine->Session()->GetSyncPoint(9)->waiting_.empty());
        EXPECT_TRUE(machine->Session()->GetElection(9)->votes_.empty());
        EXPECT_EQ(machine->Session()->GetElection(9)->decided_, 0);
    }

    // Its own player may wait, and it is passed on.
    SendRemote(*hostMirror, vell::SyncPointWait{9, first.Session()->FindPlayer(firstPlayer)->entry_});
    network.Pump();
    // The host accepted the wait and relayed it, so second now has one waiter at point 9.
    EXPECT_EQ(second.Session()->GetSyncPoint(9)->waiting_.size(), 1u);
}

TEST_F(SessionJoin, AJoinRequestWithoutASourceConnectionIsIgnored)
{
    Host();
    // Routed locally on the host, the request arrives with no source connection, so no peer is
    // added.
    Route(*host.Session()->GetHostPeer(), vell::PeerJoinRequest{"nobody"});
    EXPECT_EQ(host.Session()->peers_.size(), 1u);
}

}  // namespace
