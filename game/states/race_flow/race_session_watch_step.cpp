/*
 * Watches the session for a runner of the race each tick and acts on the first change that says
 * the session was lost or ended. An online race already complete on this machine only tells its
 * player and keeps running. Any other race reports if online, leaves for the frontend and stops
 * the runner's list for the tick. The helpers in the anonymous namespace build the report;
 * LeaveRaceWithoutSession adds the state change.
 */
#include "game/states/race_flow/race_session_watch_step.h"

#include "game/session/game/game_session_control.h"
#include "game/session/game_session_manager.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/state/run_report.h"

namespace {

// Complete means finished with every player's result in; a null race is never complete, so it
// counts as under way.
bool RaceComplete(const RaceData* race)
{
    return race != nullptr && race->raceFinished != 0 && race->ResultsComplete();
}

// An online race's player hears that the session is gone, during the race or after it.
void TellSessionGone(const RaceData* race, int32_t code)
{
    if (PlaylistGameType() != kGameTypeOnline)
        return;
    // Only a race under way gets " during the race" and the popup; a complete race's player sees
    // just the report line.
    const bool underWay = !RaceComplete(race);
    ReportRun("race left: session %s%s", code == GameSessionChangeMessage::kLost ? "lost" : "ended",
              underWay ? " during the race" : "");
    if (underWay)
        RaiseSessionLostPopupInMenus();
}

}  // namespace

void LeaveRaceWithoutSession(const RaceData* race, int32_t code)
{
    TellSessionGone(race, code);
    LeaveRaceToFrontend();
}

uint32_t RaceSessionWatchStep::Execute()
{
    GameSessionManager* manager = GameSessionManager::Instance();
    // The car update runs before the messages are read, so the running race's cars are updated
    // even on the tick the session goes; kSkip watches leave it out.
    if (manager != nullptr && m_cars == eCarUpdate::kRun)
        UpdateSessionCars(*manager);
    uint32_t result = kTaskGoOn;
    MessageQueue<GameSessionChangeMessage> changes(GetGameSessionChangeMessageQueue());
    // The whole queue is drained each tick, so other codes, and gone-codes after the first, are
    // consumed and dropped rather than kept for later.
    while (const std::shared_ptr<GameSessionChangeMessage> change = changes.Pop()) {
        if (change->code != GameSessionChangeMessage::kLost && change->code != GameSessionChangeMessage::kEnded)
            continue;
        // This flag makes the step act once: kLost then kEnded in the same tick, or in later
        // ticks, gives a single report and a single leave.
        if (m_sessionGone)
            continue;
        m_sessionGone = true;
        // Here the result stays kTaskGoOn so the complete race's pages go on; the other branch
        // returns kTaskStop, ending the list for this tick.
        if (PlaylistGameType() == kGameTypeOnline && RaceComplete(m_race)) {
            TellSessionGone(m_race, change->code);
        } else {
            LeaveRaceWithoutSession(m_race, change->code);
            result = kTaskStop;
        }
    }
    return result;
}
