/*
 * Implements the slave's public operations and its per-frame Update. Each public call first checks
 * m_state. A call that needs Steam starts one asynchronous call (create lobby, join lobby, or list
 * lobbies) on its result object, then moves to a waiting state and returns kOnlineInProgress; the
 * result handlers finish the step. Every result code goes through Store. Update fires the problem
 * timer and moves the short-lived states (initialising, terminating, game start and end, migration
 * checks) on by one step, posting the matching cMatchAPI message.
 */
#include "engine/online/steam/match_api_slave_win32.h"

#include "engine/core/app/synchronised_clock.h"
#include "engine/net/api/net_api.h"
#include "engine/online/match_api.h"
#include "engine/online/player_profile_win32.h"
#include "engine/online/profile_system.h"
#include "host/steam/steam_user.h"

#include <algorithm>
#include <string>

BRISOLT_REGISTER_CLASS(cMatchAPISlave_Win32);

namespace {

// Set only by SetClockForTests; while null, Now reads the synchronised clock.
int64_t (*gClock)() = nullptr;

}

cMatchAPISlave_Win32::cMatchAPISlave_Win32()
    : m_p2pRequest(*this, kSteamP2PSessionRequestCallback),
      m_p2pFail(*this, kSteamP2PSessionConnectFailCallback),
      m_chatUpdate(*this, kSteamLobbyChatUpdateCallback),
      m_kicked(*this, kSteamLobbyKickedCallback),
      m_dataUpdate(*this, kSteamLobbyDataUpdateCallback)
{
    s_instance = this;
}

cMatchAPISlave_Win32::~cMatchAPISlave_Win32()
{
    // Pending call results are unregistered before the slave's members go away.
    m_lobbyCreated.Cancel();
    m_lobbyEntered.Cancel();
    m_lobbyList.Cancel();
    if (s_instance == this)
        s_instance = nullptr;
}

void cMatchAPISlave_Win32::SetClockForTests(int64_t (*clock)())
{
    gClock = clock;
}

int64_t cMatchAPISlave_Win32::Now() const
{
    return gClock != nullptr ? gClock() : static_cast<int64_t>(GetSynchronisedTime());
}

int32_t cMatchAPISlave_Win32::Initialize(const int32_t* profileIndex)
{
    // Initialize works only from kNotInitialised; the next Update completes it and posts
    // kMsgInitialized.
    if (m_state != kNotInitialised)
        return Store(kOnlineInitializedAlready);
    // A null index means profile 0.
    m_profileIndex = profileIndex != nullptr ? *profileIndex : 0;
    m_localSessionData.Clear();
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->Profile(m_profileIndex) : nullptr;
    const uint32_t needed = kProfileOnline | kProfileSignedIn;
    // Both flag bits must be set: for example, stateFlags 0x44 passes, while 0x40 (online but not
    // signed in) fails and the state stays kNotInitialised.
    if (profile == nullptr || (profile->stateFlags & needed) != needed)
        return Store(kOnlineFailed);
    m_state = kInitialising;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::Terminate()
{
    // Terminate is accepted in any state; the next Update returns to kNotInitialised and posts
    // kMsgTerminated.
    m_state = kTerminating;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::GetSessionJoinable(uint8_t* open)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state == kIdle)
        return Store(kOnlineNoSession);
    // The hosting and joined states report open; other session states report whether join in
    // progress was asked for.
    if (open != nullptr)
        *open = m_state == kHosting || m_state == kJoined ? 1 : m_joinInProgress;
    return Store(kOnlineOK);
}

int32_t cMatchAPISlave_Win32::GetLocalPlayerId(int32_t* id)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state == kIdle)
        return Store(kOnlineNoSession);
    if (id != nullptr)
        *id = m_localPlayerId;
    return Store(kOnlineOK);
}

// Runs at the start of each create or join, so no migration, departure or player-number record of
// an earlier session carries over.
void cMatchAPISlave_Win32::ResetSessionBookkeeping()
{
    m_problemTimer.Stop();
    m_migrating = 0;
    m_migrationEndAnnounced = 0;
    m_savedState = kNoSavedState;
    m_migrationJoinedPeers.clear();
    m_departedPlayerNumbers.clear();
    m_handedOutPlayerNumbers.clear();
}

int32_t cMatchAPISlave_Win32::CreateSession(const MatchSessionParameters& parameters)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state != kIdle)
        return Store(kOnlineBusy);
    m_sessionParameters = parameters;
    ResetSessionBookkeeping();
    // For example, 6 public and 2 private slots ask Steam for a public lobby of 8 members.
    m_maxMembers = static_cast<uint32_t>(parameters.publicSlots + parameters.privateSlots);
    // Flag bit 0x10 asks for join in progress; with it, ChangeGame leaves the lobby joinable
    // during the game.
    m_joinInProgress = (parameters.flags & 0x10) != 0 ? 1 : 0;
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    const SteamAPICall_t call =
        matchmaking != nullptr ? matchmaking->CreateLobby(k_ELobbyTypePublic, static_cast<int>(m_maxMembers)) : k_uAPICallInvalid;
    // Without Steam, or with a refused call, the state stays kIdle.
    if (call == k_uAPICallInvalid)
        return Store(kOnlineFailed);
    m_lobbyCreated.Start(call);
    m_state = kCreating;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::FindSessions(const MatchSearchParameters& parameters)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state != kIdle)
        return Store(kOnlineBusy);
    m_searchResults.clear();
    m_searchWaiting.clear();
    m_searchParameters = parameters;
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    const cMatchAPI* api = GetOwner();
    const MatchSearchDescription* description = api != nullptr ? api->FindSearchDescription(parameters.searchTypeId) : nullptr;
    if (matchmaking == nullptr)
        return Store(kOnlineFailed);
    // Every search is narrowed to lobbies whose context_gametype is 0 and whose context_gamemode
    // equals the requested mode.
    matchmaking->AddRequestLobbyListNumericalFilter("context_gametype", 0, k_ELobbyComparisonEqual);
    matchmaking->AddRequestLobbyListNumericalFilter("context_gamemode", parameters.gameMode, k_ELobbyComparisonEqual);
    if (description == nullptr)
        return Store(kOnlineInvalidProcedure);
    // Maps the description's comparisons 0 to 5, in this order, onto Steam's lobby comparisons.
    static constexpr int kSteamComparison[] = {
        k_ELobbyComparisonEqual,       k_ELobbyComparisonNotEqual,   k_ELobbyComparisonLessThan,
        k_ELobbyComparisonEqualToOrLessThan, k_ELobbyComparisonGreaterThan, k_ELobbyComparisonEqualToOrGreaterThan,
    };
    for (const MatchSearchFilter& filter : description->filters) {
        // Any other comparison aborts the search, and no lobby list is requested.
        if (filter.comparison < 0 || filter.comparison > 5)
            return Store(kOnlineInvalidParameter);
        int32_t value = filter.value;
        // A filter that is not fixed takes the value of the caller's context with the same id, and
        // is skipped if there is none. For example, filter context 7 with comparison 4 and a
        // caller context 7 of value 3 adds "context_7" greater than 3.
        if (filter.fixed == 0) {
            const auto context = std::find_if(parameters.contexts.begin(), parameters.contexts.end(),
                                              [&filter](const MatchContext& c) { return c.contextId == filter.contextId; });
            if (context == parameters.contexts.end())
                continue;
            value = static_cast<int32_t>(context->value);
        }
        const std::string key = "context_" + std::to_string(filter.contextId);
        matchmaking->AddRequestLobbyListNumericalFilter(key.c_str(), value, kSteamComparison[filter.comparison]);
    }
    const SteamAPICall_t call = matchmaking->RequestLobbyList();
    if (call == k_uAPICallInvalid)
        return Store(kOnlineFailed);
    // The state stays kSearching until OnLobbyMatchList receives the list.
    m_lobbyList.Start(call);
    m_state = kSearching;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::RefreshSearch()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state != kSearchResultsReady)
        return Store(kOnlineFailed);
    // ClearSearchResults returns the state to kIdle, which FindSessions requires; the search then
    // reruns with the stored parameters.
    ClearSearchResults();
    const MatchSearchParameters parameters = m_searchParameters;
    return FindSessions(parameters);
}

int32_t cMatchAPISlave_Win32::ClearSearchResults()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state != kJoined && m_state != kSearchResultsReady)
        return Store(kOnlineFailed);
    m_searchResults.clear();
    m_searchWaiting.clear();
    if (m_state == kSearchResultsReady)
        m_state = kIdle;
    return Store(kOnlineOK);
}

int32_t cMatchAPISlave_Win32::JoinSession(const MatchSearchResult& result)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    // Joining needs finished search results; any other session state answers kOnlineBusy.
    if (m_state != kSearchResultsReady)
        return Store(kOnlineBusy);
    m_lobbyId = result.lobbyId;
    ResetSessionBookkeeping();
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    const SteamAPICall_t call = matchmaking != nullptr ? matchmaking->JoinLobby(m_lobbyId) : k_uAPICallInvalid;
    if (call == k_uAPICallInvalid)
        return Store(kOnlineFailed);
    m_lobbyEntered.Start(call);
    m_state = kEnteringLobby;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::JoinInvitedSession()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    const cMatchAPI* api = GetOwner();
    iMatchAPIInvitationSlave* invitations = api != nullptr ? api->InvitationSlave() : nullptr;
    if (invitations == nullptr)
        return Store(kOnlineInternalError);
    uint64_t lobbyId = 0;
    // This path needs no search and has no state check beyond initialisation; the invitation is
    // taken before Steam is asked to join its lobby.
    if (!invitations->TakeInvitation(lobbyId))
        return Store(kOnlineNotInvited);
    m_lobbyId = lobbyId;
    ResetSessionBookkeeping();
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    const SteamAPICall_t call = matchmaking != nullptr ? matchmaking->JoinLobby(m_lobbyId) : k_uAPICallInvalid;
    if (call == k_uAPICallInvalid)
        return Store(kOnlineFailed);
    m_lobbyEntered.Start(call);
    m_state = kEnteringLobby;
    return Store(kOnlineInProgress);
}

int32_t cMatchAPISlave_Win32::ShowInviteDialog()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    if (m_state != kHosting && m_state != kJoined)
        return Store(kOnlineFailed);
    cSteamUtils* utils = SteamUtils();
    cSteamFriends* friends = SteamFriends();
    // Without the overlay no dialog opens, yet the call still reports kOnlineOK.
    if (utils != nullptr && friends != nullptr && utils->IsOverlayEnabled())
        friends->ActivateGameOverlayInviteDialog(m_lobbyId);
    return Store(kOnlineOK);
}

int32_t cMatchAPISlave_Win32::StartGame()
{
    return ChangeGame(true);
}

int32_t cMatchAPISlave_Win32::EndGame()
{
    return ChangeGame(false);
}

int32_t cMatchAPISlave_Win32::ChangeGame(bool start)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    // For example, StartGame in kHosting marks the network event in progress and moves to
    // kHostStartingGame; the next Update makes that kHostInGame and posts kMsgGameStarted. EndGame
    // in kHostInGame goes back the same way.
    if (m_state == (start ? kHosting : kHostInGame)) {
        if (cNetAPI* net = cNetAPI::Instance())
            net->SetEventInProgress(start);
        if (m_joinInProgress == 0 && SteamMatchmaking() != nullptr)
            SteamMatchmaking()->SetLobbyJoinable(m_lobbyId, !start);
        m_state = start ? kHostStartingGame : kHostEndingGame;
        return Store(kOnlineInProgress);
    }
    // A client only changes state; in any other state both calls fail.
    if (m_state == (start ? kJoined : kClientInGame)) {
        m_state = start ? kClientStartingGame : kClientEndingGame;
        return Store(kOnlineInProgress);
    }
    return Store(kOnlineFailed);
}

int32_t cMatchAPISlave_Win32::ShowPlayerProfile(int32_t player)
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    uint64_t steamId = 0;
    // A player who has left can still be shown through the departed list; if several entries share
    // that number, the last one wins.
    if (const Member* member = FindMemberByPlayerId(player)) {
        steamId = member->steamId;
    } else {
        for (const DepartedPlayer& departed : m_departed) {
            if (departed.playerNumber == player)
                steamId = departed.steamId;
        }
    }
    const cProfileSystem* profiles = cProfileSystem::Instance();
    auto* profile = profiles != nullptr ? dynamic_cast<cPlayerProfile_Win32*>(profiles->Profile(m_profileIndex)) : nullptr;
    // Fails when no Steam id was found, when the profile is not a Win32 profile, or when the
    // overlay call fails.
    return Store(steamId != 0 && profile != nullptr && profile->ShowUserInOverlay(steamId) ? kOnlineOK : kOnlineFailed);
}

int32_t cMatchAPISlave_Win32::Update()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineOK);
    // The problem timer ends the session only outside a migration; it is stopped first so it fires
    // once.
    if (m_migrating == 0 && m_problemTimer.Due(Now())) {
        m_problemTimer.Stop();
        LeaveWithError(m_lastError);
    }
    cMatchAPI* api = GetOwner();
    const auto post = [api](int32_t code, std::initializer_list<cMatchAPI::Argument> arguments) {
        if (api != nullptr)
            api->Post(code, arguments);
    };
    switch (m_state) {
    case kInitialising:
        // The player-number counter restarts at 65536 and the departed list is emptied on each
        // initialisation.
        m_nextPlayerNumber = 65536;
        m_departed.clear();
        m_state = kIdle;
        post(cMatchAPI::kMsgInitialized, {cMatchAPI::Truth(true), cMatchAPI::Integer(0)});
        break;
    case kTerminating:
        m_state = kNotInitialised;
        post(cMatchAPI::kMsgTerminated, {cMatchAPI::Truth(true)});
        break;
    // The migration states are polled every Update until their checks pass.
    case kMigrationHostingAgain: CheckMigrationHost(); break;
    case kMigrationConnecting:
    case kMigrationConnected: FinishMigrationWhenAllBack(); break;
    // Each of these game states lasts one Update, which settles it and posts the outcome.
    case kHostStartingGame:
        m_state = kHostInGame;
        post(cMatchAPI::kMsgGameStarted, {cMatchAPI::Truth(true)});
        break;
    case kHostEndingGame:
        m_state = kHosting;
        post(cMatchAPI::kMsgGameEnded, {cMatchAPI::Truth(true)});
        break;
    case kClientStartingGame:
        m_state = kClientInGame;
        post(cMatchAPI::kMsgGameStarted, {cMatchAPI::Truth(true)});
        break;
    case kClientEndingGame:
        m_state = kJoined;
        post(cMatchAPI::kMsgGameEnded, {cMatchAPI::Truth(true)});
        break;
    default: break;
    }
    return Store(kOnlineOK);
}
