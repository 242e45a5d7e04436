// The network side of cMatchAPISlave_Win32: hosting and joining the network session, members
// connecting and leaving, connection problems, leaving and host migration.
#include "engine/online/steam/match_api_slave_win32.h"

#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/handshake/net_handshake.h"
#include "engine/online/match_api.h"
#include "engine/online/steam/steam_id.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cMatchAPISlave_Win32_Migration_Finished);

namespace {

// The kick reason given to a joining peer whose session data cannot be read.
constexpr int32_t kBadAuthentication = 6;

// Watch and Unwatch both build their message type here, so a subscription and its removal always
// name the same type.
cMessageType NetMessage(int32_t code)
{
    return {cNetAPI::Class()->Index(), code};
}

// Returns 0 when the message has no payload or no integer at that index. A handler therefore sees
// 0 for a missing value; OnNetJoined, for example, would take player id 0.
int32_t IntegerAt(const cMessage& message, int32_t index)
{
    const auto* stack = static_cast<const cVariantStack*>(message.payload.Get());
    int32_t value = 0;
    return stack != nullptr && stack->IntAt(index, value) ? value : 0;
}

// States compared with m_state in HandleConnectionProblem; connection problems reported in these
// states are not recorded.
bool IgnoresProblems(int32_t state)
{
    switch (state) {
    case 6: case 7: case 11: case 15: case 17: case 18: case 25: return true;
    default: return false;
    }
}

// Both helpers call Steam only when the interface exists and IsValidSteamId accepts the id, so
// clean-ups can call them without checking first.
void ClosePeerSession(uint64_t steamId)
{
    if (cSteamNetworking* networking = SteamNetworking(); networking != nullptr && IsValidSteamId(steamId))
        networking->CloseP2PSessionWithUser(steamId);
}

void LeaveLobby(uint64_t lobbyId)
{
    if (cSteamMatchmaking* matchmaking = SteamMatchmaking(); matchmaking != nullptr && IsValidSteamId(lobbyId))
        matchmaking->LeaveLobby(lobbyId);
}

}

cMatchAPISlave_Win32_Migration_Finished::cMatchAPISlave_Win32_Migration_Finished()
{
    // Reaches the others even while their API holds the game's messages back for the migration.
    flags = kDefaultFlags | kDeliverWhileHeld;
}

// Runs on each receiving machine and hands the end of the migration to the slave instance there.
void cMatchAPISlave_Win32_Migration_Finished::Execute()
{
    if (cMatchAPISlave_Win32* slave = cMatchAPISlave_Win32::Instance())
        slave->OnMigrationFinished();
}

// Unsubscribes first, so a second Watch for the same code replaces the earlier handler instead of
// adding another. OnNetConnected, for example, rewires NET_CONNECTED this way.
void cMatchAPISlave_Win32::Watch(int32_t netCode, Handler handler)
{
    if (cMessageServer* messages = cMessageServer::Instance()) {
        messages->UnsubscribeAnySender(this, NetMessage(netCode));
        messages->Subscribe(this, handler, NetMessage(netCode));
    }
}

void cMatchAPISlave_Win32::Unwatch(std::initializer_list<int32_t> netCodes)
{
    if (cMessageServer* messages = cMessageServer::Instance()) {
        for (int32_t code : netCodes)
            messages->UnsubscribeAnySender(this, NetMessage(code));
    }
}

// Hands the packed local session data to the network API. Peers read it back with GetPeerData in
// HandlePlayerJoined, so it must be set before Host or Connect.
bool cMatchAPISlave_Win32::GiveSessionDataToNetwork()
{
    cNetAPI* net = cNetAPI::Instance();
    if (net == nullptr)
        return false;
    const std::vector<uint8_t>& packed = m_localSessionData.Packed();
    return net->SetLocalData(packed.data(), static_cast<uint32_t>(packed.size())) == NetResult::OK;
}

// Hosts with room for m_maxMembers and with address filtering on, so members are admitted through
// the filters that OnLobbyChatUpdate and HostAgain add. OnCreated passes m_joinInProgress as the
// event flag; HostAgain passes true.
bool cMatchAPISlave_Win32::HostNetworkSession(bool joinDuringEvent)
{
    cNetAPI* net = cNetAPI::Instance();
    if (net == nullptr || !GiveSessionDataToNetwork())
        return false;
    NetHostParams params;
    params.maxClients = m_maxMembers;
    params.options = kNetHostAddressFilter;
    params.transportKind = kSteamTransport;
    params.joinableDuringEvent = m_joinInProgress;
    return net->Host(&params, nullptr, &joinDuringEvent) == NetResult::OK;
}

// Runs after the lobby exists. If hosting fails, the lobby is left again and creation is reported
// as failed. On success the host id is set before AddMember, and the local host takes player id 0.
void cMatchAPISlave_Win32::OnCreated()
{
    cMatchAPI* api = GetOwner();
    if (!HostNetworkSession(m_joinInProgress != 0)) {
        LeaveLobby(m_lobbyId);
        m_lobbyId = 0;
        m_state = kIdle;
        if (api != nullptr)
            api->Post(cMatchAPI::kMsgSessionCreated, {cMatchAPI::Truth(false)});
        return;
    }
    m_hostSteamId = OwnSteamId();
    WriteLobbyData();
    AddMember(m_hostSteamId, true, 0);
    m_localPlayerId = 0;
    m_state = kHosting;
    StartHostWatch();
    if (api != nullptr)
        api->Post(cMatchAPI::kMsgSessionCreated, {cMatchAPI::Truth(true)});
}

// A host watches only joins and leaves; a client also watches peer data changes and disconnects,
// which feed the problem handling.
void cMatchAPISlave_Win32::StartHostWatch()
{
    Watch(cNetAPI::NET_PEER_JOINED, &OnNetPeerJoined);
    Watch(cNetAPI::NET_PEER_LEFT, &OnNetPeerLeft);
}

void cMatchAPISlave_Win32::StartClientWatch()
{
    Watch(cNetAPI::NET_PEER_JOINED, &OnNetPeerJoined);
    Watch(cNetAPI::NET_PEER_LEFT, &OnNetPeerLeft);
    Watch(cNetAPI::NET_PEER_DATA_CHANGED, &OnNetPeerDataChanged);
    Watch(cNetAPI::NET_DISCONNECTED, &OnNetProblem);
}

// Joining takes two steps: Connect starts a client, then NET_CLIENT_STARTED leads OnNetConnected
// to ConnectTo the host. The watch is set before Connect so that a start raised during the call is
// not missed.
void cMatchAPISlave_Win32::JoinNetworkSession()
{
    cNetAPI* net = cNetAPI::Instance();
    NetTuning().HandshakeTimeout = kJoinHandshakeTimeout;
    Watch(cNetAPI::NET_CLIENT_STARTED, &OnNetConnected);
    m_state = kConnecting;
    if (!GiveSessionDataToNetwork() || net->Connect(kSteamTransport) != NetResult::OK) {
        Unwatch({cNetAPI::NET_CLIENT_STARTED});
        m_lastError = kOnlineFailed;
        JoinCleanUp();
    }
}

// Used for both first joins and migrations; m_migrating chooses the connect handlers. Only a first
// join moves to kJoiningHost, while a migration stays in kMigrationConnecting.
void cMatchAPISlave_Win32::OnNetConnected(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CLIENT_STARTED});
    const bool migrating = self.m_migrating != 0;
    self.Watch(cNetAPI::NET_CONNECTED, migrating ? &OnNetMigrationJoined : &OnNetJoined);
    self.Watch(cNetAPI::NET_CONNECT_FAILED, migrating ? &OnNetMigrationRefused : &OnNetRefused);
    if (!migrating)
        self.m_state = kJoiningHost;
    if (cNetAPI* net = cNetAPI::Instance())
        net->ConnectTo(MakeSteamAddress(self.m_hostSteamId));
}

// The first payload integer is the player id the host assigned, and every local member takes it.
void cMatchAPISlave_Win32::OnNetJoined(cObject* receiver, const cMessage& message)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
    self.m_localPlayerId = IntegerAt(message, 0);
    for (Member& member : self.m_members) {
        if (member.local != 0)
            member.playerId = self.m_localPlayerId;
    }
    self.m_state = kJoined;
    self.StartClientWatch();
    NetTuning().HandshakeTimeout = kHandshakeTimeout;
    if (cMatchAPI* api = self.GetOwner())
        api->Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(true), cMatchAPI::Integer(self.m_localPlayerId)});
}

// The host's refusal reason becomes m_lastError, which JoinCleanUp reports once the network has
// closed.
void cMatchAPISlave_Win32::OnNetRefused(cObject* receiver, const cMessage& message)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
    self.m_lastError = IntegerAt(message, 0);
    self.m_state = kJoinFailed;
    self.RunWhenClosed(&cMatchAPISlave_Win32::JoinCleanUp);
}

// Returns to kSearchResultsReady rather than kIdle, so the stored search results can be used for
// another try.
void cMatchAPISlave_Win32::JoinCleanUp()
{
    ClosePeerSession(m_hostSteamId);
    LeaveLobby(m_lobbyId);
    DestroyMembers();
    m_lobbyId = 0;
    m_hostSteamId = 0;
    m_state = kSearchResultsReady;
    NetTuning().HandshakeTimeout = kHandshakeTimeout;
    if (cMatchAPI* api = GetOwner())
        api->Post(cMatchAPI::kMsgSessionJoined, {cMatchAPI::Truth(false), cMatchAPI::Integer(m_lastError)});
}

// Runs cleanUp at once when neither a client nor a host is open. Otherwise it stores cleanUp and
// closes the session; OnNetClosed runs it when the stop event arrives. Hosting is checked first,
// so a machine that hosts is stopped as a host.
void cMatchAPISlave_Win32::RunWhenClosed(void (cMatchAPISlave_Win32::*cleanUp)())
{
    cNetAPI* net = cNetAPI::Instance();
    if (net == nullptr || (!net->HasClient() && !net->Hosting())) {
        (this->*cleanUp)();
        return;
    }
    m_closedCleanUp = cleanUp;
    if (net->Hosting()) {
        Watch(cNetAPI::NET_HOST_STOPPED, &OnNetClosed);
        net->StopHosting(false);
    } else {
        Watch(cNetAPI::NET_CLIENT_STOPPED, &OnNetClosed);
        net->Disconnect(false);
    }
}

void cMatchAPISlave_Win32::OnNetClosed(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_HOST_STOPPED, cNetAPI::NET_CLIENT_STOPPED});
    // Clearing the pointer before the call means a second stop event, or a direct call from Leave,
    // runs the clean-up only once.
    if (auto cleanUp = std::exchange(self.m_closedCleanUp, nullptr))
        (self.*cleanUp)();
}

void cMatchAPISlave_Win32::OnNetServerStopped(cObject* receiver, const cMessage& message)
{
    OnNetClosed(receiver, message);
}

void cMatchAPISlave_Win32::OnNetPeerJoined(cObject* receiver, const cMessage& message)
{
    cMatchAPISlave_Win32& self = From(receiver);
    cNetAPI* net = cNetAPI::Instance();
    // Whether this machine acts as host is read from the network API when the event arrives, not
    // from m_state.
    self.HandlePlayerJoined(IntegerAt(message, 0), net != nullptr && net->Hosting());
}

// Ignores any peer that lacks a Steam address or is not a known remote lobby member. A host kicks
// a peer whose session data cannot be read. Outside a migration, the join callback can also
// refuse: any verdict other than kOnlineCancelled becomes the kick reason, while kOnlineCancelled
// admits the peer.
void cMatchAPISlave_Win32::HandlePlayerJoined(int32_t playerId, bool asHost)
{
    cNetAPI* net = cNetAPI::Instance();
    cNetAddress address;
    if (net == nullptr || net->GetPeerAddress(playerId, address) != NetResult::OK || !address.IsSteam())
        return;
    Member* member = FindMemberBySteamId(address.steamId);
    if (member == nullptr || member->local != 0)
        return;
    cByteArray data(NetMemoryPool());
    const bool readable = net->GetPeerData(playerId, data) == NetResult::OK &&
                          member->sessionData.Unpack(data.GetData(), static_cast<size_t>(data.GetLength()));
    if (asHost) {
        if (!readable) {
            net->KickClient(playerId, kBadAuthentication, false);
            return;
        }
        iMatchAPI_Callback* callback = JoinCallback();
        if (m_migrating == 0 && callback != nullptr) {
            const int32_t verdict = callback->OnJoinRequest(member->sessionData.Second());
            if (verdict != kOnlineCancelled) {
                net->KickClient(playerId, verdict, false);
                return;
            }
        }
    }
    member->playerId = playerId;
    member->active = 1;
    // Members returning during a migration are collected rather than announced, since they were
    // already in the session.
    if (m_migrating != 0) {
        m_migrationJoinedPeers.push_back(playerId);
        return;
    }
    if (cMatchAPI* api = GetOwner())
        api->Post(cMatchAPI::kMsgPlayerJoined, {cMatchAPI::Integer(playerId)});
}

// The payload holds the player id at 0 and the reason at 1. Local members are never removed here.
void cMatchAPISlave_Win32::OnNetPeerLeft(cObject* receiver, const cMessage& message)
{
    cMatchAPISlave_Win32& self = From(receiver);
    const int32_t playerId = IntegerAt(message, 0);
    const auto found = std::find_if(self.m_members.begin(), self.m_members.end(),
                                    [playerId](const Member& m) { return m.playerId == playerId && m.local == 0; });
    if (found != self.m_members.end())
        self.RemoveMember(static_cast<size_t>(found - self.m_members.begin()), IntegerAt(message, 1));
}

// A failed unpack is not reported; the member simply keeps its earlier data.
void cMatchAPISlave_Win32::OnNetPeerDataChanged(cObject* receiver, const cMessage& message)
{
    cMatchAPISlave_Win32& self = From(receiver);
    const int32_t playerId = IntegerAt(message, 0);
    Member* member = self.FindMemberByPlayerId(playerId);
    cNetAPI* net = cNetAPI::Instance();
    if (member == nullptr || net == nullptr)
        return;
    cByteArray data(NetMemoryPool());
    if (net->GetPeerData(playerId, data) == NetResult::OK)
        member->sessionData.Unpack(data.GetData(), static_cast<size_t>(data.GetLength()));
}

void cMatchAPISlave_Win32::OnNetProblem(cObject* receiver, const cMessage& message)
{
    From(receiver).HandleConnectionProblem(IntegerAt(message, 0));
}

// m_problemTimer.Report decides whether a problem counts; m_lastError changes only when it returns
// true.
void cMatchAPISlave_Win32::HandleConnectionProblem(int32_t reason)
{
    if (!IgnoresProblems(m_state) && m_problemTimer.Report(reason, Now()))
        m_lastError = reason;
}

// The member is moved out before it is erased, so its data stays usable below. With
// m_nextPlayerNumber at 3, a normal departure takes number 3 and leaves 4. A member who joined
// during the migration takes 0 and is not recorded. Members with a negative id are never
// announced.
void cMatchAPISlave_Win32::RemoveMember(size_t index, int32_t reason)
{
    Member member = std::move(m_members[index]);
    m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(index));
    if (member.playerId >= 0) {
        const int32_t playerNumber = member.joinedDuringMigration != 0 ? 0 : m_nextPlayerNumber++;
        if (member.joinedDuringMigration == 0)
            m_departed.push_back({playerNumber, member.playerId, member.steamId});
        // During a migration the number is queued in m_departedPlayerNumbers instead of being
        // posted.
        if (m_migrating != 0) {
            m_departedPlayerNumbers.push_back(playerNumber);
        } else if (cMatchAPI* api = GetOwner()) {
            api->Post(cMatchAPI::kMsgPlayerLeft,
                      {cMatchAPI::Integer(member.playerId), cMatchAPI::Integer(reason), cMatchAPI::Integer(playerNumber)});
        }
    }
    if (cNetAPI* net = cNetAPI::Instance(); net != nullptr && net->Hosting()) {
        // Only ids above 0 are kicked, which excludes the host's 0 and the unassigned -1; the
        // address filter is removed in every case.
        if (member.playerId > 0)
            net->KickClient(member.playerId, reason, true);
        net->RemoveAddressFilter(MakeSteamAddress(member.steamId));
    }
    ClosePeerSession(member.steamId);
}

void cMatchAPISlave_Win32::DestroyMembers()
{
    m_members.clear();
}

// The members are dropped before the network closes. Once it has, FinishLeaveWithError leaves the
// lobby and posts kMsgSessionLost with the reason.
void cMatchAPISlave_Win32::LeaveWithError(int32_t reason)
{
    Unwatch({cNetAPI::NET_PEER_JOINED, cNetAPI::NET_PEER_LEFT, cNetAPI::NET_PEER_DATA_CHANGED, cNetAPI::NET_DISCONNECTED});
    DestroyMembers();
    m_lastError = reason;
    m_state = kLeavingAfterProblem;
    RunWhenClosed(&cMatchAPISlave_Win32::FinishLeaveWithError);
}

void cMatchAPISlave_Win32::FinishLeaveWithError()
{
    ClosePeerSession(m_hostSteamId);
    LeaveLobby(m_lobbyId);
    m_hostSteamId = 0;
    m_lobbyId = 0;
    DestroyMembers();
    m_state = kIdle;
    if (cMatchAPI* api = GetOwner())
        api->Post(cMatchAPI::kMsgSessionLost, {cMatchAPI::Integer(m_lastError)});
}

void cMatchAPISlave_Win32::HostCleanUp()
{
    for (const Member& member : m_members) {
        if (member.local == 0)
            ClosePeerSession(member.steamId);
    }
    DestroyMembers();
    LeaveLobby(m_lobbyId);
    m_lobbyId = 0;
    m_hostSteamId = 0;
    // kMsgSessionLeft is posted only when Leave returned kOnlineInProgress. A synchronous leave
    // clears m_leaveRequested first and reports kOnlineOK itself.
    if (m_leaveRequested != 0) {
        m_state = kIdle;
        if (cMatchAPI* api = GetOwner())
            api->Post(cMatchAPI::kMsgSessionLeft, {cMatchAPI::Truth(true)});
    }
}

void cMatchAPISlave_Win32::ClientCleanUp()
{
    DestroyMembers();
    ClosePeerSession(m_hostSteamId);
    LeaveLobby(m_lobbyId);
    m_lobbyId = 0;
    m_hostSteamId = 0;
    if (m_leaveRequested != 0) {
        m_state = kIdle;
        if (cMatchAPI* api = GetOwner())
            api->Post(cMatchAPI::kMsgSessionLeft, {cMatchAPI::Truth(true)});
    }
}

int32_t cMatchAPISlave_Win32::LeaveSession()
{
    if (m_state == kNotInitialised)
        return Store(kOnlineNotInitialized);
    return Store(Leave());
}

// Returns kOnlineOK when the leave completes during the call, and kOnlineInProgress when a later
// clean-up will post kMsgSessionLeft. States with no leave path return kOnlineFailed.
int32_t cMatchAPISlave_Win32::Leave()
{
    m_leaveRequested = 0;
    Unwatch({cNetAPI::NET_PEER_JOINED, cNetAPI::NET_PEER_LEFT, cNetAPI::NET_PEER_DATA_CHANGED, cNetAPI::NET_DISCONNECTED});
    m_problemTimer.Stop();
    cNetAPI* net = cNetAPI::Instance();
    switch (m_state) {
    case kCreating:
        m_lobbyCreated.Cancel();
        HostCleanUp();
        m_state = kIdle;
        return kOnlineOK;
    case kHosting:
    case kMigrationHostingAgain:
    case kHostStartingGame:
    case kHostInGame:
    case kHostEndingGame:
        m_state = kHostLeaving;
        if (net == nullptr || !net->Hosting()) {
            HostCleanUp();
            m_state = kIdle;
            return kOnlineOK;
        }
        m_closedCleanUp = &cMatchAPISlave_Win32::HostCleanUp;
        Watch(cNetAPI::NET_HOST_STOPPED, &OnNetServerStopped);
        net->StopHosting(false);
        // StopHosting can finish straight away. If the stop event already ran OnNetClosed,
        // m_closedCleanUp is null; if not, the clean-up runs here.
        if (!net->Hosting()) {
            if (m_closedCleanUp != nullptr)
                OnNetClosed(this, cMessage{});
            m_state = kIdle;
            return kOnlineOK;
        }
        // Still stopping, so the flag lets HostCleanUp post kMsgSessionLeft when the stop event
        // arrives.
        m_leaveRequested = 1;
        return kOnlineInProgress;
    case kHostLeaving:
    case kClientLeaving:
        m_leaveRequested = 1;
        return kOnlineInProgress;
    // A client close is already under way in these states. Re-subscribing NET_CLIENT_STOPPED makes
    // it run ClientCleanUp in place of the clean-up that was pending.
    case kMigrationTakingOver:
    case kJoinFailed:
    case kLeavingAfterProblem:
        m_closedCleanUp = &cMatchAPISlave_Win32::ClientCleanUp;
        Watch(cNetAPI::NET_CLIENT_STOPPED, &OnNetClosed);
        m_state = kClientLeaving;
        m_leaveRequested = 1;
        return kOnlineInProgress;
    case kEnteringLobby:
        m_lobbyEntered.Cancel();
        ClientCleanUp();
        m_state = kIdle;
        return kOnlineOK;
    // The client has not started yet. Once it does, OnNetConnectedWhileLeaving disconnects it
    // instead of connecting to the host.
    case kConnecting:
        Unwatch({cNetAPI::NET_CLIENT_STARTED});
        Watch(cNetAPI::NET_CLIENT_STARTED, &OnNetConnectedWhileLeaving);
        m_state = kLeavingWhileConnecting;
        m_leaveRequested = 1;
        return kOnlineInProgress;
    case kJoiningHost:
    case kMigrationConnecting:
        Unwatch({cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
        // The connect handlers are dropped first; the leave then proceeds as for a client that is
        // already connected.
        [[fallthrough]];
    case kJoined:
    case kMigrationConnected:
    case kClientStartingGame:
    case kClientInGame:
    case kClientEndingGame:
        m_state = kClientLeaving;
        if (net == nullptr || !net->HasClient()) {
            ClientCleanUp();
            m_state = kIdle;
            return kOnlineOK;
        }
        m_closedCleanUp = &cMatchAPISlave_Win32::ClientCleanUp;
        Watch(cNetAPI::NET_CLIENT_STOPPED, &OnNetClosed);
        net->Disconnect(false);
        if (!net->HasClient()) {
            if (m_closedCleanUp != nullptr)
                OnNetClosed(this, cMessage{});
            m_state = kIdle;
            return kOnlineOK;
        }
        m_leaveRequested = 1;
        return kOnlineInProgress;
    default: return kOnlineFailed;
    }
}

// The client started after a leave was asked for. It is disconnected at once, and with
// m_leaveRequested set, ClientCleanUp posts kMsgSessionLeft.
void cMatchAPISlave_Win32::OnNetConnectedWhileLeaving(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CLIENT_STARTED});
    self.DestroyMembers();
    self.m_closedCleanUp = &cMatchAPISlave_Win32::ClientCleanUp;
    self.Watch(cNetAPI::NET_CLIENT_STOPPED, &OnNetClosed);
    if (cNetAPI* net = cNetAPI::Instance())
        net->Disconnect(false);
}
