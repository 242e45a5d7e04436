/*
 * Reads and writes the time-trial tables by entry index. Every getter and setter goes through
 * EntryIndex and then checks the index against the table's actual count, so short tables from a
 * save are ignored. Only personalBest_ and carId_ are declared as properties.
 */
#include "game/frontend/time_trial_statistics.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int_array.h"
#include "game/frontend/game_statistics.h"

BRISOLT_REGISTER_CLASS(TimeTrialStatistics);

TimeTrialStatistics::TimeTrialStatistics()
{
    FillTable(unsavedBest, kEntries, 0);
    FillTable(personalBest_, kEntries, 0);
    // Four car bytes share a word, so 264 entries need 66 words.
    FillTable(carId_, kEntries / 4, 0);
}

void TimeTrialStatistics::CopyFrom(const TimeTrialStatistics& other)
{
    unsavedBest = other.unsavedBest;
    personalBest_ = other.personalBest_;
    carId_ = other.carId_;
}

uint32_t TimeTrialStatistics::PersonalBest(int32_t track, int32_t layout, int32_t carClass) const
{
    const int32_t entry = EntryIndex(track, layout, carClass);
    // ReadTime strips the kept flag and turns a stored all-ones time into kNoTime.
    return entry >= 0 && entry < personalBest_.Count() ? ReadTime(personalBest_[entry]) : kNoTime;
}

void TimeTrialStatistics::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32Array>("personalBest_", &TimeTrialStatistics::personalBest_);
    declare.Add<cPropertyU32Array>("carId_", &TimeTrialStatistics::carId_);
}

void TimeTrialStatistics::SetPersonalBest(uint32_t milliseconds, int32_t track, int32_t layout, int32_t carClass)
{
    const int32_t entry = EntryIndex(track, layout, carClass);
    if (entry < 0 || entry >= personalBest_.Count())
        return;
    const uint32_t old = personalBest_[entry];
    // Clearing drops the kept flag too, since kNoTime has every bit set.
    if (milliseconds == kNoTime) {
        personalBest_[entry] = kNoTime;
        return;
    }
    // An old kNoTime has its top bit set but holds no time, so it must not pass the flag on. From
    // an old value of 0x80001000, a new 2500 stores 0x800009C4.
    const bool keep = old != kNoTime && (old & kKeptFlag) != 0;
    personalBest_[entry] = (milliseconds & kTimeMask) | (keep ? kKeptFlag : 0u);
}

void TimeTrialStatistics::SetCarId(int32_t track, int32_t layout, int32_t carClass, uint8_t car)
{
    const int32_t entry = EntryIndex(track, layout, carClass);
    if (entry < 0 || entry / 4 >= carId_.Count())
        return;
    // Entry 27 (track 1, layout 0, class 3) is byte 3 of word 6, so the shift is 24 and only that
    // byte is replaced.
    const uint32_t shift = 8u * static_cast<uint32_t>(entry % 4);
    carId_[entry / 4] = (carId_[entry / 4] & ~(0xFFu << shift)) | uint32_t(car) << shift;
}

uint8_t TimeTrialStatistics::CarId(int32_t track, int32_t layout, int32_t carClass) const
{
    const int32_t entry = EntryIndex(track, layout, carClass);
    if (entry < 0 || entry / 4 >= carId_.Count())
        return 0;
    return static_cast<uint8_t>(carId_[entry / 4] >> (8u * static_cast<uint32_t>(entry % 4)));
}
