/*
 * Gives the field order of each set-up message's body through one Serialize per type, which a
 * ByteArchive writes or reads. The list helpers bound each count by an entry's least byte size and
 * by a per-list limit. CarDetails::Add keeps at most one entry per endpoint.
 */
#include "game/states/setup_messages/setup_messages.h"

#include "game/session/session_messages.h"

#include <algorithm>

void HotSpotList::Serialize(ByteArchive& archive)
{
    // 4 is the size of one i32 index, the least any entry can take. Together with kMaxHotSpots it
    // bounds the count a reader accepts.
    SerializeList(indexes, archive, 4, [](int32_t& index, ByteArchive& on) { on.Int(index); }, kMaxHotSpots);
}

void GridPositionEntry::Serialize(ByteArchive& archive)
{
    // Field order is wire order: the i16 endpoint id, then the u8 grid position.
    archive.Short(endpointId);
    archive.UChar(gridPosition);
}

void GridPosition::Serialize(ByteArchive& archive)
{
    // Capped at vell::kMaxRacePlayers entries.
    SerializeList(entries, archive, GridPositionEntry::kLeastBytes,
                  [](GridPositionEntry& entry, ByteArchive& on) { entry.Serialize(on); }, vell::kMaxRacePlayers);
}

void CarDetailsEntry::Serialize(ByteArchive& archive)
{
    archive.Short(endpointId);
    // The name sits between the endpoint id and the skin, as a u32 length followed by its bytes.
    SerializeString(carName, archive);
    archive.UChar(skin);
}

void CarDetails::Serialize(ByteArchive& archive)
{
    SerializeList(entries, archive, CarDetailsEntry::kLeastBytes,
                  [](CarDetailsEntry& entry, ByteArchive& on) { entry.Serialize(on); }, vell::kMaxRacePlayers);
}

// Uses a linear scan. A later entry for an already listed endpoint is dropped, so the first one
// stays.
bool CarDetails::Add(CarDetailsEntry entry)
{
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [&](const CarDetailsEntry& other) { return other.endpointId == entry.endpointId; });
    if (listed)
        return false;
    entries.push_back(std::move(entry));
    return true;
}
