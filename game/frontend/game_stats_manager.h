#pragma once
// GameStatsManager: the game's single client of the leaderboard service. It holds the pending
// leaderboard writes that the race statistics queue (one user entry per profile, each with its
// writes), runs one leaderboard query at a time (the driver-score board or a time-trial board,
// as a range of ranks, around the player or among friends), turns the downloaded entries into
// display rows, and keeps the player's rank and driver score in the current profile's save data
// in step with the board.
//
// Query states: 0 idle, 1 querying, 2 done, 3 failed. A query asked for while one runs waits
// (replacing an older waiting one) and starts when the running one finishes, whose own result
// is dropped then. The leaderboard's read-finished message ({cLeaderboard, 2}, forwarded by the
// game's leaderboard listener) ends a query. Pages are formatted once per result.
//
// Boards: 0 the driver score (twelve columns), 1 + 24 * track + 4 * variant + class a time
// trial (the time in milliseconds and the car). Main thread only.

#include "engine/core/object/object.h"
#include "engine/online/leaderboard.h"
#include "game/app/game_system_base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cMessage;
class GameStatistics;

struct DriverScoreRow {
    int32_t rank = 0;
    std::string userName;
    uint32_t score = 0;
    uint32_t races = 0;
    float winRatio = 0.0f;
    float podiumRatio = 0.0f;
    uint32_t kilometresTenths = 0;
    uint64_t raceTime = 0;      // milliseconds
    uint32_t points = 0;
    float averagePoints = 0.0f;
    uint32_t favouriteCircuit = 0;
    uint32_t favouriteCar = 0;
    uint32_t favouriteMode = 0;
    uint32_t timeTrialRaces = 0;
    uint32_t pitstops = 0;
};

struct DriverScorePage {
    std::vector<DriverScoreRow> rows;
    int32_t leaderboardId = -1;
    int32_t start = 0;
    int32_t requestedCount = 0;
    int32_t total = 0;
};

struct TimeTrialRow {
    int32_t rank = 0;
    std::string userName;
    uint32_t time = 0;      // milliseconds
    uint32_t car = 0;       // in the content's car list
};

struct TimeTrialPage {
    std::vector<TimeTrialRow> rows;
    int32_t carClass = -1;
    int32_t track = -1;
    int32_t variant = 0;
    int32_t start = 0;
    int32_t requestedCount = 0;
    int32_t total = 0;
};

// A read of a time-trial board for the race's rivals: the board, its kind (kLeaderboardFriends or
// kLeaderboardGlobal), the first row from 0 and the row count; and a row of its result.
struct GameStatsRequest {
    uint32_t board = 0;
    int32_t kind = 0;
    int32_t start = 0;
    int32_t count = 0;
};

struct GameStatsRow {
    uint32_t rank = 0;      // from 1
    std::string name;
    int32_t score = 0;      // a time in milliseconds
};

inline constexpr int32_t kLeaderboardGlobal = 0;
inline constexpr int32_t kLeaderboardFriends = 2;

// The cells of a driver-score row, and of the locally stored driver statistics.
enum class DriverCell {
    UserName,
    Rank,
    Score,
    TotalRaceCompleted,
    WinRatio,
    PodiumRatio,
    KilometresDriven,
    TotalRaceTime,
    TotalPoints,
    AverageRacePoints,
    BestCircuit,
    BestCar,
    BestGameMode,
    AveragePitstops,
};

// "--:--:--" for 0; else minutes (at least two digits), seconds and milliseconds: 00:45:500.
std::string LapTimeText(uint32_t milliseconds);
// The localized "RACETIME_FORMAT" (with "_" standing for "%") filled with the days, hours and
// minutes of the whole seconds; only integer conversions are filled in.
std::string TotalRaceTimeText(double seconds);
// The board of a time trial: 1 + 24 * track + 4 * (variant mod 6) + (class mod 4).
int32_t TimeTrialBoard(int32_t track, int32_t carClass, int32_t variant);

class GameStatsManager : public SingleGameSystem<GameStatsManager> {
public:
    static constexpr const char* kName = "GameStatsManager";
    enum : int32_t { kIdle = 0, kQuerying = 1, kDone = 2, kFailed = 3, kDownloading = kQuerying, kFinished = kDone };
    static constexpr int32_t kDriverScoreBoard = 0;
    static constexpr int32_t kDriverScoreColumns = 12;

    GameStatsManager();
    ~GameStatsManager() override;

    // The instance, made by its creator on first use.
    static GameStatsManager& Get();

    // ---- pending writes ----
    // The driver-score write (the twelve column values) and the time-trial write of the player
    // with that id, in the user entry of its profile; nothing unless the player has a slot whose
    // controller is the user index of a profile with state flag 0x04.
    void QueueDriverScore(uint32_t playerId, const std::vector<uint64_t>& values);
    void QueueTimeTrialTime(int32_t track, int32_t carClass, int32_t variant, uint32_t milliseconds, uint32_t car,
                            uint32_t playerId);
    const LeaderboardWriteRequest& PendingWrites() const { return m_pendingWrites; }
    void ClearPendingWrites() { m_pendingWrites.clear(); }

    // ---- queries ----
    // The service's answer, or `count` when the query waits for the running one.
    int32_t StartQuery(int32_t leaderboardId, int32_t kind, int32_t start, int32_t count,
                       const std::vector<LeaderboardColumn>& columns);
    int32_t QueryTimeTrialRange(int32_t track, int32_t count, int32_t carClass, int32_t variant, int32_t start);
    int32_t QueryTimeTrialFriends(int32_t track, int32_t count, int32_t carClass, int32_t variant, int32_t start);
    // 1 while querying, 3 after a failure, 0 otherwise.
    int32_t GetStatus() const { return status == kQuerying || status == kFailed ? status : kIdle; }
    // The row of the scripts' scroll position, whose user the leaderboard pages' LB shows; -1
    // while a query runs.
    int32_t ProfileRow() const { return GetStatus() == kQuerying ? -1 : queryIndex; }
    // A time-trial read for the rivals: true when it started or waits. Its rows come in `rows`.
    bool RequestLeaderboard(const GameStatsRequest& request);
    // The end of a query: the service's read-finished message (its success flag first).
    void OnQueryFinished(bool hasResult, bool success);

    const std::vector<LeaderboardColumn>& DriverColumns() const { return m_driverColumns; }
    const std::vector<LeaderboardColumn>& TimeTrialColumns() const { return m_timeTrialColumns; }

    // ---- pages and cells ----
    // The page, formatted on first use after each query.
    const DriverScorePage& GetDriverScorePage();
    const TimeTrialPage& GetTimeTrialPage();
    // "N/A" past the rows; the player's own row shows the stored cell but for name, rank, score.
    std::string DriverScoreCell(int32_t index, DriverCell cell);
    // The current profile's stored statistics; "N/A" (the rank "---" when 0) without one.
    std::string StoredDriverCell(DriverCell cell) const;
    // "-", "N/A", "--:--:--" and 65535 past the rows.
    std::string TimeTrialUserName(int32_t index);
    std::string TimeTrialRank(int32_t index);
    std::string TimeTrialTime(int32_t index);
    int32_t TimeTrialCar(int32_t index);
    // Shows the platform's page of the user of that row.
    void ShowGamerCard(int32_t index);

    int32_t queryIndex = 0;     // the scripts' scroll position
    // Serves RequestLeaderboard in place of the leaderboard service when set (tests).
    std::function<bool(const GameStatsRequest&)> requestHandler;
    uint32_t requestCount = 0;      // queries asked for
    int32_t status = kIdle;
    std::vector<GameStatsRow> rows;     // the last result's rows
    int32_t localRowIndex = -1;         // the local user's row in the last result; -1 when absent

private:
    class cQueryHandler;
    struct Request {
        int32_t leaderboardId = 0;
        int32_t kind = LeaderboardQuery::kNone;
        int32_t start = 0;
        int32_t count = 0;
        std::vector<LeaderboardColumn> columns;
    };

    LeaderboardUserEntry* UserEntryOf(uint32_t playerId);
    bool StoreOwnDriverEntry();
    void Subscribe();

    LeaderboardWriteRequest m_pendingWrites;
    DriverScorePage m_driverPage;
    TimeTrialPage m_timeTrialPage;
    bool m_driverRowsReady = false;
    bool m_timeTrialRowsReady = false;
    int32_t m_requestedCount = 0;
    std::vector<LeaderboardColumn> m_driverColumns;
    std::vector<LeaderboardColumn> m_timeTrialColumns;
    cQueryHandler* m_handler = nullptr;
    Request m_deferred;
};
