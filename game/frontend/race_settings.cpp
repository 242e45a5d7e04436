/*
 * Serialize walks the fields in wire order with one archive call per field, so the same code both
 * writes a race and reads it back.
 */
#include "game/frontend/race_settings.h"

#include "game/session/byte_archive.h"

void RaceSettings::Serialize(ByteArchive& archive)
{
    // The archive takes a byte, so the mode goes through a copy; only reading stores it back.
    uint8_t mode = uint8_t(raceMode);
    archive.UChar(mode);
    if (archive.IsReading())
        raceMode = mode;
    archive.UInt(lapCount);
    archive.Float(valueA);
    archive.Float(valueB);
    archive.UChar(reverse);
    SerializeString(name, archive);
    archive.UInt(carClass);
    archive.UChar(shortLayout);
    archive.UChar(shortcuts);
    archive.UInt(trackIndex);
    archive.Float(difficulty);
}
