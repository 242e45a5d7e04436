/*
 * Holds the menus' input helpers and the UiControlManager that reads them. Update runs once per
 * tick. It clears the tick's flags, then walks controllers 0 to 3 through JoinStep, LeadStep and
 * NavigationStep in that order, and it stops the walk early for the credits or a closed popup.
 * Joining and leaving go through SetPlayerActive. It edits the PlayerSettingsSystem's Slots, which
 * are shared with the rest of the game, and it raises a Lua event for each change. The static
 * instance pointer, the car-select index and the mode flag are shared by every manager.
 */
#include "game/states/frontend/ui_control_manager.h"

#include "engine/online/player_profile.h"
#include "engine/online/profile_system.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "game/app/pr_game.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game/player_slots.h"
#include "game/states/frontend/frontend_input_names.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/run_report.h"
#include "game/ui/user_interface_system.h"

#include <algorithm>

namespace {

// The rumble timer drops by this much on every Update, whatever time has really passed.
// kRumbleSeconds of 0.25 lasts 15 ticks.
constexpr float kTickSeconds = 1.0f / 60.0f;

PlayerSettingsSystem* Players()
{
    return PlayerSettingsSystem::Instance();
}

int32_t UsedSlots()
{
    const PlayerSettingsSystem* players = Players();
    // With no PlayerSettingsSystem, no slot counts as used.
    return players != nullptr ? int32_t(players->Slots.size()) : 0;
}

const PlayerSlot* SlotOfController(int32_t controller)
{
    const PlayerSettingsSystem* players = Players();
    if (players == nullptr)
        return nullptr;
    const auto found = std::ranges::find_if(players->Slots, [controller](const PlayerSlot& slot) {
        return slot.controller == controller;
    });
    // The first slot bound to the controller, or null when none is.
    return found != players->Slots.end() ? &*found : nullptr;
}

// Another controller's player joined with that kind.
bool KindTakenByOther(int32_t controller, int32_t joinKind)
{
    const PlayerSettingsSystem* players = Players();
    // The controller's own slot is never counted, so only another player can hold the kind.
    return players != nullptr && std::ranges::any_of(players->Slots, [&](const PlayerSlot& slot) {
               return slot.controller != controller && slot.joinKind == joinKind;
           });
}

// The signed-in profile's controller (0 without a current profile) cannot leave on the set-up pages.
bool IsSignedInController(int32_t controller)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    // With no current profile, controller 0 counts as the signed-in one.
    return (profile != nullptr ? profile->userIndex : 0) == controller;
}

bool CreditsRunning()
{
    cPRGame* game = cPRGame::Instance();
    return game != nullptr && game->Credits().Page() != GameCredits::kNotRunning;
}

}  // namespace

ControllerManager* GameControllers()
{
    GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->Controllers().get() : nullptr;
}

bool WasActionPressed(const InputContext& context, uint32_t actionId)
{
    // A held action counts as pressed only on the update in which it changed.
    return context.IsActionDown(actionId) && context.HasActionChanged(actionId);
}

void AddNavigationContexts()
{
    if (ControllerManager* controllers = GameControllers()) {
        // Each controller id in input_name::kControllers gets its own new context.
        for (uint32_t controller : input_name::kControllers)
            controllers->AddContext(MakeNavigationControlContext(), controller);
    }
}

float GameClockSeconds()
{
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr ? game->GetGameClock().Time() : 0.0f;
}

int32_t LeadController()
{
    // The start press names the lead before the menus give the first player its controller, and
    // again after a return to the start page, where the first player is still the one before.
    const cPRGame* game = cPRGame::Instance();
    // Any negative value, including the -1 used without a cPRGame, means no controller was
    // requested.
    int32_t controller = game != nullptr ? game->RequestedController() : -1;
    if (controller < 0) {
        const PlayerSettingsSystem* players = Players();
        controller = players != nullptr && !players->Slots.empty() ? players->Slots.front().controller : 0;
    }
    // Any controller outside 0 to kControllerSlotCount - 1 falls back to 0.
    return controller >= 0 && controller < kControllerSlotCount ? controller : 0;
}

void PlayUiSound(int32_t sound)
{
    if (cPRGame* game = cPRGame::Instance())
        game->UISounds().Play(sound);
}

void PlayPressSound(int32_t pressResult)
{
    // Only results 2 and 0 play a sound; any other result stays silent.
    if (pressResult == 2)
        PlayUiSound(kAcceptSound);
    else if (pressResult == 0)
        PlayUiSound(kDeclineSound);
}

void RaiseFrontendEvent(const char* function)
{
    // The event is written to the run report even when there is no ScriptSystem to call.
    ReportRun("frontend %s", function);
    if (ScriptSystem* scripts = ScriptSystem::Instance())
        scripts->CallGlobal(kFrontendId, function, {}, nullptr);
}

void RaiseFrontendEvent(const char* function, int32_t argument)
{
    ReportRun("frontend %s %d", function, argument);
    ScriptValueList arguments;
    arguments.AddInt(argument);
    if (ScriptSystem* scripts = ScriptSystem::Instance())
        scripts->CallGlobal(kFrontendId, function, arguments, nullptr);
}

UiControlManager::UiControlManager(UserInterfaceSystem& ui) : m_ui(ui)
{
    // A new manager always begins with no car selection, even if an older manager had one running.
    s_carSelectPlayerIndex = kNoCarSelectPlayer;
    if (ControllerManager* controllers = GameControllers()) {
        // A direction still held from before the menus came (the answer that left a race's quit
        // question, say) moves nothing in them until it is let go.
        for (int32_t slot = 0; slot < kControllerSlotCount; ++slot) {
            BuildNavigationContext(*controllers, input_name::kControllers[size_t(slot)]);
            if (const std::shared_ptr<InputContext> context = controllers->FindContext(slot, input_name::kNavigationControl))
                context->SuspendMenuNavigation();
        }
    }
    // The newest manager replaces any earlier instance.
    s_instance = this;
}

UiControlManager::~UiControlManager()
{
    // An older manager destroyed after a newer one was built leaves the newer instance in place.
    if (s_instance == this)
        s_instance = nullptr;
}

void UiControlManager::Update()
{
    const int32_t lead = LeadController();
    // The lead controller is marked active on every tick. Update itself never clears the mark.
    m_activeControllers[size_t(lead)] = 1;
    if (m_rumbleTimer > 0.0f) {
        // The timer is clamped to exactly 0 on expiry, because the rumble check below compares
        // with 0.0f. For example, 0.25 reaches 0 after 15 ticks.
        m_rumbleTimer -= kTickSeconds;
        if (m_rumbleTimer <= 0.0f)
            m_rumbleTimer = 0.0f;
    }
    // The per-tick flags are cleared before any controller is read, so a leave in one tick never
    // blocks a join in the next.
    m_spacePlayerLeft = false;
    m_returnPlayerLeft = false;
    m_lobbyAccept = false;
    ControllerManager* controllers = GameControllers();
    if (controllers == nullptr)
        return;
    // A popup that an input of this tick closes took that input: the page beneath it sees
    // nothing more of the tick, from any controller.
    const bool popupShown = m_ui.popupActive;
    const auto popupClosed = [&] { return popupShown && !m_ui.popupActive; };
    for (int32_t i = 0; i < kMenuControllers; ++i) {
        const std::shared_ptr<InputContext> context = controllers->FindContext(i, input_name::kNavigationControl);
        if (context == nullptr)
            continue;
        if (m_rumbleTimer == 0.0f)
            context->SetOutputValue(input_name::kRumbleLow, 0.0f);
        // While the credits run, the update ends at the lead controller. Controllers after it are
        // not read this tick. Controllers before it were already read.
        if (i == lead && CreditsRunning()) {
            if (WasActionPressed(*context, menu_action::kBack))
                cPRGame::Instance()->StopCredits();
            return;
        }
        const uint32_t page = m_ui.GetCurrentPageId();
        // Only controllers other than the lead join or leave, and they do so before their
        // navigation state is updated.
        if (i != lead && (page == menu_page::kFreeplaySetup || page == menu_page::kChampionshipSelect))
            JoinStep(i, *context);
        context->UpdateMenuNavigation();
        if ((i == lead && LeadStep(i, *context)) || popupClosed())
            return;
        NavigationStep(i, *context);
        if (popupClosed())
            return;
    }
}

void UiControlManager::JoinStep(int32_t controller, const InputContext& context)
{
    const bool accept = WasActionPressed(context, menu_action::kAccept);
    const bool space = WasActionPressed(context, menu_action::kAcceptSpace);
    const bool enter = WasActionPressed(context, menu_action::kAcceptReturn);
    if (!accept && !space && !enter)
        return;
    if (const PlayerSlot* slot = SlotOfController(controller)) {
        // The signed-in controller's player cannot leave by a press.
        if (IsSignedInController(controller))
            return;
        const int32_t kind = slot->joinKind;
        // A player leaves only by a press of its own kind. For example, a SPACE player pressing
        // RETURN stays. Any press from a player's controller ends the step without a join.
        if (space) {
            if (kind == kJoinSpace) {
                SetPlayerActive(controller, false, kJoinAccept);
                m_spacePlayerLeft = true;
            }
        } else if (enter) {
            if (kind == kJoinReturn) {
                SetPlayerActive(controller, false, kJoinAccept);
                m_returnPlayerLeft = true;
            }
        } else if (kind == kJoinAccept) {
            SetPlayerActive(controller, false, kJoinAccept);
        }
        return;
    }
    // SPACE is tried before RETURN, and RETURN before ACCEPT. A removal earlier in the same tick
    // blocks a join by a later controller: SPACE is blocked by a SPACE leave, and both RETURN and
    // ACCEPT are blocked by a RETURN leave.
    if (space && !m_spacePlayerLeft)
        SetPlayerActive(controller, true, kJoinSpace);
    else if (enter && !m_returnPlayerLeft)
        SetPlayerActive(controller, true, kJoinReturn);
    else if (accept && !m_returnPlayerLeft)
        SetPlayerActive(controller, true, kJoinAccept);
}

bool UiControlManager::SetPlayerActive(int32_t controller, bool active, int32_t joinKind)
{
    PlayerSettingsSystem* players = Players();
    // Nothing changes, and false is returned, when the controller already has or lacks a player as
    // asked.
    if (players == nullptr || HasPlayer(controller) == active)
        return false;
    const int32_t used = UsedSlots();
    if (active) {
        // Kinds 1 and 2 may each be held by only one player. ACCEPT players are limited only by
        // kMaxPlayers.
        if ((joinKind == kJoinReturn || joinKind == kJoinSpace) && KindTakenByOther(controller, joinKind))
            return false;
        if (used >= kMaxPlayers)
            return false;
        // The event carries the new player's index, taken from the count before the slot is added.
        // With two players, the join raises "playerJoined 2", and a later leave raises "playerLeft
        // 1" from a used count of 2.
        RaiseFrontendEvent("playerJoined", used);
        AddPlayerSlot(*players, controller, joinKind);
    } else {
        RaiseFrontendEvent("playerLeft", used - 1);
        RemovePlayerSlot(*players, controller);
    }
    return true;
}

bool UiControlManager::HasPlayer(int32_t controller) const
{
    return SlotOfController(controller) != nullptr;
}

bool UiControlManager::HasPlayerOfKind(int32_t controller, int32_t joinKind) const
{
    const PlayerSlot* slot = SlotOfController(controller);
    return slot != nullptr && slot->joinKind == joinKind;
}

void UiControlManager::ResetActivePlayers()
{
    PlayerSettingsSystem* players = Players();
    if (players == nullptr)
        return;
    // Slots are removed from the back until one is left, and each removal raises its own
    // playerLeft event.
    while (players->Slots.size() > 1)
        SetPlayerActive(players->Slots.back().controller, false, kJoinAccept);
    // The remaining player's join kind is kept. With no slot at all, ACCEPT is used.
    const int32_t kind = players->Slots.empty() ? kJoinAccept : players->Slots.front().joinKind;
    ResetToLeadPlayer(*players, LeadController(), kind);
}

void UiControlManager::SetControllerActive(int32_t controller, bool active)
{
    // The index is clamped, so a negative controller addresses slot 0 and one past the end
    // addresses the last slot.
    m_activeControllers[size_t(std::clamp(controller, 0, kControllerSlotCount - 1))] = active ? 1 : 0;
}

bool UiControlManager::IsControllerActive(int32_t controller) const
{
    return m_activeControllers[size_t(std::clamp(controller, 0, kControllerSlotCount - 1))] != 0;
}
