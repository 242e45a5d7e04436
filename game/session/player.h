#pragma once
// A player of the session: an endpoint carried by a peer (the machine it races from). The race
// reads whether it is local to this machine and its shared per-player record (controller slot,
// player id, car name, skin, grid slot).

#include "game/session/endpoint.h"
#include "game/session/player_entry.h"

#include <cstdint>
#include <memory>
#include <string>

class Peer;

struct PlayerRecord {
    int32_t controllerSlot = -1;
    uint32_t playerId = 0;      // string id of the player's name in the race
    std::string carName;
    uint8_t skin = 0;
    uint8_t gridSlot = 0;       // place on the starting grid, 0 in front
};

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
    std::shared_ptr<PlayerRecord> record = std::make_shared<PlayerRecord>();
};

// The player's per-player record; empty without a player.
inline std::shared_ptr<PlayerRecord> GetPlayerRecord(const Player* player)
{
    return player != nullptr ? player->record : nullptr;
}
