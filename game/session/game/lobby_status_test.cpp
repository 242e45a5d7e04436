/*
 * Tests lobby status against a real SessionManager. The fixture hosts a session and adds a host
 * player through a routed request. It also adds a guest peer with one remote player, gives every
 * player a PlayerPolicy and registers the host player as waiting on the all-players-ready sync
 * point. The tests drive the status functions, then read the players' status_ and whether the sync
 * point still waits.
 */
#include "game/session/game/lobby_status.h"

#include "engine/platform/string_hash.h"
#include "game/session/game/player_policy.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/session/sync_point.h"

#include <gtest/gtest.h>

namespace {

// A hosted session on this machine with a local player and a player of another machine.
class Lobby : public ::testing::Test {
protected:
    Lobby()
    {
        // Create makes the instance that lobby status reads through Instance(); the destructor
        // deletes it, so each test starts afresh.
        sessions = SessionManager::Create(1);
        PeerSessionSettings settings;
        settings.capacity = 8;
        sessions->CreateSession(settings, 0, nullptr);
        PeerSession& session = *sessions->CurrentSession;
        session.HostSession();
        const std::shared_ptr<Peer> host = session.GetHostPeer();
        // The host player comes from a routed request with a default entry, so it is the host
        // peer's first player, later taken as hostPlayer.
        Route(*host, vell::PlayersAddRequest{host->endpointId_, {PlayerEntry{}}});
        guest = std::make_shared<Peer>(*sessions, 0, 20, PeerAddress{0x7F000002u, 24650}, "guest");
        session.AddPeer(guest);
        PlayerEntry guestEntry;
        guestEntry.onlineId_ = "guest";
        guestEntry.endpointId_ = 21;
        // The guest player's status is left as the session gives it; the second test shows it
        // counts as busy until it is set to 2.
        guest->AddPlayers({guestEntry}, nullptr);
        for (const std::shared_ptr<Peer>& peer : session.peers_)
            for (const std::shared_ptr<Player>& player : peer->players_)
                player->gamePolicy_ = std::make_shared<PlayerPolicy>(*player);
        hostPlayer = host->players_.at(0);
        // Waiting() checks this list; only a signal from LobbyAccept should empty it.
        session.GetSyncPoint(StringHash(kAllPlayersReadySyncPoint))->AddWaiting(hostPlayer);
    }
    ~Lobby() override { delete SessionManager::Instance(); }

    bool Waiting() { return !sessions->CurrentSession->GetSyncPoint(StringHash(kAllPlayersReadySyncPoint))->waiting_.empty(); }

    SessionManager* sessions = nullptr;
    std::shared_ptr<Peer> guest;
    std::shared_ptr<Player> hostPlayer;
};

}  // namespace

TEST_F(Lobby, StatusNamesAndToggles)
{
    SetLocalPlayerLobbyStatus(StringHash("READY"));
    EXPECT_EQ(hostPlayer->status_, 2u);
    // An unknown name leaves the ready status 2 as it was.
    SetLocalPlayerLobbyStatus(StringHash("SLEEPY"));
    EXPECT_EQ(hostPlayer->status_, 2u);
    ToggleLocalPlayerReady();
    EXPECT_EQ(hostPlayer->status_, 1u);
    // Toggled to 1, the host is no longer ready, and its own busy status makes NoPlayerBusy false.
    EXPECT_FALSE(IsHostPlayerReady());
    EXPECT_FALSE(NoPlayerBusy());
}

TEST_F(Lobby, AcceptTogglesThenCountsDownOrStarts)
{
    ASSERT_TRUE(Waiting());
    EXPECT_EQ(LobbyAccept(0.0f), LobbySound::Accept);     // the host goes ready
    EXPECT_TRUE(IsHostPlayerReady());
    EXPECT_EQ(LobbyAccept(4.2f), LobbySound::Decline);    // a countdown runs: nothing else
    EXPECT_TRUE(IsHostPlayerReady());

    // The guest never pressed ACCEPT: the countdown starts, the race does not.
    EXPECT_EQ(LobbyAccept(0.0f), LobbySound::Accept);
    EXPECT_TRUE(Waiting());

    // Setting 2 directly skips routing; NoPlayerBusy reads only the stored status.
    guest->players_.at(0)->status_ = 2;
    EXPECT_TRUE(NoPlayerBusy());
    EXPECT_EQ(LobbyAccept(0.0f), LobbySound::Accept);
    // With nobody busy, the ready host signals the sync point and its waiting list empties.
    EXPECT_FALSE(Waiting());
}
