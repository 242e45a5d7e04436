#pragma once
// GameStatsManager: the game system of pending statistics and leaderboard results. So far only
// its leaderboard reads: a request names a board, its kind (friends or global), the first row
// and the row count; the online service that serves it (`requestHandler`) downloads the rows,
// fills `rows` and `localRowIndex` and sets the status to kFinished. Without a service every
// request is refused. Every accepted request counts, so that other readers of the rows see that
// someone asked again. Main thread only.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GameStatsRequest {
    uint32_t board = 0;
    int32_t kind = 0;       // kLeaderboardFriends or kLeaderboardGlobal
    int32_t start = 0;      // the first row, from 0
    int32_t count = 0;
};

struct GameStatsRow {
    uint32_t rank = 0;      // from 1
    std::string name;
    int32_t score = 0;      // a time in milliseconds
};

inline constexpr int32_t kLeaderboardGlobal = 0;
inline constexpr int32_t kLeaderboardFriends = 2;

class GameStatsManager : public SingleGameSystem<GameStatsManager> {
public:
    static constexpr const char* kName = "GameStatsManager";
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kDownloading = 1;
    static constexpr int32_t kFinished = 2;

    // Starts a read: true when the service took it; then the status is kDownloading and the rows
    // empty until the service finishes.
    bool RequestLeaderboard(const GameStatsRequest& request)
    {
        if (!requestHandler)
            return false;
        status = kDownloading;
        rows.clear();
        localRowIndex = -1;
        ++requestCount;
        if (requestHandler(request))
            return true;
        status = kIdle;
        return false;
    }

    // The service: starts the download and answers whether it could.
    std::function<bool(const GameStatsRequest&)> requestHandler;
    uint32_t requestCount = 0;
    int32_t status = kIdle;
    std::vector<GameStatsRow> rows;
    int32_t localRowIndex = -1;     // the local user's row; -1 when absent
};
