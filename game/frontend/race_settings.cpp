#include "game/frontend/race_settings.h"

#include "game/session/byte_archive.h"

void RaceSettings::Serialize(ByteArchive& archive)
{
    archive.UInt(raceMode);
    archive.UInt(lapCount);
    archive.Float(valueA);
    archive.Float(valueB);
    archive.UChar(reverse);
    SerializeString(name, archive);
    archive.UInt(carClass);
    archive.UChar(shortLayout);
    archive.UChar(shortcuts);
    archive.UChar(barrels);
    archive.UInt(trackIndex);
    archive.Float(difficulty);
    archive.UChar(finalByte);
}
