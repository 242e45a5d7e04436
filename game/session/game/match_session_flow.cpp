#include "game/session/game/match_session_flow.h"

#include "engine/core/reflection/variant_stack.h"
#include "engine/online/match_api.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/match_search_results.h"
#include "game/session/game_session_manager.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/ui/state/run_report.h"

#include <string>
#include <utility>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMatchSessionFlow);

namespace {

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
// was dropped from it): a game session joined through it has no host left to close it.
void CloseSessionOfLostLobby()
{
    SessionManager* sessions = SessionManager::Instance();
    const std::shared_ptr<PeerSession> session = sessions != nullptr ? sessions->CurrentSession : nullptr;
    const std::shared_ptr<Peer> host = session ? session->GetHostPeer() : nullptr;
    if (host && !host->IsLocal())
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
    iMatchAPISlave* slave = Slave();
    const int32_t publicSlots = int32_t(capacity > reserved ? capacity - reserved : 0);
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    std::vector<MatchContext> contexts = playlist != nullptr ? LobbyContextsOf(playlist->Data) : std::vector<MatchContext>{};
    return slave != nullptr &&
           slave->CreateSession({kLobbyFlags, publicSlots, int32_t(reserved), 0, std::move(contexts)}) ==
               kOnlineInProgress;
}

bool cMatchSessionFlow::StartSearch()
{
    cMatchAPI* api = cMatchAPI::Instance();
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr)
        return false;
    if (api->FindSearchDescription(kGameSearchType) == nullptr)
        api->AddSearchDescription({kGameSearchType, {}});
    return slave->FindSessions({kGameSearchType, 0, 0, {}}) == kOnlineInProgress;
}

bool cMatchSessionFlow::JoinResult(uint32_t result)
{
    iMatchAPISlave* slave = Slave();
    if (slave == nullptr || result >= slave->SearchResults().size())
        return false;
    return slave->JoinSession(slave->SearchResults()[result]) == kOnlineInProgress;
}

void cMatchSessionFlow::LeaveLobby()
{
    if (iMatchAPISlave* slave = Slave())
        ReportRun("match-making leaving the lobby: %s", OnlineResultName(slave->LeaveSession()));
}

void cMatchSessionFlow::Update(GameSessionManager& manager)
{
    SessionManager* sessions = SessionManager::Instance();
    iMatchAPISlave* slave = Slave();
    if (std::exchange(m_closeOldSession, false) && sessions != nullptr && sessions->CurrentSession != nullptr) {
        ReportRun("match-making game session of the old host closed");
        sessions->ReleaseSession(sessions->CurrentSession.get());
        return;
    }
    if (!m_restartSession || sessions == nullptr || sessions->CurrentSession != nullptr || slave == nullptr)
        return;
    m_restartSession = false;
    int32_t localPlayer = -1;
    if (slave->GetLocalPlayerId(&localPlayer) != kOnlineOK)
        return;
    // The lobby's owner runs the network server, under player id 0.
    if (localPlayer == 0)
        HostSessionHere(manager);
    else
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
        if (api != nullptr && FirstTruth(message))
            api->SetInvitationGate(true);
        break;
    case cMatchAPI::kMsgSessionCreated:
        ReportRun("match-making lobby %s", FirstTruth(message) ? "made" : "not made");
        if (manager != nullptr && FirstTruth(message))
            HostSessionHere(*manager);
        break;
    case cMatchAPI::kMsgSessionJoined:
        ReportRun("match-making lobby %s", FirstTruth(message) ? "joined" : "not joined");
        if (manager != nullptr && FirstTruth(message))
            OpenSessionForJoining(*manager, kNoCloseValue);
        else if (manager != nullptr)
            manager->askedJoin.Fail("lobby not joined");
        break;
    case cMatchAPI::kMsgHostMigrationStarted:
        ReportRun("match-making host migration started");
        flow.m_migrating = true;
        flow.m_closeOldSession = true;
        break;
    case cMatchAPI::kMsgHostMigrationFinished:
        ReportRun("match-making host migration finished");
        flow.m_migrating = false;
        flow.m_restartSession = true;
        break;
    case cMatchAPI::kMsgSessionLost:
        ReportRun("match-making lobby lost: reason %d", FirstValue<int32_t>(message, 0));
        CloseSessionOfLostLobby();
        break;
    case cMatchAPI::kMsgSearchFinished:
        if (manager != nullptr && slave != nullptr) {
            TakeMatchSearchResults(*manager, slave->SearchResults());
            ReportRun("match-making search found %zu", slave->SearchResults().size());
            ReportSearchResults(*manager);
        }
        break;
    case cMatchAPI::kMsgSessionLeft: ReportRun("match-making lobby left"); break;
    case cMatchAPI::kMsgPlayerLeft: ReportRun("match-making player %d left", FirstValue<int32_t>(message, -1)); break;
    case cMatchAPI::kMsgInvitationReceived:
        ReportRun("match-making invitation%s", FirstTruth(message) ? " to this lobby" : "");
        if (slave != nullptr && !FirstTruth(message) && slave->JoinInvitedSession() == kOnlineInProgress &&
            manager != nullptr)
            manager->askedJoin.Start();
        break;
    default: break;
    }
}
