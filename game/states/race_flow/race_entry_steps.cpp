/*
 * Runs the host's filling of the race session with computer drivers and the three preload sync
 * stages that every machine passes before loading. Each step looks up the current session anew and
 * leaves the race when there is none. While a stage is still waiting a step returns kTaskStop, so
 * the task list retries on the next tick. A step that has finished marks itself kTaskDone, and
 * later calls return at once. Each step checks that the earlier stages have no one waiting before
 * it tries its own, and the last step pops this list and pushes the loading runner.
 */
#include "game/states/race_flow/race_entry_steps.h"

#include "engine/platform/string_hash.h"
#include "engine/world/game/game.h"
#include "game/app/car_global_parameters.h"
#include "game/frontend/current_race.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/session_messages.h"
#include "game/session/sync_point.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_messages_before_start.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_flow/race_setup_policy.h"
#include "game/ui/state/run_report.h"

namespace {

// Each byte becomes one UTF-16 unit; the cast through uint8_t keeps bytes above 127 positive, so
// byte 0xE9 becomes U+00E9 rather than 0xFFE9 from a sign-extended char.
std::u16string Widened(const cString& text)
{
    std::u16string wide;
    for (int32_t i = 0; i < text.Length(); ++i)
        wide.push_back(char16_t(uint8_t(text.Text()[i])));
    return wide;
}

bool Waiting(PeerSession& session, const char* name)
{
    // True while any player is still listed as waiting at the named point.
    return !session.GetSyncPoint(StringHash(name))->waiting_.empty();
}

std::vector<std::weak_ptr<Player>> SessionPlayers(const PeerSession& session)
{
    // Weak references in peer order, then in each peer's player order, so the list does not keep
    // players alive.
    std::vector<std::weak_ptr<Player>> players;
    for (const std::shared_ptr<Peer>& peer : session.peers_)
        players.insert(players.end(), peer->players_.begin(), peer->players_.end());
    return players;
}

// The loading screen's render thread runs while the step works.
class LoadingScreenThread {
public:
    // Starts the render thread with argument 0 on construction and stops it on destruction, so
    // every return from the owning scope stops it; copying is deleted so it is stopped only once.
    LoadingScreenThread() : m_game(cGame::Instance())
    {
        if (m_game != nullptr)
            m_game->StartRenderThread(0);
    }
    ~LoadingScreenThread()
    {
        if (m_game != nullptr)
            m_game->StopRenderThread();
    }
    LoadingScreenThread(const LoadingScreenThread&) = delete;
    LoadingScreenThread& operator=(const LoadingScreenThread&) = delete;

private:
    cGame* m_game;
};

}  // namespace

void FillSessionWithAiPlayers(PeerSession& session)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // Only a host that is this machine fills the session; on other machines this returns at once.
    if (host == nullptr || host != session.GetLocalPeer())
        return;
    const int32_t racers = PlaylistRacerCount();
    const int32_t active = int32_t(session.CountActivePlayers());
    // Example: 8 racers and 3 active players give 5 missing; an online game, or a session with at
    // least as many active players as racers, gives 0.
    const int32_t missing = active < racers && PlaylistGameType() != kGameTypeOnline ? racers - active : 0;

    vell::PlayersLeave leave;
    // Every computer driver of every peer goes into one leave request, even when no new drivers
    // are added afterwards.
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (player->entry_.type_ == PlayerEntry::kComputerType)
                leave.endpointIds.push_back(player->endpointId_);
        }
    }
    if (!leave.endpointIds.empty())
        Route(*host, leave);
    if (missing <= 0)
        return;

    cZNTCarGlobalParameters& parameters = cZNTCarGlobalParameters::Get();
    // Names are drawn only when none are held, so later races reuse the same set.
    if (parameters.PickedBotNames.Count() == 0)
        parameters.PickBotNames();
    vell::PlayersAddRequest add;
    add.peerId = host->endpointId_;
    for (int32_t k = 0; k < missing; ++k) {
        PlayerEntry entry;
        const cArray<cString>& names = parameters.PickedBotNames;
        // The k-th new driver takes the k-th drawn name; with 3 names and 5 missing, drivers 3 and
        // 4 (counting from 0) get the fallback name.
        entry.name_ = Widened(k < names.Count() ? names[k] : cString(cZNTCarGlobalParameters::kFallbackBotName));
        entry.type_ = PlayerEntry::kComputerType;
        add.players.push_back(std::move(entry));
    }
    Route(*host, add);
}

bool PassSyncPoint(PeerSession& session, const char* name)
{
    const std::shared_ptr<SyncPoint> syncPoint = session.GetSyncPoint(StringHash(name));
    // Nobody waiting counts as passed, so a further call after a pass succeeds at once.
    if (syncPoint->waiting_.empty())
        return true;
    // Passed only if the signal went out and the waiting list is empty afterwards.
    return SignalSyncPointWhenAllWait(session, *syncPoint) && syncPoint->waiting_.empty();
}

uint32_t FillSessionStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    // Kept alive for the rest of Execute, so the loading screen keeps drawing while the session is
    // filled and stage 1 is entered.
    LoadingScreenThread loadingScreen;
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr) {
        SetStatus(kTaskStop);
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // The policy is installed before drivers are added and before the wait at stage 1 begins; race
    // messages are kept only once that wait is entered.
    InstallRaceSetUpPolicy(*session);
    FillSessionWithAiPlayers(*session);
    WaitAtSyncPoint(*session, *session->GetSyncPoint(StringHash(kSyncPreloadStage1)));
    KeepRaceMessagesFromTheGrid();
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t SessionUpdateStep::Execute()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    return kTaskGoOn;
}

uint32_t GridSetupStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr) {
        SetStatus(kTaskStop);
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // Still waiting at stage 1 stops the list for this tick, and the step runs again on the next.
    if (!PassSyncPoint(*session, kSyncPreloadStage1))
        return kTaskStop;
    // Racers are set before grid slots are assigned, taken from all peers' players at the moment
    // stage 1 passed.
    m_state.GetRaceData()->racers = SessionPlayers(*session);
    const PlaylistRace* race = CurrentRace();
    // An unknown race passes an empty name, and a missing playlist passes an empty name list.
    m_assignment.AssignGridSlots(*session, PlayerSettingsSystem::Instance(), *m_state.GetRaceData(),
                                 race != nullptr ? race->settings.name : std::string());
    ReportRun("race preload stage 1 passed");
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    SendGridPositions(*session, playlist != nullptr ? playlist->PlayerNames : std::vector<std::u16string>());
    SendLocalCarDetails(*session);
    WaitAtSyncPoint(*session, *session->GetSyncPoint(StringHash(kSyncPreloadStage2)));
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t CarDetailsSyncStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr) {
        SetStatus(kTaskStop);
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // Stage 2 is tried only once nobody waits at stage 1, which keeps the stages in order.
    if (Waiting(*session, kSyncPreloadStage1) || !PassSyncPoint(*session, kSyncPreloadStage2))
        return kTaskStop;
    ReportRun("race preload stage 2 passed");
    SendAllCarDetails(*session);
    WaitAtSyncPoint(*session, *session->GetSyncPoint(StringHash(kSyncPreloadStage3)));
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t LoadingStartStep::Execute()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    if (session == nullptr) {
        SetStatus(kTaskStop);
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // Unlike the earlier steps this one has no done guard; it ends by popping its own list.
    if (Waiting(*session, kSyncPreloadStage1) || Waiting(*session, kSyncPreloadStage2) ||
        !PassSyncPoint(*session, kSyncPreloadStage3))
        return kTaskStop;
    ReportRun("race preload stage 3 passed");
    // The list is popped before the loading runner is pushed, and kTaskStop keeps the popped list
    // from running further this tick.
    SetStatus(kTaskStop);
    m_state.PopTaskList();
    PushRaceLoadingRunner(m_state);
    return kTaskStop;
}
