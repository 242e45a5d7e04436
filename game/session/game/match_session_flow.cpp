#include "game/session/game/match_session_flow.h"

#include "engine/core/app/synchronised_clock.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/match_api.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/match_search_results.h"
#include "game/session/game/player_leave_report.h"
#include "game/session/game_session_manager.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/ui/state/run_report.h"

#include <string>
#include <utility>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMatchSessionFlow);

namespace {

int64_t (*g_clock)() = nullptr;

int64_t Now()
{
    return g_clock != nullptr ? g_clock() : int64_t(GetSynchronisedTime());
}

// The game's lobby search: every lobby of the game, without filters.
constexpr int32_t kGameSearchType = 0;

// The lobby's flags: nobody joins while its race runs.
constexpr uint32_t kLobbyFlags = 0;

constexpr int32_t kCodes[] = {cMatchAPI::kMsgInitialized,          cMatchAPI::kMsgSessionCreated,
                              cMatchAPI::kMsgSessionJoined,        cMatchAPI::kMsgHostMigrationStarted,
                              cMatchAPI::kMsgHostMigrationFinished, cMatchAPI::kMsgSessionLost,
                              cMatchAPI::kMsgSearchFinished,       cMatchAPI::kMsgInvitationReceived,
                              cMatchAPI::kMsgSessionLeft,          cMatchAPI::kMsgPlayerLeft};

iMatchAPISlave* Slave()
{
    const cMatchAPI* api = cMatchAPI::Instance();
    return api != nullptr ? api->Slave() : nullptr;
}

// The first value of the message, of the type its sender posts (an outcome, whether an invited
// machine is in the lobby already, a lost lobby's reason); `none` without one.
template <typename T>
T FirstValue(const cMessage& message, T none)
{
    const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
    return arguments != nullptr && arguments->Count() >= 1 ? *static_cast<const T*>(arguments->ValueAt(0)) : none;
}

bool FirstTruth(const cMessage& message)
{
    return FirstValue(message, false);
}

// A report line per search result: what the search page shows of it.
void ReportSearchResults(const GameSessionManager& manager)
{
    for (const SessionResult& result : manager.searchResults) {
        std::string race = "no race";
        if (!result.playlist.races.empty()) {
            const RaceSettings& first = result.playlist.races.front().settings;
            race = "mode " + std::to_string(first.raceMode) + ", track " + std::to_string(first.trackIndex) +
                   ", class " + std::to_string(first.carClass) + ", " + std::to_string(first.lapCount) + " laps";
        }
        ReportRun("match-making search result %u: %s, %u of %u players, %s, strength %u", result.id + 1,
                  RunReportText(result.name).c_str(), result.currentPlayers, result.maxPlayers, race.c_str(),
                  unsigned(result.strength));
    }
}

// The lobby is lost (its owner's connection or this machine's failed for good, or this machine
// was dropped from it): the game session in it, joined or hosted here, has nobody left to play
// with, and closes telling why; without one (the player left the lobby page when its connection
// to the owner dropped), the menus tell it. A join the player asked for fails with it instead,
// and is told as a failed join. A lobby kept after its session's loss that the menus told is not
// told again (`told`).
void CloseSessionOfLostLobby(int32_t reason, bool told)
{
    std::string why = std::string("lobby lost: ") + LeaveReasonText(reason);
    SessionManager* sessions = SessionManager::Instance();
    GameSessionManager* manager = GameSessionManager::Instance();
    if (manager != nullptr && manager->askedJoin.Running()) {
        manager->askedJoin.Fail(why);
        why.clear();
    }
    const std::shared_ptr<PeerSession> session = sessions != nullptr ? sessions->CurrentSession : nullptr;
    if (manager == nullptr)
        return;
    if (!session) {
        if (!told)
            manager->untoldLobbyLoss = why;
        return;
    }
    manager->closeReason = why;
    sessions->ReleaseSession(session.get());
}

}  // namespace

cMatchSessionFlow::cMatchSessionFlow()
{
    s_active = this;
    Subscribe(true);
}

cMatchSessionFlow::~cMatchSessionFlow()
{
    Subscribe(false);
    if (s_active == this)
        s_active = nullptr;
}

void cMatchSessionFlow::Subscribe(bool subscribe)
{
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    for (int32_t code : kCodes) {
        const cMessageType type{cMatchAPI::Class()->Index(), code};
        if (subscribe)
            messages->Subscribe(this, &cMatchSessionFlow::OnMatchMessage, type);
        else
            messages->UnsubscribeAnySender(this, type);
    }
}

bool cMatchSessionFlow::CreateLobby(uint32_t capacity, uint32_t reserved)
{
    m_searchWaiting = false;
    m_hostWaitTold = false;
    const int32_t publicSlots = int32_t(capacity > reserved ? capacity - reserved : 0);
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    std::vector<MatchContext> contexts = playlist != nullptr ? LobbyContextsOf(playlist->Data) : std::vector<MatchContext>{};
    m_hostParameters = {kLobbyFlags, publicSlots, int32_t(reserved), 0, std::move(contexts)};
    const int32_t result = TryCreateLobby();
    m_hostAsked = result == kOnlineInProgress || m_hostWaiting;
    return m_hostAsked;
}

int32_t cMatchSessionFlow::TryCreateLobby()
{
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr)
        return kOnlineNotInitialized;
    // Match-making makes a lobby only while it holds no search results (those of the last search,
    // or of the search a failed join came from).
    slave->ClearSearchResults();
    const int32_t result = slave->CreateSession(m_hostParameters);
    m_hostWaiting = result == kOnlineBusy;
    if (m_hostWaiting && !std::exchange(m_hostWaitTold, true))
        ReportRun("match-making hosting waits: %s", OnlineResultName(result));
    else if (result != kOnlineInProgress && !m_hostWaiting)
        ReportRun("match-making hosting refused: %s", OnlineResultName(result));
    return result;
}

void cMatchSessionFlow::CancelWaitingHost()
{
    if (std::exchange(m_hostWaiting, false))
        m_hostAsked = false;
}

bool cMatchSessionFlow::StartSearch()
{
    m_searchWaiting = false;
    m_searchWaitTold = false;
    CancelWaitingHost();
    return TryStartSearch();
}

bool cMatchSessionFlow::TryStartSearch()
{
    cMatchAPI* api = cMatchAPI::Instance();
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr)
        return false;
    if (api->FindSearchDescription(kGameSearchType) == nullptr)
        api->AddSearchDescription({kGameSearchType, {}});
    // The results of the last search, or of the search a failed join came from, are held until
    // cleared, and no search starts while they are.
    slave->ClearSearchResults();
    const int32_t result = slave->FindSessions({kGameSearchType, 0, 0, {}});
    m_searchWaiting = result == kOnlineBusy;
    if (m_searchWaiting && !std::exchange(m_searchWaitTold, true))
        ReportRun("match-making search waits: %s", OnlineResultName(result));
    else if (result != kOnlineInProgress && !m_searchWaiting)
        ReportRun("match-making search not started: %s", OnlineResultName(result));
    return result == kOnlineInProgress || m_searchWaiting;
}

bool cMatchSessionFlow::JoinResult(uint32_t result)
{
    iMatchAPISlave* slave = Slave();
    m_searchWaiting = false;
    CancelWaitingHost();
    if (slave == nullptr || result >= slave->SearchResults().size())
        return false;
    return slave->JoinSession(slave->SearchResults()[result]) == kOnlineInProgress;
}

int32_t cMatchSessionFlow::LeaveLobby()
{
    // Nothing of the lobby is kept, and no migration in it brings the game session back.
    m_leaveWithSession = false;
    m_keptSince = -1;
    m_keptWhy.clear();
    m_migrating = m_closeOldSession = m_restartSession = false;
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr || slave->SessionId() == 0)
        return kOnlineOK;
    // A leave asked already is under way: asked again, it would say so twice.
    if (slave->SessionId() == m_leavingLobby)
        return kOnlineInProgress;
    const int32_t result = slave->LeaveSession();
    ReportRun("match-making leaving the lobby: %s", OnlineResultName(result));
    m_leavingLobby = result == kOnlineInProgress ? slave->SessionId() : 0;
    return result;
}

bool cMatchSessionFlow::OutOfLobby()
{
    const iMatchAPISlave* slave = Slave();
    if (slave == nullptr || slave->SessionId() == 0)
        return true;
    // A leave under way is not asked again; one that match-making refused leaves nothing to wait for.
    return LeaveLobby() != kOnlineInProgress;
}

void cMatchSessionFlow::SetClockForTests(int64_t (*clock)())
{
    g_clock = clock;
}

void cMatchSessionFlow::KeepLobbyOfLostSession(std::string why)
{
    if (m_leaveWithSession)
        return;
    m_keptSince = Now();
    m_keptWhy = std::move(why);
}

bool cMatchSessionFlow::TakesInvitations(const GameSessionManager& manager) const
{
    const SessionManager* sessions = SessionManager::Instance();
    const bool inSession = sessions != nullptr && sessions->CurrentSession != nullptr;
    return !inSession && !manager.askedJoin.Running() && !m_hostAsked && !KeepsLobby() && m_keptSince < 0;
}

void cMatchSessionFlow::TakeInvitation(GameSessionManager& manager)
{
    iMatchAPISlave* slave = Slave();
    int32_t result = kOnlineNotInitialized;
    m_invitationWaiting = false;
    if (slave != nullptr && slave->SessionId() != 0) {
        // Entering another lobby would leave this one holding the player: it is left first, and
        // the invitation taken at the update that finds it left.
        result = LeaveLobby();
        m_invitationWaiting = result == kOnlineInProgress || result == kOnlineOK;
    } else if (slave != nullptr) {
        result = slave->JoinInvitedSession();
    }
    if (m_invitationWaiting || result == kOnlineInProgress)
        return;
    ReportRun("match-making invitation not taken: %s", OnlineResultName(result));
    FailAskedJoin(manager, "invitation not taken");
}

void cMatchSessionFlow::Update(GameSessionManager& manager)
{
    SessionManager* sessions = SessionManager::Instance();
    const bool inSession = sessions != nullptr && sessions->CurrentSession != nullptr;
    if (Slave() == nullptr || Slave()->SessionId() != m_leavingLobby)
        m_leavingLobby = 0;
    if (m_keptSince >= 0 && (KeepsLobby() || inSession))
        m_keptSince = -1;
    if (m_keptSince >= 0 && Now() - m_keptSince >= kLostSessionGraceMs) {
        const std::string why = std::exchange(m_keptWhy, {});
        if (!why.empty())
            manager.untoldLobbyLoss = why;
        LeaveLobby();
    }
    if (m_leaveWithSession && !inSession)
        LeaveLobby();
    if (m_invitationWaiting && Slave() != nullptr && Slave()->SessionId() == 0)
        TakeInvitation(manager);
    if (cMatchAPI* api = cMatchAPI::Instance())
        api->SetInvitationGate(m_online && TakesInvitations(manager));
    if (m_searchWaiting)
        TryStartSearch();
    if (m_hostWaiting) {
        const int32_t result = TryCreateLobby();
        if (result != kOnlineInProgress && !m_hostWaiting) {
            m_hostAsked = false;
            m_hostFailure = std::string("hosting refused: ") + OnlineResultName(result);
        }
    }
    if (std::exchange(m_closeOldSession, false) && inSession) {
        ReportRun("match-making game session of the old host closed");
        sessions->ReleaseSession(sessions->CurrentSession.get());
        return;
    }
    if (m_restartSession && sessions != nullptr && !inSession)
        RestartSession(manager);
}

void cMatchSessionFlow::RestartSession(GameSessionManager& manager)
{
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr)
        return;
    m_restartSession = false;
    int32_t localPlayer = -1;
    if (slave->GetLocalPlayerId(&localPlayer) != kOnlineOK)
        return;
    // The lobby's owner runs the network server, under player id 0; a join the player asked for
    // that the migration interrupted is complete there, and joining the new owner completes it.
    if (localPlayer == 0 && HostSessionHere(manager))
        manager.askedJoin.Succeed();
    else if (localPlayer != 0)
        OpenSessionForJoining(manager, kNoCloseValue);
}

void cMatchSessionFlow::OnMatchMessage(cObject* receiver, const cMessage& message)
{
    auto& flow = *static_cast<cMatchSessionFlow*>(receiver);
    cMatchAPI* api = cMatchAPI::Instance();
    iMatchAPISlave* slave = Slave();
    GameSessionManager* manager = GameSessionManager::Instance();
    switch (message.type.b) {
    case cMatchAPI::kMsgInitialized:
        ReportRun("match-making online");
        flow.m_online = FirstTruth(message);
        if (api != nullptr && flow.m_online)
            api->SetInvitationGate(true);
        break;
    case cMatchAPI::kMsgSessionCreated:
        ReportRun("match-making lobby %s", FirstTruth(message) ? "made" : "not made");
        if (std::exchange(flow.m_hostAsked, false) && !FirstTruth(message))
            flow.m_hostFailure = "lobby not made";
        if (manager != nullptr && FirstTruth(message))
            HostSessionHere(*manager);
        break;
    case cMatchAPI::kMsgSessionJoined:
        ReportRun("match-making lobby %s", FirstTruth(message) ? "joined" : "not joined");
        if (manager != nullptr && FirstTruth(message)) {
            // A join can end here only while a session is open, which the invitation gate keeps
            // from happening; it ends rather than waiting for a session that is not its own.
            if (!OpenSessionForJoining(*manager, kNoCloseValue))
                FailAskedJoin(*manager, "already in a session");
        } else if (manager != nullptr) {
            FailAskedJoin(*manager, "lobby not joined");
        }
        break;
    case cMatchAPI::kMsgHostMigrationStarted:
        ReportRun("match-making host migration started");
        flow.m_migrating = true;
        flow.m_closeOldSession = true;
        break;
    case cMatchAPI::kMsgHostMigrationFinished:
        ReportRun("match-making host migration finished");
        // A migration in a lobby this machine has left since brings nothing back.
        flow.m_restartSession = std::exchange(flow.m_migrating, false);
        break;
    case cMatchAPI::kMsgSessionLost:
        ReportRun("match-making lobby lost: reason %d", FirstValue<int32_t>(message, 0));
        // No migration goes on in a lobby that is gone, and its loss is told now.
        flow.m_migrating = flow.m_closeOldSession = flow.m_restartSession = false;
        // The lobby an invitation's join waits to have left is gone: that join goes on.
        if (!flow.m_invitationWaiting)
            CloseSessionOfLostLobby(FirstValue<int32_t>(message, 0), flow.m_keptSince >= 0 && flow.m_keptWhy.empty());
        flow.m_keptSince = -1;
        flow.m_keptWhy.clear();
        break;
    case cMatchAPI::kMsgSearchFinished:
        if (manager != nullptr && slave != nullptr) {
            TakeMatchSearchResults(*manager, slave->SearchResults());
            ReportRun("match-making search found %zu", slave->SearchResults().size());
            ReportSearchResults(*manager);
        }
        break;
    case cMatchAPI::kMsgSessionLeft:
        ReportRun("match-making lobby left");
        flow.m_keptSince = -1;
        flow.m_leavingLobby = 0;
        break;
    case cMatchAPI::kMsgPlayerLeft: ReportRun("match-making player %d left", FirstValue<int32_t>(message, -1)); break;
    case cMatchAPI::kMsgInvitationReceived:
        ReportRun("match-making invitation%s", FirstTruth(message) ? " to this lobby" : "");
        if (manager != nullptr && !FirstTruth(message) && flow.TakesInvitations(*manager)) {
            manager->askedJoin.Start();
            flow.TakeInvitation(*manager);
        }
        break;
    default: break;
    }
}
