/*
 * Carries peer-to-peer packets between processes over one UDP socket bound to the configured port.
 * Send finds the target's ID in the peer list and sends a datagram: a 20-byte header of sender,
 * target and channel in little-endian, then the payload. Drain reads every waiting datagram,
 * unpacks the same header and hands each packet to the callback. Both paths open the socket on
 * first need. A failed open is remembered until Configure is called again.
 */
#include "host/steam/steam_p2p_routing.h"

#include "host/sockets/winsock.h"

#include <cstring>

namespace {

// The header holds sender (8 bytes), target (8 bytes) and channel (4 bytes), all little-endian. A
// datagram shorter than this is ignored.
constexpr size_t kEnvelopeSize = 8 + 8 + 4;
constexpr int kLargestDatagram = 65536;

// Appends the low `width` bytes of `value`, least significant first. For example, channel 1 with
// width 4 gives the bytes 01 00 00 00.
void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLittleEndian(const uint8_t* in, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

void cP2PRouting::Configure(uint16_t port, std::vector<steam_host::cP2PPeer> peers)
{
    // Closing first keeps a socket bound to the old port from being used after the port changes.
    Close();
    m_port = port;
    m_peers = std::move(peers);
    m_failed = false;
}

void cP2PRouting::Close()
{
    if (m_socket != winsock::INVALID_SOCKET) {
        winsock::closesocket(m_socket);
        // Each successful Open made one WSAStartup call, and this WSACleanup balances it. An
        // unopened socket skips both.
        winsock::WSACleanup();
    }
    m_socket = winsock::INVALID_SOCKET;
}

bool cP2PRouting::Open()
{
    // An open socket is reused. After a failure, Open returns false without trying again.
    if (m_socket != winsock::INVALID_SOCKET)
        return true;
    if (m_failed)
        return false;
    winsock::WSADATA data{};
    if (winsock::WSAStartup(winsock::MAKEWORD(2, 0), &data) != 0) {
        m_failed = true;
        return false;
    }
    winsock::SOCKET s = winsock::socket(winsock::AF_INET, winsock::SOCK_DGRAM, winsock::IPPROTO_UDP);
    winsock::sockaddr_in local{};
    local.sin_family = winsock::AF_INET;
    local.sin_port = winsock::htons(m_port);
    local.sin_addr.s_addr = winsock::INADDR_ANY;
    // If the socket cannot be made or bound (for example, the port is taken), the socket is
    // closed, WSAStartup is undone and the failure is marked.
    if (s == winsock::INVALID_SOCKET ||
        winsock::bind(s, reinterpret_cast<const winsock::sockaddr*>(&local), sizeof local) != 0) {
        if (s != winsock::INVALID_SOCKET)
            winsock::closesocket(s);
        winsock::WSACleanup();
        m_failed = true;
        return false;
    }
    m_socket = s;
    return true;
}

bool cP2PRouting::Send(const steam_host::cP2PPacket& packet)
{
    // Only the first peer whose ID matches is used. A target nobody lists returns false without
    // opening the socket.
    for (const steam_host::cP2PPeer& peer : m_peers) {
        if (peer.steamId != packet.target)
            continue;
        if (!Open())
            return false;
        std::vector<uint8_t> datagram;
        PutLittleEndian(datagram, packet.sender, 8);
        PutLittleEndian(datagram, packet.target, 8);
        PutLittleEndian(datagram, static_cast<uint32_t>(packet.channel), 4);
        datagram.insert(datagram.end(), packet.bytes.begin(), packet.bytes.end());
        winsock::sockaddr_in to{};
        to.sin_family = winsock::AF_INET;
        to.sin_port = winsock::htons(peer.port);
        to.sin_addr.s_addr = peer.address;
        // The sendto result is not checked, so true means the target was listed, not that the
        // datagram arrived.
        winsock::sendto(m_socket, reinterpret_cast<const char*>(datagram.data()), static_cast<int>(datagram.size()), 0,
                        reinterpret_cast<const winsock::sockaddr*>(&to), sizeof to);
        return true;
    }
    return false;
}

void cP2PRouting::Drain(const std::function<void(steam_host::cP2PPacket&&)>& deliver)
{
    // Port 0 means routing was never configured, so no socket is opened just to read.
    if (m_port == 0 || !Open())
        return;
    std::vector<uint8_t> buffer(kLargestDatagram);
    // The loop ends only when recvfrom returns a negative size with an error other than
    // WSAEMSGSIZE.
    for (;;) {
        int size = winsock::recvfrom(m_socket, reinterpret_cast<char*>(buffer.data()), kLargestDatagram, 0, nullptr,
                                     nullptr);
        if (size < 0) {
            if (winsock::WSAGetLastError() != winsock::WSAEMSGSIZE)
                return;
            continue;   // an oversized datagram is read and dropped
        }
        if (static_cast<size_t>(size) < kEnvelopeSize)
            continue;
        // The channel is read as 4 bytes and cast to int. The payload is whatever follows the
        // 20-byte header, so a 22-byte datagram yields a 2-byte payload.
        steam_host::cP2PPacket packet{GetLittleEndian(buffer.data(), 8), GetLittleEndian(buffer.data() + 8, 8),
                                      static_cast<int>(GetLittleEndian(buffer.data() + 16, 4)),
                                      std::vector<uint8_t>(buffer.begin() + kEnvelopeSize, buffer.begin() + size)};
        deliver(std::move(packet));
    }
}
