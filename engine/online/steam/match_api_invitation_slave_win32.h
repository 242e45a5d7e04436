#pragma once
// cMatchAPIInvitationSlave_Win32: collects the one pending invitation, the Steam id of a lobby
// to join, from the command line (command_line_join.h; a "+connect" server is pinged for its
// Steam id first) and from Steam's join requests (GameLobbyJoinRequested, 333). A later
// invitation replaces a pending one. Once the match API's invitation gate is open, the next
// Update announces a pending invitation with message 18 {already in that lobby}. Main thread
// only.

#include "engine/online/match_api_slave.h"
#include "host/steam/steam_matchmaking.h"

#include <cstdint>

class cMatchAPIInvitationSlave_Win32 : public iMatchAPIInvitationSlave {
    BRISOLT_CLASS(cMatchAPIInvitationSlave_Win32, iMatchAPIInvitationSlave);

public:
    cMatchAPIInvitationSlave_Win32();
    ~cMatchAPIInvitationSlave_Win32() override;

    // Null while none exists.
    static cMatchAPIInvitationSlave_Win32* Instance() { return s_instance; }

    // Walks the application's command line.
    void Init() override;
    void Update() override;
    bool TakeInvitation(uint64_t& lobbyId) override;

    bool Pending() const { return m_pending != 0; }
    bool Announced() const { return m_announced != 0; }
    uint64_t InvitationId() const { return m_invitationId; }
    bool PingRunning() const { return m_ping.query != -1; }

private:
    class cPingResponse : public cSteamMatchmakingPingResponse {
    public:
        void ServerResponded(const cSteamGameServerItem& server) override;
        void ServerFailedToRespond() override { query = -1; }

        int query = -1;
        uint8_t responded = 0;
        uint64_t serverId = 0;
    };
    class cJoinRequested : public cSteamCallback {
    public:
        explicit cJoinRequested(cMatchAPIInvitationSlave_Win32& slave) : m_slave(slave) {}
        void Run(void* payload) override;

    private:
        cMatchAPIInvitationSlave_Win32& m_slave;
    };

    void Invite(uint64_t lobbyId);
    bool AlreadyThere() const;

    static inline cMatchAPIInvitationSlave_Win32* s_instance = nullptr;

    uint8_t m_pending = 0;
    uint8_t m_announced = 0;
    uint64_t m_invitationId = 0;
    cPingResponse m_ping;
    cJoinRequested m_joinRequested{*this};
};
