/*
 * Registers the Lua class for the menus. Every method is a lambda that forwards to the
 * UiControlManager, PlayerSettingsSystem, GameSystem or SessionManager singleton when that
 * singleton exists. Bind registers the class and its state and controller methods, then the player
 * methods, then the car-selection methods. It stops adding methods after the first failure, yet it
 * still ends registration. The controller flags are also copied into m_activeMirror, which both
 * the set and the get method write.
 */
#include "game/states/frontend/ui_control_manager_script.h"

#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game/lobby_status.h"
#include "game/session/game/player_slots.h"
#include "game/session/session_manager.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"

#include <algorithm>

namespace {

using Values = ScriptValueList;

// Pushes a change request with the state's hash and a zero third field. Nothing happens while
// there is no GameSystem.
void ChangeToState(uint32_t stateId)
{
    if (GameSystem* game = GameSystem::Instance())
        game->States().Requests().PushBack({StateRequest::kChange, stateId, 0.0f});
}

void SetToHost()
{
    // An existing session goes straight to the game state by the hash of its name; without a
    // session, a race session is hosted instead.
    const SessionManager* sessions = SessionManager::Instance();
    if (sessions != nullptr && sessions->CurrentSession != nullptr)
        ChangeToState(StringHash(GameState::kName));
    else
        UiControlManager::HostRaceSession();
}

// The slot of the player choosing a car; null while nobody chooses.
PlayerSlot* CarSelectSlot()
{
    PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
    const int32_t index = UiControlManager::CarSelectPlayerIndex();
    return players != nullptr && index >= 0 && size_t(index) < players->Slots.size() ? &players->Slots[size_t(index)]
                                                                                      : nullptr;
}

}  // namespace

bool UiControlManagerScript::Bind(lua_State* L)
{
    // If Register fails, the method returns before adding any method and before EndRegistration.
    if (!Register(L, *this, kName))
        return false;
    // The format letters are the argument and result types: s a string, i an int, b a bool, u an
    // unsigned.
    bool bound = AddMethod(
        "changeToState", [](Values& a, Values&) { ChangeToState(StringHash(a.StringAt(0).c_str())); },
        Values::Of("s"), {});
    bound = bound && AddMethod("setToHost", [](Values&, Values&) { SetToHost(); }, {}, {});
    bound = bound && AddMethod(
                         "setControllerActive",
                         [this](Values& a, Values&) {
                             const int32_t controller = a.IntAt(0);
                             // Only the mirror index is clamped: controller -3 writes entry 0 and
                             // controller 9 writes entry 3. The manager receives the controller
                             // unchanged.
                             m_activeMirror[size_t(std::clamp(controller, 0, int32_t(m_activeMirror.size()) - 1))] =
                                 a.BoolAt(1) ? 1 : 0;
                             if (UiControlManager* manager = UiControlManager::Instance())
                                 manager->SetControllerActive(controller, a.BoolAt(1));
                         },
                         Values::Of("ib"), {});
    bound = bound && AddMethod(
                         "getControllerActive",
                         [this](Values& a, Values& r) {
                             const int32_t controller = a.IntAt(0);
                             const UiControlManager* manager = UiControlManager::Instance();
                             // Reading the flag also refreshes the mirror from the manager's
                             // answer; without a manager the answer is false and the mirror entry
                             // becomes 0.
                             const bool active = manager != nullptr && manager->IsControllerActive(controller);
                             m_activeMirror[size_t(std::clamp(controller, 0, int32_t(m_activeMirror.size()) - 1))] =
                                 active ? 1 : 0;
                             r.SetBool(&active);
                         },
                         Values::Of("i"), Values::Of("b"));
    // Because of the short-circuit, the sub-binders do not run at all once an earlier step has
    // failed.
    bound = bound && BindPlayerMethods() && BindCarSelectMethods();
    // Runs even when some method failed to bind, so registration is always closed after a
    // successful Register.
    EndRegistration();
    return bound;
}

bool UiControlManagerScript::BindPlayerMethods()
{
    bool bound = AddMethod(
        "getNumActivePlayers",
        [](Values&, Values& r) {
            const PlayerSettingsSystem* players = PlayerSettingsSystem::Instance();
            // Counts every slot in the settings system, or 0 when the system is missing.
            const uint32_t count = players != nullptr ? uint32_t(players->Slots.size()) : 0;
            r.SetInt(&count);
        },
        {}, Values::Of("u"));
    bound = bound && AddMethod(
                         "getPlayerActive",
                         [](Values& a, Values& r) {
                             const UiControlManager* manager = UiControlManager::Instance();
                             const bool active = manager != nullptr && manager->HasPlayer(a.IntAt(0));
                             r.SetBool(&active);
                         },
                         Values::Of("i"), Values::Of("b"));
    bound = bound && AddMethod(
                         "setPlayerActive",
                         [](Values& a, Values&) {
                             if (UiControlManager* manager = UiControlManager::Instance())
                                 manager->SetPlayerActive(a.IntAt(0), a.BoolAt(1), UiControlManager::kJoinAccept);
                         },
                         Values::Of("ib"), {});
    bound = bound && AddMethod(
                         "resetActivePlayers",
                         [](Values&, Values&) {
                             if (UiControlManager* manager = UiControlManager::Instance())
                                 manager->ResetActivePlayers();
                         },
                         {}, {});
    bound = bound && AddMethod(
                         "setPlayerOnlineBusyStatus",
                         [](Values& a, Values&) { SetLocalPlayerLobbyStatus(StringHash(a.StringAt(0).c_str())); },
                         Values::Of("s"), {});
    return bound;
}

bool UiControlManagerScript::BindCarSelectMethods()
{
    bool bound = AddMethod(
        "firstPageCarSelect",
        [](Values&, Values&) {
            if (UiControlManager* manager = UiControlManager::Instance())
                manager->FirstPageCarSelect();
        },
        {}, {});
    bound = bound && AddMethod(
                         "nextPageCarSelect",
                         [](Values&, Values&) {
                             if (UiControlManager* manager = UiControlManager::Instance())
                                 manager->NextPageCarSelect();
                         },
                         {}, {});
    bound = bound && AddMethod(
                         "setPlayerSkin",
                         [](Values& a, Values&) {
                             if (PlayerSlot* slot = CarSelectSlot()) {
                                 // The skin is cut to 8 bits, so 300 becomes 44. The slot is
                                 // published after each change. Nothing happens while nobody is
                                 // choosing a car.
                                 slot->skin = uint8_t(a.IntAt(0));
                                 PublishSlot(*slot);
                             }
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setPlayerCar",
                         [](Values& a, Values&) {
                             if (PlayerSlot* slot = CarSelectSlot()) {
                                 slot->carName = a.StringAt(0);
                                 PublishSlot(*slot);
                             }
                         },
                         Values::Of("s"), {});
    bound = bound && AddMethod(
                         "tutorialSeen",
                         [](Values&, Values&) {
                             if (UiControlManager* manager = UiControlManager::Instance())
                                 manager->TutorialSeen();
                         },
                         {}, {});
    return bound;
}
