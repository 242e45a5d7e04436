#include "game/frontend/race_end_pages_input.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

namespace {

constexpr uint32_t kRaceEndAccept = StringHash("ACCEPT");

ControllerManager* RaceEndControllers()
{
    GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->Controllers().get() : nullptr;
}

}  // namespace

void RaceEndPagesInput::Update(int32_t leadController, bool raceOver)
{
    ControllerManager* controllers = RaceEndControllers();
    if (!raceOver || controllers == nullptr || ui == nullptr)
        return;
    const std::shared_ptr<InputContext> context = controllers->FindContext(leadController, input_name::kNavigationControl);
    if (context == nullptr)
        return;
    const bool accept = context->IsActionDown(kRaceEndAccept) && context->HasActionChanged(kRaceEndAccept);
    if (accept && ready != 0)
        ui->PressSelectedButton(0);
}

RaceEndPagesController::RaceEndPagesController(std::shared_ptr<UserInterfaceSystem> ui) : m_input(std::move(ui))
{
    controllerFlags.fill(1);
    if (ControllerManager* controllers = RaceEndControllers()) {
        for (uint32_t controller : input_name::kControllers)
            controllers->AddContext(MakeNavigationControlContext(), controller);
    }
}
