/*
 * Binds the "GameContent" Lua table to queries on the GameContentSystem instance and to its
 * leaderboard steps. Each method looks the instance up on every call, so scripts see tables built
 * after binding and get empty answers while no system exists. Table lookups go through EntryAt,
 * which sends any out-of-range index, negative ones included, to the last entry, and helpers
 * templated on member pointers let one function serve several tables or fields.
 */
#include "game/app/game_content_script.h"

#include "game/app/game_content_system.h"

#include <string>
#include <vector>

namespace {

using Values = ScriptValueList;

// Entry i of the table by the index rule; null for an empty table.
template <class T>
const T* EntryAt(const std::vector<T>& table, int32_t i)
{
    // The unsigned cast sends a negative index past every size: -1 becomes 4294967295 and returns
    // the last entry, as does 9 on a 9-entry table.
    if (table.empty())
        return nullptr;
    return uint32_t(i) < table.size() ? &table[std::size_t(i)] : &table.back();
}

const GameContentSystem* Content()
{
    return GameContentSystem::Instance();
}

template <std::vector<std::string> GameContentSystem::*Table>
void TableText(Values& a, Values& r)
{
    // A missing system and an empty table both give the empty string.
    const std::string* text = Content() != nullptr ? EntryAt(Content()->*Table, a.IntAt(0)) : nullptr;
    r.SetString(text != nullptr ? *text : std::string());
}

template <class Table>
void TableSize(Values& r, const Table GameContentSystem::*table)
{
    const int32_t size = Content() != nullptr ? int32_t((Content()->*table).size()) : 0;
    r.SetInt(&size);
}

void SetUInt(Values& r, uint32_t value)
{
    r.SetInt(&value);
}

// The car's identifier or display name; "-" when i is not below the number of car names.
void CarText(Values& a, Values& r, bool displayName)
{
    const GameContentSystem* content = Content();
    // The CarNames size bounds both texts; the identifier still goes through EntryAt on Cars, so a
    // shorter Cars table would answer with its last car.
    const uint32_t i = uint32_t(a.IntAt(0));
    if (content == nullptr || i >= content->CarNames.size()) {
        r.SetString("-");
        return;
    }
    const ContentCar* car = displayName ? &content->CarNames[i] : EntryAt(content->Cars, int32_t(i));
    r.SetString(car != nullptr ? car->name : std::string("-"));
}

template <int32_t ContentCarStats::*Rating>
void CarRating(Values& a, Values& r)
{
    // Ratings are stored signed and handed out as unsigned; without stats the answer is 0.
    const ContentCarStats* stats = Content() != nullptr ? EntryAt(Content()->CarStats, a.IntAt(0)) : nullptr;
    SetUInt(r, stats != nullptr ? uint32_t(stats->*Rating) : 0);
}

template <int32_t GameContentSystem::*Index>
void LeaderboardIndex(Values&, Values& r)
{
    SetUInt(r, Content() != nullptr ? uint32_t(Content()->*Index) : 0);
}

template <void (GameContentSystem::*Step)()>
void StepLeaderboard(Values&, Values&)
{
    // Uses the non-const instance, since stepping changes the indexes; without it nothing happens.
    if (GameContentSystem* content = GameContentSystem::Instance())
        (content->*Step)();
}

}  // namespace

bool GameContentScript::Bind(lua_State* L)
{
    // No method is added when the table cannot be registered.
    if (!Register(L, *this, kName))
        return false;
    using C = GameContentSystem;
    // The calls are chained with &&, so after the first failed AddMethod the later ones are
    // skipped, yet EndRegistration still runs and false is returned.
    bool bound = AddMethod("getTracksTotal", [](Values&, Values& r) { TableSize(r, &C::Tracks); }, {}, Values::Of("i"));
    bound = bound && AddMethod("getClassesTotal", [](Values&, Values& r) { TableSize(r, &C::Classes); }, {}, Values::Of("i"));
    bound = bound && AddMethod("getCarsTotal", [](Values&, Values& r) { TableSize(r, &C::Cars); }, {}, Values::Of("i"));
    bound = bound && AddMethod("getGameModesTotal", [](Values&, Values& r) { TableSize(r, &C::GameModes); }, {},
                               Values::Of("i"));
    // getTrack and getTrackName read two tables that BuildContentTables fills with the same rows.
    bound = bound && AddMethod("getTrack", TableText<&C::Tracks>, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getTrackName", TableText<&C::TrackNames>, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getCar", [](Values& a, Values& r) { CarText(a, r, false); }, Values::Of("i"),
                               Values::Of("s"));
    bound = bound && AddMethod("getCarName", [](Values& a, Values& r) { CarText(a, r, true); }, Values::Of("i"),
                               Values::Of("s"));
    bound = bound && AddMethod(
                         "getCarClassIndex",
                         [](Values& a, Values& r) {
                             const ContentCar* car = Content() != nullptr ? EntryAt(Content()->Cars, a.IntAt(0)) : nullptr;
                             const int32_t classIndex = car != nullptr ? car->classIndex : 0;
                             r.SetInt(&classIndex);
                         },
                         Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("getClass", TableText<&C::Classes>, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getClassName", TableText<&C::ClassNames>, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getGameMode", TableText<&C::GameModes>, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getCarStatSpeed", CarRating<&ContentCarStats::speed>, Values::Of("i"), Values::Of("u"));
    bound = bound && AddMethod("getCarStatGrip", CarRating<&ContentCarStats::grip>, Values::Of("i"), Values::Of("u"));
    bound = bound && AddMethod(
                         "getCarSkinsTotal",
                         [](Values& a, Values& r) {
                             // CarSkinsTotal applies its own index rule; without the system the
                             // answer is 0.
                             const int32_t skins = Content() != nullptr ? Content()->CarSkinsTotal(a.IntAt(0)) : 0;
                             r.SetInt(&skins);
                         },
                         Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("nextLeaderboardTrackIndex", StepLeaderboard<&C::NextLeaderboardLayout>, {}, {});
    bound = bound && AddMethod("prevLeaderboardTrackIndex", StepLeaderboard<&C::PreviousLeaderboardLayout>, {}, {});
    // A lambda rather than StepLeaderboard, because NextLeaderboardClass returns the new index and
    // so does not fit the void member pointer that template takes; the returned index is dropped.
    bound = bound && AddMethod(
                         "nextLeaderboardCarClassIndex",
                         [](Values&, Values&) {
                             if (GameContentSystem* content = GameContentSystem::Instance())
                                 content->NextLeaderboardClass();
                         },
                         {}, {});
    bound = bound && AddMethod("prevLeaderboardCarClassIndex", StepLeaderboard<&C::PreviousLeaderboardClass>, {}, {});
    // The three getters hand the system's indexes out as unsigned, 0 without the system.
    bound = bound && AddMethod("getLeaderboardTrackIndex", LeaderboardIndex<&C::LeaderboardTrackIndex>, {},
                               Values::Of("u"));
    bound = bound && AddMethod("getLeaderboardTTRaceModeIndex", LeaderboardIndex<&C::LeaderboardTimeTrialModeIndex>, {},
                               Values::Of("u"));
    bound = bound && AddMethod("getLeaderboardCarClassIndex", LeaderboardIndex<&C::LeaderboardClassIndex>, {},
                               Values::Of("u"));
    EndRegistration();
    return bound;
}
