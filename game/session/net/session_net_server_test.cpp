// The host's server relays a machine's session messages only in that machine's own name: the
// check on one packet, and a hosting game API with two remote clients on loopback UDP, one of
// which names the host or the other client as the sender of what it sends.

#include "game/session/net/session_net_server.h"

#include "engine/core/io/memory_stream.h"
#include "engine/net/api/net_api_test_support.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/game/net_game_target.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/session/net/session_net_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace net_api_test;

namespace {

using Bytes = std::vector<uint8_t>;

// A session message claiming `sender`, its one byte of content the mark.
cSessionNetMessage* NewSessionMessage(int32_t sender, uint8_t mark)
{
    auto* message = new cSessionNetMessage;
    message->AddRef();
    message->Sender = sender;
    message->Kind = 15;
    message->Pack(&mark, 1);
    return message;
}

// The messages of the list, one array of them when there are several, in their wire form.
Bytes WireForm(const std::vector<cSessionNetMessage*>& messages)
{
    cNetMessage* whole = messages.front();
    cNetMessageArray* array = nullptr;
    if (messages.size() > 1) {
        array = new cNetMessageArray;
        array->AddRef();
        for (cSessionNetMessage* message : messages)
            array->messages.PushBack(message);
        whole = array;
    }
    cMemoryStream stream;
    EXPECT_EQ(cNetMessage::Serialize(stream, *whole), NetResult::OK);
    if (array != nullptr)
        array->Release();
    else
        whole->Release();
    return Bytes(stream.GetBytes().GetData(), stream.GetBytes().GetData() + stream.GetBytes().GetLength());
}

// The senders that a packet of client 3 claims, and whether the relay takes them as its: 3
// stands for the sending client, 4 for another client and 0 for the host.
struct Claim {
    std::vector<int32_t> senders;   // one message, or an array of them
    bool relayed;
    const char* why;
};

const Claim kClaims[] = {
    {{3}, true, "its own id"},
    {{0}, false, "the host's id"},
    {{4}, false, "another client's id"},
    {{3, 3}, true, "an array of its own"},
    {{3, 0}, false, "an array that holds one in the host's name"},
};

class SessionNetServerCheck : public NetMessageSuite {};

TEST_F(SessionNetServerCheck, APacketRelaysOnlyWhenEveryMessageInItNamesTheClientItCameFrom)
{
    cNetPacketPool pool;
    for (const Claim& claim : kClaims) {
        std::vector<cSessionNetMessage*> messages;
        for (int32_t sender : claim.senders)
            messages.push_back(NewSessionMessage(sender, 1));
        const Bytes wire = WireForm(messages);
        cNetPacket* packet = pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 1, 0);
        WriteGameTarget(*packet, 4);
        packet->WriteBytes(wire.data(), static_cast<uint32_t>(wire.size()));
        packet->readPosition = kNetPacketHeaderSize;
        EXPECT_EQ(RelaysAsFrom(*packet, 3), claim.relayed) << claim.why;
        EXPECT_EQ(packet->readPosition, kNetPacketHeaderSize) << claim.why;
        pool.Release(packet);
    }
}

TEST_F(SessionNetServerCheck, APacketThatDoesNotDecodeIsLeftToTheRelay)
{
    cNetPacketPool pool;
    for (const Bytes& rest : {Bytes{}, Bytes{4}, Bytes{4, 0xFF, 0x01}}) {
        cNetPacket* packet = pool.Acquire();
        packet->WriteHeader(static_cast<uint8_t>(NetPacketType::Data), 1, 0);
        packet->WriteBytes(rest.data(), static_cast<uint32_t>(rest.size()));
        packet->readPosition = kNetPacketHeaderSize;
        EXPECT_TRUE(RelaysAsFrom(*packet, 3)) << rest.size() << " bytes";
        EXPECT_EQ(packet->readPosition, kNetPacketHeaderSize);
        pool.Release(packet);
    }
}

uint16_t TestPort()
{
    return static_cast<uint16_t>(30000 + (getpid() * 7 + 5) % 20000);
}

// A hosting game API with two remote clients on loopback UDP.
class SessionNetServerRelay : public NetMessageSuite {
protected:
    void SetUp() override
    {
        NetTuning() = cNetTuning{};
        NetTuning().ConnectAttempts = 1;
        NetTuning().DefaultPort = TestPort();
        NetTuning().ServerDisconnectLinger = kTestDisconnectLinger;
        services = std::make_unique<cServices>();
        api = std::make_unique<cNetAPI_Game>();
        NetHostParams params;
        params.maxClients = 4;
        ASSERT_EQ(api->Host(&params), NetResult::OK);
        for (auto& client : remote) {
            client = std::make_unique<cBareClient>();
            ASSERT_TRUE(client->Start(NetIPv4(127, 0, 0, 1)));
            client->Connect(MakeNetAddress(NetIPv4(127, 0, 0, 1), NetTuning().DefaultPort));
        }
        ASSERT_TRUE(services->TickUntil([&] { return api->PeerCount() == 3; }));
        for (auto& client : remote)
            ASSERT_TRUE(services->TickUntil([&] { return client->Saw(NetEventKind::Connected); }));
        TakeNetDrops();
    }
    void TearDown() override
    {
        api.reset();
        for (auto& client : remote)
            client.reset();
        services.reset();
        NetTuning() = cNetTuning{};
    }

    // Sends the messages from the client, one array of them when there are several.
    static void Send(cBareClient& from, const std::vector<cSessionNetMessage*>& messages, int32_t target,
                     uint8_t channel)
    {
        const Bytes wire = WireForm(messages);
        cThreadLockGuard guard(from.client->lock);
        ASSERT_EQ(from.client->SendData(target, static_cast<uint32_t>(wire.size()), wire.data(), false, channel),
                  NetResult::OK);
    }
    // The marks of the session messages the client received so far, with their claimed senders.
    static std::vector<std::string> Received(cBareClient& client)
    {
        client.Collect();
        std::vector<std::string> received;
        for (const cNetMessage* message : client.messages)
            Note(*message, received);
        return received;
    }
    static void Note(const cNetMessage& message, std::vector<std::string>& received)
    {
        std::vector<uint8_t> bytes;
        if (const auto* session = dynamic_cast<const cSessionNetMessage*>(&message)) {
            if (session->Unpack(bytes) && bytes.size() == 1)
                received.push_back(std::to_string(bytes[0]) + " from " + std::to_string(session->Sender));
        } else if (const auto* array = dynamic_cast<const cNetMessageArray*>(&message)) {
            for (int32_t i = 0; i < array->messages.Count(); ++i)
                Note(*array->messages[i], received);
        }
    }

    std::unique_ptr<cServices> services;
    std::unique_ptr<cNetAPI_Game> api;
    std::unique_ptr<cBareClient> remote[2];
};

TEST_F(SessionNetServerRelay, TheHostingApiRunsTheSessionServer)
{
    EXPECT_TRUE(api->Server()->IsA(cSessionNetServer::Class()));
}

// The first client sends, on each channel, to the second and to everyone, what it claims from
// each sender; only what names the first client reaches anyone, and the rest is counted.
TEST_F(SessionNetServerRelay, WhatAClientSendsInAnotherMachinesNameIsDroppedAndCounted)
{
    cBareClient& from = *remote[0];
    cBareClient& to = *remote[1];
    const int32_t own = from.OwnId();
    const int32_t other = to.OwnId();
    ASSERT_NE(own, other);
    std::vector<std::string> expected;
    uint32_t forged = 0;
    uint8_t mark = 0;
    for (uint8_t channel = 0; channel < 3; ++channel) {
        for (const Claim& claim : kClaims) {
            for (int32_t target : {other, -2}) {
                std::vector<cSessionNetMessage*> messages;
                for (int32_t sender : claim.senders) {
                    const int32_t named = sender == 3 ? own : sender == 4 ? other : sender;
                    messages.push_back(NewSessionMessage(named, ++mark));
                    if (claim.relayed)
                        expected.push_back(std::to_string(mark) + " from " + std::to_string(named));
                }
                forged += claim.relayed ? 0 : 1;
                Send(from, messages, target, channel);
            }
        }
    }
    uint32_t counted = 0;
    ASSERT_TRUE(services->TickUntil([&] {
        counted += TakeNetDrops()[size_t(NetDropKind::FalseSender)];
        return counted >= forged && Received(to).size() >= expected.size();
    })) << counted << " of " << forged << " counted, " << Received(to).size() << " of " << expected.size() << " received";
    // The reliable channels deliver in order; the unreliable one may not.
    std::vector<std::string> received = Received(to);
    std::sort(received.begin(), received.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected);
    EXPECT_EQ(counted, forged);
    EXPECT_TRUE(Received(from).empty()) << "nothing comes back to the sender";
}

// The host's own client takes no message that a client sends in another machine's name either,
// and its own messages, which name client 0, go out.
TEST_F(SessionNetServerRelay, TheHostsOwnClientIsGuardedAndSpeaksInItsOwnName)
{
    services->scheduler.PauseGroup(2, 1);
    Send(*remote[0], {NewSessionMessage(remote[1]->OwnId(), 1)}, 0, 1);
    Send(*remote[0], {NewSessionMessage(remote[0]->OwnId(), 2)}, 0, 1);
    uint32_t counted = 0;
    ASSERT_TRUE(services->TickUntil([&] {
        counted += TakeNetDrops()[size_t(NetDropKind::FalseSender)];
        return counted == 1 && api->HeldCount() >= 1;
    }));
    EXPECT_EQ(api->HeldCount(), 1);
    services->scheduler.ResumeGroup(2, 1);

    cSessionNetMessage* own = NewSessionMessage(0, 3);
    api->SendMessage(*own);
    own->Release();
    ASSERT_TRUE(services->TickUntil([&] { return Received(*remote[1]).size() == 1; }));
    EXPECT_EQ(Received(*remote[1]), std::vector<std::string>{"3 from 0"});
}

}  // namespace
