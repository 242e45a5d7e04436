#pragma once
// Test support for the client and the server: a switch network on the test clock, interfaces
// driven by hand one worker turn at a time, and a scripted peer that sends packets built byte
// by byte on its reliable channel 0 and logs every packet it receives there.

#include "engine/core/reflection/class_record.h"
#include "engine/net/interface/net_interface.h"
#include "engine/net/transport/net_channel.h"
#include "engine/net/transport/net_channel_set.h"
#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_connection.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_test_link.h"
#include "engine/net/transport/net_transport.h"
#include "host/sockets/datagram_switch.h"

#include <cstdint>
#include <vector>

namespace net_script {

using Bytes = std::vector<uint8_t>;

inline void Append32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void Append64(Bytes& bytes, uint64_t value)
{
    Append32(bytes, static_cast<uint32_t>(value));
    Append32(bytes, static_cast<uint32_t>(value >> 32));
}
inline void AppendBytes(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}
inline void AppendAddress(Bytes& bytes, const cNetAddress& address)
{
    uint8_t wire[kNetAddressWireSize];
    WriteNetAddress(address, wire);
    bytes.insert(bytes.end(), wire, wire + kNetAddressWireSize);
}
// A client data blob: u32 length, then the bytes.
inline Bytes Blob(const Bytes& content)
{
    Bytes bytes;
    Append32(bytes, static_cast<uint32_t>(content.size()));
    AppendBytes(bytes, content);
    return bytes;
}
inline uint32_t Read32(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return value;
}
inline uint64_t Read64(const Bytes& bytes, size_t at)
{
    return Read32(bytes, at) | uint64_t{Read32(bytes, at + 4)} << 32;
}

// A Pong that comes to one end of the connection, the client or the server's record: only the
// answer to the end's own outstanding Ping (its time echoed) answers it, and only that answer
// can come late and end the link. Any other is the peer's genuine answer to a Ping forged with
// the end's address, or a forged Pong: dropped and counted, the end's own Ping still out.
struct cPongCase {
    const char* why;
    bool pinged;            // the end's Ping is out when the Pong comes
    uint64_t after;         // ms after the Ping's time (unpinged: before now) the Pong comes
    int64_t echoOffset;     // added to that time in the Pong
    int32_t reason;         // -1: the link stays
    uint32_t stray;         // counted stray
};

inline const std::vector<cPongCase>& PongCases()
{
    static const std::vector<cPongCase> cases = {
        {"the answer within 3000 ms", true, 2900, 0, -1, 0},
        {"the answer later than 3000 ms", true, 3100, 0, 3, 0},
        {"no Ping out, an old time", false, 3001, 0, -1, 1},
        {"no Ping out, the time of now", false, 0, 0, -1, 1},
        {"a Ping out, an older time", true, 3100, -1, -1, 1},
        {"a Ping out, a newer time", true, 100, 50, -1, 1},
    };
    return cases;
}

// The switch on the test clock, in place for the test's lifetime.
class cScriptedNetwork {
public:
    cScriptedNetwork() : network(Settings())
    {
        StartNetworking();
        SetNetClock(net_test::TestClock);
        sockets_host::UseSwitch(&network);
    }
    ~cScriptedNetwork()
    {
        sockets_host::UseSwitch(nullptr);
        SetNetClock(nullptr);
    }
    cDatagramSwitch network;

private:
    static cSwitchSettings Settings()
    {
        cSwitchSettings settings;
        settings.clock = net_test::TestClock;
        return settings;
    }
};

inline cNetAddress LoopbackAddress(const cNetTransport& transport)
{
    return MakeNetAddress(NetIPv4(127, 0, 0, 1), transport.port);
}

// A client or server made through its class but never started: each Step hands it the
// datagrams due on its transport and runs one worker turn.
template <typename T>
class cDriven {
public:
    explicit cDriven(bool withTransport = true)
        : node(static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 12)))
    {
        node->AddRef();
        if (withTransport)
            transport.Open(kNetTransportUdp, 0, 0);
    }
    ~cDriven()
    {
        node->Release();
        transport.Close();
    }
    void Step()
    {
        uint8_t buffer[65536];
        for (;;) {
            uint32_t size = sizeof buffer;
            cNetAddress source;
            if (transport.block == nullptr || transport.ReceiveFrom(buffer, size, &source) != NetResult::OK)
                break;
            cNetInterface::PushDatagram(node, size, buffer, source);
        }
        cThreadLockGuard guard(node->lock);
        node->Pump(true);
    }
    cNetAddress Address() const { return LoopbackAddress(transport); }

    T* node;
    cNetTransport transport;
};

// A packet the scripted peer received on channel 0.
struct cSeen {
    uint8_t type;
    Bytes payload;
};

class cScriptedPeer {
public:
    cScriptedPeer()
    {
        transport.Open(kNetTransportUdp, 0, 0);
        connection.transport = &transport;
        Restart();
    }
    ~cScriptedPeer() { transport.Close(); }

    void Connect(const cNetAddress& address) { connection.peerAddress = address; }
    cNetAddress Address() const { return LoopbackAddress(transport); }

    // A fresh reliable channel 0, as a new conversation starts.
    void Restart()
    {
        set.Clear();
        reliable = new cNetReliableChannel();
        set.AddChannel(0, reliable);
    }

    void Send(NetPacketType type, const Bytes& payload)
    {
        cNetPacket* packet = reliable->NewPacket(static_cast<uint8_t>(type));
        packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
        reliable->Send(packet);
    }
    // One datagram holding a single packet, sent at once past the channels.
    void SendRaw(NetPacketType type, uint8_t channel, uint8_t sequence, const Bytes& payload)
    {
        cNetPacket* packet = pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(type), channel, sequence);
        packet->WriteBytes(payload.data(), static_cast<uint32_t>(payload.size()));
        packet->Finalize();
        connection.SendRaw(packet);
    }

    // One worker step: sends what is due, then takes what arrived. A Hello with a new key
    // starts a new conversation.
    void Step()
    {
        set.UpdateAll();
        connection.Flush();
        uint8_t buffer[65536];
        for (;;) {
            uint32_t size = sizeof buffer;
            cNetAddress source;
            if (transport.ReceiveFrom(buffer, size, &source) != NetResult::OK)
                break;
            cNetPacket* packet = pool.Acquire();
            if (packet->InitFromDatagram(source, buffer, size) == NetResult::OK)
                connection.ReceiveDatagram(packet);
            else
                pool.Release(packet);
        }
        while (!connection.incoming.IsEmpty()) {
            cNetPacket* packet = connection.incoming.PopFront();
            if (packet->Type() == static_cast<uint8_t>(NetPacketType::Hello) && packet->Sequence() == 1) {
                Bytes hello(packet->bytes.GetData() + kNetPacketHeaderSize, packet->bytes.GetData() + packet->Size());
                if (hello != lastHello) {
                    lastHello = hello;
                    Restart();
                }
            }
            set.Dispatch(packet);
        }
        while (cNetPacket* packet = reliable->PopReceived()) {
            seen.push_back(cSeen{packet->Type(), Bytes(packet->bytes.GetData() + kNetPacketHeaderSize,
                                                       packet->bytes.GetData() + packet->Size())});
            pool.Release(packet);
        }
    }

    // How many packets of the type arrived; the last one's payload in `payload`.
    int Count(NetPacketType type, Bytes* payload = nullptr) const
    {
        int count = 0;
        for (const cSeen& packet : seen) {
            if (packet.type != static_cast<uint8_t>(type))
                continue;
            ++count;
            if (payload != nullptr)
                *payload = packet.payload;
        }
        return count;
    }

    cNetPacketPool pool;
    cNetTransport transport;
    cNetConnection connection{&pool};
    cNetChannelSet set{&connection};
    cNetReliableChannel* reliable = nullptr;
    std::vector<cSeen> seen;
    Bytes lastHello;
};

// Plays a Pong case against one end, which `script` runs (RunUntil, Run) with `peer` on the
// other side: once the end's own Ping is out, when the case has one, the peer answers with the
// case's Pong, and the script runs on. False when the end sent no Ping; else `drops` holds the
// drops that the Pong caused.
template <typename Script>
bool PlayPongCase(Script& script, cScriptedPeer& peer, const cPongCase& c, NetDropCounts& drops)
{
    uint64_t pingTime = net_test::gNow - c.after;
    if (c.pinged) {
        if (!script.RunUntil([&] { return peer.Count(NetPacketType::Ping) == 1; }))
            return false;
        Bytes ping;
        peer.Count(NetPacketType::Ping, &ping);
        pingTime = Read64(ping, 0);
        script.Run(pingTime + c.after - net_test::gNow);
    }
    TakeNetDrops();
    Bytes pong;
    Append64(pong, pingTime + c.echoOffset);
    peer.Send(NetPacketType::Pong, pong);
    script.Run(100);
    drops = TakeNetDrops();
    return true;
}

}  // namespace net_script
