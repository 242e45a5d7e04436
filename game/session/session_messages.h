#pragma once
// The session layer's own messages: joining and leaving, sync points and elections. Bodies
// follow the envelope (message_type.h), little-endian; endpoint ids are 16 bits (short).

#include "game/session/byte_archive.h"
#include "game/session/player_entry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vell {

// The most players a race's session holds; a PlayersAddRequest or PlayersLeave naming more is
// refused whole.
inline constexpr uint32_t kMaxRacePlayers = 8;

// Result codes of a join and of an add request.
enum JoinResult : uint8_t {
    kJoinAccepted = 0,
    kJoinFailed = 1,      // there was room, but no id could be given or the adding failed
    kJoinNoRoom = 2,
    kJoinClosed = 4,
};

// onlineId: narrow string.
struct PeerJoinRequest {
    static constexpr const char* kTypeName = "vell::PeerJoinRequest";
    void Serialize(ByteArchive& archive);

    std::string onlineId;
};

// result: 1 byte; endpointId: 16 bits; onlineId: narrow string.
struct PeerJoinResponse {
    static constexpr const char* kTypeName = "vell::PeerJoinResponse";
    void Serialize(ByteArchive& archive);

    uint8_t result = kJoinClosed;
    int16_t endpointId = 0;
    std::string onlineId;
};

// A peer as the host announces it: online id (narrow string), address (32 bits), port (16),
// endpoint id (16).
struct PeerEntry {
    static constexpr std::size_t kLeastBytes = 4 + 4 + 2 + 2;
    void Serialize(ByteArchive& archive);

    std::string onlineId;
    uint32_t address = 0xFFFFFFFFu;
    uint16_t port = 0;
    int16_t endpointId = 0;
};

// A peer's players: peer endpoint id (16 bits), then its players.
struct PlayerGroup {
    static constexpr std::size_t kLeastBytes = 2 + 4;
    void Serialize(ByteArchive& archive);

    int16_t peerId = 0;
    PlayerEntryList players;
};

// peers: list of PeerEntry; groups: list of PlayerGroup.
struct PeerJoinRemote {
    static constexpr const char* kTypeName = "vell::PeerJoinRemote";
    void Serialize(ByteArchive& archive);

    std::vector<PeerEntry> peers;
    std::vector<PlayerGroup> groups;
};

// endpointId: 16 bits, the peer that leaves.
struct PeerLeave {
    static constexpr const char* kTypeName = "vell::PeerLeave";
    void Serialize(ByteArchive& archive);

    int16_t endpointId = 0;
};

// peerId: 16 bits; players: their ids not yet given (0), at most kMaxRacePlayers.
struct PlayersAddRequest {
    static constexpr const char* kTypeName = "vell::PlayersAddRequest";
    void Serialize(ByteArchive& archive);

    int16_t peerId = 0;
    PlayerEntryList players;
};

// result: 1 byte; peerId: 16 bits (0 unless accepted); players with their new ids.
struct PlayersAddResponse {
    static constexpr const char* kTypeName = "vell::PlayersAddResponse";
    void Serialize(ByteArchive& archive);

    uint8_t result = kJoinClosed;
    int16_t peerId = 0;
    PlayerEntryList players;
};

// endpointIds: list of 16-bit values, at most kMaxRacePlayers.
struct PlayersLeave {
    static constexpr const char* kTypeName = "vell::PlayersLeave";
    void Serialize(ByteArchive& archive);

    std::vector<int16_t> endpointIds;
};

// syncPointId: 32 bits; the waiting player.
struct SyncPointWait {
    static constexpr const char* kTypeName = "vell::SyncPointWait";
    void Serialize(ByteArchive& archive);

    uint32_t syncPointId = 0;
    PlayerEntry player;
};

// syncPointId: 32 bits.
struct SyncPointSignal {
    static constexpr const char* kTypeName = "vell::SyncPointSignal";
    void Serialize(ByteArchive& archive);

    uint32_t syncPointId = 0;
};

// syncPointId: 32 bits; the waiting players.
struct SyncPointReset {
    static constexpr const char* kTypeName = "vell::SyncPointReset";
    void Serialize(ByteArchive& archive);

    uint32_t syncPointId = 0;
    PlayerEntryList waiting;
};

// A player's vote: the voter, then the value (32 bits).
struct SyncVote {
    static constexpr std::size_t kLeastBytes = PlayerEntry::kLeastBytes + 4;
    void Serialize(ByteArchive& archive);

    PlayerEntry voter;
    uint32_t value = 0;
};

// electionId: 32 bits; the voter; the value (32 bits).
struct SyncElectionVote {
    static constexpr const char* kTypeName = "vell::SyncElectionVote";
    void Serialize(ByteArchive& archive);

    uint32_t electionId = 0;
    PlayerEntry voter;
    uint32_t value = 0;
};

// electionId: 32 bits; result: 32 bits.
struct SyncElectionResult {
    static constexpr const char* kTypeName = "vell::SyncElectionResult";
    void Serialize(ByteArchive& archive);

    uint32_t electionId = 0;
    int32_t result = 0;
};

// electionId: 32 bits; result: 32 bits; decided: 1 byte; votes: list of SyncVote.
struct SyncElectionReset {
    static constexpr const char* kTypeName = "vell::SyncElectionReset";
    void Serialize(ByteArchive& archive);

    uint32_t electionId = 0;
    int32_t result = -1;
    bool decided = false;
    std::vector<SyncVote> votes;
};

}  // namespace vell
