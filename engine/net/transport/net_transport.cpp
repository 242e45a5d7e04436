/*
 * Puts a UDP socket or a Steam peer-to-peer interface behind one set of open, send, receive and
 * wait calls. Open allocates a socket block from the network memory pool and fills it for the
 * chosen kind, and Close destroys it. The other calls check that block first and return
 * Socket_NotOpen when it is missing. Results pass through Store before being returned. UDP
 * addresses are IPv4 and port, Steam addresses carry a Steam id.
 */
#include "engine/net/transport/net_transport.h"

#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_pool_object.h"
#include "host/steam/steam_networking.h"
#include "host/win32/threads.h"

#include <cstring>
#include <new>

namespace {

// Steam offers no blocking wait here, so WaitSteam polls at this interval.
constexpr DWORD kSteamPollMilliseconds = 5;

winsock::sockaddr_in SocketAddress(uint32_t ipv4, uint16_t port)
{
    winsock::sockaddr_in address{};
    address.sin_family = winsock::AF_INET;
    address.sin_port = winsock::htons(port);
    address.sin_addr.s_addr = ipv4;
    return address;
}

// Winsock reports would-block through WSAGetLastError. That case becomes Socket_TryAgain so
// callers can retry instead of treating it as a failure.
NetResult FailedOrTryAgain()
{
    return winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK ? NetResult::Socket_TryAgain : NetResult::Failed;
}

}  // namespace

NetResult cNetTransport::Open(int32_t openKind, uint16_t openPort, uint32_t openBindAddress)
{
    // The parameters are stored before Close so they survive it. Close only releases the old
    // block, which lets Open be called again on an open transport.
    kind = openKind;
    port = openPort;
    bindAddress = openBindAddress;
    Close();
    void* memory = AllocFromPool(kNetMemoryPool, sizeof(cNetSocketBlock));
    if (memory == nullptr)
        return Store(NetResult::InternalError);
    // Placement new on pool memory. Close runs the destructor, then frees the memory.
    block = new (memory) cNetSocketBlock();
    switch (kind) {
    case kNetTransportSteamGameServer:
        block->steam = SteamGameServerNetworking();
        return Store(NetResult::OK);
    case kNetTransportSteam:
        block->steam = SteamNetworking();
        return Store(NetResult::OK);
    // Both UDP kinds share OpenUdp, which checks kind to decide whether to add the broadcast
    // option.
    case kNetTransportUdp:
    case kNetTransportUdpBroadcast:
        return Store(OpenUdp());
    default:
        return Store(NetResult::NotImplemented);
    }
}

NetResult cNetTransport::OpenUdp()
{
    winsock::SOCKET s = winsock::socket(winsock::AF_INET, winsock::SOCK_DGRAM, winsock::IPPROTO_UDP);
    if (s == winsock::INVALID_SOCKET)
        return NetResult::Failed;
    const BOOL on = TRUE;
    winsock::sockaddr_in address = SocketAddress(bindAddress, port);
    winsock::sockaddr_in bound{};
    int length = sizeof bound;
    // The steps run in order and stop at the first failure: the broadcast option (broadcast kind
    // only), bind, then getsockname to learn the bound port. On any failure the socket is closed.
    if ((kind == kNetTransportUdpBroadcast &&
         winsock::setsockopt(s, winsock::SOL_SOCKET, winsock::SO_BROADCAST, reinterpret_cast<const char*>(&on),
                             sizeof on) != 0) ||
        winsock::bind(s, reinterpret_cast<const winsock::sockaddr*>(&address), sizeof address) != 0 ||
        winsock::getsockname(s, reinterpret_cast<winsock::sockaddr*>(&bound), &length) != 0) {
        winsock::closesocket(s);
        return NetResult::Failed;
    }
    // Port 0 asks the system for any free port, and the real number is read back so it can be
    // given to peers, as the test link's AddressOf does.
    if (port == 0)
        port = winsock::ntohs(bound.sin_port);
    // The socket is stored only once it is fully set up.
    block->socket = s;
    return NetResult::OK;
}

NetResult cNetTransport::Close()
{
    // With no block Close does nothing and still returns OK, so repeated calls are harmless.
    if (block != nullptr) {
        block->steam = nullptr;
        if (block->socket != winsock::INVALID_SOCKET)
            winsock::closesocket(block->socket);
        block->~cNetSocketBlock();
        FreeToPool(block);
        block = nullptr;
    }
    return Store(NetResult::OK);
}

NetResult cNetTransport::SendTo(const cNetAddress& address, const uint8_t* data, uint32_t count)
{
    if (IsSteam()) {
        if (block == nullptr || block->steam == nullptr)
            return Store(NetResult::Socket_NotOpen);
        if (!address.IsSteam())
            return Store(NetResult::NotSupported);
        bool sent = block->steam->SendP2PPacket(address.steamId, data, count, k_EP2PSendUnreliable, 0);
        return Store(sent ? NetResult::OK : NetResult::Failed);
    }
    if (block == nullptr || block->socket == winsock::INVALID_SOCKET)
        return Store(NetResult::Socket_NotOpen);
    // The all-ones IPv4 address is refused unless the transport was opened for broadcast, the only
    // kind that sets SO_BROADCAST.
    if (address.ipv4 == cNetAddress::kAllOnes && kind != kNetTransportUdpBroadcast)
        return Store(NetResult::NotSupported);
    winsock::sockaddr_in to = SocketAddress(address.ipv4, address.port);
    int sent = winsock::sendto(block->socket, reinterpret_cast<const char*>(data), static_cast<int>(count), 0,
                               reinterpret_cast<const winsock::sockaddr*>(&to), sizeof to);
    return Store(sent < 0 ? FailedOrTryAgain() : NetResult::OK);
}

NetResult cNetTransport::ReceiveFrom(uint8_t* buffer, uint32_t& size, cNetAddress* source)
{
    // size is in-out: the buffer's capacity on entry, the bytes received on OK, and 0 on every
    // other result.
    uint32_t capacity = size;
    size = 0;
    if (IsSteam()) {
        if (block == nullptr || block->steam == nullptr)
            return Store(NetResult::Socket_NotOpen);
        uint32_t received = 0;
        uint64_t sender = 0;
        // A false read means nothing is waiting, reported as Socket_TryAgain.
        if (!block->steam->ReadP2PPacket(buffer, capacity, &received, &sender, 0))
            return Store(NetResult::Socket_TryAgain);
        // A datagram longer than kNetSteamMaxDatagram or than the buffer is rejected, and size
        // stays 0.
        if (received > kNetSteamMaxDatagram || received > capacity)
            return Store(NetResult::BadProtocol);
        size = received;
        if (source != nullptr) {
            // Steam senders are recorded as an all-ones IPv4 address together with the sender's
            // Steam id.
            source->ipv4 = cNetAddress::kAllOnes;
            source->steamId = sender;
        }
        return Store(NetResult::OK);
    }
    if (block == nullptr || block->socket == winsock::INVALID_SOCKET)
        return Store(NetResult::Socket_NotOpen);
    winsock::sockaddr_in from{};
    int fromLength = sizeof from;
    int received = winsock::recvfrom(block->socket, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                                     reinterpret_cast<winsock::sockaddr*>(&from), &fromLength);
    if (received < 0)
        return Store(FailedOrTryAgain());
    size = static_cast<uint32_t>(received);
    // The source is filled only for an IPv4 sender; otherwise the caller's value is left as it
    // was.
    if (source != nullptr && from.sin_family == winsock::AF_INET) {
        source->ipv4 = from.sin_addr.s_addr;
        source->port = winsock::ntohs(from.sin_port);
    }
    return Store(NetResult::OK);
}

NetResult cNetTransport::Wait(uint32_t& flags, uint64_t timeoutMilliseconds)
{
    if (IsSteam())
        return Store(WaitSteam(flags, timeoutMilliseconds));
    return Store(WaitUdp(flags, timeoutMilliseconds));
}

NetResult cNetTransport::WaitSteam(uint32_t& flags, uint64_t timeoutMilliseconds)
{
    if (block == nullptr || block->steam == nullptr)
        return NetResult::Socket_NotOpen;
    // Unlike WaitUdp, this path never clears flags; it only adds readable.
    uint64_t deadline = NetNow() + timeoutMilliseconds;
    uint32_t size = 0;
    while (!block->steam->IsP2PPacketAvailable(&size, 0)) {
        // The sleep is alertable, so queued asynchronous procedure calls can run while waiting.
        // The deadline is checked only after a sleep, and a zero timeout waits until a packet
        // arrives.
        SleepEx(kSteamPollMilliseconds, TRUE);
        if (timeoutMilliseconds != 0 && NetNow() >= deadline)
            return NetResult::TimeOut;
    }
    // The size reported for the waiting packet is checked against kNetSteamMaxDatagram before
    // readable is reported.
    if (size > kNetSteamMaxDatagram)
        return NetResult::BadProtocol;
    flags |= kNetWaitReadable;
    return NetResult::OK;
}

NetResult cNetTransport::WaitUdp(uint32_t& flags, uint64_t timeoutMilliseconds)
{
    if (block == nullptr || block->socket == winsock::INVALID_SOCKET)
        return NetResult::Socket_NotOpen;
    // flags names the events wanted on entry and those that happened on return.
    uint32_t requested = flags;
    flags = 0;
    // select rewrites the sets to list only ready sockets, so both are rebuilt with this socket on
    // every call.
    block->readSet.fd_count = 1;
    block->readSet.fd_array[0] = block->socket;
    block->writeSet.fd_count = 1;
    block->writeSet.fd_array[0] = block->socket;
    // Milliseconds are split into seconds and microseconds: 1500 becomes 1 second and 500000
    // microseconds. A zero timeout passes no limit, so select blocks until an event.
    winsock::timeval limit{static_cast<long>(timeoutMilliseconds / 1000), static_cast<long>(timeoutMilliseconds % 1000) * 1000};
    winsock::fd_set* readSet = (requested & kNetWaitReadable) != 0 ? &block->readSet : nullptr;
    winsock::fd_set* writeSet = (requested & kNetWaitWritable) != 0 ? &block->writeSet : nullptr;
    // Winsock ignores select's first argument. Only the requested sets are passed.
    int ready = winsock::select(static_cast<int>(block->socket) + 1, readSet, writeSet, nullptr,
                                timeoutMilliseconds != 0 ? &limit : nullptr);
    if (ready == 0)
        return NetResult::TimeOut;
    if (ready < 0)
        return NetResult::Failed;
    // After select, a set that still holds the socket means that event is ready.
    if (readSet != nullptr && readSet->fd_count > 0)
        flags |= kNetWaitReadable;
    if (writeSet != nullptr && writeSet->fd_count > 0)
        flags |= kNetWaitWritable;
    return NetResult::OK;
}
