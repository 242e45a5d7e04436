#include "game/states/frontend/session_lost_popup.h"

#include "game/frontend/error_popup_manager.h"
#include "game/frontend/pending_errors.h"
#include "game/session/game/match_session_flow.h"
#include "game/states/frontend_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

namespace {

// FrontendState, when it is the state on top and has its error menu.
bool MenusCanShowPopup()
{
    const GameSystem* game = GameSystem::Instance();
    const std::shared_ptr<StateBase> top = game != nullptr ? game->States().GetCurrentState() : nullptr;
    const auto* frontend = dynamic_cast<const FrontendState*>(top.get());
    return frontend != nullptr && frontend->ErrorMenu() != nullptr;
}

}  // namespace

void RaiseSessionLostPopupInMenus()
{
    RaiseErrorPopupInMenus(kSessionLostError);
    // A lobby kept after the loss is not told again when it ends.
    if (cMatchSessionFlow* flow = cMatchSessionFlow::Active())
        flow->SessionLossTold();
}

void TellLobbyLost(const std::string& why)
{
    ReportRun("lobby left: %s", why.c_str());
    RaiseSessionLostPopupInMenus();
}

void RaiseErrorPopupInMenus(int32_t error)
{
    PendingErrors::Get().AddForMenus(error);
}

uint32_t MenusPopupStep::Execute()
{
    if (!MenusCanShowPopup())
        return kTaskGoOn;
    const int32_t shown = PendingErrors::Get().ShowNext(ErrorPopupManager::GetInstance(), PendingErrors::eWhere::kMenus);
    return shown != ErrorPopupManager::kNoError ? kTaskStop : kTaskGoOn;
}
