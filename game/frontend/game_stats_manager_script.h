#pragma once
// StatsManagerScript: the Lua class "StatsManager" through which the menus query the leaderboards
// and read the formatted cells (GameStatsManager). Queries answer true; cells are strings, past
// the rows "N/A" (time-trial user names "-", times "--:--:--", cars 65535):
//     start ()                                   nothing
//     getLeaderBoardStatus () -> int             1 querying, 3 failed, 0 otherwise
//     getDriverScorePlayer (count)               around the player
//     getDriverScoreRange (start, count)         getDriverScoreFriends (start, count)
//     getTimeTrialPlayer (class, track, count, variant)
//     getTimeTrialRange, getTimeTrialFriends (class, track, variant, count, start)
//     getDriverScoreLeaderBoard<Cell> (index)    UserName, Rank, Score, TotalRaceCompleted, WinRatio,
//                                                PodiumRatio, KilometresDriven, TotalRaceTime,
//                                                TotalPoints, AverageRacePoints, BestCircuit,
//                                                BestCar, BestGameMode, AveragePitstops
//     getDriverScoreLeaderBoardSize (), getDriverScoreLeaderBoardTotalRecords () -> int
//     getTimeTrialLeaderBoardUserName, Rank, Time (index) -> string; Car (index) -> int
//     getTimeTrialLeaderBoardSize (), getTimeTrialLeaderBoardTotalRecords () -> int
//     getStoredDriverStats<Cell> ()              the same cells from the stored statistics
//     showGamerCard (index)                      updateQueryIndex (index)
//     isValidQueryIndex () -> bool               a row past the query index is on the board
// Main thread only.

#include "game/ui/script_object.h"

class StatsManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "StatsManager";

    StatsManagerScript() : ScriptObject(kUserdataClass) {}
    bool Bind(lua_State* L);
};
