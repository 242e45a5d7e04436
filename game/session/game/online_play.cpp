#include "game/session/game/online_play.h"

#include "engine/online/match_api.h"
#include "engine/online/profile_system.h"
#include "game/app/pr_local_settings.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/match_session_flow.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/ui/state/run_report.h"

#include <memory>

namespace {

constexpr uint32_t kOnlineGameType = 2;

std::unique_ptr<cMatchSessionFlow>& Flow()
{
    static std::unique_ptr<cMatchSessionFlow> flow;
    return flow;
}

// The service was asked to open for this online playlist (whatever it answered).
bool g_opened = false;

// A local setting for LAN play: the menus' online pages host on, browse and join the LAN.
bool PlaysOverLan()
{
    const cPRLocalSettings* settings = cPRLocalSettings::Instance();
    return settings != nullptr && settings->OnlinePlayOverLan;
}

bool OnlinePlaylist()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr && playlist->Data.valueA == kOnlineGameType;
}

bool InSession()
{
    const SessionManager* sessions = SessionManager::Instance();
    return sessions != nullptr && sessions->CurrentSession != nullptr;
}

}  // namespace

void FollowOnlinePlay()
{
    cMatchAPI* match = cMatchAPI::Instance();
    if (match == nullptr)
        return;
    if (!OnlinePlaylist()) {
        // The service closes once the lobby is left: closed in it, it would still list the player.
        if (Flow() && !InSession() && Flow()->OutOfLobby())
            StopOnlinePlay();
        g_opened = false;
        return;
    }
    if (Flow())
        if (GameSessionManager* manager = GameSessionManager::Instance())
            Flow()->Update(*manager);
    if (g_opened)
        return;
    g_opened = true;
    if (PlaysOverLan()) {
        ReportRun("online play over the LAN");
        return;
    }
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const int32_t result = match->Initialize(profiles != nullptr ? profiles->CurrentProfileIndex() : 0);
    // The start-up check may still be closing the service: asked again next frame.
    if (result == kOnlineInitializedAlready) {
        g_opened = false;
        return;
    }
    if (result != kOnlineInProgress) {
        ReportRun("online play over the LAN: match-making %s", OnlineResultName(result));
        return;
    }
    Flow() = std::make_unique<cMatchSessionFlow>();
    ReportRun("online play through match-making");
}

void StopOnlinePlay()
{
    if (!Flow())
        return;
    Flow().reset();
    if (cMatchAPI* match = cMatchAPI::Instance())
        match->Terminate();
}
