/*
 * Exercises sync points and elections in three settings. First comes a lone host with a counting
 * pipe. Then come three machines whose sessions exchange messages through in-process pipes. Last
 * come bare SyncElection objects. Each multi-machine helper pumps the network after acting, so
 * every mirror is up to date before the next expectation.
 */
#include "game/session/message_routing.h"
#include "game/session/peer_msg_policy.h"
#include "game/session/session_pipes_test_support.h"
#include "game/session/sync_point.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Id 0 is the not-yet-given id used by add requests and by the voter cases without an id.
PlayerEntry SyncEntry(int16_t id, const char16_t* name = u"N", const char* onlineId = "p")
{
    PlayerEntry entry;
    entry.onlineId_ = onlineId;
    entry.name_ = name;
    entry.endpointId_ = id;
    return entry;
}

// A hosting machine with a link to one remote machine, so that what it passes on is counted.
class SyncOnHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        PeerSessionSettings settings;
        settings.capacity = 8;
        manager.CreateSession(settings, 0, nullptr);
        session().HostSession();
        // The pipe's far end is empty and the queue is never pumped, so sent only counts what the
        // host passes on.
        link = std::make_shared<session_pipes::Pipe>(SessionConnection::kReliableKind, PeerAddress{}, queue);
        session().GetHostPeer()->LinkConnection(link);
        // Adds one player with endpoint id 2 to peer 1, giving the tests a known player to look
        // up.
        session().AddPlayersToPeerById(1, {SyncEntry(2)});
    }
    PeerSession& session() { return *manager.CurrentSession; }

    SessionManager manager;
    std::deque<session_pipes::Delivery> queue;
    std::shared_ptr<session_pipes::Pipe> link;
};

TEST_F(SyncOnHost, WaitingTwiceRecordsOnceAndEachWaitIsPassedOn)
{
    std::shared_ptr<SyncPoint> syncPoint = session().GetSyncPoint(1);
    WaitAtSyncPoint(session(), *syncPoint);
    WaitAtSyncPoint(session(), *syncPoint);
    // The second wait is refused as a duplicate but still sent, hence one waiting player and two
    // sends.
    EXPECT_EQ(syncPoint->waiting_.size(), 1u);
    EXPECT_EQ(link->sent, 2);
}

TEST_F(SyncOnHost, ARemotePlayerDoesNotWaitNotEvenHere)
{
    std::shared_ptr<Player> player = session().FindPlayer(2);
    // Clearing the flags makes the player count as remote, so it is neither recorded nor sent.
    player->flags_ = 0;
    WaitAtSyncPointForPlayer(session(), player, *session().GetSyncPoint(1));
    EXPECT_TRUE(session().GetSyncPoint(1)->waiting_.empty());
    EXPECT_EQ(link->sent, 0);
}

TEST_F(SyncOnHost, SignallingNobodySendsNothing)
{
    SignalSyncPoint(session(), *session().GetSyncPoint(1));
    EXPECT_EQ(link->sent, 0);
}

TEST_F(SyncOnHost, AWaitCreatesTheSyncPointAndRecordsOnlyKnownPlayers)
{
    // Id 77 matches no player, so the sync point is created but left empty; id 2 is recorded.
    Route(*session().GetHostPeer(), vell::SyncPointWait{5, SyncEntry(77)});
    ASSERT_EQ(session().syncPoints_.size(), 1u);
    EXPECT_TRUE(session().GetSyncPoint(5)->waiting_.empty());
    Route(*session().GetHostPeer(), vell::SyncPointWait{5, SyncEntry(2)});
    EXPECT_EQ(session().GetSyncPoint(5)->waiting_.size(), 1u);
}

TEST_F(SyncOnHost, AMessageForAnEndpointThatIsNotTheHostIsIgnored)
{
    // A local peer with id 9 that is not the session's host peer; its sync messages must change
    // neither map.
    auto peer = std::make_shared<Peer>(manager, Endpoint::IS_LOCAL, 9, PeerAddress{}, "other");
    peer->sessionPolicy_ = std::make_shared<PeerMsgPolicy>(*peer);
    Route(*peer, vell::SyncElectionResult{4, 9});
    Route(*peer, vell::SyncPointWait{4, SyncEntry(2)});
    EXPECT_TRUE(session().elections_.empty());
    EXPECT_TRUE(session().syncPoints_.empty());
}

using session_pipes::Machine;

// Three machines of one session, joined by pipes: the host and two joiners, one player each.
class SyncAcrossMachines : public ::testing::Test {
protected:
    SyncAcrossMachines() : host(0x7F000001u), first(0x7F000002u), second(0x7F000003u)
    {
        PeerSessionSettings settings;
        settings.hostOnlineId = "host";
        settings.capacity = 8;
        host.manager.CreateSession(settings, 0, nullptr);
        host.Session()->HostSession();
        for (Machine* joiner : {&first, &second}) {
            joiner->manager.CreateSession(settings, 0, nullptr);
            joiner->Session()->JoinSession();
            network.Link(host, *joiner);
            // Each joiner sends its join request through its host mirror. The network is pumped
            // before the next joiner joins, so joins happen in a fixed order.
            Route(*joiner->Session()->GetHostPeer(), vell::PeerJoinRequest{joiner == &first ? "first" : "second"});
            network.Pump();
        }
        for (Machine* machine : {&host, &first, &second}) {
            PeerSession& session = *machine->Session();
            // Every machine, the host included, asks the host for one player whose id is not yet
            // given. Pumping delivers the answer before the next request.
            Route(*session.GetHostPeer(), vell::PlayersAddRequest{session.GetLocalPeer()->endpointId_, {SyncEntry(0)}});
            network.Pump();
        }
    }

    void Wait(Machine& machine)
    {
        WaitAtSyncPoint(*machine.Session(), *machine.Session()->GetSyncPoint(kId));
        network.Pump();
    }
    bool SignalWhenAllWait(Machine& machine)
    {
        const bool signalled = SignalSyncPointWhenAllWait(*machine.Session(), *machine.Session()->GetSyncPoint(kId));
        network.Pump();
        return signalled;
    }
    bool SignalWhenAwaitedWait(Machine& machine, const std::vector<std::weak_ptr<Player>>& awaited)
    {
        const bool signalled = SignalSyncPointWhenAllWait(*machine.Session(), *machine.Session()->GetSyncPoint(kId), awaited);
        network.Pump();
        return signalled;
    }
    std::size_t Waiting(Machine& machine) { return machine.Session()->GetSyncPoint(kId)->waiting_.size(); }
    // The machine's own player, as the host's session knows it.
    std::shared_ptr<Player> LocalPlayer(Machine& machine)
    {
        // Looks up by endpoint id in the host's session, so the returned object is the host's
        // copy, the one the awaited lists must match.
        return host.Session()->FindPlayer(machine.Session()->GetLocalPeer()->players_.at(0)->endpointId_);
    }

    static constexpr uint32_t kId = 7;
    session_pipes::Network network;
    Machine host;
    Machine first;
    Machine second;
};

TEST_F(SyncAcrossMachines, TheHostReleasesEveryMachineOnceEveryPlayerOfTheSessionWaits)
{
    ASSERT_EQ(host.Session()->CountPlayers(), 3u);
    EXPECT_FALSE(SignalWhenAllWait(host)) << "nobody waits";
    Wait(host);
    Wait(first);
    EXPECT_FALSE(SignalWhenAllWait(host)) << "2 of 3";
    // The first joiner's mirror already shows two waiting players because the host passes each
    // wait on.
    EXPECT_EQ(Waiting(first), 2u);
    Wait(second);
    EXPECT_EQ(Waiting(first), 3u);
    // A joiner fails CanSignalHere even with all three waiting, and the host's record is
    // untouched.
    EXPECT_FALSE(SignalWhenAllWait(first)) << "only the host releases";
    EXPECT_EQ(Waiting(host), 3u);
    EXPECT_TRUE(SignalWhenAllWait(host));
    for (Machine* machine : {&host, &first, &second})
        EXPECT_EQ(Waiting(*machine), 0u);
    // After release every record is empty, so the empty-list check refuses a second signal.
    EXPECT_FALSE(SignalWhenAllWait(host)) << "released once";
}

TEST_F(SyncAcrossMachines, AMachineThatLeavesIsNoLongerWaitedFor)
{
    Wait(host);
    Wait(first);
    // The second machine leaves, and its player no longer counts, so 2 waiting of 2 players is
    // enough.
    Route(*second.Session()->GetHostPeer(), vell::PeerLeave{second.Session()->GetLocalPeer()->endpointId_});
    network.Pump();
    ASSERT_EQ(host.Session()->CountPlayers(), 2u);
    EXPECT_TRUE(SignalWhenAllWait(host));
    EXPECT_EQ(Waiting(first), 0u);
}

// The players of a race are those of the host and the first joiner: the second machine joined the
// session once the race ran, and shows no results.
TEST_F(SyncAcrossMachines, TheHostReleasesTheAwaitedPlayersWithoutOneTheyDoNotName)
{
    // Weak pointers to the host's copies of two of the three players; the second joiner's player
    // is not named.
    const std::vector<std::weak_ptr<Player>> racers = {LocalPlayer(host), LocalPlayer(first)};
    Wait(host);
    EXPECT_FALSE(SignalWhenAwaitedWait(host, racers)) << "the first joiner does not wait yet";
    Wait(first);
    EXPECT_FALSE(SignalWhenAwaitedWait(first, racers)) << "only the host releases";
    ASSERT_EQ(host.Session()->CountPlayers(), 3u);
    EXPECT_TRUE(SignalWhenAwaitedWait(host, racers)) << "the second joiner is not awaited";
    for (Machine* machine : {&host, &first, &second})
        EXPECT_EQ(Waiting(*machine), 0u);
    EXPECT_FALSE(SignalWhenAwaitedWait(host, racers)) << "released once";
}

// An awaited player who leaves is no longer waited for, nor the new player it becomes when it
// comes back (here with the endpoint id it had).
TEST_F(SyncAcrossMachines, AnAwaitedPlayerWhoLeftAndCameBackIsNotWaitedFor)
{
    const std::vector<std::weak_ptr<Player>> racers = {LocalPlayer(host), LocalPlayer(first), LocalPlayer(second)};
    // The player leaves and is added again. The host here hands back the same endpoint id, but the
    // weak pointer in racers either expires or no longer matches the object found.
    const int16_t secondId = LocalPlayer(second)->endpointId_;
    Route(*host.Session()->GetHostPeer(), vell::PlayersLeave{{secondId}});
    network.Pump();
    PeerSession& back = *second.Session();
    Route(*back.GetHostPeer(), vell::PlayersAddRequest{back.GetLocalPeer()->endpointId_, {SyncEntry(0)}});
    network.Pump();
    ASSERT_EQ(host.Session()->CountPlayers(), 3u);
    ASSERT_NE(host.Session()->FindPlayer(secondId), nullptr);
    EXPECT_TRUE(racers[2].expired() || host.Session()->FindPlayer(secondId) != racers[2].lock());
    Wait(host);
    // The first joiner, still present and named, has not waited yet.
    EXPECT_FALSE(SignalWhenAwaitedWait(host, racers));
    Wait(first);
    EXPECT_TRUE(SignalWhenAwaitedWait(host, racers));
    EXPECT_EQ(Waiting(second), 0u);
}

TEST(SyncElection, AFirstVoteStandsUntilAResultStartsANewBallot)
{
    SyncElection election(1, 8);
    EXPECT_TRUE(election.AddVote(SyncEntry(2), 10));
    EXPECT_FALSE(election.AddVote(SyncEntry(2), 11));
    EXPECT_EQ(election.FindVote(SyncEntry(2))->value, 10u);
    // Marking a result makes the next vote start a new ballot, so the earlier vote is cleared and
    // the new one is the only entry.
    election.decided_ = 1;
    election.result_ = 10;
    EXPECT_TRUE(election.AddVote(SyncEntry(2), 11));
    EXPECT_EQ(election.decided_, 0);
    EXPECT_EQ(election.votes_.size(), 1u);
}

TEST(SyncElection, VotersAreTheSamePlayerByIdAndOnlineIdAndWithoutAnIdByName)
{
    struct Case {
        const char* what;
        PlayerEntry first;
        PlayerEntry second;
        bool same;
    };
    // Each case adds two votes, and the second is accepted only when IsSamePlayer tells the voters
    // apart. Ids and online ids decide when an id is given; names decide when the id is 0.
    const Case cases[] = {
        {"same id and online id, names differ", SyncEntry(3, u"A"), SyncEntry(3, u"B"), true},
        {"online ids differ", SyncEntry(3, u"A", "x"), SyncEntry(3, u"A", "y"), false},
        {"no id yet, names differ", SyncEntry(0, u"A"), SyncEntry(0, u"B"), false},
        {"no id yet, same name", SyncEntry(0, u"A"), SyncEntry(0, u"A"), true},
    };
    for (const Case& test : cases) {
        SyncElection election(1, 8);
        election.AddVote(test.first, 1);
        EXPECT_EQ(election.AddVote(test.second, 2), !test.same) << test.what;
    }
}

}  // namespace
