#pragma once
// Player: the session player of a car or of a profile, as far as the race reads it: whether it
// is local to this machine, its sender endpoint, its name and its shared per-player record
// (controller slot, car name, grid slot). The session layer owns and routes through it.

#include <cstdint>
#include <memory>
#include <string>

struct PlayerRecord {
    int32_t controllerSlot = -1;
    std::string carName;
    uint8_t gridSlot = 0;
};

class Player {
public:
    static constexpr uint32_t kLocalFlag = 2;

    bool IsLocal() const { return (flags & kLocalFlag) != 0; }

    uint32_t flags = 0;
    uint16_t endpointId = 0;
    uint32_t routing = 0;
    std::u16string name;
    std::shared_ptr<PlayerRecord> record = std::make_shared<PlayerRecord>();
};

// The player's per-player record; empty without a player.
inline std::shared_ptr<PlayerRecord> GetPlayerRecord(const Player* player)
{
    return player != nullptr ? player->record : nullptr;
}
