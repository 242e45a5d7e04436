/*
 * Provides the race set-up methods shared into a script class, plus two set-up helpers.
 * BindPlaylistRaceMethods adds getters and setters on the PlaylistSystem singleton. They cover
 * settings of a race addressed by the first argument, settings of the current race through
 * CurrentRace, playlist-wide counts, and the free-play set-up held in the current profile's save
 * data. Each method looks up its system when called. With no system, race or profile, a getter
 * reads zero, false or an empty string, and a setter changes nothing. Some setters write a run
 * report line. FinalizeSetup derives the human count, game type and grid size from the used slots.
 */
#include "game/states/frontend/playlist_races_script.h"

#include "game/app/car_global_parameters.h"
#include "game/app/game_content_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/current_race.h"
#include "game/frontend/free_play_setup.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/states/frontend/playlist_class.h"
#include "game/ui/state/run_report.h"

#include <array>
#include <string>
#include <string_view>

namespace {

using Values = ScriptValueList;

// Indexed by race mode: getRaceMode reads a title by index, and SetRaceMode stores the index of
// the matching title, so "S_ELIMINATION" is mode 1.
constexpr std::array<std::string_view, 4> kModeTitles = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT"};
// Indexed by game type, in the order of PlaylistClass's kSingle, kMultiplayer and kOnline (0 to
// 2).
constexpr std::array<std::string_view, 3> kGameTypeNames = {"SINGLE", "MULTIPLAYER", "ONLINE"};
// The grid size written to valueB by SetRaceMode for modes other than time trial, and by
// FinalizeSetup when an AI level is set.
constexpr uint32_t kFullGrid = 8;

PlaylistSystem* Playlist()
{
    return PlaylistSystem::Instance();
}

// The race of the call's first argument (past the end: the last); null on an empty playlist.
PlaylistRace* RaceOfArgument(const Values& a)
{
    PlaylistSystem* playlist = Playlist();
    // The unsigned first argument is the index passed to GetRace.
    return playlist != nullptr ? playlist->GetRace(a.UIntAt(0)) : nullptr;
}

// The run report's line of a race setting just set: "playlist race <index> <setting> <value> set",
// the value followed by a word so that an input script's await of "laps 1 set" is not met by 10.
void ReportRaceSet(const PlaylistRace& race, const char* setting, const std::string& value)
{
    // The index is the race's offset in the races vector, so the race must be an element of it; a
    // race two elements past data() reports index 2.
    const size_t index = size_t(&race - Playlist()->Data.races.data());
    ReportRun("playlist race %zu %s %s set", index, setting, RunReportText(value).c_str());
}

// These wrap the result list's pointer-taking setters, so a computed value can be returned through
// a local copy.
void SetUInt(Values& r, uint32_t value)
{
    r.SetInt(&value);
}

void SetInt(Values& r, int32_t value)
{
    r.SetInt(&value);
}

void SetBool(Values& r, bool value)
{
    r.SetBool(&value);
}

// A flag of the argument's race: get (race) -> bool, set (race, bool).
template <uint8_t RaceSettings::*Flag>
void GetRaceFlag(Values& a, Values& r)
{
    // A missing race reads false, and any non-zero byte reads true.
    const PlaylistRace* race = RaceOfArgument(a);
    SetBool(r, race != nullptr && race->settings.*Flag != 0);
}

template <uint8_t RaceSettings::*Flag>
void SetRaceFlag(Values& a, Values&)
{
    // The second argument is the flag, stored as 1 or 0.
    if (PlaylistRace* race = RaceOfArgument(a))
        race->settings.*Flag = a.BoolAt(1) ? 1 : 0;
}

// A flag of the current race: get () -> bool, set (bool).
template <uint8_t RaceSettings::*Flag>
void GetCurrentFlag(Values&, Values& r)
{
    // Acts on CurrentRace instead of an indexed race; the setter takes the flag as its first
    // argument.
    const PlaylistRace* race = CurrentRace();
    SetBool(r, race != nullptr && race->settings.*Flag != 0);
}

template <uint8_t RaceSettings::*Flag>
void SetCurrentFlag(Values& a, Values&)
{
    if (PlaylistRace* race = CurrentRace())
        race->settings.*Flag = a.BoolAt(0) ? 1 : 0;
}

// A count of the playlist set from the call's unsigned argument.
template <uint32_t PlaylistData::*Count>
void SetCount(Values& a, Values&)
{
    // Used by setNumHumans (valueC) and setNumCars (valueB); the argument is stored as given.
    if (PlaylistSystem* playlist = Playlist())
        playlist->Data.*Count = a.UIntAt(0);
}

void SetRaceMode(Values& a, Values&)
{
    PlaylistSystem* playlist = Playlist();
    PlaylistRace* race = RaceOfArgument(a);
    const std::string& title = a.StringAt(1);
    // A race is found only through a playlist, so playlist is non-null past this check.
    if (race == nullptr)
        return;
    for (uint32_t mode = 0; mode < kModeTitles.size(); ++mode) {
        // An unknown title leaves the mode and grid as they were and reports nothing.
        if (title != kModeTitles[mode])
            continue;
        race->settings.raceMode = mode;
        ReportRaceSet(*race, "mode", title);
        const bool timeTrial = mode == kRaceModeTimeTrial;
        // Any mode other than the one equal to kRaceModeTimeTrial sets a grid of 8. That mode sets
        // a grid of 1 only when the game type is neither multiplayer nor online; otherwise the
        // grid stays.
        if (!timeTrial)
            playlist->Data.valueB = kFullGrid;
        else if (playlist->Data.valueA != PlaylistClass::kMultiplayer && playlist->Data.valueA != PlaylistClass::kOnline)
            playlist->Data.valueB = 1;
    }
}

// The profile's free-play set-up; null without a current profile.
cFreePlaySetup* StoredSetup()
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    return save != nullptr ? &save->FreePlaySetup : nullptr;
}

// The stored car slot of the current race's class; null without one.
int32_t* StoredCarSlot()
{
    cFreePlaySetup* setup = StoredSetup();
    const PlaylistRace* race = CurrentRace();
    // An empty CarIndex gives null, as does a missing set-up or current race.
    if (setup == nullptr || race == nullptr || setup->CarIndex.Count() == 0)
        return nullptr;
    const int32_t count = setup->CarIndex.Count();
    // The class index is clamped to the last stored slot; with 3 slots, class 5 uses slot 2.
    const int32_t index = race->settings.carClass < uint32_t(count) ? int32_t(race->settings.carClass) : count - 1;
    return &setup->CarIndex[index];
}

}  // namespace

void AddNewRace(PlaylistSystem& playlist)
{
    RaceSettings settings;
    settings.lapCount = PlaylistClass::kDefaultLaps;
    const GameContentSystem* content = GameContentSystem::Instance();
    // The track is the first content track, or an empty name when there is no content system or no
    // tracks.
    playlist.AddRace(settings, content != nullptr && !content->Tracks.empty() ? content->Tracks.front() : std::string(), 0);
}

void FinalizeSetup(PlaylistSystem& playlist, uint32_t usedSlots)
{
    // usedSlots becomes the human count (valueC). Two or more slots make the game type
    // multiplayer; fewer make it single.
    playlist.Data.valueC = usedSlots;
    playlist.Data.valueA = usedSlots > 1 ? PlaylistClass::kMultiplayer : PlaylistClass::kSingle;
    // A non-zero AI level (valueD, set by setAILevel) fills the grid to 8. Otherwise the grid
    // holds just the humans, and a single human gets every race set to time trial. For example,
    // usedSlots 1 with valueD 0 gives grid 1, single type and all races in time trial.
    if (playlist.Data.valueD != 0) {
        playlist.Data.valueB = kFullGrid;
    } else {
        playlist.Data.valueB = usedSlots;
        if (usedSlots == 1) {
            for (PlaylistRace& race : playlist.Data.races)
                race.settings.raceMode = kRaceModeTimeTrial;
        }
    }
    // Runs after either branch has set the grid.
    cZNTCarGlobalParameters::Get().PickBotNames();
}

bool BindPlaylistRaceMethods(ScriptObject& object)
{
    bool bound = object.AddMethod(
        "getGameType",
        [](Values&, Values& r) {
            const PlaylistSystem* playlist = Playlist();
            const uint32_t type = playlist != nullptr ? playlist->Data.valueA : PlaylistClass::kSingle;
            // A stored type outside 0 to 2 reads as an empty string.
            r.SetString(type < kGameTypeNames.size() ? std::string(kGameTypeNames[type]) : std::string());
        },
        {}, Values::Of("s"));
    bound = bound && object.AddMethod(
                         "addNewRace",
                         [](Values&, Values&) {
                             if (PlaylistSystem* playlist = Playlist())
                                 AddNewRace(*playlist);
                         },
                         {}, {});
    bound = bound && object.AddMethod(
                         "getRaceClass",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             r.SetString(race != nullptr ? race->settings.name : std::string());
                         },
                         Values::Of("u"), Values::Of("s"));
    bound = bound && object.AddMethod(
                         "getRaceClassIndex",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             // A missing race reads 0, the same value as class 0.
                             SetUInt(r, race != nullptr ? race->settings.carClass : 0);
                         },
                         Values::Of("u"), Values::Of("u"));
    bound = bound && object.AddMethod(
                         "setRaceClass",
                         [](Values& a, Values&) {
                             if (PlaylistRace* race = RaceOfArgument(a)) {
                                 race->settings.name = a.StringAt(1);
                                 // The signed third argument is cast to unsigned, so -1 is stored
                                 // as 4294967295.
                                 race->settings.carClass = uint32_t(a.IntAt(2));
                             }
                         },
                         Values::Of("usi"), {});
    bound = bound && object.AddMethod(
                         "getTrackName",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             r.SetString(race != nullptr ? race->trackName : std::string());
                         },
                         Values::Of("u"), Values::Of("s"));
    bound = bound && object.AddMethod(
                         "setTrackName",
                         [](Values& a, Values&) {
                             if (PlaylistRace* race = RaceOfArgument(a)) {
                                 // The report reads trackName after SetTrackName, so it shows the
                                 // name as stored.
                                 Playlist()->SetTrackName(a.UIntAt(0), a.StringAt(1), uint32_t(a.IntAt(2)));
                                 ReportRaceSet(*race, "track", race->trackName);
                             }
                         },
                         Values::Of("usi"), {});
    bound = bound && object.AddMethod(
                         "getCurrentTrackIndex",
                         [](Values&, Values& r) {
                             PlaylistSystem* playlist = Playlist();
                             const std::vector<uint32_t>* indices = playlist != nullptr ? &playlist->Data.trackIndices : nullptr;
                             // A missing playlist or an empty index list reads 0.
                             if (indices == nullptr || indices->empty())
                                 return SetUInt(r, 0);
                             const uint32_t current = playlist->Data.currentRaceIndex;
                             // A current race index past the end reads the last entry; index 4
                             // with 3 entries reads entry 2.
                             SetUInt(r, current < indices->size() ? (*indices)[current] : indices->back());
                         },
                         {}, Values::Of("u"));
    bound = bound && object.AddMethod(
                         "getTrackIndex",
                         [](Values& a, Values& r) {
                             PlaylistSystem* playlist = Playlist();
                             const std::vector<uint32_t>* indices = playlist != nullptr ? &playlist->Data.trackIndices : nullptr;
                             if (indices == nullptr || indices->empty())
                                 return SetUInt(r, 0);
                             // The argument index is clamped the same way, to the last entry.
                             SetUInt(r, a.UIntAt(0) < indices->size() ? (*indices)[a.UIntAt(0)] : indices->back());
                         },
                         Values::Of("u"), Values::Of("u"));
    bound = bound && object.AddMethod(
                         "getRaceMode",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             // A missing race uses an out-of-range mode, so it reads as an empty
                             // string, the same as a stored mode of 4 or more.
                             const uint32_t mode = race != nullptr ? race->settings.raceMode : uint32_t(kModeTitles.size());
                             r.SetString(mode < kModeTitles.size() ? std::string(kModeTitles[mode]) : std::string());
                         },
                         Values::Of("u"), Values::Of("s"));
    bound = bound && object.AddMethod(
                         "isCampaignEvent",
                         [](Values&, Values& r) { SetBool(r, Playlist() != nullptr && Playlist()->isCampaignEvent); }, {},
                         Values::Of("b"));
    bound = bound && object.AddMethod("setRaceMode", SetRaceMode, Values::Of("us"), {});
    bound = bound && object.AddMethod(
                         "getMaxLaps",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             SetUInt(r, race != nullptr ? race->settings.lapCount : 0);
                         },
                         Values::Of("u"), Values::Of("u"));
    bound = bound && object.AddMethod(
                         "setMaxLaps",
                         [](Values& a, Values&) {
                             if (PlaylistRace* race = RaceOfArgument(a)) {
                                 // The report uses the lap count as stored after the assignment.
                                 race->settings.lapCount = a.UIntAt(1);
                                 ReportRaceSet(*race, "laps", std::to_string(race->settings.lapCount));
                             }
                         },
                         Values::Of("uu"), {});
    bound = bound && object.AddMethod(
                         "getDifficulty",
                         [](Values& a, Values& r) {
                             const PlaylistRace* race = RaceOfArgument(a);
                             // A missing race reads difficulty 0.
                             const float difficulty = race != nullptr ? race->settings.difficulty : 0.0f;
                             r.SetFloat(&difficulty);
                         },
                         Values::Of("u"), Values::Of("f"));
    bound = bound && object.AddMethod(
                         "setDifficulty",
                         [](Values& a, Values&) {
                             if (PlaylistRace* race = RaceOfArgument(a))
                                 race->settings.difficulty = a.FloatAt(1);
                         },
                         Values::Of("uf"), {});
    bound = bound && object.AddMethod("setCurrentPlaylistIndex", [](Values&, Values&) {}, Values::Of("u"), {});
    bound = bound && object.AddMethod(
                         "getCurrentPlaylistIndex",
                         [](Values&, Values& r) { SetUInt(r, Playlist() != nullptr ? Playlist()->Data.currentRaceIndex : 0); },
                         {}, Values::Of("u"));
    // Both counts are written directly, and FinalizeSetup later overwrites valueC and valueB.
    bound = bound && object.AddMethod("setNumHumans", SetCount<&PlaylistData::valueC>, Values::Of("u"), {});
    bound = bound && object.AddMethod(
                         "setNumPrivatePlayers",
                         [](Values& a, Values&) {
                             // The private player count is stored on the system as given, not in
                             // Data.
                             if (PlaylistSystem* playlist = Playlist())
                                 playlist->privatePlayers = a.UIntAt(0);
                         },
                         Values::Of("u"), {});
    bound = bound && object.AddMethod("setNumCars", SetCount<&PlaylistData::valueB>, Values::Of("u"), {});
    // Each per-race flag pair takes the race index first; the setters take the flag second.
    bound = bound && object.AddMethod("getTrackReverse", GetRaceFlag<&RaceSettings::reverse>, Values::Of("u"), Values::Of("b"));
    bound = bound && object.AddMethod("setTrackReverse", SetRaceFlag<&RaceSettings::reverse>, Values::Of("ub"), {});
    bound = bound && object.AddMethod("getTrackShort", GetRaceFlag<&RaceSettings::shortLayout>, Values::Of("u"), Values::Of("b"));
    bound = bound && object.AddMethod("setTrackShort", SetRaceFlag<&RaceSettings::shortLayout>, Values::Of("ub"), {});
    bound = bound && object.AddMethod("getTrackShortcuts", GetRaceFlag<&RaceSettings::shortcuts>, Values::Of("u"),
                                      Values::Of("b"));
    bound = bound && object.AddMethod("setTrackShortcuts", SetRaceFlag<&RaceSettings::shortcuts>, Values::Of("ub"), {});
    bound = bound && object.AddMethod("getTrackBarrelsEnabled", GetRaceFlag<&RaceSettings::barrels>, Values::Of("u"),
                                      Values::Of("b"));
    bound = bound && object.AddMethod("setTrackBarrelsEnabled", SetRaceFlag<&RaceSettings::barrels>, Values::Of("ub"), {});
    bound = bound && object.AddMethod(
                         "getCurrentTrackName",
                         [](Values&, Values& r) {
                             const PlaylistRace* race = CurrentRace();
                             r.SetString(race != nullptr ? race->trackName : std::string());
                         },
                         {}, Values::Of("s"));
    bound = bound && object.AddMethod(
                         "getIsSingleRaceEvent",
                         [](Values&, Values& r) { SetBool(r, Playlist() != nullptr && Playlist()->Data.races.size() == 1); },
                         {}, Values::Of("b"));
    bound = bound && object.AddMethod(
                         "getPlaylistFinished",
                         [](Values&, Values& r) { SetBool(r, Playlist() != nullptr && Playlist()->Data.flagA != 0); }, {},
                         Values::Of("b"));
    bound = bound && object.AddMethod(
                         "setPlaylistFinished",
                         [](Values& a, Values&) {
                             // flagA holds the finished state as 1 or 0.
                             if (PlaylistSystem* playlist = Playlist())
                                 playlist->Data.flagA = a.BoolAt(0) ? 1 : 0;
                         },
                         Values::Of("b"), {});
    // The current-race flags cover only short layout, shortcuts and reverse.
    bound = bound && object.AddMethod("setCurrentShort", SetCurrentFlag<&RaceSettings::shortLayout>, Values::Of("b"), {});
    bound = bound && object.AddMethod("setCurrentShortcuts", SetCurrentFlag<&RaceSettings::shortcuts>, Values::Of("b"), {});
    bound = bound && object.AddMethod("setCurrentReverse", SetCurrentFlag<&RaceSettings::reverse>, Values::Of("b"), {});
    bound = bound && object.AddMethod("getCurrentShort", GetCurrentFlag<&RaceSettings::shortLayout>, {}, Values::Of("b"));
    bound = bound && object.AddMethod("getCurrentShortcuts", GetCurrentFlag<&RaceSettings::shortcuts>, {}, Values::Of("b"));
    bound = bound && object.AddMethod("getCurrentReverse", GetCurrentFlag<&RaceSettings::reverse>, {}, Values::Of("b"));
    bound = bound && object.AddMethod(
                         "setAILevel",
                         [](Values& a, Values&) {
                             // The signed level is stored unsigned and read back as signed, so
                             // negative levels come back unchanged. Any non-zero level makes
                             // FinalizeSetup use a full grid.
                             if (PlaylistSystem* playlist = Playlist())
                                 playlist->Data.valueD = uint32_t(a.IntAt(0));
                         },
                         Values::Of("i"), {});
    bound = bound && object.AddMethod(
                         "getAILevel",
                         [](Values&, Values& r) { SetInt(r, Playlist() != nullptr ? int32_t(Playlist()->Data.valueD) : 0); }, {},
                         Values::Of("i"));
    bound = bound && object.AddMethod(
                         "finalizeSetup",
                         [](Values&, Values&) {
                             // Without a PlayerSettingsSystem, FinalizeSetup still runs with 0
                             // slots: single type, and grid 0 unless an AI level is set.
                             const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
                             if (PlaylistSystem* playlist = Playlist())
                                 FinalizeSetup(*playlist, players != nullptr ? uint32_t(players->Slots.size()) : 0);
                         },
                         {}, {});
    bound = bound && object.AddMethod(
                         "storeSetup",
                         [](Values&, Values&) {
                             cFreePlaySetup* setup = StoredSetup();
                             // A profile save is requested only when Store returns true.
                             if (setup != nullptr && Playlist() != nullptr && setup->Store(*Playlist()))
                                 RequestCurrentProfileSave();
                         },
                         {}, {});
    bound = bound && object.AddMethod(
                         "restoreSetup",
                         [](Values&, Values&) {
                             const cFreePlaySetup* setup = StoredSetup();
                             const GameContentSystem* content = GameContentSystem::Instance();
                             // Restore needs the content classes and tracks, so nothing is
                             // restored without a content system.
                             if (setup != nullptr && Playlist() != nullptr && content != nullptr)
                                 setup->Restore(*Playlist(), content->Classes, content->Tracks);
                         },
                         {}, {});
    bound = bound && object.AddMethod(
                         "storeCarIndex",
                         [](Values& a, Values&) {
                             int32_t* slot = StoredCarSlot();
                             // The unsigned argument is stored as a signed slot value, and a
                             // profile save is requested.
                             if (slot != nullptr) {
                                 *slot = int32_t(a.UIntAt(0));
                                 RequestCurrentProfileSave();
                             }
                         },
                         Values::Of("u"), {});
    bound = bound && object.AddMethod(
                         "getStoredCarIndex",
                         [](Values&, Values& r) {
                             const int32_t* slot = StoredCarSlot();
                             // A missing slot reads 0; the stored signed value is returned as
                             // unsigned.
                             SetUInt(r, slot != nullptr ? uint32_t(*slot) : 0);
                         },
                         {}, Values::Of("u"));
    bound = bound && object.AddMethod(
                         "storeSkinIndex",
                         [](Values& a, Values&) {
                             cFreePlaySetup* setup = StoredSetup();
                             if (setup != nullptr) {
                                 // Unlike the car index, the skin index is a single value, not
                                 // kept per class.
                                 setup->SkinIndex = int32_t(a.UIntAt(0));
                                 RequestCurrentProfileSave();
                             }
                         },
                         Values::Of("u"), {});
    bound = bound && object.AddMethod(
                         "getStoredSkinIndex",
                         [](Values&, Values& r) {
                             const cFreePlaySetup* setup = StoredSetup();
                             SetUInt(r, setup != nullptr ? uint32_t(setup->SkinIndex) : 0);
                         },
                         {}, Values::Of("u"));
    bound = bound && object.AddMethod(
                         "getNextStageEvent",
                         [](Values&, Values& r) {
                             cCampaignManager* campaign = cCampaignManager::Instance();
                             // Reads 0 without a campaign manager.
                             SetUInt(r, campaign != nullptr ? uint32_t(campaign->GetNextStageEvent()) : 0);
                         },
                         {}, Values::Of("u"));
    // False as soon as any method failed to bind; the methods after it were not added.
    return bound;
}
