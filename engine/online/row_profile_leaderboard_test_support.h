#pragma once
// Shared by the menus' and the pause menu's tests: a leaderboard service that records the rows
// whose user's profile it was asked to show.

#include "engine/online/leaderboard.h"

#include <cstdint>
#include <vector>

class cRowProfileLeaderboard : public cLeaderboard {
    BRISOLT_CLASS(cRowProfileLeaderboard, cLeaderboard);

public:
    int32_t PlatformStartWrite() override { return kStarted; }
    int32_t ShowRowUser(int32_t row) override
    {
        rows.push_back(row);
        return kDone;
    }

    std::vector<int32_t> rows;
};
