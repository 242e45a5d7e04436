/*
 * Implements the invitation slave. The constructor registers for Steam's join requests, and Init
 * reads the command line once, either inviting at once or starting a server ping. Update turns a
 * ping answer into an invitation and announces it. Invite is where every invitation is recorded,
 * and TakeInvitation hands it out once. The ping response fields are written by Steam's callbacks
 * and read only in Update, so an answer that arrives between updates waits for the next one.
 */
#include "engine/online/steam/match_api_invitation_slave_win32.h"

#include "engine/core/app/stub.h"
#include "engine/online/match_api.h"
#include "engine/online/steam/command_line_join.h"
#include "engine/online/steam/steam_id.h"

BRISOLT_REGISTER_CLASS(cMatchAPIInvitationSlave_Win32);

cMatchAPIInvitationSlave_Win32::cMatchAPIInvitationSlave_Win32()
{
    s_instance = this;
    SteamAPI_RegisterCallback(&m_joinRequested, kSteamGameLobbyJoinRequestedCallback);
}

cMatchAPIInvitationSlave_Win32::~cMatchAPIInvitationSlave_Win32()
{
    SteamAPI_UnregisterCallback(&m_joinRequested);
    // A query of -1 means no ping is running; a running one is cancelled before m_ping goes away.
    if (m_ping.query != -1) {
        if (cSteamMatchmakingServers* servers = SteamMatchmakingServers())
            servers->CancelServerQuery(m_ping.query);
    }
    // Clears the instance only if it still points here.
    if (s_instance == this)
        s_instance = nullptr;
}

void cMatchAPIInvitationSlave_Win32::Init()
{
    iMatchAPIInvitationSlave::Init();
    const cStub* stub = cStub::Instance();
    if (stub == nullptr)
        return;
    const CommandLineJoin join = FindCommandLineJoin(stub->Arguments);
    // A lobby id on the command line wins, and no server is pinged.
    if (join.lobbyId != 0) {
        Invite(join.lobbyId);
        return;
    }
    cSteamMatchmakingServers* servers = SteamMatchmakingServers();
    if (!join.server || servers == nullptr)
        return;
    m_ping.responded = 0;
    m_ping.serverId = 0;
    m_ping.query = -1;
    m_ping.query = servers->PingServer(join.server->ip, join.server->port, &m_ping);
}

void cMatchAPIInvitationSlave_Win32::cPingResponse::ServerResponded(const cSteamGameServerItem& server)
{
    // A late answer, or one with an invalid Steam id, only ends the query and leaves no
    // invitation.
    if (query != -1 && IsValidSteamId(server.steamId)) {
        serverId = server.steamId;
        responded = 1;
    }
    query = -1;
}

void cMatchAPIInvitationSlave_Win32::cJoinRequested::Run(void* payload)
{
    const auto* request = static_cast<const cSteamGameLobbyJoinRequested*>(payload);
    if (IsValidSteamId(request->lobbyId))
        m_slave.Invite(request->lobbyId);
}

void cMatchAPIInvitationSlave_Win32::Invite(uint64_t lobbyId)
{
    m_invitationId = lobbyId;
    m_pending = 1;
    // Clearing m_announced makes Update announce a replacing invitation too.
    m_announced = 0;
}

bool cMatchAPIInvitationSlave_Win32::AlreadyThere() const
{
    const cMatchAPI* api = GetOwner();
    iMatchAPISlave* slave = api != nullptr ? api->Slave() : nullptr;
    uint8_t open = 0;
    // open is just the out-parameter the call needs; the check is that a session exists and its id
    // equals the invited one.
    return slave != nullptr && slave->GetSessionJoinable(&open) == kOnlineOK && slave->SessionId() == m_invitationId;
}

void cMatchAPIInvitationSlave_Win32::Update()
{
    if (m_ping.responded != 0) {
        Invite(m_ping.serverId);
        m_ping.responded = 0;
        m_ping.serverId = 0;
    }
    cMatchAPI* api = GetOwner();
    if (m_pending == 0 || m_announced != 0 || api == nullptr || !api->InvitationGateOpen())
        return;
    m_announced = 1;
    api->Post(cMatchAPI::kMsgInvitationReceived, {cMatchAPI::Truth(AlreadyThere())});
}

bool cMatchAPIInvitationSlave_Win32::TakeInvitation(uint64_t& lobbyId)
{
    if (m_pending == 0)
        return false;
    lobbyId = m_invitationId;
    m_pending = 0;
    return true;
}
