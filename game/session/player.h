#pragma once
// A player of the session: an endpoint carried by a peer (the machine it races from).

#include "game/session/endpoint.h"
#include "game/session/player_entry.h"

#include <cstdint>
#include <string>

class Peer;

class Player final : public Endpoint {
public:
    // Flags as given, the endpoint id and description from the entry, no owner, status 1.
    Player(uint16_t flags, const PlayerEntry& entry) : Endpoint(flags, entry.endpointId_), entry_(entry) {}

    // "Player[" entry text ", " endpoint text "]".
    std::string ToString() const override;
    // The owner's connections; none without an owner.
    const SessionConnectionList& GetConnections() const override;

    PlayerEntry entry_;
    // The peer that carries the player; null once taken off it.
    Peer* owner_ = nullptr;
    uint32_t status_ = 1;
};
