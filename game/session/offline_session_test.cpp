/*
 * Checks that an offline session puts both racers, in order and with their keys, on one host peer
 * that is also the local peer, and that a second hosting call fails without touching the running
 * session.
 */
#include "game/session/offline_session.h"

#include "game/session/peer_session.h"
#include "game/session/session_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(OfflineSession, HostsTheLocalRacersOnThisMachineOnce)
{
    SessionManager manager;
    ASSERT_TRUE(HostOfflineSession(manager, {{100, u"Ann"}, {200, u"Bob"}}));
    const PeerSession& session = *manager.CurrentSession;
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host, session.GetLocalPeer());
    ASSERT_EQ(host->players_.size(), 2u);
    EXPECT_EQ(host->players_[0]->entry_.name_, u"Ann");
    EXPECT_EQ(host->players_[0]->record->playerId, 100u);
    EXPECT_EQ(host->players_[1]->record->playerId, 200u);
    EXPECT_TRUE(host->players_[1]->IsLocal());
    EXPECT_EQ(session.CountActivePlayers(), 2u);

    // A session runs already, so this call fails and the count stays at the first two players.
    EXPECT_FALSE(HostOfflineSession(manager, {{300, u"Cy"}}));
    EXPECT_EQ(manager.CurrentSession->CountPlayers(), 2u);
}

}  // namespace
