/*
 * Each prompt shows once, guarded by its own flag, and is then left as it is. After that, every
 * tick polls the lead controller's navigation context, and nothing in this class resets the flags.
 */
#include "game/states/hud/leaderboard_error_prompt.h"

#include "engine/platform/controller_manager.h"
#include "game/ui/base/game_input_names.h"
#include "engine/platform/string_hash.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/hud/hud_items.h"
#include "game/ui/user_interface_system.h"

bool LeaderboardErrorPrompt::Update(UserInterfaceSystem& ui, float endCountdown, ControllerManager* controllers,
                                    int32_t leadController)
{
    if (endCountdown <= kErrorSeconds && !m_errorShown) {
        m_errorShown = true;
        ShowHudItem(ui, StringHash("raceOverLeaderboardError"), true);
        ShowHudItem(ui, StringHash("writeErrorBG"), true);
    }
    // While time remains, the race never ends, whatever the input.
    if (endCountdown > 0.0f)
        return false;
    if (!m_nextShown) {
        m_nextShown = true;
        ShowHudItem(ui, StringHash("raceOverNext"), true);
    }
    // Without a controller manager the prompt stays up and every tick returns false.
    if (controllers == nullptr)
        return false;
    const std::shared_ptr<InputContext> context = controllers->FindContext(leadController, input_name::kNavigationControl);
    return context != nullptr && WasActionPressed(*context, input_name::kAccept);
}
