#include "game/states/frontend/session_lost_popup.h"

#include "game/frontend/error_popup_manager.h"
#include "game/states/frontend_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

namespace {

enum class ePopup { kNone, kPending, kShown };
ePopup g_popup = ePopup::kNone;
// The error pending or shown.
int32_t g_error = ErrorPopupManager::kNoError;

const char* TextKey()
{
    return ErrorPopupManager::Entry(g_error).textKey.c_str();
}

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
}

void RaiseErrorPopupInMenus(int32_t error)
{
    if (g_popup == ePopup::kPending && g_error <= error)
        return;
    g_popup = ePopup::kPending;
    g_error = error;
}

int32_t PendingMenusPopup()
{
    return g_popup == ePopup::kPending ? g_error : ErrorPopupManager::kNoError;
}

bool SessionLostPopupPending()
{
    return PendingMenusPopup() == kSessionLostError;
}

void CancelSessionLostPopup()
{
    g_popup = ePopup::kNone;
}

uint32_t SessionLostPopupStep::Execute()
{
    if (g_popup == ePopup::kShown) {
        // The menus' list runs again: the popup was answered.
        g_popup = ePopup::kNone;
        ReportRun("error popup %s answered", TextKey());
    }
    if (g_popup != ePopup::kPending || !MenusCanShowPopup())
        return kTaskGoOn;
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    popup.ShowError(g_error);
    if (popup.ShownError() != g_error) {
        g_popup = ePopup::kNone;
        return kTaskGoOn;
    }
    g_popup = ePopup::kShown;
    ReportRun("error popup %s shown", TextKey());
    return kTaskStop;
}
