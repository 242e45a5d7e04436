#pragma once
// PlayerStatisticsScript: the Lua class "PlayerStatistics" through which the menus read the
// current profile's statistics entry (PlayerStatisticsSystem):
//     getTimeTrialChallangeReward (class) -> int
//     getChampionshipChallangeReward (class) -> int
//     getTimeTrialStar (class, track) -> int
//     getShowReward () -> bool
// An index past the end of a list reads its last value. Without a current profile or its entry,
// or for an empty list, the getters answer 0 and false. Main thread only.

#include "game/ui/script_object.h"

class PlayerStatisticsScript : public ScriptObject {
public:
    static constexpr const char* kName = "PlayerStatistics";

    PlayerStatisticsScript() : ScriptObject(kUserdataClass) {}
    bool Bind(lua_State* L);
};
