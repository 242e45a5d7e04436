/*
 * Implements the playlist system: appending races, clamped access to races and standings entries,
 * clearing, the standings key, and reading or writing through a ByteArchive. One function,
 * SerializePlaylistData, visits every field in one order for both directions. Serialize reads into
 * a separate PlaylistData and moves it in only when the whole read succeeded, so a failed read
 * leaves the playlist as it was. AddRace and SetTrackName keep races and trackIndices parallel by
 * writing both.
 */
#include "game/frontend/playlist_system.h"

#include "game/session/byte_archive.h"

namespace {

// The fewest bytes one serialised race takes: its settings and an empty track name.
constexpr std::size_t kLeastRaceBytes = RaceSettings::kLeastBytes + 4;

template <typename T>
T* ByIndexRule(std::vector<T>& list, uint32_t index)
{
    if (list.empty())
        return nullptr;
    // Any index at or past the end, up to UINT32_MAX, gives the last element; only an empty list
    // gives null.
    return index < list.size() ? &list[index] : &list.back();
}

// The count of a list, read or written; false when a read count is more than `limit` or than
// the bytes left hold at `leastBytes` per entry.
bool SerializeLimitedCount(ByteArchive& archive, uint32_t& count, std::size_t leastBytes, uint32_t limit)
{
    return SerializeCount(archive, count, leastBytes) && (!archive.IsReading() || count <= limit);
}

}  // namespace

bool SerializePlaylistData(ByteArchive& archive, PlaylistData& data, uint8_t& campaignEvent)
{
    uint32_t raceCount = static_cast<uint32_t>(data.races.size());
    if (!SerializeLimitedCount(archive, raceCount, kLeastRaceBytes, PlaylistSystem::kMaxRaces))
        return false;
    // The resize comes only after the count passed the bytes-left check. For example, a count of
    // 0x7FFFFFFF in a 4096-byte buffer fails before any allocation.
    data.races.resize(raceCount);
    for (PlaylistRace& race : data.races) {
        race.settings.Serialize(archive);
        SerializeString(race.trackName, archive);
    }
    archive.UInt(data.currentRaceIndex);
    archive.UInt(data.valueA);
    archive.UInt(data.valueB);
    archive.UInt(data.valueC);
    uint32_t indexCount = static_cast<uint32_t>(data.trackIndices.size());
    // Four bytes per index bounds a read index count by the bytes that are left.
    if (!SerializeCount(archive, indexCount, 4))
        return false;
    data.trackIndices.resize(indexCount);
    for (uint32_t& index : data.trackIndices)
        archive.UInt(index);
    archive.UChar(data.flagA);
    archive.UChar(campaignEvent);
    archive.UInt(data.valueD);
    // The single field reads return no status, so this one Failed check catches a short read in
    // any of them.
    return !archive.Failed();
}

void PlaylistSystem::AddRace(RaceSettings settings, const std::string& trackName, uint32_t trackIndex)
{
    // The index is set on the by-value copy before storing, so the race's settings and the
    // trackIndices entry agree.
    settings.trackIndex = trackIndex;
    PlaylistRace race;
    CopyRaceSettings(race.settings, settings);
    race.trackName = trackName;
    Data.races.push_back(std::move(race));
    Data.trackIndices.push_back(trackIndex);
}

PlaylistRace* PlaylistSystem::GetRace(uint32_t index)
{
    return ByIndexRule(Data.races, index);
}

PlaylistPlayer* PlaylistSystem::GetStandingsEntry(uint32_t index)
{
    return ByIndexRule(Players, index);
}

bool PlaylistSystem::AtLastRaceOfSeveral() const
{
    const std::size_t races = Data.races.size();
    // races - 1 is only evaluated after races > 1 holds, so it cannot underflow. A current index
    // past the end also counts as the last race.
    return !isCampaignEvent && races > 1 && Data.currentRaceIndex >= races - 1;
}

void PlaylistSystem::SetFirstRaceSettings(const RaceSettings& settings)
{
    if (!Data.races.empty())
        CopyRaceSettings(Data.races.front().settings, settings);
}

void PlaylistSystem::SetTrackName(uint32_t index, const std::string& name, uint32_t trackIndex)
{
    if (PlaylistRace* race = GetRace(index)) {
        race->settings.trackIndex = trackIndex;
        race->trackName = name;
    }
    // The index list is clamped on its own, so when it is shorter than races, its last entry takes
    // the new index.
    if (uint32_t* entry = ByIndexRule(Data.trackIndices, index))
        *entry = trackIndex;
}

void PlaylistSystem::Clear()
{
    Data.races.clear();
    Data.trackIndices.clear();
    Players.clear();
    PlayersFilled = false;
    PlayerNames.clear();
    Data.flagA = 0;
    isCampaignEvent = false;
    Data.currentRaceIndex = 0;
    // This matches PlaylistData's default value D of 2.
    Data.valueD = 2;
}

bool PlaylistSystem::Serialize(ByteArchive& archive)
{
    // On a write the byte comes from isCampaignEvent; on a read the archive overwrites it.
    uint8_t campaignEvent = isCampaignEvent ? 1 : 0;
    if (!archive.IsReading())
        return SerializePlaylistData(archive, Data, campaignEvent);
    PlaylistData read;
    if (!SerializePlaylistData(archive, read, campaignEvent))
        return false;
    // The move happens only after every field was read, so a partial read never reaches Data.
    Data = std::move(read);
    isCampaignEvent = campaignEvent != 0;
    return true;
}

uint32_t StandingsKey(const PlaylistPlayer& player)
{
    // Both terms are converted to unsigned before the arithmetic, so large points wrap instead of
    // overflowing a signed value. A startValue of -1 adds 0xFFFFFFFF.
    return uint32_t(player.championshipPoints) * 10u + uint32_t(player.startValue);
}

bool StandingsBefore(const PlaylistPlayer& first, const PlaylistPlayer& second)
{
    return StandingsKey(first) > StandingsKey(second);
}
