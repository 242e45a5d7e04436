#pragma once
// cMatchAPISlave_Win32: the match-making slave over Steam lobbies. A session is a lobby plus a
// network session of the network API over Steam peer-to-peer packets: the lobby owner hosts the
// network server, the other members connect to it. The slave keeps a record of every member,
// accepts peer-to-peer sessions from members only, follows members in and out and, when the
// owner leaves, hands the session to the new owner. It moves through the numbered states below,
// driven by Steam call results and callbacks, by the network API's messages {cNetAPI, code} and
// by Update; outcomes go to the game as cMatchAPI messages (match_api.h). Main thread only.
//
// The network API's protocol identity stays its own fixed text: this machine's packed session
// data travels as its client data, which the others read back as its peer data.
//
// A relayed network message reaches a member without the id of the member that sent it, so the
// word that a host migration is over (cMatchAPISlave_Win32_Migration_Finished) is not taken on
// trust: a member ends its migration once that word came and the new host's server shows every
// other member connected to it, which is when the new host says it.

#include "engine/core/messages/message_server.h"
#include "engine/net/message/net_message.h"
#include "engine/net/transport/net_address.h"
#include "engine/online/match_api_slave.h"
#include "engine/online/steam/network_problem_timer.h"
#include "host/steam/steam_matchmaking.h"
#include "host/steam/steam_p2p.h"

#include <cstdint>
#include <vector>

class cNetAPI;

// The network message with which a new host tells the others that the migration is complete.
class cMatchAPISlave_Win32_Migration_Finished : public cNetMessage {
    BRISOLT_CLASS(cMatchAPISlave_Win32_Migration_Finished, cNetMessage);

public:
    cMatchAPISlave_Win32_Migration_Finished();
    void Execute() override;
};

class cMatchAPISlave_Win32 : public iMatchAPISlave {
    BRISOLT_CLASS(cMatchAPISlave_Win32, iMatchAPISlave);

public:
    enum eState : int32_t {
        kNotInitialised = 0,
        kInitialising = 1,
        kTerminating = 2,
        kIdle = 3,
        kCreating = 4,
        kHosting = 5,
        kMigrationTakingOver = 6,
        kMigrationHostingAgain = 7,
        kHostStartingGame = 8,
        kHostInGame = 9,
        kHostEndingGame = 10,
        kHostLeaving = 11,
        kEnteringLobby = 12,
        kConnecting = 13,
        kJoiningHost = 14,
        kJoinFailed = 15,
        kJoined = 16,
        kLeavingWhileConnecting = 17,
        kClientLeaving = 18,
        kMigrationConnecting = 19,
        kMigrationConnected = 20,
        kClientStartingGame = 22,
        kClientInGame = 23,
        kClientEndingGame = 24,
        kLeavingAfterProblem = 25,
        kSearching = 26,
        kSearchWaitingForData = 27,
        kSearchResultsReady = 28,
        kNoSavedState = 29,
    };
    static constexpr uint64_t kJoinHandshakeTimeout = 30000;
    static constexpr uint64_t kHandshakeTimeout = 1500;
    static constexpr uint32_t kProfileOnline = 0x40;
    static constexpr uint32_t kProfileSignedIn = 0x04;
    // The network API's transport kind of Steam peer-to-peer packets.
    static constexpr int32_t kSteamTransport = 4;

    struct Member {
        uint8_t local = 0;
        uint8_t active = 0;
        uint64_t steamId = 0;
        int32_t playerId = -1;
        uint8_t joinedDuringMigration = 0;
        MatchSessionData sessionData;
    };
    struct DepartedPlayer {
        int32_t playerNumber = 0;
        int32_t playerId = 0;
        uint64_t steamId = 0;
    };

    cMatchAPISlave_Win32();
    ~cMatchAPISlave_Win32() override;

    // Null while none exists.
    static cMatchAPISlave_Win32* Instance() { return s_instance; }
    // The clock of the problem timer (milliseconds); the synchronised clock unless a test sets one.
    static void SetClockForTests(int64_t (*clock)());

    int32_t Initialize(const int32_t* profileIndex) override;
    int32_t Terminate() override;
    int32_t GetSessionJoinable(uint8_t* open) override;
    int32_t GetLocalPlayerId(int32_t* id) override;
    int32_t CreateSession(const MatchSessionParameters& parameters) override;
    int32_t JoinSession(const MatchSearchResult& result) override;
    int32_t JoinInvitedSession() override;
    int32_t ShowInviteDialog() override;
    int32_t StartGame() override;
    int32_t EndGame() override;
    int32_t LeaveSession() override;
    int32_t ShowPlayerProfile(int32_t player) override;
    int32_t FindSessions(const MatchSearchParameters& parameters) override;
    int32_t RefreshSearch() override;
    int32_t ClearSearchResults() override;
    int32_t Update() override;
    uint64_t SessionId() const override { return m_lobbyId; }

    int32_t State() const { return m_state; }
    const std::vector<Member>& Members() const { return m_members; }
    const std::vector<DepartedPlayer>& DepartedPlayers() const { return m_departed; }
    int32_t LastError() const { return m_lastError; }
    bool ProblemTimerActive() const { return m_problemTimer.Active(); }
    bool MigrationInProgress() const { return m_migrating != 0; }
    int32_t LocalPlayerId() const { return m_localPlayerId; }
    uint64_t HostSteamId() const { return m_hostSteamId; }

    // A new host's migration-finished message arrived: the migration ends once every member is
    // back (at once, or at a later Update).
    void OnMigrationFinished();

private:
    // Starts or ends the game: the host marks the network event in progress and closes (or
    // reopens) its lobby unless players may join during the game; either side then waits for
    // the change to settle.
    int32_t ChangeGame(bool start);

    // Steam call results and callbacks, each forwarding to the slave.
    template <typename Payload, void (cMatchAPISlave_Win32::*Handler)(const Payload&, bool)>
    class cResult : public cSteamCallResult {
    public:
        explicit cResult(cMatchAPISlave_Win32& slave) : m_slave(slave) {}
        void Run(void* payload, bool ioFailure) override
        {
            m_call = k_uAPICallInvalid;
            (m_slave.*Handler)(*static_cast<const Payload*>(payload), ioFailure);
        }
        void Start(SteamAPICall_t call)
        {
            m_call = call;
            SteamAPI_RegisterCallResult(this, call);
        }
        void Cancel()
        {
            if (m_call != k_uAPICallInvalid)
                SteamAPI_UnregisterCallResult(this, std::exchange(m_call, k_uAPICallInvalid));
        }

    private:
        cMatchAPISlave_Win32& m_slave;
        SteamAPICall_t m_call = k_uAPICallInvalid;
    };
    template <typename Payload, void (cMatchAPISlave_Win32::*Handler)(const Payload&)>
    class cCallback : public cSteamCallback {
    public:
        cCallback(cMatchAPISlave_Win32& slave, int id) : m_slave(slave) { SteamAPI_RegisterCallback(this, id); }
        ~cCallback() override { SteamAPI_UnregisterCallback(this); }
        void Run(void* payload) override { (m_slave.*Handler)(*static_cast<const Payload*>(payload)); }

    private:
        cMatchAPISlave_Win32& m_slave;
    };

    // Steam (match_api_slave_win32_lobby.cpp).
    void OnLobbyCreated(const cSteamLobbyCreated& created, bool ioFailure);
    void OnLobbyMatchList(const cSteamLobbyMatchList& list, bool ioFailure);
    void OnLobbyEntered(const cSteamLobbyEnter& entered, bool ioFailure);
    void OnLobbyDataUpdate(const cSteamLobbyDataUpdate& update);
    void OnLobbyChatUpdate(const cSteamLobbyChatUpdate& update);
    void OnLobbyKicked(const cSteamLobbyKicked& kicked);
    void OnP2PSessionRequest(const cSteamP2PSessionRequest& request);
    void OnP2PSessionConnectFail(const cSteamP2PSessionConnectFail& failure);
    bool ReadSearchResult(MatchSearchResult& result);
    void FinishSearchWhenComplete();
    void WriteLobbyData();
    void AddMember(uint64_t steamId, bool local, int32_t playerId);
    Member* FindMemberBySteamId(uint64_t steamId);
    Member* FindMemberByPlayerId(int32_t playerId);

    static cMatchAPISlave_Win32& From(cObject* receiver) { return *static_cast<cMatchAPISlave_Win32*>(receiver); }
    // This user's Steam id, 0 while Steam is not running.
    static uint64_t OwnSteamId();

    // The network side (match_api_slave_win32_session.cpp).
    using Handler = void (*)(cObject* receiver, const cMessage& message);
    void Watch(int32_t netCode, Handler handler);
    void Unwatch(std::initializer_list<int32_t> netCodes);
    void OnCreated();
    void JoinNetworkSession();
    void StartHostWatch();
    void StartClientWatch();
    void HandlePlayerJoined(int32_t playerId, bool asHost);
    void HandleConnectionProblem(int32_t reason);
    void RemoveMember(size_t index, int32_t reason);
    void LeaveWithError(int32_t reason);
    void RunWhenClosed(void (cMatchAPISlave_Win32::*cleanUp)());
    void FinishLeaveWithError();
    void HostCleanUp();
    void ClientCleanUp();
    void JoinCleanUp();
    void DestroyMembers();
    void ResetSessionBookkeeping();
    void StartHostMigration();
    void TakeOverAsHost();
    void HostAgain();
    void CheckMigrationHost();
    // On a member: ends the migration when its end was announced and every member is back.
    void FinishMigrationWhenAllBack();
    void FinishMigration(bool asHost);
    bool GiveSessionDataToNetwork();
    // Hosts the network session over Steam peer-to-peer packets with the stored settings.
    bool HostNetworkSession(bool joinDuringEvent);
    int32_t Leave();
    int64_t Now() const;

    static void OnNetConnected(cObject* receiver, const cMessage& message);
    static void OnNetJoined(cObject* receiver, const cMessage& message);
    static void OnNetRefused(cObject* receiver, const cMessage& message);
    static void OnNetClosed(cObject* receiver, const cMessage& message);
    static void OnNetServerStopped(cObject* receiver, const cMessage& message);
    static void OnNetPeerJoined(cObject* receiver, const cMessage& message);
    static void OnNetPeerLeft(cObject* receiver, const cMessage& message);
    static void OnNetPeerDataChanged(cObject* receiver, const cMessage& message);
    static void OnNetProblem(cObject* receiver, const cMessage& message);
    static void OnNetConnectedWhileLeaving(cObject* receiver, const cMessage& message);
    static void OnNetMigrationJoined(cObject* receiver, const cMessage& message);
    static void OnNetMigrationRefused(cObject* receiver, const cMessage& message);
    static void OnNetClosedDuringTakeOver(cObject* receiver, const cMessage& message);

    static inline cMatchAPISlave_Win32* s_instance = nullptr;

    int32_t m_state = kNotInitialised;
    int32_t m_profileIndex = 0;
    uint64_t m_lobbyId = 0;
    uint64_t m_hostSteamId = 0;
    int32_t m_hostPlayerId = -1;
    MatchSessionParameters m_sessionParameters;
    uint8_t m_leaveRequested = 0;
    uint32_t m_maxMembers = 0;
    uint8_t m_joinInProgress = 0;
    int32_t m_localPlayerId = -1;
    std::vector<Member> m_members;
    std::vector<DepartedPlayer> m_departed;
    cNetworkProblemTimer m_problemTimer;
    int32_t m_lastError = 14;
    uint8_t m_migrating = 0;
    // The word that the migration is over came, and waits for every member to be back.
    uint8_t m_migrationEndAnnounced = 0;
    int32_t m_savedState = kNoSavedState;
    MatchSearchParameters m_searchParameters;
    std::vector<uint8_t> m_searchWaiting;      // per result: its data is not here yet
    void (cMatchAPISlave_Win32::*m_closedCleanUp)() = nullptr;

    cResult<cSteamLobbyCreated, &cMatchAPISlave_Win32::OnLobbyCreated> m_lobbyCreated{*this};
    cResult<cSteamLobbyEnter, &cMatchAPISlave_Win32::OnLobbyEntered> m_lobbyEntered{*this};
    cResult<cSteamLobbyMatchList, &cMatchAPISlave_Win32::OnLobbyMatchList> m_lobbyList{*this};
    cCallback<cSteamP2PSessionRequest, &cMatchAPISlave_Win32::OnP2PSessionRequest> m_p2pRequest;
    cCallback<cSteamP2PSessionConnectFail, &cMatchAPISlave_Win32::OnP2PSessionConnectFail> m_p2pFail;
    cCallback<cSteamLobbyChatUpdate, &cMatchAPISlave_Win32::OnLobbyChatUpdate> m_chatUpdate;
    cCallback<cSteamLobbyKicked, &cMatchAPISlave_Win32::OnLobbyKicked> m_kicked;
    cCallback<cSteamLobbyDataUpdate, &cMatchAPISlave_Win32::OnLobbyDataUpdate> m_dataUpdate;
};

// Whether every member but this machine's and the new host's (`hostSteamId`) is among the
// addresses connected to the new host's server, as its announcements of its clients list them.
bool EveryMemberOnServer(const std::vector<cMatchAPISlave_Win32::Member>& members, uint64_t hostSteamId,
                         const std::vector<cNetAddress>& connected);
