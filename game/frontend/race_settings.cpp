#include "game/frontend/race_settings.h"

#include "game/session/session_message_archive.h"

void RaceSettings::Serialize(SessionMessageArchive& archive)
{
    archive.U32(raceMode);
    archive.U32(lapCount);
    archive.Float(valueA);
    archive.Float(valueB);
    archive.Byte(reverse);
    archive.String(name);
    archive.U32(carClass);
    archive.Byte(shortLayout);
    archive.Byte(shortcuts);
    archive.Byte(barrels);
    archive.U32(trackIndex);
    archive.Float(difficulty);
    archive.Byte(finalByte);
}
