#pragma once
// The time-trial medal limits, in seconds: per track a cTimeTrialBestTimesTrack holding one
// cTimeTrialBestTimes_ per car class, in class order. The game application holds one track
// entry per track, in track order, from the stub content file or, when it gives none, the
// defaults (MakeDefaultTimeTrialBestTimes).

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"

#include <cstdint>

class cTimeTrialBestTimes_ : public cObject {
    BRISOLT_CLASS(cTimeTrialBestTimes_, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float TimeTrialLongBronzeTime = 180.0f;
    float TimeTrialLongSilverTime = 150.0f;
    float TimeTrialLongGoldTime = 120.0f;
    float TimeTrialShortBronzeTime = 100.0f;
    float TimeTrialShortSilverTime = 80.0f;
    float TimeTrialShortGoldTime = 60.0f;
};

class cTimeTrialBestTimesTrack : public cObject {
    BRISOLT_CLASS(cTimeTrialBestTimesTrack, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMPtrArray<cTimeTrialBestTimes_> TimeTrialBestTimes;
};

// The entry of the track and car class; null when `tracks` has none for them.
const cTimeTrialBestTimes_* FindTimeTrialBestTimes(const cMPtrArray<cTimeTrialBestTimesTrack>& tracks, int32_t track,
                                                   int32_t carClass);

inline constexpr int32_t kTimeTrialDefaultTracks = 9;
inline constexpr int32_t kTimeTrialDefaultClasses = 4;

// Fills `tracks` with 9 tracks of 4 default entries each; false (what was added stays) when an
// object cannot be made.
bool MakeDefaultTimeTrialBestTimes(cMPtrArray<cTimeTrialBestTimesTrack>& tracks);
