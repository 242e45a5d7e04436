#pragma once
// One datagram endpoint: a UDP socket (kind 0), a UDP socket allowed to broadcast (kind 1), or
// one of the Steam peer-to-peer interfaces (3 the game server's, 4 the user's). Every operation
// stores its result in `lastResult` and returns it. No lock: one receive worker reads, and
// sends happen under the lock of the interface that owns the sending connection; both store
// results, so the last result is atomic.

#include "engine/net/transport/net_address.h"
#include "engine/net/transport/net_result.h"
#include "host/sockets/winsock.h"

#include <atomic>
#include <cstdint>

class cSteamNetworking;

enum : int32_t {
    kNetTransportUdp = 0,
    kNetTransportUdpBroadcast = 1,
    kNetTransportSteamGameServer = 3,
    kNetTransportSteam = 4,
};

// Largest datagram a Steam transport accepts.
inline constexpr uint32_t kNetSteamMaxDatagram = 1024;

// Wait flags.
inline constexpr uint32_t kNetWaitReadable = 1;
inline constexpr uint32_t kNetWaitWritable = 2;

// The transport's system resources, from memory pool 12; exists while the transport is open.
struct cNetSocketBlock {
    winsock::SOCKET socket = winsock::INVALID_SOCKET;
    winsock::fd_set readSet{};
    winsock::fd_set writeSet{};
    cSteamNetworking* steam = nullptr;
};

class cNetTransport {
public:
    cNetTransport() = default;
    ~cNetTransport() { Close(); }
    cNetTransport(const cNetTransport&) = delete;
    cNetTransport& operator=(const cNetTransport&) = delete;

    // Opening a UDP transport on port 0 leaves the port the system chose in `port`.
    NetResult Open(int32_t kind, uint16_t port, uint32_t bindAddress);
    NetResult Close();
    NetResult SendTo(const cNetAddress& address, const uint8_t* data, uint32_t count);
    // `size` is the capacity in and the datagram's size out (0 on every failure). The source
    // may be null.
    NetResult ReceiveFrom(uint8_t* buffer, uint32_t& size, cNetAddress* source);
    // Flags in (kNetWaitReadable, kNetWaitWritable) and out; a time-out of 0 waits without end.
    NetResult Wait(uint32_t& flags, uint64_t timeoutMilliseconds);

    bool IsSteam() const { return kind == kNetTransportSteamGameServer || kind == kNetTransportSteam; }

    int32_t kind = 0;
    uint16_t port = 0;
    uint32_t bindAddress = 0;   // network order; 0 = any
    cNetSocketBlock* block = nullptr;
    std::atomic<NetResult> lastResult{NetResult::OK};

private:
    NetResult Store(NetResult result)
    {
        lastResult.store(result, std::memory_order_relaxed);
        return result;
    }
    NetResult OpenUdp();
    NetResult WaitSteam(uint32_t& flags, uint64_t timeoutMilliseconds);
    NetResult WaitUdp(uint32_t& flags, uint64_t timeoutMilliseconds);
};
