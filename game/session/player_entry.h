#pragma once
// The description of one player as the session knows and sends it.
// Wire: onlineId_ (narrow string), name_ (wide string), type_ (char operation), endpointId_ (short).

#include "game/session/byte_archive.h"

#include <cstdint>
#include <string>
#include <vector>

class cStringW;

struct PlayerEntry {
    // How a player of a type counts against the session's capacity.
    static constexpr uint8_t kPublicType = 0;      // takes a public slot
    static constexpr uint8_t kComputerType = 2;    // takes no slot (computer-driven cars)
    // The fewest bytes an entry takes on the wire: two empty texts, the type and the id.
    static constexpr std::size_t kLeastBytes = 4 + 4 + 1 + 2;

    PlayerEntry() = default;
    // `endpointId` 0 while the host is yet to give one.
    PlayerEntry(std::string onlineId, const cStringW& name, uint8_t type, int16_t endpointId);

    void Serialize(ByteArchive& archive);
    // "[endpointId_=1, onlineId_=x, name_=y, type_=0]", the name narrowed to 8 bits.
    std::string ToString() const;
    // Takes a slot at all; a public one.
    bool TakesSlot() const { return type_ != kComputerType; }
    bool TakesPublicSlot() const { return type_ == kPublicType; }

    std::string onlineId_;
    std::u16string name_;
    uint8_t type_ = 0;
    int16_t endpointId_ = 0;
};

using PlayerEntryList = std::vector<PlayerEntry>;

// The same player: equal endpoint ids and online ids and, while the id is 0, equal names.
bool IsSamePlayer(const PlayerEntry& first, const PlayerEntry& second);

// A read of more than `maxCount` entries fails.
void SerializePlayerEntries(PlayerEntryList& entries, ByteArchive& archive, uint32_t maxCount = UINT32_MAX);
