/*
 * Runs the rival look-up one step per Update call against a GameStatsManager. Each step of Step
 * asks for at most one single-row leaderboard page, and the next call reads the page once the
 * manager reports the download finished. Request records the manager's request count, so a
 * different count on a later step means other code asked for a board. The slots are then cleared
 * and the look-up restarts. Row checks every row it reads and ends the look-up on one that does
 * not fit. TimeTrialBoard turns the race settings into the board number used by every request.
 */
#include "game/states/race_rules/time_trial_rivals.h"

#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/state/run_report.h"

#include <cmath>

namespace {

// A day in milliseconds: no lap time is longer.
constexpr int32_t kMaxScore = 86400000;

void Fill(TimeTrialRivalSlot& slot, const GameStatsRow& row)
{
    slot.name = row.name;
    slot.rank = row.rank;
    slot.score = row.score;
}

// "<name> #<rank> <time>", or "-" for an empty slot.
std::string SlotText(const TimeTrialRivalSlot& slot)
{
    if (slot.rank == 0)
        return "-";
    // Scores are milliseconds, so a score of 5000 is shown as 00:05.00.
    return RunReportText(slot.name) + " #" + std::to_string(slot.rank) + " " +
           RunReportTime(float(slot.score) / 1000.0f);
}

}  // namespace

uint32_t TimeTrialBoard(const RaceSettings& race)
{
    // Reverse weighs 3, shortcuts 2 and the short layout 1, taken mod 6. With all three set, 6 mod
    // 6 is 0, the same as none.
    const uint32_t layout = (3u * (race.reverse != 0) + 2u * (race.shortcuts != 0) + (race.shortLayout != 0)) % 6u;
    // Class is masked to 2 bits, so class 5 counts as 1. Example: class 1 on track 2 with the
    // short layout gives (1 | 48) + 4 + 1 = 54.
    return ((race.carClass & 3u) | (race.trackIndex * 24u)) + (layout % 6u) * 4u + 1u;
}

void TimeTrialRivals::Update(const RaceData& data)
{
    GameStatsManager* manager = GameStatsManager::Instance();
    // Without a manager, the state stays as it is, and a later call with a manager carries on from
    // there.
    if (manager == nullptr)
        return;
    const PlaylistRace* race = CurrentRace();
    const PlayerStatsRecord* record = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    // With no current profile record, the best time is 0. The first step treats that as having no
    // time under gold and ends the look-up.
    Update(*manager, race != nullptr ? &race->settings : nullptr, record != nullptr ? record->GetBestTime() : 0.0f,
           data.timeTrialLimits[0]);
}

void TimeTrialRivals::Update(GameStatsManager& manager, const RaceSettings* race, float bestTime, float goldTime)
{
    // kDone is final for this object. Even a later request by other code does not restart it.
    if (state == kDone)
        return;
    if (race == nullptr || race->raceMode != kRaceModeTimeTrial) {
        state = kDone;
        return;
    }
    Step(manager, *race, bestTime, goldTime);
    // The state was not kDone when this call began, so the report is written only in the one call
    // that ends the look-up.
    if (state == kDone)
        ReportRun("race rivals: top %s, friend %s, next %s", SlotText(top).c_str(), SlotText(friendSlot).c_str(),
                  SlotText(next).c_str());
}

void TimeTrialRivals::Step(GameStatsManager& manager, const RaceSettings& race, float bestTime, float goldTime)
{
    // Request stores the count after its own request, so a different count here can only come from
    // another request.
    if (manager.requestCount != requestCountSeen) {
        top = friendSlot = next = TimeTrialRivalSlot();
        requestCountSeen = manager.requestCount;
        state = kAskFriends;
    }
    m_board = TimeTrialBoard(race);
    const bool downloaded = manager.status == GameStatsManager::kFinished;
    switch (state) {
    case kAskFriends:
        // Only a best time strictly between 0 and gold asks anything. A best time equal to gold
        // looks up nothing.
        if (bestTime > 0.0f && bestTime < goldTime)
            Request(manager, kLeaderboardFriends, 0, kReadFriends);
        else
            state = kDone;
        break;
    case kReadFriends: {
        if (!downloaded)
            break;
        const GameStatsRow* own = Row(manager, manager.localRowIndex);
        if (own == nullptr)
            break;
        playerRank = own->rank;
        // A leader's own row is the top slot, and no other board is asked.
        if (playerRank == 1) {
            Fill(top, *own);
            state = kDone;
            break;
        }
        // The friends board is in rank order, so the row before the player's own is the friend
        // ranked just above.
        if (manager.localRowIndex > 0) {
            const GameStatsRow* above = Row(manager, manager.localRowIndex - 1);
            if (above == nullptr)
                break;
            Fill(friendAbove, *above);
        }
        Request(manager, kLeaderboardGlobal, 0, kReadTop);
        break;
    }
    case kReadTop: {
        if (!downloaded)
            break;
        const GameStatsRow* first = Row(manager, 0);
        if (first == nullptr)
            break;
        Fill(top, *first);
        top.rank = 1;
        // A player ranked 2 has only the leader above, so there is no friend slot or next row to
        // fetch.
        if (playerRank == 2) {
            state = kDone;
        } else if (friendAbove.rank < 2) {
            // For rank 10, floor((10 + 1.2) / 2) = 5, so the page starts at index 4, the 5th
            // place. For rank 3, it gives 2.
            const int32_t half = int32_t(std::floor((double(playerRank) + 1.2) * 0.5));
            Request(manager, kLeaderboardGlobal, half - 1, kReadFriendSlot);
        } else {
            friendSlot = friendAbove;
            // Start index rank − 2 is the row just above the player. For rank 10, that is index 8,
            // the 9th place.
            Request(manager, kLeaderboardGlobal, int32_t(playerRank) - 2, kReadNext);
        }
        break;
    }
    case kReadFriendSlot: {
        if (!downloaded)
            break;
        const GameStatsRow* row = Row(manager, 0);
        if (row == nullptr)
            break;
        Fill(friendSlot, *row);
        Request(manager, kLeaderboardGlobal, int32_t(playerRank) - 2, kReadNext);
        break;
    }
    case kReadNext: {
        if (!downloaded)
            break;
        const GameStatsRow* row = manager.rows.empty() ? nullptr : Row(manager, 0);
        // The next slot is filled only if its rank is below both other slots. For rank 3, the row
        // above is the friend slot's rank 2, so next stays empty.
        if (row != nullptr && row->rank > top.rank && row->rank > friendSlot.rank)
            Fill(next, *row);
        state = kDone;
        break;
    }
    default: break;
    }
}

void TimeTrialRivals::Request(GameStatsManager& manager, int32_t kind, int32_t start, int32_t onAccepted)
{
    const bool accepted = manager.RequestLeaderboard({m_board, kind, start, 1});
    // Storing the count after this request keeps the manager's answer to our own request from
    // being taken for one by other code.
    requestCountSeen = manager.requestCount;
    state = accepted ? onAccepted : kDone;
}

const GameStatsRow* TimeTrialRivals::Row(const GameStatsManager& manager, int32_t index)
{
    if (index < 0 || std::size_t(index) >= manager.rows.size()) {
        state = kDone;
        return nullptr;
    }
    const GameStatsRow& row = manager.rows[std::size_t(index)];
    // A rank of 0 or above kMaxScore, or a score outside 0 to kMaxScore, ends the look-up with the
    // slots found so far.
    if (row.rank == 0 || row.rank > uint32_t(kMaxScore) || row.score < 0 || row.score > kMaxScore) {
        state = kDone;
        return nullptr;
    }
    return &row;
}
