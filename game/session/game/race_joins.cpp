/*
 * Each frame, FollowRaceJoins asks SessionRaceRuns whether a network race runs. It hands that
 * answer, the current session and the match-making slave to one static RaceJoinGate. The gate
 * keeps a local host's closed byte in step with the race and starts and ends the slave's game,
 * remembering the lobby it started.
 */
#include "game/session/game/race_joins.h"

#include "engine/online/match_api.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/playlist_system.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

void RaceJoinGate::Follow(bool raceRuns, PeerSession* session, iMatchAPISlave* slave)
{
    const std::shared_ptr<Peer> host = session != nullptr ? session->GetHostPeer() : nullptr;
    if (host != nullptr && host->IsLocal()) {
        session->closed_ = raceRuns ? 1 : 0;
        if (m_closed != raceRuns)
            ReportRun("session %s to joins", raceRuns ? "closed" : "open");
        m_closed = raceRuns;
    } else {
        m_closed = false;   // a session hosted later starts open
    }
    // With no slave the lobby reads 0, which blocks any start.
    const uint64_t lobby = slave != nullptr ? slave->SessionId() : 0;
    if (raceRuns && m_startedLobby == 0 && lobby != 0) {
        if (slave->StartGame() == kOnlineInProgress) {
            // Set only on an in-progress answer, so a refused start is asked again next frame.
            m_startedLobby = lobby;
            ReportRun("match-making game started");
        }
    } else if (!raceRuns && m_startedLobby != 0) {
        // A lobby left or changed since the start is dropped without EndGame: started on 5, now 0,
        // nothing is asked. EndGame is reached only when the lobby equals the nonzero started one,
        // which implies a slave.
        if (lobby != m_startedLobby) {
            m_startedLobby = 0;
        } else if (slave->EndGame() == kOnlineInProgress) {
            m_startedLobby = 0;
            ReportRun("match-making game ended");
        }
    }
}

bool SessionRaceRuns()
{
    const SessionManager* sessions = SessionManager::Instance();
    const GameSystem* game = GameSystem::Instance();
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return sessions != nullptr && sessions->CurrentSession != nullptr && game != nullptr &&
           playlist != nullptr && playlist->Data.valueA == kGameTypeOnline &&
           game->States().GetCurrentStateId() == StringHash(GameState::kName);
}

void FollowRaceJoins()
{
    // A single gate holds the closed flag and started lobby across frames.
    static RaceJoinGate gate;
    const SessionManager* sessions = SessionManager::Instance();
    const cMatchAPI* api = cMatchAPI::Instance();
    gate.Follow(SessionRaceRuns(), sessions != nullptr ? sessions->CurrentSession.get() : nullptr,
                api != nullptr ? api->Slave() : nullptr);
}
