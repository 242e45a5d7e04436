// The Steam side of cMatchAPISlave_Win32: lobby call results and callbacks, the lobby data and
// the member records.
#include "engine/online/steam/match_api_slave_win32.h"

#include "engine/net/api/net_api.h"
#include "engine/online/match_api.h"
#include "engine/online/steam/lobby_data.h"
#include "engine/online/steam/steam_id.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <algorithm>
#include <string>

namespace {

// Contexts of a foreign lobby read at most.
constexpr uint32_t kMaxLobbyContexts = 64;

}

// Returns 0 when SteamUser() yields null; OnLobbyEntered and OnLobbyChatUpdate compare member ids
// against this value to pick out the local machine.
uint64_t cMatchAPISlave_Win32::OwnSteamId()
{
    cSteamUser* user = SteamUser();
    return user != nullptr ? user->GetSteamID() : 0;
}

// Linear scan of m_members that returns the first member with this Steam id, or null. The pointer
// points into m_members, so it must not be kept across AddMember, RemoveMember or DestroyMembers.
cMatchAPISlave_Win32::Member* cMatchAPISlave_Win32::FindMemberBySteamId(uint64_t steamId)
{
    const auto found = std::find_if(m_members.begin(), m_members.end(), [steamId](const Member& m) { return m.steamId == steamId; });
    return found != m_members.end() ? &*found : nullptr;
}

// Members not yet given an id by the network hold -1 (see OnLobbyEntered and OnLobbyChatUpdate).
// Rejecting negative ids keeps a lookup of -1 from returning whichever unassigned member comes
// first.
cMatchAPISlave_Win32::Member* cMatchAPISlave_Win32::FindMemberByPlayerId(int32_t playerId)
{
    if (playerId < 0)
        return nullptr;
    const auto found = std::find_if(m_members.begin(), m_members.end(), [playerId](const Member& m) { return m.playerId == playerId; });
    return found != m_members.end() ? &*found : nullptr;
}

// Flags are stored as 0/1 integers, and every new member starts active. joinedDuringMigration
// copies m_migrating, so a member who arrives during a migration gets player number 0 and no
// m_departed record when RemoveMember later drops it.
void cMatchAPISlave_Win32::AddMember(uint64_t steamId, bool local, int32_t playerId)
{
    Member member;
    member.local = local ? 1 : 0;
    member.active = 1;
    member.steamId = steamId;
    member.playerId = playerId;
    member.joinedDuringMigration = m_migrating;
    m_members.push_back(std::move(member));
}

// Writes the metadata that ReadSearchResult reads back on searching machines, and does nothing
// without the matchmaking interface. The name is the persona name plus "'s game", so it is never
// empty. ReadSearchResult uses exactly that as its sign that the data has arrived.
void cMatchAPISlave_Win32::WriteLobbyData()
{
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    cSteamFriends* friends = SteamFriends();
    if (matchmaking == nullptr)
        return;
    const std::string name = std::string(friends != nullptr ? friends->GetPersonaName() : "") + "'s game";
    matchmaking->SetLobbyData(m_lobbyId, "name", name.c_str());
    matchmaking->SetLobbyData(m_lobbyId, "context_gametype", "0");
    matchmaking->SetLobbyData(m_lobbyId, "context_gamemode", std::to_string(m_sessionParameters.gameMode).c_str());
    // Context keys are "context_" plus the numeric id. ReadSearchResult scans ids upward from 0
    // and stops at the first one missing, so only contiguous ids survive the trip. For example,
    // contexts 0, 1 and 3 come back as 0 and 1 only. The "context_gametype" and "context_gamemode"
    // keys are not numeric and never collide with them.
    for (const MatchContext& context : m_sessionParameters.contexts) {
        const std::string key = "context_" + std::to_string(context.contextId);
        matchmaking->SetLobbyData(m_lobbyId, key.c_str(), std::to_string(context.value).c_str());
    }
}

// Call-result handler for lobby creation. It is ignored unless a creation is pending. A failure
// goes back to kIdle, posts kMsgSessionCreated false and stores kOnlineFailed. A success keeps the
// lobby id, and OnCreated then hosts the network session.
void cMatchAPISlave_Win32::OnLobbyCreated(const cSteamLobbyCreated& created, bool ioFailure)
{
    if (m_state != kCreating)
        return;
    cMatchAPI* api = GetOwner();
    if (ioFailure || created.result != k_EResultOK) {
        m_state = kIdle;
        if (api != nullptr)
            api->Post(cMatchAPI::kMsgSessionCreated, {cMatchAPI::Truth(false)});
        Store(kOnlineFailed);
        return;
    }
    m_lobbyId = created.lobbyId;
    OnCreated();
}

// Fills one search result from a lobby's metadata and reports whether that data has arrived. It
// dereferences the matchmaking interface without checking it, so callers must already hold a
// non-null one, as OnLobbyMatchList does.
bool cMatchAPISlave_Win32::ReadSearchResult(MatchSearchResult& result)
{
    cSteamMatchmaking& matchmaking = *SteamMatchmaking();
    const char* name = matchmaking.GetLobbyData(result.lobbyId, "name");
    std::u16string wide;
    // Each byte becomes one char16_t with the same unsigned value, so a name made of multi-byte
    // characters arrives as one code unit per byte.
    for (const char* c = name; *c != '\0'; ++c)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    result.name.Assign(wide.data(), static_cast<int32_t>(wide.size()));
    result.members = matchmaking.GetNumLobbyMembers(result.lobbyId);
    // The free slot count is the member limit minus the current members; for example, a limit of 8
    // with 3 members gives 5.
    result.freeSlots = matchmaking.GetLobbyMemberLimit(result.lobbyId) - result.members;
    result.gameMode = static_cast<int32_t>(ReadLobbyNumber(matchmaking.GetLobbyData(result.lobbyId, "context_gamemode")));
    result.contexts.clear();
    // Reads at most kMaxLobbyContexts keys and stops at the first empty value. If context_0 and
    // context_1 are set and context_2 is not, the result holds two contexts.
    for (uint32_t id = 0; id < kMaxLobbyContexts; ++id) {
        const std::string key = "context_" + std::to_string(id);
        const char* value = matchmaking.GetLobbyData(result.lobbyId, key.c_str());
        if (value[0] == '\0')
            break;
        result.contexts.push_back({id, ReadLobbyNumber(value)});
    }
    // An empty name means the lobby's data has not reached this machine yet, since a written lobby
    // always carries a non-empty name.
    return name[0] != '\0';
}

// Handler for the lobby list, ignored unless a search is running. Each lobby is appended to
// m_searchResults, with a waiting flag at the same index in m_searchWaiting. Any lobby whose data
// is missing is asked for it, and the answers arrive through OnLobbyDataUpdate.
void cMatchAPISlave_Win32::OnLobbyMatchList(const cSteamLobbyMatchList& list, bool ioFailure)
{
    if (m_state != kSearching)
        return;
    cMatchAPI* api = GetOwner();
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    if (ioFailure || matchmaking == nullptr) {
        m_state = kIdle;
        if (api != nullptr)
            api->Post(cMatchAPI::kMsgSearchFinished, {cMatchAPI::Truth(false)});
        return;
    }
    for (uint32_t i = 0; i < list.lobbiesMatching; ++i) {
        MatchSearchResult result;
        result.lobbyId = matchmaking->GetLobbyByIndex(static_cast<int>(i));
        const bool complete = ReadSearchResult(result);
        m_searchResults.push_back(std::move(result));
        m_searchWaiting.push_back(complete ? 0 : 1);
        if (!complete)
            matchmaking->RequestLobbyData(m_searchResults.back().lobbyId);
    }
    m_state = kSearchWaitingForData;
    // The check runs at once, so an empty list, or one whose lobbies were all complete, finishes
    // without waiting for any update.
    FinishSearchWhenComplete();
}

// Search completion is reported only when no flag is 1. Flags {0,1,0} keep waiting; {0,0,0}, or no
// results at all, move to kSearchResultsReady and post success.
void cMatchAPISlave_Win32::FinishSearchWhenComplete()
{
    if (std::find(m_searchWaiting.begin(), m_searchWaiting.end(), 1) != m_searchWaiting.end())
        return;
    m_state = kSearchResultsReady;
    if (cMatchAPI* api = GetOwner())
        api->Post(cMatchAPI::kMsgSearchFinished, {cMatchAPI::Truth(true)});
}

// Every stored result with the updated lobby id is re-read. A lobby that still reads without a
// name stays flagged, and the search keeps waiting for it.
void cMatchAPISlave_Win32::OnLobbyDataUpdate(const cSteamLobbyDataUpdate& update)
{
    if (m_state != kSearchWaitingForData)
        return;
    for (size_t i = 0; i < m_searchResults.size(); ++i) {
        if (m_searchResults[i].lobbyId == update.lobbyId)
            m_searchWaiting[i] = ReadSearchResult(m_searchResults[i]) ? 0 : 1;
    }
    FinishSearchWhenComplete();
}

// Handler for entering a lobby. A failure returns to kSearchResultsReady so another search result
// can be tried. A success records every current lobby member before the network join starts.
void cMatchAPISlave_Win32::OnLobbyEntered(const cSteamLobbyEnter& entered, bool ioFailure)
{
    if (m_state != kEnteringLobby)
        return;
    if (ioFailure || entered.chatRoomEnterResponse != k_EChatRoomEnterResponseSuccess) {
        // Not entered: this machine is in no lobby, and a leave has nothing to leave.
        m_lobbyId = 0;
        m_lastError = kOnlineNotInvited;
        NetTuning().HandshakeTimeout = kHandshakeTimeout;
        m_state = kSearchResultsReady;
        if (cMatchAPI* api = GetOwner())
            api->Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(false), cMatchAPI::Integer(kOnlineNotInvited)});
        return;
    }
    cSteamMatchmaking& matchmaking = *SteamMatchmaking();
    m_lobbyId = entered.lobbyId;
    m_hostSteamId = matchmaking.GetLobbyOwner(m_lobbyId);
    m_hostPlayerId = 0;
    const uint64_t self = OwnSteamId();
    const int count = matchmaking.GetNumLobbyMembers(m_lobbyId);
    for (int i = 0; i < count; ++i) {
        const uint64_t id = matchmaking.GetLobbyMemberByIndex(m_lobbyId, i);
        // The lobby owner is taken as the host and given player id 0 at once. Everyone else holds
        // -1 until the network assigns an id in HandlePlayerJoined or OnNetJoined.
        AddMember(id, id == self, id == m_hostSteamId ? 0 : -1);
    }
    JoinNetworkSession();
}

// Reacts only to the lobby this machine is in. An entered member is recorded once, and a machine
// that is hosting also adds the member's Steam address to the network address filter, which
// HostNetworkSession switches on.
void cMatchAPISlave_Win32::OnLobbyChatUpdate(const cSteamLobbyChatUpdate& update)
{
    if (update.lobbyId != m_lobbyId || m_lobbyId == 0)
        return;
    if ((update.chatMemberStateChange & k_EChatMemberStateChangeEntered) != 0) {
        if (FindMemberBySteamId(update.userChanged) != nullptr)
            return;
        AddMember(update.userChanged, false, -1);
        m_members.back().joinedDuringMigration = m_migrating;
        if (cNetAPI* net = cNetAPI::Instance(); net != nullptr && net->Hosting())
            net->AddAddressFilter(MakeSteamAddress(update.userChanged), -1);
        return;
    }
    // Any other change counts as Quit. The flags are tested in the order disconnected, kicked,
    // banned, so the first flag set decides the reason.
    int32_t reason = 0;     // Quit
    if ((update.chatMemberStateChange & k_EChatMemberStateChangeDisconnected) != 0)
        reason = 3;         // PingTimeOut
    else if ((update.chatMemberStateChange & k_EChatMemberStateChangeKicked) != 0)
        reason = 11;        // Server_Kicked
    else if ((update.chatMemberStateChange & k_EChatMemberStateChangeBanned) != 0)
        reason = 7;         // AccountBanned
    // Losing the host starts a migration whatever the reason. Losing this machine leaves the
    // session with the reason. Any other departure removes that member if it is known.
    if (update.userChanged == m_hostSteamId) {
        StartHostMigration();
    } else if (update.userChanged == OwnSteamId()) {
        LeaveWithError(reason);
    } else {
        const auto found = std::find_if(m_members.begin(), m_members.end(),
                                        [&update](const Member& m) { return m.steamId == update.userChanged; });
        if (found != m_members.end())
            RemoveMember(static_cast<size_t>(found - m_members.begin()), reason);
    }
}

// Uses the same reason code as a kick seen through OnLobbyChatUpdate.
void cMatchAPISlave_Win32::OnLobbyKicked(const cSteamLobbyKicked& kicked)
{
    if (kicked.lobbyId == m_lobbyId && m_lobbyId != 0)
        LeaveWithError(11);
}

// Accepts a P2P session only from a Steam id already in m_members. A request that arrives before
// the lobby has reported that member is dropped.
void cMatchAPISlave_Win32::OnP2PSessionRequest(const cSteamP2PSessionRequest& request)
{
    if (FindMemberBySteamId(request.remote) == nullptr)
        return;
    if (cSteamNetworking* networking = SteamNetworking())
        networking->AcceptP2PSessionWithUser(request.remote);
}

void cMatchAPISlave_Win32::OnP2PSessionConnectFail(const cSteamP2PSessionConnectFail&)
{
    // The network API notices the lost connection itself and reports it as a problem.
}
