/*
 * Declares the reflected properties of both classes: six float times per car class, and a track's
 * member-object array of those. FindTimeTrialBestTimes indexes tracks first and car classes
 * second. MakeDefaultTimeTrialBestTimes builds that two-level array, with one object per track and
 * class filled with constructed values.
 */
#include "game/app/time_trial_best_times.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS(cTimeTrialBestTimes_);
BRISOLT_REGISTER_CLASS(cTimeTrialBestTimesTrack);

namespace {

// Property attribute id used to name the element class of the track's array below.
constexpr int32_t kPropAttrElementClass = 68;   // String: the class of an array's elements

template <class T>
T* Make()
{
    // Objects are created through their class records, so the result can be null and callers check
    // it.
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

}  // namespace

const cTimeTrialBestTimes_* FindTimeTrialBestTimes(const cMPtrArray<cTimeTrialBestTimesTrack>& tracks, int32_t track,
                                                   int32_t carClass)
{
    // A negative or too-large track, or an empty slot, gives null rather than an out-of-range
    // access.
    if (track < 0 || track >= tracks.Count() || tracks[track] == nullptr)
        return nullptr;
    const cMPtrArray<cTimeTrialBestTimes_>& classes = tracks[track]->TimeTrialBestTimes;
    // The car class is bounds-checked the same way against that track's array.
    return carClass >= 0 && carClass < classes.Count() ? classes[carClass] : nullptr;
}

void cTimeTrialBestTimes_::DeclareProperties(cClassRecord& record)
{
    using C = cTimeTrialBestTimes_;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("TimeTrialLongBronzeTime", &C::TimeTrialLongBronzeTime);
    declare.Add<cPropertyFloat>("TimeTrialLongSilverTime", &C::TimeTrialLongSilverTime);
    declare.Add<cPropertyFloat>("TimeTrialLongGoldTime", &C::TimeTrialLongGoldTime);
    declare.Add<cPropertyFloat>("TimeTrialShortBronzeTime", &C::TimeTrialShortBronzeTime);
    declare.Add<cPropertyFloat>("TimeTrialShortSilverTime", &C::TimeTrialShortSilverTime);
    declare.Add<cPropertyFloat>("TimeTrialShortGoldTime", &C::TimeTrialShortGoldTime);
}

void cTimeTrialBestTimesTrack::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The element class is named and the array is flagged as holding member objects.
    declare.Add<cPropertyMPtrArray>("TimeTrialBestTimes", &cTimeTrialBestTimesTrack::TimeTrialBestTimes)
        .Attribute<cAttributeString>("cTimeTrialBestTimes_", kPropAttrElementClass)
        .Flag(kPropAttrMemberObject);
}

bool MakeDefaultTimeTrialBestTimes(cMPtrArray<cTimeTrialBestTimesTrack>& tracks)
{
    // For example, this builds kTimeTrialDefaultTracks tracks, each holding
    // kTimeTrialDefaultClasses default times, appended after any tracks already in the array.
    for (int32_t t = 0; t < kTimeTrialDefaultTracks; ++t) {
        cTimeTrialBestTimesTrack* track = Make<cTimeTrialBestTimesTrack>();
        // On the first failed creation or push, it returns false and keeps the entries already
        // pushed.
        if (track == nullptr || !tracks.PushBack(track))
            return false;
        for (int32_t c = 0; c < kTimeTrialDefaultClasses; ++c) {
            cTimeTrialBestTimes_* times = Make<cTimeTrialBestTimes_>();
            if (times == nullptr || !track->TimeTrialBestTimes.PushBack(times))
                return false;
        }
    }
    return true;
}
