#pragma once
// What the game tells the online presence service: the presence contexts (game type, track)
// with their values, and the profile presence states. sePRPresenceContext_Track names the track
// context. The values are fixed.

#include "engine/core/reflection/attribute_enum.h"

#include <cstddef>
#include <cstdint>

class sePRPresenceContext_Track : public cAttributeEnumItem {
    BRISOLT_CLASS(sePRPresenceContext_Track, cAttributeEnumItem);
};

struct PresenceValues {
    static constexpr int32_t kTrackValueCount = 11;

    int32_t gameTypeContext = 1;
    int32_t trackContext = 2;
    int32_t gameTypePlaylist = 1;
    int32_t gameTypeStandard = 2;
    int32_t gameTypeElimination = 4;
    int32_t gameTypeTimeTrial = 3;
    int32_t trackValues[kTrackValueCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int32_t profileState0 = 0;
    int32_t profileStateFrontend = 1;
    int32_t profileState2 = 2;

    // The track's value; false for a track without one (11 or more, or negative).
    bool TrackValue(int32_t trackIndex, int32_t& value) const;
    // The game type of a race: the playlist value unless the playlist is a campaign event or
    // holds exactly one race; otherwise by race mode (1 elimination, 2 time trial, others
    // standard).
    int32_t GameType(bool campaignEvent, std::size_t raceCount, uint32_t raceMode) const;
};

// The table, filled at program start.
const PresenceValues& GetPresenceValues();
