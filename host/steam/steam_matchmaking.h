#pragma once
// Steam lobbies and the server browser's ping, stand-in. Lobbies live as files in the shared
// folder (<root>/lobbies/<lobby id>, the root of steam_user.h), each written under a lock on
// <root>/lobbies/.lock to a temporary file and renamed, so any process on the machine sees
// them. Every SteamAPI_RunCallbacks compares the lobbies this user is in with their files and
// raises LobbyChatUpdate (506) for members entered or gone, LobbyDataUpdate (505) for changed
// data and LobbyKicked (512) when this user was removed. This user's presence is marked there
// too, and by a thread of its own every 500 ms from the first lobby made or joined on, as the
// Steam client beside a game keeps it in its lobbies however seldom the game runs its callbacks.
// A member not present for longer than the silence time (default 3000 ms) is removed as
// disconnected by the next process that notices, and the member that joined first becomes the
// owner when the owner goes. Call results (CreateLobby 513, JoinLobby 504, RequestLobbyList 510)
// complete at the next SteamAPI_RunCallbacks.
//
// Game servers answer a ping when registered in <root>/servers (steam_host::RegisterGameServer).
//
// Environment, read when first needed:
//   ZARNITH_HOST_STEAM_SILENCE_MS=n   the silence after which a member counts as disconnected

#include "host/steam/steam_api.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSteamGameLobbyJoinRequestedCallback = 333;
struct cSteamGameLobbyJoinRequested {
    uint64_t lobbyId;
    uint64_t friendId;
};

inline constexpr int kSteamLobbyEnterCallback = 504;
inline constexpr uint32_t k_EChatRoomEnterResponseSuccess = 1;
inline constexpr uint32_t k_EChatRoomEnterResponseDoesntExist = 2;
inline constexpr uint32_t k_EChatRoomEnterResponseNotAllowed = 3;
inline constexpr uint32_t k_EChatRoomEnterResponseFull = 4;
struct cSteamLobbyEnter {
    uint64_t lobbyId;
    uint32_t chatPermissions;
    uint8_t locked;
    uint32_t chatRoomEnterResponse;
};

inline constexpr int kSteamLobbyDataUpdateCallback = 505;
struct cSteamLobbyDataUpdate {
    uint64_t lobbyId;
    uint64_t memberId;      // the lobby's id when the lobby's own data changed
    uint8_t success;
};

inline constexpr int kSteamLobbyChatUpdateCallback = 506;
inline constexpr uint32_t k_EChatMemberStateChangeEntered = 0x01;
inline constexpr uint32_t k_EChatMemberStateChangeLeft = 0x02;
inline constexpr uint32_t k_EChatMemberStateChangeDisconnected = 0x04;
inline constexpr uint32_t k_EChatMemberStateChangeKicked = 0x08;
inline constexpr uint32_t k_EChatMemberStateChangeBanned = 0x10;
struct cSteamLobbyChatUpdate {
    uint64_t lobbyId;
    uint64_t userChanged;
    uint64_t makingChange;
    uint32_t chatMemberStateChange;
};

inline constexpr int kSteamLobbyMatchListCallback = 510;
struct cSteamLobbyMatchList {
    uint32_t lobbiesMatching;
};

inline constexpr int kSteamLobbyKickedCallback = 512;
struct cSteamLobbyKicked {
    uint64_t lobbyId;
    uint64_t adminId;
    uint8_t kickedDueToDisconnect;
};

inline constexpr int kSteamLobbyCreatedCallback = 513;
inline constexpr int32_t k_EResultOK = 1;
inline constexpr int32_t k_EResultFail = 2;
struct cSteamLobbyCreated {
    int32_t result;
    uint64_t lobbyId;
};

enum ELobbyComparison {
    k_ELobbyComparisonEqualToOrLessThan = -2,
    k_ELobbyComparisonLessThan = -1,
    k_ELobbyComparisonEqual = 0,
    k_ELobbyComparisonGreaterThan = 1,
    k_ELobbyComparisonEqualToOrGreaterThan = 2,
    k_ELobbyComparisonNotEqual = 3,
};

enum ELobbyType {
    k_ELobbyTypePrivate = 0,
    k_ELobbyTypeFriendsOnly = 1,
    k_ELobbyTypePublic = 2,
    k_ELobbyTypeInvisible = 3,
};

class cSteamMatchmaking {
public:
    SteamAPICall_t CreateLobby(int lobbyType, int maxMembers);
    SteamAPICall_t JoinLobby(uint64_t lobby);
    void LeaveLobby(uint64_t lobby);
    // The owner only.
    bool SetLobbyData(uint64_t lobby, const char* key, const char* value);
    // "" when the key has no value or the lobby's data is not here.
    const char* GetLobbyData(uint64_t lobby, const char* key);
    // Kept for the next RequestLobbyList; a lobby matches when the key's decimal value compares
    // with `value` as asked (lobby value on the left).
    void AddRequestLobbyListNumericalFilter(const char* key, int value, int comparison);
    SteamAPICall_t RequestLobbyList();
    uint64_t GetLobbyByIndex(int index);
    // Fetches the lobby's data at the next SteamAPI_RunCallbacks, which raises LobbyDataUpdate.
    bool RequestLobbyData(uint64_t lobby);
    int GetNumLobbyMembers(uint64_t lobby);
    int GetLobbyMemberLimit(uint64_t lobby);
    uint64_t GetLobbyMemberByIndex(uint64_t lobby, int index);
    uint64_t GetLobbyOwner(uint64_t lobby);
    // The owner only; a lobby that is not joinable refuses JoinLobby and is not listed.
    bool SetLobbyJoinable(uint64_t lobby, bool joinable);
};

// What a pinged server answers with.
struct cSteamGameServerItem {
    uint32_t ip;
    uint16_t queryPort;
    uint64_t steamId;
};

class cSteamMatchmakingPingResponse {
public:
    virtual ~cSteamMatchmakingPingResponse() = default;
    virtual void ServerResponded(const cSteamGameServerItem& server) = 0;
    virtual void ServerFailedToRespond() = 0;
};

class cSteamMatchmakingServers {
public:
    // `ip` with the address's first number in the lowest byte; the answer comes from the next
    // SteamAPI_RunCallbacks. Returns the query handle.
    int PingServer(uint32_t ip, uint16_t port, cSteamMatchmakingPingResponse* response);
    void CancelServerQuery(int query);
};

// Null while Steam is not running.
cSteamMatchmaking* SteamMatchmaking();
cSteamMatchmakingServers* SteamMatchmakingServers();

namespace steam_host {

// Forgets this process's lobby view and filters, pings and settings (the files stay).
void ResetMatchmaking();
void SetMemberSilenceMs(int64_t milliseconds);
// Lobby lists leave out the lobbies' data until RequestLobbyData fetches it.
void SetLobbyListWithoutData(bool withoutData);
// The next n CreateLobby, JoinLobby or RequestLobbyList calls return the invalid handle.
void FailMatchmakingCalls(int n);
// The next call result completes with an input/output failure.
void FailNextCallResult();
// A game server at ip:port (first number in the lowest byte) that answers pings with its Steam id.
void RegisterGameServer(uint32_t ip, uint16_t port, uint64_t steamId);
// The pings started, "a.b.c.d:port", oldest first; the record is emptied.
std::vector<std::string> TakePings();
void PostGameLobbyJoinRequested(uint64_t lobbyId, uint64_t friendId);
// The lobby filters of the last RequestLobbyList, "key value comparison", in order.
std::vector<std::string> LastLobbyListFilters();
// What another process would do to a lobby file: a lobby of `owner` with data, a member that
// enters, a member removed with its state change (k_EChatMemberStateChange...).
uint64_t CreateLobbyAs(uint64_t owner, int limit, const std::vector<std::pair<std::string, std::string>>& data);
void EnterLobbyAs(uint64_t lobby, uint64_t member);
void RemoveLobbyMember(uint64_t lobby, uint64_t member, uint32_t stateChange);

}  // namespace steam_host
