#pragma once
// Steam peer-to-peer packets, stand-in: the user's interface (SteamNetworking) and the game
// server's (SteamGameServerNetworking), each with its own Steam ID and a thread-safe inbox.
// Packets are unreliable datagrams on channels. A packet for an interface of this process goes
// to its inbox; one for a Steam ID that the peer list places in another process goes there as
// a loopback UDP datagram (sender ID, target ID, channel, each little-endian, then the
// payload) and reaches that process's inbox when it next looks for packets; one for any other
// Steam ID is recorded as sent (tests read it with steam_host::TakeSentP2PPackets). Sessions
// need no acceptance.
//
// Environment, read when first needed:
//   ZARNITH_HOST_STEAM_USER_ID=n     the user's Steam ID (default 76561197960265729)
//   ZARNITH_HOST_STEAM_SERVER_ID=n   the game server's Steam ID (default 90071992547409921)
//   ZARNITH_HOST_STEAM_P2P_PORT=p    the UDP port on this machine's first address (winsock.h)
//                                    where other processes' packets arrive; unset: none
//   ZARNITH_HOST_STEAM_PEERS=id@a.b.c.d:p[,...]   Steam IDs living in other processes, and
//                                    the loopback address and port of each

#include <cstdint>
#include <vector>

enum EP2PSend {
    k_EP2PSendUnreliable = 0,
    k_EP2PSendUnreliableNoDelay = 1,
    k_EP2PSendReliable = 2,
    k_EP2PSendReliableWithBuffering = 3,
};

class cSteamNetworking {
public:
    explicit cSteamNetworking(int kind) : m_kind(kind) {}

    bool SendP2PPacket(uint64_t target, const void* data, uint32_t size, EP2PSend type, int channel);
    // The size of the next packet on the channel.
    bool IsP2PPacketAvailable(uint32_t* size, int channel);
    // Copies at most `capacity` bytes of the next packet on the channel and consumes it; the
    // full size goes to `size`. False when none is waiting.
    bool ReadP2PPacket(void* buffer, uint32_t capacity, uint32_t* size, uint64_t* sender, int channel);

    // Recorded (steam_host::P2PSessionCalls); steam_p2p.cpp. Closing a session also drops what
    // the user sent that waits here unread: a later session with the user starts with nothing of
    // the closed one.
    bool AcceptP2PSessionWithUser(uint64_t remote);
    bool CloseP2PSessionWithUser(uint64_t remote);

    int Kind() const { return m_kind; }

private:
    // Drops the packets from `sender` waiting for this interface, those other processes sent
    // included.
    void DropPacketsFrom(uint64_t sender);

    int m_kind;     // 4 the user, 3 the game server
};

// Null while Steam is not running.
cSteamNetworking* SteamNetworking();
cSteamNetworking* SteamGameServerNetworking();

namespace steam_host {

struct cP2PPacket {
    uint64_t sender;
    uint64_t target;
    int channel;
    std::vector<uint8_t> bytes;
};

uint64_t UserSteamId();
uint64_t GameServerSteamId();
void SetUserSteamId(uint64_t id);
void SetGameServerSteamId(uint64_t id);
// Puts a packet into the inbox of the interface with `target`'s Steam ID; false when no
// interface of this process has it.
bool InjectP2PPacket(const cP2PPacket& packet);
// The packets sent to Steam IDs outside this process, oldest first; the record is emptied.
std::vector<cP2PPacket> TakeSentP2PPackets();
// Empties every inbox and the record of sent packets, closes the routing socket; the IDs and
// the routing go back to their settings.
void ResetNetworking();

// Steam IDs of other processes: the IPv4 address (network order) and port where each is reached.
struct cP2PPeer {
    uint64_t steamId;
    uint32_t address;
    uint16_t port;
};
// Receives other processes' packets on `port` (0: none) and sends to the peers listed.
void SetP2PRouting(uint16_t port, const std::vector<cP2PPeer>& peers);
// "id@a.b.c.d:port[,...]"; malformed entries are skipped.
std::vector<cP2PPeer> ParseP2PPeers(const char* text);

}  // namespace steam_host
