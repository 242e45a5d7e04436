/*
 * Reads the fixed presence values: a bounds-checked track value, the game type of a race, and one
 * shared table built on first use.
 */
#include "game/app/presence_values.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(sePRPresenceContext_Track);

bool PresenceValues::TrackValue(int32_t trackIndex, int32_t& value) const
{
    if (trackIndex < 0 || trackIndex >= kTrackValueCount)
        return false;
    value = trackValues[trackIndex];
    return true;
}

int32_t PresenceValues::GameType(bool campaignEvent, std::size_t raceCount, uint32_t raceMode) const
{
    // A free-play playlist with other than one race reports the playlist type; one race or a
    // campaign event reports by race mode.
    if (!campaignEvent && raceCount != 1)
        return gameTypePlaylist;
    switch (raceMode) {
    case 1: return gameTypeElimination;
    case 2: return gameTypeTimeTrial;
    default: return gameTypeStandard;
    }
}

const PresenceValues& GetPresenceValues()
{
    static const PresenceValues values;
    return values;
}
