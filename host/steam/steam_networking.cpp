/*
 * Carries peer-to-peer packets for the user and game-server interfaces through a single state that
 * belongs to the whole process and is guarded by gNetworkingLock. A send goes to a local inbox
 * when the target id belongs to either interface. Otherwise it goes to another process through the
 * routing, and if neither applies it is kept in the sent record. Every read first drains the
 * packets the routing received into the inboxes, then picks the oldest packet on the channel whose
 * sender may flow. The environment is read when the state is first built, and read again by
 * ResetNetworking.
 */
#include "host/steam/steam_networking.h"

#include "host/steam/steam_api.h"
#include "host/steam/steam_p2p.h"
#include "host/steam/steam_p2p_routing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr uint64_t kDefaultUserId = 76561197960265729ull;
constexpr uint64_t kDefaultServerId = 90071992547409921ull;

// The whole value has to be decimal digits; an empty or partly numeric value such as "12x" gives
// the fallback.
uint64_t IdFromEnvironment(const char* name, uint64_t fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return fallback;
    char* end = nullptr;
    unsigned long long id = std::strtoull(value, &end, 10);
    return end != value && *end == '\0' ? id : fallback;
}

// 0 means nothing is received; a malformed value or one of 65536 or more also gives 0.
uint16_t PortFromEnvironment()
{
    const char* value = std::getenv("ZARNITH_HOST_STEAM_P2P_PORT");
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    unsigned long port = std::strtoul(value, &end, 10);
    return end != value && *end == '\0' && port < 65536 ? static_cast<uint16_t>(port) : 0;
}

// Built on the first call to NetworkingState(), which is when the environment is first read;
// ConfigureFromEnvironment is kept separate so that ResetNetworking can run it again.
struct cNetworkingState {
    cNetworkingState() { ConfigureFromEnvironment(); }

    void ConfigureFromEnvironment()
    {
        userId = IdFromEnvironment("ZARNITH_HOST_STEAM_USER_ID", kDefaultUserId);
        serverId = IdFromEnvironment("ZARNITH_HOST_STEAM_SERVER_ID", kDefaultServerId);
        routing.Configure(PortFromEnvironment(), steam_host::ParseP2PPeers(std::getenv("ZARNITH_HOST_STEAM_PEERS")));
    }

    uint64_t userId;
    uint64_t serverId;
    std::deque<steam_host::cP2PPacket> userInbox;
    std::deque<steam_host::cP2PPacket> serverInbox;
    std::vector<steam_host::cP2PPacket> sent;
    cP2PRouting routing;
};

// Guards every field of the state. NetworkingState() does not lock by itself, so the helpers below
// marked as working under the lock must only be called while it is held.
std::mutex gNetworkingLock;

cNetworkingState& NetworkingState()
{
    static cNetworkingState state;
    return state;
}

cSteamNetworking gUser(4);
cSteamNetworking gServer(3);

// Any kind other than 3 maps to the user's id.
uint64_t IdOf(int kind)
{
    return kind == 3 ? NetworkingState().serverId : NetworkingState().userId;
}

using cInbox = std::deque<steam_host::cP2PPacket>;

// Under the lock.
cInbox* InboxOf(uint64_t id)
{
    if (id == NetworkingState().userId)
        return &NetworkingState().userInbox;
    if (id == NetworkingState().serverId)
        return &NetworkingState().serverInbox;
    return nullptr;
}

// Moves the packets other processes sent into the inboxes; under the lock.
void CollectRouted()
{
    // Routed packets whose target is neither local id are dropped here.
    NetworkingState().routing.Drain([](steam_host::cP2PPacket&& packet) {
        if (auto* inbox = InboxOf(packet.target))
            inbox->push_back(std::move(packet));
    });
}

// The inbox of the interface of `kind` and its oldest readable packet on the channel (the
// inbox's end when none), after collecting what other processes sent; under the lock. A packet
// from another process's user waits while its session is not accepted (steam_p2p.h).
std::pair<cInbox*, cInbox::iterator> NextOnChannel(int kind, int channel)
{
    // IdOf always returns one of the two local ids, so the inbox is never null. Packets skipped on
    // the channel or gate stay in place, which keeps the order within each channel.
    CollectRouted();
    cInbox* inbox = InboxOf(IdOf(kind));
    return {inbox, std::find_if(inbox->begin(), inbox->end(), [channel](const steam_host::cP2PPacket& packet) {
                return packet.channel == channel &&
                       (InboxOf(packet.sender) != nullptr || steam_host::P2PPacketMayFlow(packet.sender));
            })};
}

}  // namespace

bool cSteamNetworking::SendP2PPacket(uint64_t target, const void* data, uint32_t size, EP2PSend, int channel)
{
    // A null buffer is allowed only for an empty payload.
    if (data == nullptr && size > 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    // The payload is copied, so the caller's buffer may be reused once the call returns; the send
    // type is ignored.
    steam_host::cP2PPacket packet{IdOf(m_kind), target, channel, std::vector<uint8_t>(bytes, bytes + size)};
    if (auto* inbox = InboxOf(target))
        inbox->push_back(std::move(packet));
    else if (!NetworkingState().routing.Send(packet))
        NetworkingState().sent.push_back(std::move(packet));
    return true;
}

bool cSteamNetworking::IsP2PPacketAvailable(uint32_t* size, int channel)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    // Looks at the packet without consuming it, so the next ReadP2PPacket gets the same one.
    auto [inbox, next] = NextOnChannel(m_kind, channel);
    if (next == inbox->end())
        return false;
    if (size != nullptr)
        *size = static_cast<uint32_t>(next->bytes.size());
    return true;
}

bool cSteamNetworking::ReadP2PPacket(void* buffer, uint32_t capacity, uint32_t* size, uint64_t* sender, int channel)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    auto [inbox, next] = NextOnChannel(m_kind, channel);
    if (next == inbox->end())
        return false;
    if (buffer != nullptr)
        std::memcpy(buffer, next->bytes.data(), std::min<size_t>(capacity, next->bytes.size()));
    if (size != nullptr)
        *size = static_cast<uint32_t>(next->bytes.size());
    if (sender != nullptr)
        *sender = next->sender;
    inbox->erase(next);
    return true;
}

void cSteamNetworking::DropPacketsFrom(uint64_t sender)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    // Collecting first means that packets from the sender which have already reached the routing
    // socket are dropped as well.
    CollectRouted();
    std::erase_if(*InboxOf(IdOf(m_kind)), [sender](const steam_host::cP2PPacket& packet) { return packet.sender == sender; });
}

cSteamNetworking* SteamNetworking()
{
    return steam_host::IsRunning() ? &gUser : nullptr;
}

cSteamNetworking* SteamGameServerNetworking()
{
    return steam_host::IsRunning() ? &gServer : nullptr;
}

namespace steam_host {

uint64_t UserSteamId()
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    return NetworkingState().userId;
}

uint64_t GameServerSteamId()
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    return NetworkingState().serverId;
}

// Changing the id changes which packets InboxOf sends to the user's inbox; packets already queued
// there stay.
void SetUserSteamId(uint64_t id)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    NetworkingState().userId = id;
}

void SetGameServerSteamId(uint64_t id)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    NetworkingState().serverId = id;
}

// Goes straight into the inbox, but a sender from another process is still held back at read time
// until its session may flow.
bool InjectP2PPacket(const cP2PPacket& packet)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    auto* inbox = InboxOf(packet.target);
    if (inbox == nullptr)
        return false;
    inbox->push_back(packet);
    return true;
}

std::vector<cP2PPacket> TakeSentP2PPackets()
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    return std::exchange(NetworkingState().sent, {});
}

// ConfigureFromEnvironment undoes any earlier SetUserSteamId, SetGameServerSteamId or
// SetP2PRouting.
void ResetNetworking()
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    NetworkingState().userInbox.clear();
    NetworkingState().serverInbox.clear();
    NetworkingState().sent.clear();
    NetworkingState().ConfigureFromEnvironment();
}

void SetP2PRouting(uint16_t port, const std::vector<cP2PPeer>& peers)
{
    std::lock_guard<std::mutex> guard(gNetworkingLock);
    NetworkingState().routing.Configure(port, peers);
}

std::vector<cP2PPeer> ParseP2PPeers(const char* text)
{
    std::vector<cP2PPeer> peers;
    for (const char* at = text; at != nullptr && *at != '\0';) {
        unsigned long long id = 0;
        unsigned octets[4] = {};
        unsigned port = 0;
        int used = 0;
        if (std::sscanf(at, "%llu@%u.%u.%u.%u:%u%n", &id, &octets[0], &octets[1], &octets[2], &octets[3], &port,
                        &used) == 6 &&
            octets[0] < 256 && octets[1] < 256 && octets[2] < 256 && octets[3] < 256 && port < 65536) {
            const uint8_t bytes[4] = {static_cast<uint8_t>(octets[0]), static_cast<uint8_t>(octets[1]),
                                      static_cast<uint8_t>(octets[2]), static_cast<uint8_t>(octets[3])};
            cP2PPeer peer{id, 0, static_cast<uint16_t>(port)};
            std::memcpy(&peer.address, bytes, 4);
            // %n marks where the entry ended, so trailing text such as ":80x" rejects the entry.
            if (at[used] == '\0' || at[used] == ',')
                peers.push_back(peer);
        }
        at = std::strchr(at, ',');
        if (at != nullptr)
            ++at;
    }
    return peers;
}

}  // namespace steam_host
