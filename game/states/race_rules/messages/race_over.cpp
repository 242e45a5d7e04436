/*
 * Serializes RaceOver in the header's order: five fields per record, with the list going through
 * SerializeList using the 18-byte record size and vell::kMaxRacePlayers as its limit on counts.
 */
#include "game/states/race_rules/messages/race_over.h"

#include "game/session/session_messages.h"

void RaceOverRecord::Serialize(ByteArchive& archive)
{
    archive.UShort(sessionPlayerId);
    archive.Float(bestLap);
    archive.Int(progressLap);
    archive.Int(segment);
    archive.Float(segmentDistance);
}

void RaceOver::Serialize(ByteArchive& archive)
{
    SerializeList(records, archive, RaceOverRecord::kBytes,
                  [](RaceOverRecord& record, ByteArchive& on) { record.Serialize(on); }, vell::kMaxRacePlayers);
}

void RaceOver::Append(const RaceOverRecord& record)
{
    if (records.size() == records.capacity())
        records.reserve(records.size() + records.size() / 2 + 1);
    records.push_back(record);
}
