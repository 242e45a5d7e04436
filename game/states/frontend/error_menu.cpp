/*
 * Runs the error popup's Lua side and input. A page holder reads the lead controller each tick and
 * calls the popup script's button functions. A controller script object turns the script's button
 * reports into closing the error runner and answering the popup manager. The task that owns both
 * ticks the popup pages. The popup is built lazily: PreparePopup creates the holder, whose
 * constructor adds the ERROR_CONTROL contexts, then registers the script classes and runs the
 * popup script. The controller object exists from construction, so a hold step can be handed to it
 * at any time.
 */
#include "game/states/frontend/error_menu.h"

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_manager_script.h"
#include "game/states/frontend/error_sub_state.h"
#include "game/states/frontend/game_settings_class.h"
#include "game/states/frontend/playlist_class.h"
#include "game/states/frontend/transition_steps.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/state_frame_time.h"
#include "game/ui/base/game_input_names.h"
#include "game/ui/script_system.h"

#include <array>

namespace {

constexpr uint32_t kErrorControl = StringHash("ERROR_CONTROL");

// Shortens the table below; being constexpr keeps every entry a compile-time constant.
constexpr uint32_t H(const char* name)
{
    return StringHash(name);
}

// Each row binds one action to its inputs; the two analogue rows put 0 where the other rows name a
// key, and REMOVE and TRIANGLE share pad buttons but differ in key.
constexpr cActionBindings kErrorControlInputs[] = {
    {H("MOVE_HORIZONTAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_X"), H("LEFT_ANALOGUE_STICK_X"), 0},
    {H("MOVE_VERTICAL_ANALOGUE"), H("LEFT_ANALOGUE_STICK_Y"), H("LEFT_ANALOGUE_STICK_Y"), 0},
    {H("MOVE_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("DIRECTIONAL_PAD_LEFT"), H("KEY_ARROW_LEFT")},
    {H("MOVE_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("DIRECTIONAL_PAD_RIGHT"), H("KEY_ARROW_RIGHT")},
    {H("MOVE_UP"), H("DIRECTIONAL_PAD_UP"), H("DIRECTIONAL_PAD_UP"), H("KEY_ARROW_UP")},
    {H("MOVE_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("DIRECTIONAL_PAD_DOWN"), H("KEY_ARROW_DOWN")},
    {H("ACCEPT"), H("BUTTON_A"), H("BUTTON_CROSS"), H("KEY_RETURN")},
    {H("START"), H("BUTTON_START"), H("BUTTON_START"), H("KEY_SPACE")},
    {H("REMOVE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_Y")},
    {H("BACK"), H("BUTTON_B"), H("BUTTON_CIRCLE"), H("KEY_ESCAPE")},
    {H("TRIANGLE"), H("BUTTON_Y"), H("BUTTON_TRIANGLE"), H("KEY_TAB")},
};

// Calls a global of the ErrorMenu Lua state with no arguments, and does nothing when no script
// system exists.
void CallErrorMenu(const char* function)
{
    if (ScriptSystem* scripts = ScriptSystem::Instance())
        scripts->CallGlobal(StringHash(ErrorMenuControlManager::kLuaState), function, {}, nullptr);
}

}  // namespace

ErrorMenuPageHolder::ErrorMenuPageHolder()
{
    // Without a controller manager no contexts are added, so Update later finds none and returns
    // at once.
    if (ControllerManager* controllers = GameControllers()) {
        for (uint32_t controller : input_name::kControllers)
            controllers->AddContext(MakeInputContext(kErrorControl, kErrorControlInputs), controller);
    }
}

bool ErrorMenuPageHolder::Bind(lua_State* L)
{
    // A failed registration returns before any method is added, and EndRegistration is not
    // reached.
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "hideError", [](ScriptValueList&, ScriptValueList&) { ErrorPopupManager::GetInstance().HideError(); }, {}, {});
    // The && chain stops adding methods after the first failure, yet EndRegistration still runs
    // and the false reaches the caller.
    bound = bound && AddMethod(
                         "getCurrentDialogType",
                         [](ScriptValueList&, ScriptValueList& results) {
                             // The error id goes to Lua as unsigned, matching the "u" result
                             // signature.
                             const uint32_t shown = uint32_t(ErrorPopupManager::GetInstance().ShownError());
                             results.SetInt(&shown);
                         },
                         {}, ScriptValueList::Of("u"));
    EndRegistration();
    return bound;
}

void ErrorMenuPageHolder::Update()
{
    ControllerManager* controllers = GameControllers();
    // No manager or no context for the lead controller means no input this tick.
    const std::shared_ptr<InputContext> context =
        controllers != nullptr ? controllers->FindContext(LeadController(), kErrorControl) : nullptr;
    if (context == nullptr)
        return;
    // Both presses are read before either call, so whatever the first script function does cannot
    // change whether the second one runs this tick.
    const bool accept = WasActionPressed(*context, input_name::kAccept);
    const bool back = WasActionPressed(*context, input_name::kBack);
    if (accept)
        CallErrorMenu("button1Function");
    if (back)
        CallErrorMenu("button2Function");
}

bool ErrorControllerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod("button1", [this](ScriptValueList&, ScriptValueList&) { Button(true); }, {}, {});
    bound = bound && AddMethod("button2", [this](ScriptValueList&, ScriptValueList&) { Button(false); }, {}, {});
    bound = bound && AddMethod("autoRemove", [this](ScriptValueList&, ScriptValueList&) { AutoRemove(); }, {}, {});
    EndRegistration();
    return bound;
}

bool ErrorControllerScript::CloseRunner()
{
    if (!PopErrorSubState())
        return false;
    // The hold step is marked only when a runner was really popped; with no hold step set, the pop
    // still counts as success.
    if (m_hold != nullptr)
        m_hold->MarkStopped();
    return true;
}

void ErrorControllerScript::Button(bool button1)
{
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    const int32_t kind = button1 ? popup.Button1Kind() : popup.Button2Kind();
    // Kind 0 means the shown error offers no such button, so the press is ignored and nothing is
    // closed.
    if (kind == 0)
        return;
    // The result is ignored, so the answer is still reported and carried out when the top runner
    // was no error runner.
    CloseRunner();
    ReportErrorPopupAnswer(popup.ShownError(), button1, kind);
    const ErrorPopupEntry& entry = ErrorPopupManager::Entry(popup.ShownError());
    const std::string& function = button1 ? entry.button1Function : entry.button2Function;
    ScriptSystem* scripts = ScriptSystem::Instance();
    // The button's function runs before the popup manager acts on the button, in the Lua state
    // recorded when the popup was shown; an id of 0 means no state.
    if (!function.empty() && scripts != nullptr && popup.luaStateId != 0)
        scripts->CallGlobal(popup.luaStateId, function.c_str(), {}, nullptr);
    popup.OnDialogButton(button1);
}

void ErrorControllerScript::AutoRemove()
{
    ErrorPopupManager& popup = ErrorPopupManager::GetInstance();
    // Only a shown error that offers neither button is removed here; any other popup waits for a
    // button.
    if (popup.ShownError() == ErrorPopupManager::kNoError || popup.Button1Kind() != 0 || popup.Button2Kind() != 0)
        return;
    CloseRunner();
    popup.HideError();
}

ErrorMenuControlManager::ErrorMenuControlManager() : m_pages(StringHash(kLuaState))
{
    m_pages.Ui().reportShownPages = true;
}

uint32_t ErrorMenuControlManager::Execute()
{
    const float dt = StateFrameTime();
    CallErrorMenu("update");
    // Before PreparePopup there is no holder, so only the script's update and the page update run.
    if (m_holder != nullptr)
        m_holder->Update();
    m_pages.Ui().Update(dt);
    return kTaskGoOn;
}

void ErrorMenuControlManager::PreparePopup()
{
    // The holder doubles as the built-once flag behind IsPrepared, so a second call neither
    // rebuilds the page nor adds the contexts again.
    if (m_holder != nullptr)
        return;
    // The holder must exist before BuildPopup, whose class callback adopts m_holder.
    m_holder = std::make_shared<ErrorMenuPageHolder>();
    BuildPopup();
}

void ErrorMenuControlManager::SetHoldStep(std::shared_ptr<HoldStep> hold)
{
    // m_controller is created with this object, so this works before PreparePopup as well.
    m_controller->SetHoldStep(std::move(hold));
}

void ErrorMenuControlManager::BuildPopup()
{
    // For the five names it knows, the callback adds a fresh object or adopts one of this
    // manager's shared objects and returns true; for every other listed name it returns false.
    m_pages.Classes().AddByName({"UiHighlightScrollGroup", "UiHighlightGroup", "Playlist", "UiGroup",
                                 "UiAppearenceGroup", "UiGridGroup", "UiScrollGroup", "UiDisplayGroup", "UiSprite",
                                 "UiFont", "UserInterfaceSystem", "ErrorMenuControlManager", "GameSettings",
                                 "ErrorController", "StatsManager"},
                                m_pages.Ui(), [this](std::string_view name, ScriptClassSet& set) {
                                    if (name == PlaylistClass::kName)
                                        set.Add<PlaylistClass>();
                                    else if (name == ErrorMenuPageHolder::kName)
                                        set.Adopt(m_holder);
                                    else if (name == ErrorControllerScript::kName)
                                        set.Adopt(m_controller);
                                    else if (name == StatsManagerScript::kName)
                                        set.Add<StatsManagerScript>();
                                    else if (name == GameSettingsClass::kName)
                                        set.Add<GameSettingsClass>();
                                    else
                                        return false;
                                    return true;
                                });
    // The script runs before its global createErrorPopup is called.
    m_pages.RunScripts(std::array{kScript});
    m_pages.CallGlobals(std::array{"createErrorPopup"});
}
