#include "game/session/game/match_session_flow.h"

#include "engine/net/api/net_api.h"
#include "engine/online/match_api.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/game_session_change.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A slave that logs the flow's calls, starts every search and join, and finds two lobbies.
class cLobbySlave : public iMatchAPISlave {
public:
    explicit cLobbySlave(std::vector<std::string>& log) : m_log(log) {}
    int32_t Initialize(const int32_t*) override { return kOnlineInProgress; }
    int32_t Terminate() override { return kOnlineInProgress; }
    int32_t GetSessionJoinable(uint8_t*) override { return kOnlineNoSession; }
    int32_t GetLocalPlayerId(int32_t* id) override
    {
        *id = localPlayerId;
        return localPlayerId < 0 ? kOnlineNoSession : kOnlineOK;
    }
    int32_t CreateSession(const MatchSessionParameters& parameters) override
    {
        m_log.push_back("create " + std::to_string(parameters.publicSlots) + "+" + std::to_string(parameters.privateSlots));
        return kOnlineInProgress;
    }
    int32_t JoinSession(const MatchSearchResult& result) override
    {
        m_log.push_back("join " + std::to_string(result.lobbyId));
        return kOnlineInProgress;
    }
    int32_t JoinInvitedSession() override
    {
        m_log.push_back("join invited");
        return kOnlineInProgress;
    }
    int32_t ShowInviteDialog() override { return kOnlineFailed; }
    int32_t StartGame() override { return kOnlineFailed; }
    int32_t EndGame() override { return kOnlineFailed; }
    int32_t LeaveSession() override
    {
        m_log.push_back("leave");
        return kOnlineOK;
    }
    int32_t ShowPlayerProfile(int32_t) override { return kOnlineFailed; }
    int32_t FindSessions(const MatchSearchParameters& parameters) override
    {
        m_log.push_back("find " + std::to_string(parameters.searchTypeId));
        MatchSearchResult first;
        first.name = cStringW(u"Ann's game");
        first.members = 1;
        first.freeSlots = 3;
        first.lobbyId = 7;
        MatchSearchResult second = first;
        second.lobbyId = 8;
        m_searchResults = {first, second};
        return kOnlineInProgress;
    }
    int32_t RefreshSearch() override { return kOnlineFailed; }
    int32_t ClearSearchResults() override { return kOnlineFailed; }
    int32_t Update() override { return kOnlineOK; }
    uint64_t SessionId() const override { return 0; }

    int32_t localPlayerId = -1;   // the network API's id of this machine in the lobby; -1 none

private:
    std::vector<std::string>& m_log;
};

class MatchSessionFlowTest : public testing::Test {
protected:
    MatchSessionFlowTest()
    {
        slave = new cLobbySlave(log);
    match.AdoptSlave(slave);
        SessionManager::Create(1);
        manager = GameSessionManager::Create(2);
        PlayerSettingsSystem::Create(3);
        PlaylistSystem::Create(4);
        GetGameSessionChangeMessageQueue().clear();
    }
    ~MatchSessionFlowTest() override
    {
        GetGameSessionChangeMessageQueue().clear();
        delete PlaylistSystem::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
    }

    cMessageServer messages;
    cMatchAPI match;
    std::vector<std::string> log;
    cLobbySlave* slave = nullptr;
    GameSessionManager* manager = nullptr;
};

TEST_F(MatchSessionFlowTest, SearchesAndJoinsGoToTheLobbies)
{
    cMatchSessionFlow flow;
    ASSERT_TRUE(FindOrJoinGameSession(*manager, -1));
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "a lobby search opens no session";
    EXPECT_TRUE(manager->searchResults.empty()) << "until the search has finished";
    match.Post(cMatchAPI::kMsgSearchFinished, {cMatchAPI::Truth(true)});
    ASSERT_EQ(manager->searchResults.size(), 2u);
    EXPECT_EQ(manager->searchResults[1].name, "Ann's game");
    EXPECT_EQ(manager->searchResults[1].maxPlayers, 4u);

    ASSERT_TRUE(FindOrJoinGameSession(*manager, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"find 0", "join 8"}));
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "until the lobby is joined";
    match.Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(false), cMatchAPI::Integer(kOnlineFailed)});
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
    match.Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(true)});
    const std::shared_ptr<PeerSession> session = SessionManager::Instance()->CurrentSession;
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->GetHostPeer()->IsLocal());
    EXPECT_TRUE(manager->joining);
}

TEST_F(MatchSessionFlowTest, HostingMakesALobbyFirst)
{
    PlaylistSystem::Instance()->Data.valueC = 4;
    PlaylistSystem::Instance()->ReservedPlayers = 1;
    cMatchSessionFlow flow;
    ASSERT_TRUE(HostGameSession(*manager));
    EXPECT_EQ(log, std::vector<std::string>{"create 3+1"});
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "until the lobby is made";
    match.Post(cMatchAPI::kMsgSessionCreated, {cMatchAPI::Truth(false)});
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
    match.Post(cMatchAPI::kMsgSessionCreated, {cMatchAPI::Truth(true)});
    ASSERT_NE(SessionManager::Instance()->CurrentSession, nullptr);
    EXPECT_TRUE(SessionManager::Instance()->CurrentSession->GetHostPeer()->IsLocal());
    EXPECT_EQ(GetGameSessionChangeMessageQueue().size(), 1u);
}

TEST_F(MatchSessionFlowTest, AHostMigrationClosesTheOldSessionAndStartsItAgainInTheLobby)
{
    const struct {
        int32_t localPlayerId;
        bool hostHere;
    } cases[] = {{0, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localPlayerId);
        cMatchSessionFlow flow;
        log.clear();
        slave->localPlayerId = c.localPlayerId;
        OpenSessionForJoining(*manager, kNoCloseValue);
        GetGameSessionChangeMessageQueue().clear();
        match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
        EXPECT_TRUE(flow.KeepsLobby()) << "the closing session keeps the lobby";
        ASSERT_NE(SessionManager::Instance()->CurrentSession, nullptr) << "closed at the next update, not in the message";
        flow.Update(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "the old host's session is closed";
        ASSERT_EQ(GetGameSessionChangeMessageQueue().size(), 1u) << "the race in progress learns of it";
        EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->code, GameSessionChangeMessage::kLost);
        GetGameSessionChangeMessageQueue().clear();
        flow.Update(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "nothing starts while the migration runs";

        match.Post(cMatchAPI::kMsgHostMigrationFinished, {});
        EXPECT_TRUE(flow.KeepsLobby()) << "until the session has started again";
        flow.Update(*manager);
        EXPECT_FALSE(flow.KeepsLobby());
        const std::shared_ptr<PeerSession> session = SessionManager::Instance()->CurrentSession;
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetHostPeer()->IsLocal(), c.hostHere);
        EXPECT_TRUE(log.empty()) << "the lobby is not left";
        SessionManager::Instance()->ReleaseSession(session.get());
        manager->joining = false;
        GetGameSessionChangeMessageQueue().clear();
    }
}

TEST_F(MatchSessionFlowTest, AMigrationThatFinishesBeforeTheNextUpdateStillClosesTheOldSessionFirst)
{
    cMatchSessionFlow flow;
    slave->localPlayerId = 0;
    OpenSessionForJoining(*manager, kNoCloseValue);
    match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
    match.Post(cMatchAPI::kMsgHostMigrationFinished, {});
    flow.Update(*manager);
    EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
    flow.Update(*manager);
    const std::shared_ptr<PeerSession> session = SessionManager::Instance()->CurrentSession;
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->GetHostPeer()->IsLocal()) << "hosted here, where the lobby now is, not the old one joined";
    SessionManager::Instance()->ReleaseSession(session.get());
    manager->joining = false;
}

// A joined machine whose connection to the host drops closes its session at once, on the LAN and
// in a lobby alike, so that the race or the lobby page learns of it without waiting for
// match-making, which may take a minute to call a lobby lost. In a lobby only the game session
// goes: the lobby is kept for match-making to settle (left now, a migration would miss this
// machine); after a migration the session starts again in it, and a session closed for any
// other reason leaves the lobby as before.
TEST_F(MatchSessionFlowTest, ALostConnectionToTheHostClosesTheSessionAtOnceButKeepsTheLobby)
{
    for (const bool lobby : {false, true}) {
        SCOPED_TRACE(lobby ? "lobby" : "LAN");
        cNetAPI api;
        InstallSessionNetwork({&api, nullptr, 0, "machine"});
        std::unique_ptr<cMatchSessionFlow> flow = lobby ? std::make_unique<cMatchSessionFlow>() : nullptr;
        log.clear();
        slave->localPlayerId = 3;
        ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        GetGameSessionChangeMessageQueue().clear();
        messages.Send(nullptr, &api, {cNetAPI::Class()->Index(), cNetAPI::NET_DISCONNECTED});
        UpdateSessionNetwork(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "closed at once";
        ASSERT_EQ(GetGameSessionChangeMessageQueue().size(), 1u) << "the race or the lobby learns of it";
        EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->code, GameSessionChangeMessage::kLost);
        GetGameSessionChangeMessageQueue().clear();
        UpdateSessionNetwork(*manager);
        EXPECT_TRUE(log.empty()) << "the lobby is kept";
        if (lobby) {
            match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
            match.Post(cMatchAPI::kMsgHostMigrationFinished, {});
            flow->Update(*manager);
            SessionManager& sessions = *SessionManager::Instance();
            ASSERT_NE(sessions.CurrentSession, nullptr) << "started again in the lobby";
            sessions.ReleaseSession(sessions.CurrentSession.get());
            UpdateSessionNetwork(*manager);
            EXPECT_EQ(log, std::vector<std::string>{"leave"}) << "any other close leaves the lobby";
        }
        GetGameSessionChangeMessageQueue().clear();
        flow.reset();
        InstallSessionNetwork({});
        manager->joining = false;
    }
}

TEST_F(MatchSessionFlowTest, TheGateOpensOnlineAndAnInvitationJoinsItsLobbyUnlessThere)
{
    {
        cMatchSessionFlow flow;
        EXPECT_FALSE(match.InvitationGateOpen());
        match.Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(false), cMatchAPI::Integer(kOnlineFailed)});
        EXPECT_FALSE(match.InvitationGateOpen());
        match.Post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
        EXPECT_TRUE(match.InvitationGateOpen());
        match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(true)});
        EXPECT_TRUE(log.empty()) << "already in the invited lobby";
        match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(false)});
        EXPECT_EQ(log, std::vector<std::string>{"join invited"});
    }
    EXPECT_EQ(cMatchSessionFlow::Active(), nullptr);
    match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(false)});
    EXPECT_EQ(log.size(), 1u) << "no flow, no answer";
}

}  // namespace
