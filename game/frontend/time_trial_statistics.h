#pragma once
// TimeTrialStatistics: the time-trial records of a profile's save data, one entry per (track,
// layout, class): index = track * 24 + layout * 4 + class. A time is milliseconds in the low 31
// bits; all bits set is "none", and so reads a value whose low 31 bits are all set. The top bit
// of a personal best is a flag that a new time keeps. The car that set a personal best is byte
// k mod 4 (from the least significant) of carId_ word k / 4. `unsavedBest` is not a property.
//
// A bare object starts with all three tables zero-filled; the save data sets both time tables to
// "none". Entries outside a table (a hostile save may store short tables) are ignored.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

class TimeTrialStatistics : public cObject {
    BRISOLT_CLASS(TimeTrialStatistics, cObject);

public:
    static constexpr int32_t kEntries = 264;
    static constexpr uint32_t kNoTime = 0xFFFFFFFF;
    static constexpr uint32_t kTimeMask = 0x7FFFFFFF;
    static constexpr uint32_t kKeptFlag = 0x80000000;

    static void DeclareProperties(cClassRecord& record);
    static int32_t EntryIndex(int32_t track, int32_t layout, int32_t carClass) { return track * 24 + layout * 4 + carClass; }
    // The time of a stored value; kNoTime for none.
    static uint32_t ReadTime(uint32_t value) { return (value & kTimeMask) == kTimeMask ? kNoTime : value & kTimeMask; }

    TimeTrialStatistics();
    // The three tables of `other`.
    void CopyFrom(const TimeTrialStatistics& other);
    // The time of an entry (ReadTime of its stored value); kNoTime outside the table.
    uint32_t PersonalBest(int32_t track, int32_t layout, int32_t carClass) const;

    // Stores the time (kNoTime: none); the top bit stays set when the old entry had it and held a time.
    void SetPersonalBest(uint32_t milliseconds, int32_t track, int32_t layout, int32_t carClass);
    void SetCarId(int32_t track, int32_t layout, int32_t carClass, uint8_t car);
    // The car byte of the entry; 0 outside the table.
    uint8_t CarId(int32_t track, int32_t layout, int32_t carClass) const;

    cArray<uint32_t> unsavedBest;
    cArray<uint32_t> personalBest_;
    cArray<uint32_t> carId_;
};
