#include "game/session/game/game_session_network.h"

#include "engine/core/app/scheduler.h"
#include "engine/net/api/net_api.h"
#include "engine/net/transport/net_startup.h"
#include "engine/net/transport/net_transport.h"
#include "engine/world/game/game.h"
#include "game/app/app_hooks.h"
#include "game/session/game/network_drop_report.h"
#include "game/session/game/online_play.h"
#include "game/session/game/race_joins.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"

#include <memory>

namespace {

std::unique_ptr<SessionNetLink>& Link()
{
    static std::unique_ptr<SessionNetLink> link;
    return link;
}

void StartSessionNetwork()
{
    cNetAPI* api = cNetAPI::Instance();
    SessionManager* sessions = SessionManager::Instance();
    if (Link() || api == nullptr || sessions == nullptr)
        return;
    Link() = std::make_unique<SessionNetLink>(*sessions, *api);
    InstallSessionNetwork({api, Link().get(), kNetTransportUdp, ComputerName()});
}

// Received messages wait for the world's tick, which stands still without a running world (the
// menus, the lobby, a paused race): then they are delivered with the frame, so that joining and
// the lobby go on.
void DeliverWhileTheWorldWaits(cNetAPI& api)
{
    const cScheduler* scheduler = cScheduler::Instance();
    const cTimerManager* world = scheduler != nullptr ? scheduler->Group(cGame::kWorldGroup) : nullptr;
    if (world != nullptr && world->PauseWord() != 0)
        api.ReleasePendingEntries();
}

void UpdateGameSessionNetwork()
{
    GameSessionManager* manager = GameSessionManager::Instance();
    cNetAPI* api = cNetAPI::Instance();
    if (manager == nullptr || api == nullptr || !Link())
        return;
    // Before the frame's messages, so that none reaches a race that has just begun.
    FollowRaceJoins();
    DeliverWhileTheWorldWaits(*api);
    FollowOnlinePlay();
    UpdateSessionNetwork(*manager);
    ReportNetworkDrops();
    ReportNetworkFragments();
}

void StopSessionNetwork()
{
    StopOnlinePlay();
    InstallSessionNetwork({});
    Link().reset();
}

}  // namespace

void InstallGameSessionNetwork()
{
    g_gameAppHooks.startSessionNetwork = &StartSessionNetwork;
    g_gameAppHooks.updateSessionNetwork = &UpdateGameSessionNetwork;
    g_gameAppHooks.stopSessionNetwork = &StopSessionNetwork;
}
