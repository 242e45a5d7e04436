/*
 * Registers the Lua methods of the stats script object, each a lambda that forwards to the
 * GameStatsManager singleton and writes its answer into the result list. Query methods turn the
 * script's arguments into a board, kind, start and count, pick the driver or time-trial columns,
 * and always answer true. Cell methods read the manager's pages, which are formatted on first read
 * after each query. Once one registration fails, the later methods are not added, but
 * EndRegistration still runs and the overall success is returned.
 */
#include "game/frontend/game_stats_manager_script.h"

#include "game/frontend/game_stats_manager.h"

#include <array>
#include <string>
#include <utility>

namespace {

using Values = ScriptValueList;

// Each name is appended to two prefixes in Bind, so these fourteen entries give twenty-eight
// methods, e.g. "getDriverScoreLeaderBoardWinRatio" and "getStoredDriverStatsWinRatio".
constexpr std::array<std::pair<const char*, DriverCell>, 14> kDriverCells = {{
    {"UserName", DriverCell::UserName},
    {"Rank", DriverCell::Rank},
    {"Score", DriverCell::Score},
    {"TotalRaceCompleted", DriverCell::TotalRaceCompleted},
    {"WinRatio", DriverCell::WinRatio},
    {"PodiumRatio", DriverCell::PodiumRatio},
    {"KilometresDriven", DriverCell::KilometresDriven},
    {"TotalRaceTime", DriverCell::TotalRaceTime},
    {"TotalPoints", DriverCell::TotalPoints},
    {"AverageRacePoints", DriverCell::AverageRacePoints},
    {"BestCircuit", DriverCell::BestCircuit},
    {"BestCar", DriverCell::BestCar},
    {"BestGameMode", DriverCell::BestGameMode},
    {"AveragePitstops", DriverCell::AveragePitstops},
}};

GameStatsManager& Manager()
{
    return GameStatsManager::Get();
}

void SetInt(Values& r, int32_t value)
{
    r.SetInt(&value);
}

void SetTrue(Values& r)
{
    const bool yes = true;
    r.SetBool(&yes);
}

// The manager's answer (the service's code, or the count when the query has to wait) is dropped:
// the script always receives true and must poll getLeaderBoardStatus to see a failure.
void Query(Values& r, int32_t board, int32_t kind, int32_t start, int32_t count, bool timeTrial)
{
    Manager().StartQuery(board, kind, start, count, timeTrial ? Manager().TimeTrialColumns() : Manager().DriverColumns());
    SetTrue(r);
}

}  // namespace

bool StatsManagerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    // Every later AddMethod sits behind `bound &&`, so after the first failure the rest are
    // skipped by short-circuit rather than registered.
    bool bound = AddMethod("start", [](Values&, Values&) {}, {}, {});
    bound = bound && AddMethod("getLeaderBoardStatus", [](Values&, Values& r) { SetInt(r, Manager().GetStatus()); }, {},
                               Values::Of("i"));
    bound = bound && AddMethod("getDriverScorePlayer", [](Values& a, Values& r) {
        Query(r, GameStatsManager::kDriverScoreBoard, LeaderboardQuery::kAroundUser, 0, a.IntAt(0), false);
    }, Values::Of("i"), Values::Of("b"));
    bound = bound && AddMethod("getDriverScoreRange", [](Values& a, Values& r) {
        Query(r, GameStatsManager::kDriverScoreBoard, LeaderboardQuery::kGlobal, a.IntAt(0), a.IntAt(1), false);
    }, Values::Of("ii"), Values::Of("b"));
    bound = bound && AddMethod("getDriverScoreFriends", [](Values& a, Values& r) {
        Query(r, GameStatsManager::kDriverScoreBoard, LeaderboardQuery::kFriends, a.IntAt(0), a.IntAt(1), false);
    }, Values::Of("ii"), Values::Of("b"));
    bound = bound && AddMethod("getTimeTrialPlayer", [](Values& a, Values& r) {
        // The script passes (class, track, count, variant) while TimeTrialBoard takes (track,
        // class, variant); e.g. (2, 1, 10, 3) reads board 1 + 24 + 12 + 2 = 39 around the player
        // from row 0.
        Query(r, TimeTrialBoard(a.IntAt(1), a.IntAt(0), a.IntAt(3)), LeaderboardQuery::kAroundUser, 0, a.IntAt(2), true);
    }, Values::Of("iiii"), Values::Of("b"));
    bound = bound && AddMethod("getTimeTrialRange", [](Values& a, Values& r) {
        // Range and friends take (class, track, variant, count, start), so the count is argument 3
        // and the start argument 4, the reverse of StartQuery's order.
        Query(r, TimeTrialBoard(a.IntAt(1), a.IntAt(0), a.IntAt(2)), LeaderboardQuery::kGlobal, a.IntAt(4), a.IntAt(3), true);
    }, Values::Of("iiiii"), Values::Of("b"));
    bound = bound && AddMethod("getTimeTrialFriends", [](Values& a, Values& r) {
        Query(r, TimeTrialBoard(a.IntAt(1), a.IntAt(0), a.IntAt(2)), LeaderboardQuery::kFriends, a.IntAt(4), a.IntAt(3), true);
    }, Values::Of("iiiii"), Values::Of("b"));
    for (const auto& [name, cell] : kDriverCells) {
        // A structured binding cannot be captured by a lambda in C++17, so the cell is copied into
        // a plain local that the lambda captures by value.
        const DriverCell which = cell;
        bound = bound && AddMethod((std::string("getDriverScoreLeaderBoard") + name).c_str(), [which](Values& a, Values& r) {
            r.SetString(Manager().DriverScoreCell(a.IntAt(0), which));
        }, Values::Of("i"), Values::Of("s"));
        bound = bound && AddMethod((std::string("getStoredDriverStats") + name).c_str(), [which](Values&, Values& r) {
            r.SetString(Manager().StoredDriverCell(which));
        }, {}, Values::Of("s"));
    }
    bound = bound && AddMethod("getDriverScoreLeaderBoardSize", [](Values&, Values& r) {
        // The size counts the blank and "-" padding rows too, so after a ten-row request that
        // returned three it is still 10.
        SetInt(r, int32_t(Manager().GetDriverScorePage().rows.size()));
    }, {}, Values::Of("i"));
    bound = bound && AddMethod("getDriverScoreLeaderBoardTotalRecords", [](Values&, Values& r) {
        SetInt(r, Manager().GetDriverScorePage().total);
    }, {}, Values::Of("i"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardUserName", [](Values& a, Values& r) {
        r.SetString(Manager().TimeTrialUserName(a.IntAt(0)));
    }, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardRank", [](Values& a, Values& r) {
        r.SetString(Manager().TimeTrialRank(a.IntAt(0)));
    }, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardTime", [](Values& a, Values& r) {
        r.SetString(Manager().TimeTrialTime(a.IntAt(0)));
    }, Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardCar", [](Values& a, Values& r) {
        SetInt(r, Manager().TimeTrialCar(a.IntAt(0)));
    }, Values::Of("i"), Values::Of("i"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardSize", [](Values&, Values& r) {
        SetInt(r, int32_t(Manager().GetTimeTrialPage().rows.size()));
    }, {}, Values::Of("i"));
    bound = bound && AddMethod("getTimeTrialLeaderBoardTotalRecords", [](Values&, Values& r) {
        SetInt(r, Manager().GetTimeTrialPage().total);
    }, {}, Values::Of("i"));
    bound = bound && AddMethod("showGamerCard", [](Values& a, Values&) { Manager().ShowGamerCard(a.IntAt(0)); },
                               Values::Of("i"), {});
    bound = bound && AddMethod("updateQueryIndex", [](Values& a, Values&) { Manager().queryIndex = a.IntAt(0); },
                               Values::Of("i"), {});
    bound = bound && AddMethod("isValidQueryIndex", [](Values&, Values& r) {
        const DriverScorePage& page = Manager().GetDriverScorePage();
        // The scroll position is relative to the page's first rank, so with start 10 and total 12
        // the indexes 0 and 1 are valid and 2 is not; reading the page may format it first.
        const bool valid = Manager().queryIndex + page.start < page.total;
        r.SetBool(&valid);
    }, {}, Values::Of("b"));
    EndRegistration();
    return bound;
}
