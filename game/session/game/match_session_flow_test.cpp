#include "game/session/game/match_session_flow.h"

#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/transport/net_result.h"
#include "engine/online/match_api.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/lobby_slave_test_support.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/states/game_session_change.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using lobby_test::cLobbySlave;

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
        slave->lobbyId = 7;
        ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        manager->joining = false;   // joined: its players are in
        GetGameSessionChangeMessageQueue().clear();
        messages.Send(nullptr, &api, {cNetAPI::Class()->Index(), cNetAPI::NET_DISCONNECTED});
        UpdateSessionNetwork(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "closed at once";
        ASSERT_EQ(GetGameSessionChangeMessageQueue().size(), 1u) << "the race or the lobby learns of it";
        EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->code, GameSessionChangeMessage::kLost);
        EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->why, lobby ? "" : "session lost: connection lost")
            << "told at once on the LAN; in a lobby once match-making has settled it";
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

int64_t gFlowClock = 0;

// A lobby kept after its game session was lost with the owner's connection waits for match-making
// to settle it; when no migration has begun within the grace, the flow leaves it and the menus
// are left why to tell, so that the player can search and host again: also when the session lost
// was a migration's own join. A race that told its loss is not told it again, when the grace
// ends or when match-making loses the lobby.
TEST_F(MatchSessionFlowTest, ALobbyKeptAfterItsSessionWasLostIsLeftAndToldWhenNoMigrationBegins)
{
    enum class Then { Nothing, Migration, LobbyLost };
    struct Case {
        const char* what;
        bool migrationJoin;   // the session lost was opened by a migration, its players not yet in
        bool raceTold;        // the race that was lost told it
        Then then;
        bool left;
        const char* told;
    };
    const Case cases[] = {
        {"nothing more", false, false, Then::Nothing, true, "session lost: connection lost"},
        {"a migration begins", false, false, Then::Migration, false, ""},
        {"a migration's own join lost", true, false, Then::Nothing, true, "session lost: connection lost"},
        {"the race told", false, true, Then::Nothing, true, ""},
        {"the race told, then the lobby lost", false, true, Then::LobbyLost, false, ""},
        {"the lobby lost", false, false, Then::LobbyLost, false, "lobby lost: kicked"},
    };
    cMatchSessionFlow::SetClockForTests([] { return gFlowClock; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cNetAPI api;
        InstallSessionNetwork({&api, nullptr, 0, "machine"});
        cMatchSessionFlow flow;
        log.clear();
        slave->localPlayerId = 3;
        slave->lobbyId = 7;
        ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        manager->joining = c.migrationJoin;
        messages.Send(nullptr, &api, {cNetAPI::Class()->Index(), cNetAPI::NET_DISCONNECTED});
        UpdateSessionNetwork(*manager);
        if (c.raceTold)
            flow.SessionLossTold();
        gFlowClock += cMatchSessionFlow::kLostSessionGraceMs - 1;
        flow.Update(*manager);
        EXPECT_TRUE(log.empty()) << "kept for the grace";
        if (c.then == Then::Migration)
            match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
        if (c.then == Then::LobbyLost)
            match.Post(cMatchAPI::kMsgSessionLost, {cMatchAPI::Integer(11)});
        gFlowClock += 1;
        flow.Update(*manager);
        EXPECT_EQ(log, c.left ? std::vector<std::string>{"leave"} : std::vector<std::string>{});
        EXPECT_EQ(std::exchange(manager->untoldLobbyLoss, {}), c.told);
        GetGameSessionChangeMessageQueue().clear();
        InstallSessionNetwork({});
        manager->joining = false;
    }
    cMatchSessionFlow::SetClockForTests(nullptr);
}

// A player who leaves the game session for the menus leaves its lobby once no session is left:
// a lobby kept after a lost session, or one whose migration runs, is left untold, and the
// migration's end brings no session back.
TEST_F(MatchSessionFlowTest, APlayerWhoLeavesForTheMenusLeavesTheLobbyForGood)
{
    enum class Held { Joined, KeptAfterLoss, Migrating };
    for (const Held held : {Held::Joined, Held::KeptAfterLoss, Held::Migrating}) {
        SCOPED_TRACE(int(held));
        cMatchSessionFlow flow;
        log.clear();
        slave->localPlayerId = 3;
        slave->lobbyId = 7;
        if (held == Held::Joined) {
            ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
            manager->joining = false;
        }
        if (held == Held::KeptAfterLoss)
            flow.KeepLobbyOfLostSession("session lost: connection lost");
        if (held == Held::Migrating)
            match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
        LeaveGameSession(*manager, kLeaveWithoutStatistics);
        flow.Update(*manager);
        if (held == Held::Joined) {
            EXPECT_TRUE(log.empty()) << "not before the session has closed";
            SessionManager::Instance()->ReleaseSession(SessionManager::Instance()->CurrentSession.get());
            flow.KeepLobbyOfLostSession("session lost: connection lost");   // closed by a lost connection
            flow.Update(*manager);
        }
        EXPECT_EQ(log, std::vector<std::string>{"leave"});
        match.Post(cMatchAPI::kMsgHostMigrationFinished, {});
        flow.Update(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr) << "no migration brings the player back";
        EXPECT_EQ(log, std::vector<std::string>{"leave"});
        EXPECT_EQ(manager->untoldLobbyLoss, "");
        GetGameSessionChangeMessageQueue().clear();
    }
}

// The service closes only once match-making holds no lobby: the lobby is left first, asked once,
// and a leave refused holds nothing back.
TEST_F(MatchSessionFlowTest, TheServiceClosesOnceTheLobbyIsLeft)
{
    cMatchSessionFlow flow;
    EXPECT_TRUE(flow.OutOfLobby()) << "in none";
    EXPECT_TRUE(log.empty());
    for (const int32_t answer : {kOnlineOK, kOnlineInProgress, kOnlineFailed}) {
        SCOPED_TRACE(answer);
        log.clear();
        slave->lobbyId = 7;
        slave->leaveResult = answer;
        EXPECT_EQ(flow.OutOfLobby(), answer != kOnlineInProgress);
        if (answer == kOnlineInProgress) {
            EXPECT_FALSE(flow.OutOfLobby());
            slave->lobbyId = 0;
            EXPECT_TRUE(flow.OutOfLobby());
        }
        EXPECT_EQ(log, std::vector<std::string>{"leave"}) << "asked once";
        flow.Update(*manager);
    }
    slave->leaveResult = kOnlineOK;
    slave->lobbyId = 0;
}

// A join the player asked for (a search result, an invitation) that ends without its session keeps
// why, once, for the menus to tell: the network's reason for a connection that failed, a refusal
// for a session the host closed, a lobby not joined. A join that a host migration starts by itself
// keeps nothing.
TEST_F(MatchSessionFlowTest, AJoinThePlayerAskedForThatFailsKeepsWhyOnce)
{
    enum class Ending { ConnectFailed, HostClosed, LobbyNotJoined, InvitationNotJoined, NoConnection };
    struct Case {
        const char* why;
        bool lobby;
        bool asked;
        Ending ending;
        int32_t reason;
        const char* failure;   // null: none kept
    };
    const Case cases[] = {
        {"no answer", false, true, Ending::ConnectFailed, int32_t(NetDisconnectReason::TimedOut), "timed out"},
        {"refused by the server", false, true, Ending::ConnectFailed, int32_t(NetDisconnectReason::Server_TooManyClients),
         "too many clients"},
        {"no reason given", false, true, Ending::ConnectFailed, -1, "connection lost"},
        {"the session refused", false, true, Ending::HostClosed, 0, "refused by the host"},
        {"no connection", false, true, Ending::NoConnection, 0, "no connection to the host"},
        {"a lobby not joined", true, true, Ending::LobbyNotJoined, 0, "lobby not joined"},
        {"an invitation not joined", true, true, Ending::InvitationNotJoined, 0, "lobby not joined"},
        {"a migration's join", true, false, Ending::ConnectFailed, int32_t(NetDisconnectReason::TimedOut), nullptr},
    };
    manager->searchResults.resize(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        cNetAPI api;
        InstallSessionNetwork({&api, nullptr, 0, "machine"});
        std::unique_ptr<cMatchSessionFlow> flow = c.lobby ? std::make_unique<cMatchSessionFlow>() : nullptr;
        SessionManager& sessions = *SessionManager::Instance();
        if (c.ending == Ending::NoConnection) {
            EXPECT_FALSE(FindOrJoinGameSession(*manager, 0)) << "a network without its session link cannot connect";
        } else if (c.ending == Ending::InvitationNotJoined) {
            match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(false)});
        } else if (c.lobby && c.asked) {
            ASSERT_TRUE(FindOrJoinGameSession(*manager, -1));
            match.Post(cMatchAPI::kMsgSearchFinished, {cMatchAPI::Truth(true)});
            ASSERT_TRUE(FindOrJoinGameSession(*manager, 0));
        } else {
            if (c.asked)
                manager->askedJoin.Start();   // as a LAN join does once its connection starts
            ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        }
        switch (c.ending) {
        case Ending::ConnectFailed: {
            cVariantStack payload;
            payload.Push(ValueType(eValueType::Int), &c.reason);
            messages.Send(c.reason >= 0 ? &payload : nullptr, &api, {cNetAPI::Class()->Index(), cNetAPI::NET_CONNECT_FAILED});
            UpdateSessionNetwork(*manager);
            break;
        }
        case Ending::HostClosed: sessions.ReleaseSession(sessions.CurrentSession.get()); break;
        case Ending::LobbyNotJoined:
        case Ending::InvitationNotJoined:
            match.Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(false), cMatchAPI::Integer(kOnlineNotInvited)});
            break;
        case Ending::NoConnection: break;
        }
        EXPECT_EQ(sessions.CurrentSession, nullptr);
        EXPECT_FALSE(manager->askedJoin.Running());
        const std::optional<std::string> failure = manager->askedJoin.TakeFailure();
        EXPECT_EQ(failure.value_or("none"), c.failure != nullptr ? c.failure : "none");
        EXPECT_FALSE(manager->askedJoin.TakeFailure().has_value()) << "told once";
        GetGameSessionChangeMessageQueue().clear();
        flow.reset();
        InstallSessionNetwork({});
    }
}

// A host migration that interrupts a join the player asked for completes it in the lobby (hosted
// here, or joining the new owner): the old host's session closing and its connection dropping are
// no failure to tell.
TEST_F(MatchSessionFlowTest, AJoinThatAMigrationCompletesIsNotToldAsFailed)
{
    for (const int32_t localPlayerId : {0, 3}) {
        SCOPED_TRACE(localPlayerId);
        cNetAPI api;
        InstallSessionNetwork({&api, nullptr, 0, "machine"});
        cMatchSessionFlow flow;
        slave->localPlayerId = localPlayerId;
        slave->lobbyId = 7;
        manager->askedJoin.Start();
        ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        match.Post(cMatchAPI::kMsgHostMigrationStarted, {});
        flow.Update(*manager);
        messages.Send(nullptr, &api, {cNetAPI::Class()->Index(), cNetAPI::NET_DISCONNECTED});
        UpdateSessionNetwork(*manager);
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
        EXPECT_TRUE(manager->askedJoin.Running()) << "the migration goes on with it";
        InstallSessionNetwork({});   // the lobby's network is match-making's, which hosts on it
        match.Post(cMatchAPI::kMsgHostMigrationFinished, {});
        flow.Update(*manager);
        SessionManager& sessions = *SessionManager::Instance();
        ASSERT_NE(sessions.CurrentSession, nullptr);
        EXPECT_EQ(manager->askedJoin.Running(), localPlayerId != 0) << "hosted here: complete; else once its players are in";
        EXPECT_FALSE(manager->askedJoin.TakeFailure().has_value());
        EXPECT_TRUE(log.empty()) << "the lobby is kept";
        sessions.ReleaseSession(sessions.CurrentSession.get());
        manager->askedJoin = AskedJoin{};
        manager->joining = false;
        GetGameSessionChangeMessageQueue().clear();
        InstallSessionNetwork({});
        log.clear();
    }
}

// The lobby lost (this machine dropped from it, its owner's or its own connection gone for good):
// the game session in it closes, hosted or joined, and the states learn why; without one the
// manager keeps why for the menus; a join the player asked for fails with it.
TEST_F(MatchSessionFlowTest, ALostLobbyClosesTheSessionInItAndSaysWhy)
{
    enum class Open { Hosted, Joined, None, Asked };
    cMatchSessionFlow flow;
    for (const Open open : {Open::Hosted, Open::Joined, Open::None, Open::Asked}) {
        SCOPED_TRACE(int(open));
        if (open == Open::Hosted) {
            ASSERT_TRUE(HostLocalGameSession(*manager));
        }
        if (open == Open::Joined || open == Open::Asked) {
            ASSERT_TRUE(OpenSessionForJoining(*manager, kNoCloseValue));
        }
        if (open == Open::Asked)
            manager->askedJoin.Start();
        else
            manager->joining = false;
        GetGameSessionChangeMessageQueue().clear();
        match.Post(cMatchAPI::kMsgSessionLost, {cMatchAPI::Integer(11)});
        EXPECT_EQ(SessionManager::Instance()->CurrentSession, nullptr);
        const bool inSession = open == Open::Hosted || open == Open::Joined;
        ASSERT_EQ(GetGameSessionChangeMessageQueue().size(), open == Open::None ? 0u : 1u);
        if (open != Open::None) {
            EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->code, GameSessionChangeMessage::kLost);
            EXPECT_EQ(GetGameSessionChangeMessageQueue().front()->why, inSession ? "lobby lost: kicked" : "");
        }
        EXPECT_EQ(std::exchange(manager->untoldLobbyLoss, {}), open == Open::None ? "lobby lost: kicked" : "");
        EXPECT_EQ(manager->askedJoin.TakeFailure().value_or(""), open == Open::Asked ? "lobby lost: kicked" : "");
        EXPECT_TRUE(manager->closeReason.empty());
    }
    GetGameSessionChangeMessageQueue().clear();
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
        flow.Update(*manager);
        EXPECT_FALSE(match.InvitationGateOpen()) << "closed while the invitation's join runs";
        match.Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(true)});
        flow.Update(*manager);
        EXPECT_FALSE(match.InvitationGateOpen()) << "closed while a session is open";
        match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(false)});
        EXPECT_EQ(log.size(), 1u) << "no other lobby is joined from a session";
        SessionManager::Instance()->ReleaseSession(SessionManager::Instance()->CurrentSession.get());
        manager->askedJoin = AskedJoin{};
        flow.Update(*manager);
        EXPECT_TRUE(match.InvitationGateOpen()) << "open again without one";
        GetGameSessionChangeMessageQueue().clear();
    }
    EXPECT_EQ(cMatchSessionFlow::Active(), nullptr);
    match.Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(false)});
    EXPECT_EQ(log.size(), 1u) << "no flow, no answer";
}

}  // namespace
