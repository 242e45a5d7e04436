/*
 * Reads the lead controller's navigation context once per tick and turns fresh presses into
 * race-end actions. Update returns early unless the race is over and both the controllers and the
 * UI exist; it then sends ACCEPT to Accept, and SQUARE or START to RestartRace. Both of those read
 * the shared ready flag and the UI's current page. Everything the race itself must do goes through
 * the optional actions. The controller's constructor adds the navigation contexts that Update
 * later looks up, so it must run while the game system exists.
 */
#include "game/frontend/race_end_pages_input.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/playlist_system.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

namespace {

constexpr uint32_t kRaceEndAccept = StringHash("ACCEPT");
constexpr uint32_t kRaceEndSquare = StringHash("SQUARE");
constexpr uint32_t kRaceEndStart = StringHash("START");
constexpr uint32_t kResultsPage = StringHash("RESULTS_PAGE");
// The pages on which a race is not restarted.
constexpr uint32_t kNoRestartPages[] = {StringHash("END_RACE_LAUREL_PAGE"), StringHash("RACE_UNLOCK"),
                                        StringHash("CHAMP_TROPHY_PAGE")};
constexpr uint32_t kSinglePlaylist = 0;
constexpr int32_t kPressActed = 2;
constexpr int32_t kPressRefused = 0;

ControllerManager* RaceEndControllers()
{
    GameSystem* game = GameSystem::Instance();
    // Null before the game system is made; callers then skip all input for the tick.
    return game != nullptr ? game->Controllers().get() : nullptr;
}

bool Pressed(const InputContext& context, uint32_t action)
{
    // Down alone would repeat every tick while held; needing the changed flag too makes a held
    // button act once.
    return context.IsActionDown(action) && context.HasActionChanged(action);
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
    // ACCEPT wins a tick in which several of these actions are pressed together.
    if (Pressed(*context, kRaceEndAccept))
        Accept();
    else if (Pressed(*context, kRaceEndSquare) || Pressed(*context, kRaceEndStart))
        RestartRace();
}

void RaceEndPagesInput::Accept()
{
    // The points come whatever the ready flag, so every fresh ACCEPT on the results page awards
    // them.
    if (ui->GetCurrentPageId() == kResultsPage && actions.awardChampionshipPoints)
        actions.awardChampionshipPoints();
    if (ready == 0)
        return;
    const int32_t result = ui->PressSelectedButton(0);
    if (!actions.playSound)
        return;
    // Any other result of the press plays no sound.
    if (result == kPressActed)
        actions.playSound(kAcceptSound);
    else if (result == kPressRefused)
        actions.playSound(kDeclineSound);
}

void RaceEndPagesInput::RestartRace()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr || playlist->Data.valueA != kSinglePlaylist || ready == 0)
        return;
    const uint32_t page = ui->GetCurrentPageId();
    for (uint32_t noRestart : kNoRestartPages) {
        if (page == noRestart)
            return;
    }
    // Zero races also raises the popup; only exactly one race restarts directly.
    if (playlist->Data.races.size() != 1)
        ErrorPopupManager::GetInstance().ShowError(kRestartRaceError);
    else if (actions.nextRace)
        actions.nextRace();
}

RaceEndPagesController::RaceEndPagesController(std::shared_ptr<UserInterfaceSystem> ui) : m_input(std::move(ui))
{
    controllerFlags.fill(1);
    if (ControllerManager* controllers = RaceEndControllers()) {
        for (uint32_t controller : input_name::kControllers)
            controllers->AddContext(MakeNavigationControlContext(), controller);
    }
}
