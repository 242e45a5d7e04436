// Host migration of cMatchAPISlave_Win32: when the lobby owner goes, the member Steam names as
// the new owner hosts the network session again and the others reconnect to it.
#include "engine/online/steam/match_api_slave_win32.h"

#include "engine/net/api/net_api.h"
#include "engine/net/handshake/net_handshake.h"
#include "engine/online/match_api.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <algorithm>

namespace {

// The state a finished migration returns to: a client's session states become the host's.
int32_t RestoredState(int32_t saved, bool asHost)
{
    // Clients restore their saved state as it was. A new host maps each client state to its host
    // counterpart, so a saved kClientInGame becomes kHostInGame; any other state is kept.
    if (!asHost)
        return saved;
    switch (saved) {
    case cMatchAPISlave_Win32::kJoined: return cMatchAPISlave_Win32::kHosting;
    case cMatchAPISlave_Win32::kClientStartingGame: return cMatchAPISlave_Win32::kHostStartingGame;
    case cMatchAPISlave_Win32::kClientInGame: return cMatchAPISlave_Win32::kHostInGame;
    case cMatchAPISlave_Win32::kClientEndingGame: return cMatchAPISlave_Win32::kHostEndingGame;
    default: return saved;
    }
}

}

// Called when the lobby owner leaves. A join still under way cannot migrate, so it is failed with
// kOnlineNotInvited: at once while entering the lobby, or after the network closes while
// connecting. States that are already leaving ignore the call.
void cMatchAPISlave_Win32::StartHostMigration()
{
    cNetAPI* net = cNetAPI::Instance();
    switch (m_state) {
    case kEnteringLobby:
        m_lobbyEntered.Cancel();
        m_lastError = kOnlineNotInvited;
        JoinCleanUp();
        return;
    case kConnecting:
    case kJoiningHost:
        Unwatch({cNetAPI::NET_CLIENT_STARTED, cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
        m_lastError = kOnlineNotInvited;
        m_state = kJoinFailed;
        RunWhenClosed(&cMatchAPISlave_Win32::JoinCleanUp);
        return;
    case kJoinFailed:
    case kLeavingWhileConnecting:
    case kClientLeaving:
    case kLeavingAfterProblem: return;
    default: break;
    }
    cMatchAPI* api = GetOwner();
    // The started message goes out only for the first host loss of a migration. It is posted
    // before the idle and host-leaving check, so those states still receive it.
    if (m_migrating == 0 && api != nullptr)
        api->Post(cMatchAPI::kMsgHostMigrationStarted);
    if (m_state == kIdle || m_state == kHostLeaving)
        return;
    // A second host loss during a migration keeps the state saved by the first. FinishMigration
    // then restores the state from before any migration, not a migration state.
    if (m_migrating == 0)
        m_savedState = m_state;
    m_migrating = 1;
    m_migrationEndAnnounced = 0;
    m_migrationJoinedPeers.clear();
    m_departedPlayerNumbers.clear();
    m_handedOutPlayerNumbers.clear();
    for (Member& member : m_members)
        member.joinedDuringMigration = 0;
    cSteamMatchmaking* matchmaking = SteamMatchmaking();
    const uint64_t newHost = matchmaking != nullptr ? matchmaking->GetLobbyOwner(m_lobbyId) : 0;
    const auto old = std::find_if(m_members.begin(), m_members.end(), [this](const Member& m) { return m.steamId == m_hostSteamId; });
    if (old != m_members.end()) {
        // The old host is recorded as departed under the next player number and removed from
        // m_members before the new owner is looked up.
        m_departed.push_back({m_nextPlayerNumber++, old->playerId, old->steamId});
        m_members.erase(old);
    }
    if (cSteamNetworking* networking = SteamNetworking())
        networking->CloseP2PSessionWithUser(m_hostSteamId);
    Unwatch({cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
    m_hostSteamId = newHost;
    // The new host is whoever the lobby now names as owner, or 0 without matchmaking. If that is
    // this machine, it takes over as host.
    Member* owner = FindMemberBySteamId(newHost);
    if (owner != nullptr && owner->local != 0) {
        TakeOverAsHost();
        return;
    }
    if (owner != nullptr) {
        // The new host's previous player id goes into m_localPlayerNumber, and the host's id
        // becomes 0, matching how the host is numbered in OnLobbyEntered.
        m_localPlayerNumber = owner->playerId;
        owner->playerId = 0;
    }
    m_hostPlayerId = 0;
    // The longer join handshake timeout applies while reconnecting; OnNetMigrationJoined restores
    // the normal one.
    NetTuning().HandshakeTimeout = kJoinHandshakeTimeout;
    m_state = kMigrationConnecting;
    // The connection to the old host is gone: a new client connects to the new one.
    if (net != nullptr) {
        if (net->HasClient())
            net->Disconnect(true);
        // With m_migrating set, OnNetConnected routes the connect result to OnNetMigrationJoined
        // and OnNetMigrationRefused.
        Watch(cNetAPI::NET_CLIENT_STARTED, &OnNetConnected);
        net->Connect(kSteamTransport);
    }
}

// The local member becomes player 0, and every remote member is marked inactive until it
// reconnects; CheckMigrationHost waits for all of them. The lobby name is rewritten under this
// machine's persona, and the client-side watches are dropped before hosting.
void cMatchAPISlave_Win32::TakeOverAsHost()
{
    for (Member& member : m_members) {
        if (member.local != 0)
            member.playerId = 0;
        else
            member.active = 0;
    }
    m_localPlayerId = 0;
    if (cSteamMatchmaking* matchmaking = SteamMatchmaking()) {
        cSteamFriends* friends = SteamFriends();
        const std::string name = std::string(friends != nullptr ? friends->GetPersonaName() : "") + "'s game";
        matchmaking->SetLobbyData(m_lobbyId, "name", name.c_str());
    }
    Unwatch({cNetAPI::NET_PEER_JOINED, cNetAPI::NET_PEER_LEFT, cNetAPI::NET_PEER_DATA_CHANGED, cNetAPI::NET_DISCONNECTED});
    m_state = kMigrationTakingOver;
    cNetAPI* net = cNetAPI::Instance();
    if (net == nullptr || !net->HasClient()) {
        HostAgain();
        return;
    }
    Watch(cNetAPI::NET_CLIENT_STOPPED, &OnNetClosedDuringTakeOver);
    net->Disconnect(true);
    // Disconnect can stop the client straight away. If OnNetClosedDuringTakeOver already ran, the
    // state is no longer kMigrationTakingOver, and this check keeps the session from being hosted
    // twice.
    if (m_state == kMigrationTakingOver && !net->HasClient()) {
        Unwatch({cNetAPI::NET_CLIENT_STOPPED});
        HostAgain();
    }
}

// Hosts only if the takeover is still pending. A Leave in the meantime changes the state and
// re-subscribes NET_CLIENT_STOPPED to OnNetClosed.
void cMatchAPISlave_Win32::OnNetClosedDuringTakeOver(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CLIENT_STOPPED});
    if (self.m_state == kMigrationTakingOver)
        self.HostAgain();
}

void cMatchAPISlave_Win32::HostAgain()
{
    cNetAPI* net = cNetAPI::Instance();
    if (net == nullptr)
        return;
    // The members come back whatever runs; the flag is cleared once all are back.
    HostNetworkSession(true);
    // Each remote member's Steam address is filtered in with the player id the member holds now.
    for (const Member& member : m_members) {
        if (member.local == 0)
            net->AddAddressFilter(MakeSteamAddress(member.steamId), member.playerId);
    }
    m_state = kMigrationHostingAgain;
    // While m_migrating is set, HandlePlayerJoined marks each returning member active and records
    // its id in m_migrationJoinedPeers instead of posting a join.
    Watch(cNetAPI::NET_PEER_JOINED, &OnNetPeerJoined);
}

// The host finishes only when every remote member is active again; for example, with two remotes
// and one back, it keeps waiting. It then closes joining, restores the host watches, tells the
// clients with a Migration_Finished message, and finishes as host.
void cMatchAPISlave_Win32::CheckMigrationHost()
{
    const bool everyoneBack = std::all_of(m_members.begin(), m_members.end(), [](const Member& m) { return m.local != 0 || m.active != 0; });
    if (!everyoneBack)
        return;
    cNetAPI* net = cNetAPI::Instance();
    if (net != nullptr)
        net->SetJoinInProgress(false);
    StartHostWatch();
    if (net != nullptr) {
        cMatchAPISlave_Win32_Migration_Finished finished;
        finished.MarkMemberOwned();
        net->SendMessage(finished);
    }
    FinishMigration(true);
}

// Runs on a client when the host's Migration_Finished arrives. It is ignored when no migration
// runs or the state lies in the host range kCreating to kHostLeaving, which relies on the order of
// the state values.
void cMatchAPISlave_Win32::OnMigrationFinished()
{
    if (m_migrating == 0 || (m_state >= kCreating && m_state <= kHostLeaving))
        return;
    m_migrationEndAnnounced = 1;
    FinishMigrationWhenAllBack();
}

// A client finishes only after the host has announced the end and every member is connected. The
// peer addresses are collected from the network API.
void cMatchAPISlave_Win32::FinishMigrationWhenAllBack()
{
    if (m_migrationEndAnnounced == 0 || m_migrating == 0 || (m_state >= kCreating && m_state <= kHostLeaving))
        return;
    std::vector<cNetAddress> connected;
    if (const cNetAPI* net = cNetAPI::Instance()) {
        for (int32_t i = 0; i < net->PeerCount(); ++i)
            connected.push_back(net->Peer(i).address);
    }
    if (!EveryMemberOnServer(m_members, m_hostSteamId, connected))
        return;
    StartClientWatch();
    FinishMigration(false);
}

// A member counts as present if it is local, is the host, or its Steam address is among the
// connected peers. With members {local, host, A}, peers {A} give true and no peers give false.
bool EveryMemberOnServer(const std::vector<cMatchAPISlave_Win32::Member>& members, uint64_t hostSteamId,
                         const std::vector<cNetAddress>& connected)
{
    return std::all_of(members.begin(), members.end(), [&](const cMatchAPISlave_Win32::Member& member) {
        return member.local != 0 || member.steamId == hostSteamId ||
               std::find(connected.begin(), connected.end(), MakeSteamAddress(member.steamId)) != connected.end();
    });
}

// Clears all migration flags and stops the problem timer, so problems seen during the migration
// are not reported afterwards.
void cMatchAPISlave_Win32::FinishMigration(bool asHost)
{
    m_state = RestoredState(m_savedState, asHost);
    m_savedState = kNoSavedState;
    m_migrating = 0;
    m_migrationEndAnnounced = 0;
    m_problemTimer.Stop();
    for (Member& member : m_members)
        member.joinedDuringMigration = 0;
    if (cMatchAPI* api = GetOwner())
        api->Post(cMatchAPI::kMsgHostMigrationFinished);
    if (cNetAPI* net = cNetAPI::Instance())
        net->ReleasePendingEntries();
}

// Connected to the new host. The client still waits in kMigrationConnected for the host's finished
// message and for all members to be back.
void cMatchAPISlave_Win32::OnNetMigrationJoined(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    self.Unwatch({cNetAPI::NET_CONNECTED, cNetAPI::NET_CONNECT_FAILED});
    NetTuning().HandshakeTimeout = kHandshakeTimeout;
    self.m_state = kMigrationConnected;
}

// A refused connection is retried against the same host at once; this code sets no limit on the
// retries.
void cMatchAPISlave_Win32::OnNetMigrationRefused(cObject* receiver, const cMessage&)
{
    cMatchAPISlave_Win32& self = From(receiver);
    if (cNetAPI* net = cNetAPI::Instance())
        net->ConnectTo(MakeSteamAddress(self.m_hostSteamId));
}
