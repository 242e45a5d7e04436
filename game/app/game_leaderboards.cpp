/*
 * Implements GameLeaderboards: board registration, writes of race entries, online-checked script
 * calls and the offline warning. A write either goes straight to the service or runs a chain of
 * match-making steps driven by RunMatchStep and Route. Each asynchronous step subscribes a static
 * handler to one message, and that handler unsubscribes before moving on. Whatever path a write
 * takes, it ends in FinishLeaderboardWrite, which judges m_leaderboardResult and m_matchResult and
 * then resets both.
 */
#include "game/app/game_leaderboards.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/leaderboard_write_words.h"
#include "engine/online/match_api.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/user_save_data.h"
#include "game/ui/script_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(GameLeaderboards);

namespace {

// Six modes times four classes give the 24 boards of kBoardsPerTrack, and the column count belongs
// to the driver-score board.
constexpr int32_t kDriverScoreColumns = 12;
constexpr int32_t kModesPerTrack = 6;
constexpr int32_t kClassesPerMode = 4;
constexpr int32_t kNotOnlineError = 10;
constexpr int32_t kParentalOnlineError = 16;
constexpr int32_t kNetworkLostError = 2;

// These are the pages, by hashed name, on which losing the online state raises the network-lost
// warning.
constexpr std::array kLeaderboardPages = {
    StringHash("PAUSE_DRIVER_STATS_PAGE"), StringHash("PAUSE_DRIVERSCORE_PAGE"),
    StringHash("PAUSE_TIME_LEADERBOARD_PAGE"), StringHash("DRIVER_STATS_PAGE"),
    StringHash("DRIVERSCORE_PAGE"), StringHash("TIME_LEADERBOARD_PAGE"),
    StringHash("PAUSE_LEADERBOARD"), StringHash("STATS_PAGE"),
};

LeaderboardDefinition MakeBoard(int32_t key, cString name, int32_t value, int32_t columns, int32_t flag)
{
    LeaderboardDefinition board{key, std::move(name), value, {}, flag};
    // Columns are numbered 0 to columns - 1, each with a second field of 0.
    for (int32_t column = 0; column < columns; ++column)
        board.columns.push_back({column, 0});
    return board;
}

// The outcome a leaderboard or match-making message reports: its first value ("bool"), and on
// failure the integer that follows it (the leaderboard's error value; 0 when absent).
bool ReportsSuccess(const cMessage& message)
{
    const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
    // A missing payload or an empty stack counts as failure.
    return arguments != nullptr && arguments->Count() >= 1 && *static_cast<const bool*>(arguments->ValueAt(0));
}

int32_t ReportedError(const cMessage& message)
{
    const auto* arguments = static_cast<const cVariantStack*>(message.payload.Get());
    return arguments != nullptr && arguments->Count() >= 2 ? *static_cast<const int32_t*>(arguments->ValueAt(1)) : 0;
}

cMessageType LeaderboardMessage(int32_t code)
{
    return {cLeaderboard::Class()->Index(), code};
}

cMessageType MatchMessage(int32_t code)
{
    return {cMatchAPI::Class()->Index(), code};
}

// Takes the handler's subscription off: each asynchronous step waits for one message.
GameLeaderboards& Unsubscribed(cObject* receiver, const cMessage& message)
{
    // The subscription is dropped before the handler acts, so a later message of the same type
    // does not run this step again; the next step subscribes anew when it needs to.
    if (cMessageServer* server = cMessageServer::Instance())
        server->UnsubscribeAnySender(receiver, message.type);
    return *static_cast<GameLeaderboards*>(receiver);
}

int32_t CurrentProfileIndex()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr ? profiles->CurrentProfileIndex() : -1;
}

bool IsCurrentProfileOnline()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    return profile != nullptr && (profile->stateFlags & cPlayerProfile::kOnline) != 0;
}

void ShowError(int32_t error)
{
    ErrorPopupManager::GetInstance().ShowError(error);
}

// The uploaded scores may have moved the player on the driver-score board: the stats manager
// reads the player's own entry back, which keeps the stored rank and score in step.
void ReadBackOwnDriverEntry()
{
    GameStatsManager& manager = GameStatsManager::Get();
    manager.StartQuery(GameStatsManager::kDriverScoreBoard, LeaderboardQuery::kAroundUser, 0, 1, manager.DriverColumns());
}

}  // namespace

cString GameLeaderboards::TimeTrialBoardName(int32_t i)
{
    cString name;
    // The class varies fastest, then the mode, then the track. For example, i = 29 gives track 29
    // / 24 + 1 = 2, mode (29 / 4) % 6 + 1 = 2 and class 29 % 4 + 1 = 2, which makes
    // lb_tt_tr02_md2_cl2, the board with key 30.
    name.Format("lb_tt_tr%02d_md%d_cl%d", i / kBoardsPerTrack + 1, (i / kClassesPerMode) % kModesPerTrack + 1,
                i % kClassesPerMode + 1);
    return name;
}

int32_t GameLeaderboards::RegisterLeaderboards(int32_t trackCount)
{
    cLeaderboard* service = cLeaderboard::Instance();
    if (service == nullptr)
        return 0;
    int32_t registered = 0;
    const auto add = [&](const LeaderboardDefinition& board) {
        // Only a kDone answer is counted.
        registered += service->RegisterLeaderboard(board) == cLeaderboard::kDone ? 1 : 0;
    };
    add(MakeBoard(kDriverScoreKey, cString("lb_driverscore"), 0, kDriverScoreColumns, 0));
    // A negative track count registers no time-trial boards. Each time-trial board uses i + 1 as
    // both key and value, so its keys follow on from the driver-score key 0; with 9 tracks, 1 +
    // 216 boards are tried.
    for (int32_t i = 0; i < kBoardsPerTrack * std::max(trackCount, 0); ++i)
        add(MakeBoard(i + 1, TimeTrialBoardName(i), i + 1, 2, 1));
    return registered;
}

void GameLeaderboards::StartLeaderboardWrite(const LeaderboardWriteRequest& entries)
{
    m_leaderboardResult = 0;
    m_matchResult = 0;
    // m_pending marks the write as running for IsWriting until a step drops it, and m_written
    // keeps the entries until FinishLeaderboardWrite passes them to the save.
    m_pending = std::make_unique<LeaderboardWriteRequest>(entries);
    m_written = entries;
    const cLeaderboard* service = cLeaderboard::Instance();
    if (service != nullptr && service->NeedsSessionForWrite())
        RunMatchStep(MatchStep::kOpen);
    else
        WriteDirectly();
}

void GameLeaderboards::WriteDirectly()
{
    cLeaderboard* service = cLeaderboard::Instance();
    const int32_t answer = service != nullptr ? service->StartWrite(*m_pending) : cLeaderboard::kNotAvailable;
    // Only kStarted waits for the write-finished message. Any other answer, including
    // kNotAvailable when there is no service, becomes the result and ends the write at once.
    if (answer == cLeaderboard::kStarted) {
        if (cMessageServer* server = cMessageServer::Instance())
            server->Subscribe(this, &GameLeaderboards::OnWriteFinished, LeaderboardMessage(cLeaderboard::kEventWriteFinished));
        return;
    }
    m_leaderboardResult = answer;
    EndWriteAndDrop();
    FinishLeaderboardWrite();
}

void GameLeaderboards::OnWriteFinished(cObject* receiver, const cMessage& message)
{
    GameLeaderboards& self = Unsubscribed(receiver, message);
    // The service's write is ended before the outcome is read, whether it succeeded or not.
    self.EndWriteAndDrop();
    if (!ReportsSuccess(message))
        self.m_leaderboardResult = ReportedError(message);
    self.FinishLeaderboardWrite();
}

void GameLeaderboards::EndWriteAndDrop()
{
    if (cLeaderboard* service = cLeaderboard::Instance())
        service->EndWrite();
    m_pending.reset();
}

void GameLeaderboards::FinishLeaderboardWrite()
{
    m_pending.reset();
    // std::exchange empties m_written while taking its entries, so nothing of this write is left
    // over for the next one.
    const LeaderboardWriteRequest written = std::exchange(m_written, {});
    // A nonzero result from either the leaderboard side or the match side counts as failure.
    const bool failed = m_leaderboardResult != 0 || m_matchResult != 0;
    // A failed write stays in the save, which the next start writes again; the player is told
    // of it once, not at each retry that fails again.
    if (failed) {
        const bool tell = NoteFailedLeaderboardWritesTold(written);
        ReportRun("leaderboard write failed%s", tell ? "" : ", as told before");
        WriteFailed = WriteFailed || tell;
    } else {
        ReportRun("leaderboard write uploaded");
        DropUnsentLeaderboardWrites(written);
        ReadBackOwnDriverEntry();
    }
    m_leaderboardResult = 0;
    m_matchResult = 0;
}

void GameLeaderboards::ResumeUnsentWrites()
{
    if (IsWriting())
        return;
    // There are three outcomes here. No value means the save's record could not be read, and that
    // is reported. An empty list means there is nothing to send. Any other list is written again.
    const std::optional<LeaderboardWriteRequest> unsent = UnsentLeaderboardWrites();
    if (!unsent) {
        ReportRun("leaderboard writes kept by the save do not read: dropped");
        return;
    }
    if (unsent->empty())
        return;
    ReportRun("leaderboard writes of an earlier run resumed: %zu", CountLeaderboardEntries(*unsent));
    StartLeaderboardWrite(*unsent);
}

void GameLeaderboards::OnWorldStartedRunning()
{
    m_leaderboardResult = 0;
    m_matchResult = 0;
}

// ---- the write inside a match-making session ----

namespace {

// Each step's message code and where the chain goes when it reports success or failure; an
// answer other than 20 goes where a failure goes.
struct MatchStepRoute {
    int32_t code;
    GameLeaderboards::MatchStep onSuccess;
    GameLeaderboards::MatchStep onFailure;
};

// Every target comes later in MatchStep order than its own step, so a chain reaches kFinish in at
// most seven moves. kWrite and kFinish fall to the default, whose code of -1 is never subscribed
// to, because RunMatchStep returns before calling Route for both.
MatchStepRoute Route(GameLeaderboards::MatchStep step)
{
    using S = GameLeaderboards::MatchStep;
    switch (step) {
    // A failed open goes straight to kFinish, a failed create goes to kClose and a failed start
    // goes to kLeave. kEnd, kLeave and kClose go on the same way whatever the outcome.
    case S::kOpen: return {cMatchAPI::kMsgInitialized, S::kCreate, S::kFinish};
    case S::kCreate: return {cMatchAPI::kMsgSessionCreated, S::kStart, S::kClose};
    case S::kStart: return {cMatchAPI::kMsgGameStarted, S::kWrite, S::kLeave};
    case S::kEnd: return {cMatchAPI::kMsgGameEnded, S::kLeave, S::kLeave};
    case S::kLeave: return {cMatchAPI::kMsgSessionLeft, S::kClose, S::kClose};
    case S::kClose: return {cMatchAPI::kMsgTerminated, S::kFinish, S::kFinish};
    default: return {-1, S::kFinish, S::kFinish};
    }
}

}  // namespace

void GameLeaderboards::RunMatchStep(MatchStep step)
{
    cMatchAPI* api = cMatchAPI::Instance();
    iMatchAPISlave* slave = api != nullptr ? api->Slave() : nullptr;
    const auto call = [slave](auto operation) { return slave != nullptr ? operation(*slave) : int32_t{kOnlineNoInterface}; };
    int32_t answer = kOnlineNoInterface;
    uint8_t joinable = 0;
    switch (step) {
    case MatchStep::kOpen:
        // When the slave answers GetSessionJoinable with kOnlineOK, the write takes the direct
        // path and no session step runs.
        if (slave != nullptr && slave->GetSessionJoinable(&joinable) == kOnlineOK) {
            WriteDirectly();
            return;
        }
        answer = api != nullptr ? api->Initialize(CurrentProfileIndex()) : int32_t{kOnlineNoInterface};
        break;
    case MatchStep::kCreate:
        answer = call([](iMatchAPISlave& s) { return s.CreateSession({3, 0, 1, 0, {}}); });
        break;
    case MatchStep::kStart: answer = call([](iMatchAPISlave& s) { return s.StartGame(); }); break;
    case MatchStep::kWrite: WriteInMatchSession(); return;
    case MatchStep::kEnd:
        // The service write is ended and the pending list dropped before the session game ends, so
        // IsWriting() is already false while the leave and close steps run.
        EndWriteAndDrop();
        answer = call([](iMatchAPISlave& s) { return s.EndGame(); });
        break;
    case MatchStep::kLeave: answer = call([](iMatchAPISlave& s) { return s.LeaveSession(); }); break;
    case MatchStep::kClose: answer = api != nullptr ? api->Terminate() : int32_t{kOnlineNoInterface}; break;
    case MatchStep::kFinish: FinishLeaderboardWrite(); return;
    }
    const MatchStepRoute route = Route(step);
    // Only an in-progress answer waits: the step is remembered for OnMatchOutcome, and its message
    // code is subscribed to.
    if (answer == kOnlineInProgress) {
        m_matchStep = step;
        if (cMessageServer* server = cMessageServer::Instance())
            server->Subscribe(this, &GameLeaderboards::OnMatchOutcome, MatchMessage(route.code));
        return;
    }
    // Any other answer follows the failure route. For example, with no match API at kOpen,
    // kOnlineNoInterface is stored and the chain jumps to kFinish.
    m_matchResult = answer;
    RunMatchStep(route.onFailure);
}

void GameLeaderboards::OnMatchOutcome(cObject* receiver, const cMessage& message)
{
    GameLeaderboards& self = Unsubscribed(receiver, message);
    const MatchStepRoute route = Route(self.m_matchStep);
    if (ReportsSuccess(message)) {
        self.RunMatchStep(route.onSuccess);
        return;
    }
    const cMatchAPI* api = cMatchAPI::Instance();
    // The slave's LastResult becomes the match result, or kOnlineNoInterface when there is no
    // slave.
    self.m_matchResult = api != nullptr && api->Slave() != nullptr ? api->Slave()->LastResult() : int32_t{kOnlineNoInterface};
    self.RunMatchStep(route.onFailure);
}

void GameLeaderboards::WriteInMatchSession()
{
    cLeaderboard* service = cLeaderboard::Instance();
    const int32_t answer = service != nullptr ? service->StartWrite(*m_pending) : cLeaderboard::kNotAvailable;
    if (answer == cLeaderboard::kStarted) {
        if (cMessageServer* server = cMessageServer::Instance())
            server->Subscribe(this, &GameLeaderboards::OnSessionWriteFinished,
                              LeaderboardMessage(cLeaderboard::kEventWriteFinished));
        return;
    }
    // A write that cannot start still runs kEnd, so the session game is ended, left and closed.
    m_leaderboardResult = answer;
    RunMatchStep(MatchStep::kEnd);
}

void GameLeaderboards::OnSessionWriteFinished(cObject* receiver, const cMessage& message)
{
    GameLeaderboards& self = Unsubscribed(receiver, message);
    if (!ReportsSuccess(message))
        self.m_leaderboardResult = ReportedError(message);
    self.RunMatchStep(MatchStep::kEnd);
}

// ---- online-checked script calls ----

void GameLeaderboards::CallFunctionAndOnlineCheck(uint32_t scriptState, const std::string& function,
                                                  const std::string& argument)
{
    cLeaderboard* service = cLeaderboard::Instance();
    // The error shows only when the profile is offline and the service is missing or offline. An
    // online profile passes even without a service, and the switch below then treats the missing
    // service as kDone and runs the call at once.
    if (!IsCurrentProfileOnline() && (service == nullptr || !service->IsOnline())) {
        ShowError(kNotOnlineError);
        return;
    }
    // The call is stored before going online, since it may run later from OnOnlineFinished.
    m_onlineCall = {scriptState, function, argument};
    switch (service != nullptr ? service->GoOnline() : cLeaderboard::kDone) {
    case cLeaderboard::kDone: RunOnlineCall(); break;
    case cLeaderboard::kStarted:
        if (cMessageServer* server = cMessageServer::Instance())
            server->Subscribe(this, &GameLeaderboards::OnOnlineFinished, LeaderboardMessage(cLeaderboard::kEventOnlineFinished));
        break;
    case cLeaderboard::kRefused: break;
    default: ShowError(kParentalOnlineError); break;
    }
}

void GameLeaderboards::OnOnlineFinished(cObject* receiver, const cMessage& message)
{
    GameLeaderboards& self = Unsubscribed(receiver, message);
    if (ReportsSuccess(message))
        self.RunOnlineCall();
    else if (ReportedError(message) != cLeaderboard::kRefused)
        ShowError(kParentalOnlineError);
}

void GameLeaderboards::RunOnlineCall()
{
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (scripts == nullptr)
        return;
    ScriptValueList arguments;
    // The script function gets one string argument, and its return value is not read.
    arguments.AddString(m_onlineCall.argument);
    scripts->CallGlobal(m_onlineCall.scriptState, m_onlineCall.function.c_str(), arguments, nullptr);
}

void GameLeaderboards::OnProfileWentOffline(int32_t profileIndex)
{
    // Events for other profiles, a profile that is still online, or a missing page source end
    // here.
    if (profileIndex != CurrentProfileIndex() || IsCurrentProfileOnline() || !m_topPage)
        return;
    if (std::ranges::find(kLeaderboardPages, m_topPage()) != kLeaderboardPages.end())
        ShowError(kNetworkLostError);
}
