#pragma once
// The host's network server in a session: it relays a machine's data only in that machine's own
// name. A session message carries the client id of its sender as the sender claims it, and a
// relayed packet reaches its receiver without the id of the client it came from, so neither a
// joining machine nor the host's own client can tell who sent what they receive; the server
// alone knows the connection each packet came on. A packet from a client that holds a session
// message naming another client as its sender (in an array of messages too) is dropped and
// counted (false sender) on every channel and for every target, the host's own client included;
// the host's own client is client 0, the id its messages name. Registered as the only class
// below the game's server, so that hosting makes this one.

#include "engine/net/game/net_game_server.h"

#include <cstdint>

class cNetMessage;
class cNetPacket;

// Whether every session message in `message` names `clientId` as its sender; true for a message
// that holds none.
bool NamesOnlyItsSender(const cNetMessage& message, int32_t clientId);

// Whether the Data packet, its read position at its target, may be relayed as coming from
// `clientId`: false for one whose message names another sender. A packet whose target or
// message does not read passes: the relay and the receiver drop it as they would. The read
// position is kept.
bool RelaysAsFrom(cNetPacket& packet, int32_t clientId);

class cSessionNetServerClient final : public cNetServerClient_Game {
public:
    using cNetServerClient_Game::cNetServerClient_Game;

    // Moves what channels 1 and 2 received into their rings, less what names another sender.
    NetResult Update() override;
    // A channel-0 Data packet waits for the relay unless it names another sender.
    void QueueData(cNetPacket* packet) override;

private:
    // Drops and counts the packets of the ring past the first `checked` that name another sender.
    void DropFalseSenders(cNetPacketRing& ring, int32_t checked);
};

class cSessionNetServer final : public cNetServer_Game {
    BRISOLT_CLASS(cSessionNetServer, cNetServer_Game);

protected:
    cNetServerClient* CreateClient(int32_t clientId, cNetPacketPool* packetPool) override;
};
