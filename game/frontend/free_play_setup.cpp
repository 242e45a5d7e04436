/*
 * Keeps the player's free-play choices as reflected properties and copies them between the object
 * and the playlist's first race. Store reads that race's settings and the playlist's AI level into
 * the fields, and Restore writes them back, looking up the class and track names by their indices.
 * CarIndex and SkinIndex are declared as properties but are not touched by either copy.
 */
#include "game/frontend/free_play_setup.h"

#include "game/frontend/playlist_system.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cFreePlaySetup);

namespace {

// Name i of the list, the last one past the end; "" for an empty list.
std::string NameOrLast(const std::vector<std::string>& names, int32_t i)
{
    if (names.empty())
        return std::string();
    // The cast makes a negative index huge, so it also takes the last name. With three names,
    // index 5 or -1 gives names[2].
    return uint32_t(i) < names.size() ? names[std::size_t(i)] : names.back();
}

}  // namespace

cFreePlaySetup::cFreePlaySetup()
{
    // One entry per car class (four), each 0, so the array always has a slot for every class.
    CarIndex.Reserve(kCarClasses);
    for (int32_t i = 0; i < kCarClasses; ++i)
        CarIndex.PushBack(0);
}

void cFreePlaySetup::DeclareProperties(cClassRecord& record)
{
    using C = cFreePlaySetup;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("RaceClass", &C::RaceClass);
    declare.Add<cPropertyEnum>("RaceMode", &C::RaceMode);
    declare.Add<cPropertyInt>("TrackIndex", &C::TrackIndex);
    declare.Add<cPropertyBool>("Reverse", &C::Reverse);
    declare.Add<cPropertyBool>("Short", &C::Short);
    declare.Add<cPropertyBool>("Shortcuts", &C::Shortcuts);
    declare.Add<cPropertyInt>("Laps", &C::Laps);
    declare.Add<cPropertyEnum>("AILevel", &C::AILevel);
    // Each name string is the property's name, kept apart from the C++ member name. Each property
    // type matches its field's type.
    declare.Add<cPropertyS32Array>("CarIndex", &C::CarIndex);
    declare.Add<cPropertyInt>("SkinIndex", &C::SkinIndex);
}

bool cFreePlaySetup::Store(const PlaylistSystem& playlist)
{
    if (playlist.Data.races.empty())
        return false;
    const RaceSettings& race = playlist.Data.races.front().settings;
    RaceClass = int32_t(race.carClass);
    RaceMode = int32_t(race.raceMode);
    TrackIndex = int32_t(race.trackIndex);
    // Any non-zero setting counts as true. Restore writes the flags back as exactly 0 or 1.
    Reverse = race.reverse != 0;
    Short = race.shortLayout != 0;
    Shortcuts = race.shortcuts != 0;
    Laps = int32_t(race.lapCount);
    // The AI level belongs to the whole playlist, not to the race.
    AILevel = int32_t(playlist.Data.valueD);
    return true;
}

void cFreePlaySetup::Restore(PlaylistSystem& playlist, const std::vector<std::string>& classNames,
                             const std::vector<std::string>& trackNames) const
{
    if (playlist.Data.races.empty())
        return;
    RaceSettings& race = playlist.Data.races.front().settings;
    race.carClass = uint32_t(RaceClass);
    race.name = NameOrLast(classNames, RaceClass);
    race.raceMode = uint32_t(RaceMode);
    // The track goes through SetTrackName, which takes both the looked-up name and the index for
    // race 0.
    playlist.SetTrackName(0, NameOrLast(trackNames, TrackIndex), uint32_t(TrackIndex));
    race.reverse = Reverse ? 1 : 0;
    race.shortLayout = Short ? 1 : 0;
    race.shortcuts = Shortcuts ? 1 : 0;
    race.lapCount = uint32_t(Laps);
    // Mirrors Store: the AI level goes back to the playlist, not to the race.
    playlist.Data.valueD = uint32_t(AILevel);
}
