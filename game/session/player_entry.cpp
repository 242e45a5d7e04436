/*
 * Builds, prints, compares and serializes player entries. One Serialize both writes and reads, so
 * the order of the four fields is the wire format and must be the same on every machine.
 */
#include "game/session/player_entry.h"

#include "engine/core/text/string.h"

// Copies the name by its Length() in code units, not up to a terminator.
PlayerEntry::PlayerEntry(std::string onlineId, const cStringW& name, uint8_t type, int16_t endpointId)
    : onlineId_(std::move(onlineId)), name_(name.Text(), static_cast<std::size_t>(name.Length())), type_(type),
      endpointId_(endpointId)
{
}

void PlayerEntry::Serialize(ByteArchive& archive)
{
    SerializeString(onlineId_, archive);
    SerializeWideString(name_, archive);
    SerializeEnum(type_, archive);
    archive.Short(endpointId_);
}

std::string PlayerEntry::ToString() const
{
    cString name;
    // Narrowed through cString because the UTF-16 name cannot go into std::string directly.
    name.AssignWide(name_.data(), static_cast<int32_t>(name_.size()));
    return "[endpointId_=" + std::to_string(endpointId_) + ", onlineId_=" + onlineId_ +
           ", name_=" + std::string(name.Text(), static_cast<std::size_t>(name.Length())) +
           ", type_=" + std::to_string(type_) + "]";
}

bool IsSamePlayer(const PlayerEntry& first, const PlayerEntry& second)
{
    // While the host has given no id yet (0), two entries with the same online id also need equal
    // names to count as the same player.
    return first.endpointId_ == second.endpointId_ && first.onlineId_ == second.onlineId_ &&
           (first.endpointId_ != 0 || first.name_ == second.name_);
}

void SerializePlayerEntries(PlayerEntryList& entries, ByteArchive& archive, uint32_t maxCount)
{
    // Each entry reads and writes through its own Serialize; maxCount bounds how many a read
    // accepts.
    SerializeList(entries, archive, PlayerEntry::kLeastBytes,
                  [](PlayerEntry& entry, ByteArchive& on) { entry.Serialize(on); }, maxCount);
}
