/*
 * Queues leaderboard writes per signed-in profile and runs leaderboard reads. Their results become
 * `rows` and, for the driver-score board, the user's rank and score in the profile's save data.
 * StartQuery starts a read. A handler subscribed to the service's read-finished message then calls
 * OnQueryFinished, which either starts a query that was deferred meanwhile, or fills `rows`. For
 * the driver-score board it also stores the user's own entry, or reads one row around the user
 * when the page lacks it. Only one read runs at a time: `status` reaches kQuerying, kDone, kFailed
 * or kIdle, and a request made while querying waits in a single deferred slot.
 */
#include "game/frontend/game_stats_manager.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/user_save_data.h"
#include "game/ui/state/run_report.h"

#include <algorithm>

namespace {

// The state flag a profile needs for its leaderboard writes (granted with the online sign-in).
constexpr uint32_t kWritesAllowed = 0x04;
// Six layout variants times four classes give 24 boards per track.
constexpr int32_t kBoardsPerTrack = 24;

std::vector<LeaderboardColumn> Int64Columns(int32_t count)
{
    std::vector<LeaderboardColumn> columns;
    for (int32_t i = 0; i < count; ++i)
        columns.push_back({i, LeaderboardValue::kInt64});
    return columns;
}

void SetRankWord(uint32_t rank)
{
    // Does nothing when the current profile has no save data.
    if (ZNTUserSaveData* save = FindCurrentProfileSaveData())
        save->gameStatistics.rank = rank;
}

}  // namespace

int32_t TimeTrialBoard(int32_t track, int32_t carClass, int32_t variant)
{
    // A remainder that is never negative: modulo(-1, 4) = ((-1 % 4) + 4) % 4 = 3.
    const auto modulo = [](int32_t value, int32_t by) { return ((value % by) + by) % by; };
    // Example: track 2, class 1, variant 5 gives 1 + 48 + 20 + 1 = 70. The offset of 1 makes
    // time-trial ids start at 1.
    return 1 + kBoardsPerTrack * track + 4 * modulo(variant, 6) + modulo(carClass, 4);
}

// Receives the leaderboard's read-finished message for the manager.
class GameStatsManager::cQueryHandler : public cObject {
public:
    explicit cQueryHandler(GameStatsManager& manager) : m_manager(manager) {}

    static void OnMessage(cObject* receiver, const cMessage& message)
    {
        const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
        // The payload is a variant stack whose first value is the success flag. A missing or empty
        // payload counts as no result, not as a failure flag.
        const bool hasResult = arguments != nullptr && arguments->Count() >= 1;
        const bool success = hasResult && *static_cast<const bool*>(arguments->ValueAt(0));
        // The receiver is the handler registered in Subscribe, which holds the manager.
        static_cast<cQueryHandler*>(receiver)->m_manager.OnQueryFinished(hasResult, success);
    }

    bool subscribed = false;

private:
    GameStatsManager& m_manager;
};

GameStatsManager::GameStatsManager()
    : m_driverColumns(Int64Columns(kDriverScoreColumns)),
      m_timeTrialColumns(Int64Columns(2)),
      m_handler(new cQueryHandler(*this))
{
    m_handler->MarkMemberOwned();
    // Fails quietly when there is no message server yet; StartQuery calls Subscribe again before
    // each read.
    Subscribe();
}

GameStatsManager::~GameStatsManager()
{
    // Unsubscribes before the delete, so no read-finished message can reach a deleted handler.
    // This is skipped when the server is gone or the handler never subscribed.
    if (cMessageServer* server = cMessageServer::Instance(); server != nullptr && m_handler->subscribed)
        server->UnsubscribeAnySender(m_handler, {cLeaderboard::Class()->Index(), cLeaderboard::kEventReadFinished});
    delete m_handler;
}

GameStatsManager& GameStatsManager::Get()
{
    return *Create(StringHash(kName));
}

void GameStatsManager::Subscribe()
{
    cMessageServer* server = cMessageServer::Instance();
    // The `subscribed` flag keeps repeated calls from registering the handler twice.
    if (server == nullptr || m_handler->subscribed)
        return;
    server->Subscribe(m_handler, &cQueryHandler::OnMessage, {cLeaderboard::Class()->Index(), cLeaderboard::kEventReadFinished});
    m_handler->subscribed = true;
}

// ---- pending writes ----

LeaderboardUserEntry* GameStatsManager::UserEntryOf(uint32_t playerId)
{
    const PlayerSettingsSystem* slots = PlayerSettingsSystem::Instance();
    const PlayerSlot* slot = slots != nullptr ? slots->FindPlayerSlot(playerId) : nullptr;
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = slot != nullptr && profiles != nullptr ? profiles->FindProfile(slot->controller) : nullptr;
    // Resolves the player id to a slot, the slot's controller to a profile, and checks the
    // profile's write flag. A break anywhere in that chain queues nothing.
    if (profile == nullptr || (profile->stateFlags & kWritesAllowed) == 0)
        return nullptr;
    // One pending entry per profile index; later writes append to it. The returned pointer stays
    // valid only until the next push_back.
    const auto found = std::ranges::find(m_pendingWrites, profile->profileIndex, &LeaderboardUserEntry::profileIndex);
    if (found != m_pendingWrites.end())
        return &*found;
    m_pendingWrites.push_back({profile->profileIndex, {}});
    return &m_pendingWrites.back();
}

void GameStatsManager::QueueDriverScore(uint32_t playerId, const std::vector<uint64_t>& values)
{
    LeaderboardUserEntry* user = UserEntryOf(playerId);
    if (user == nullptr)
        return;
    LeaderboardEntry& write = user->entries.emplace_back(LeaderboardEntry{kDriverScoreBoard, {}});
    // Each value's column is its position in `values`.
    for (std::size_t i = 0; i < values.size(); ++i)
        write.values.push_back({int32_t(i), LeaderboardValue::UInt64(values[i])});
}

void GameStatsManager::QueueTimeTrialTime(int32_t track, int32_t carClass, int32_t variant, uint32_t milliseconds,
                                          uint32_t car, uint32_t playerId)
{
    LeaderboardUserEntry* user = UserEntryOf(playerId);
    if (user == nullptr)
        return;
    // Column 0 holds the time in milliseconds and column 1 the car, both as 64-bit values.
    user->entries.push_back({TimeTrialBoard(track, carClass, variant),
                             {{0, LeaderboardValue::Int64(int32_t(milliseconds))}, {1, LeaderboardValue::Int64(car)}}});
}

// ---- queries ----

int32_t GameStatsManager::StartQuery(int32_t leaderboardId, int32_t kind, int32_t start, int32_t count,
                                     const std::vector<LeaderboardColumn>& columns)
{
    // Counted even when the request is only deferred.
    ++requestCount;
    if (status == kQuerying) {
        // Only the newest deferred request is kept; it replaces any earlier one. Returning `count`
        // instead of a service result is what RequestLeaderboard accepts as deferred.
        m_deferred = {leaderboardId, kind, start, count, columns};
        return count;
    }
    Subscribe();
    cLeaderboard* service = cLeaderboard::Instance();
    // A finished earlier read is reset before the new one starts.
    if (service != nullptr && service->HasQuery() && service->ReadCheck() == cLeaderboard::kDone)
        service->ResetQuery();
    if (leaderboardId == kDriverScoreBoard)
        SetRankWord(0);
    localRowIndex = -1;
    rows.clear();
    status = kQuerying;
    m_driverRowsReady = false;
    m_timeTrialRowsReady = false;
    const int32_t result = service != nullptr ? service->StartRead(leaderboardId, kind, start, count, columns)
                                              : cLeaderboard::kNotAvailable;
    // Any result other than done or started fails the query. m_requestedCount is kept only for a
    // read that started, and OnQueryFinished reads it.
    if (result != cLeaderboard::kDone && result != cLeaderboard::kStarted)
        status = kFailed;
    else
        m_requestedCount = count;
    return result;
}

int32_t GameStatsManager::QueryTimeTrialRange(int32_t track, int32_t count, int32_t carClass, int32_t variant, int32_t start)
{
    return StartQuery(TimeTrialBoard(track, carClass, variant), LeaderboardQuery::kGlobal, start, count, m_timeTrialColumns);
}

int32_t GameStatsManager::QueryTimeTrialFriends(int32_t track, int32_t count, int32_t carClass, int32_t variant, int32_t start)
{
    return StartQuery(TimeTrialBoard(track, carClass, variant), LeaderboardQuery::kFriends, start, count, m_timeTrialColumns);
}

bool GameStatsManager::RequestLeaderboard(const GameStatsRequest& request)
{
    // An installed handler replaces the service entirely. It is set to querying first, and set
    // back to idle when it declines, without the deferral of StartQuery.
    if (requestHandler) {
        status = kQuerying;
        rows.clear();
        localRowIndex = -1;
        ++requestCount;
        if (requestHandler(request))
            return true;
        status = kIdle;
        return false;
    }
    // Every board requested this way is read with the two time-trial columns.
    const int32_t result = StartQuery(int32_t(request.board), request.kind, request.start, request.count, m_timeTrialColumns);
    return status == kQuerying && (result == cLeaderboard::kDone || result == cLeaderboard::kStarted || result == request.count);
}

void GameStatsManager::OnQueryFinished(bool hasResult, bool success)
{
    // The deferred query runs and this result is dropped. Setting idle first keeps StartQuery from
    // deferring the request again.
    if (m_deferred.kind != LeaderboardQuery::kNone) {
        status = kIdle;
        const Request request = std::exchange(m_deferred, Request{});
        StartQuery(request.leaderboardId, request.kind, request.start, request.count, request.columns);
        return;
    }
    m_driverRowsReady = false;
    m_timeTrialRowsReady = false;
    cLeaderboard* service = cLeaderboard::Instance();
    // Fails when the message lacked a result, the read failed, or the service is gone.
    if (!hasResult || !success || service == nullptr) {
        status = kFailed;
        return;
    }
    status = kDone;
    const LeaderboardQuery& query = service->Query();
    localRowIndex = query.ownRow;
    rows.clear();
    for (const LeaderboardRow& row : query.rows) {
        LeaderboardValue score;
        // Only the first column is shown, converted to 32 bits. A row without values, or whose
        // value does not convert, shows 0.
        const bool scored = !row.values.empty() && ConvertLeaderboardValue(row.values.front().value, LeaderboardValue::kInt32, score);
        rows.push_back({uint32_t(row.rank), row.userName.CStr(), scored ? score.AsInt32() : 0});
    }
    // Skipped for a single-row read, such as the around-user read below.
    if (m_requestedCount != 1)
        service->PrepareUsers();
    if (query.key != kDriverScoreBoard)
        return;
    // A single-row read of the driver board, like the around-user one, makes the driver rows
    // ready.
    m_driverRowsReady = m_requestedCount == 1;
    // When the user's entry is stored, or the page is empty, nothing more is needed. A page that
    // lacks the user falls through to a one-row read around the user.
    if (StoreOwnDriverEntry())
        return;
    GetDriverScorePage();
    StartQuery(kDriverScoreBoard, LeaderboardQuery::kAroundUser, 0, 1, m_driverColumns);
    m_driverRowsReady = true;
}

// The user's rank and score from the result into the save data; both 0 for a result without
// entries. False (nothing stored) when the user is not among the entries, or without the
// recorder.
bool GameStatsManager::StoreOwnDriverEntry()
{
    const cLeaderboard* service = cLeaderboard::Instance();
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    // Without save data the entry is still reported, and the method returns true.
    if (GameStatsRecorder::Instance() == nullptr || service == nullptr)
        return false;
    const LeaderboardQuery& query = service->Query();
    // Only an own row inside the returned rows counts.
    if (query.ownRow >= 0 && query.ownRow < int32_t(query.rows.size())) {
        const LeaderboardRow& own = query.rows[std::size_t(query.ownRow)];
        ReportRun("driver score board: rank %d, score %lld", own.rank,
                  static_cast<long long>(own.values.empty() ? 0 : own.values.front().value.AsInt64()));
        if (save != nullptr) {
            save->gameStatistics.rank = uint32_t(own.rank);
            // The score is taken from column 0 wherever it sits among the values, converted to 64
            // bits and then cut to 32 bits.
            const auto score = std::ranges::find(own.values, 0, &LeaderboardColumnValue::column);
            LeaderboardValue converted;
            if (score != own.values.end() && ConvertLeaderboardValue(score->value, LeaderboardValue::kInt64, converted))
                save->gameStatistics.driverScore_ = uint32_t(converted.AsInt64());
            RequestCurrentProfileSave();
        }
        return true;
    }
    // Rows without the user: false, so the caller reads around the user.
    if (!query.rows.empty())
        return false;
    // An empty result means the user has no entry, so rank and score both become 0.
    if (save != nullptr) {
        save->gameStatistics.rank = 0;
        save->gameStatistics.driverScore_ = 0;
        RequestCurrentProfileSave();
    }
    return true;
}

void GameStatsManager::ShowGamerCard(int32_t index)
{
    // Does nothing without the leaderboard service.
    if (cLeaderboard* service = cLeaderboard::Instance())
        service->ShowEntryUser(index);
}
