#pragma once
// The error popup's machinery on the side of the states that show it (StartState, FrontendState
// and, once the race has one, GameState):
//
// ErrorMenuControlManager: the step of the error runner that runs the popup. It owns the popup's
// user interface system and the Lua state "ErrorMenu"; the popup page is built the first time it
// is needed, from "game/script/errormenu/errorpopup.lua" ("createErrorPopup"), with the classes
// the popup script may use. Each tick the error runner is current it calls the script's "update",
// lets the page holder read the lead controller and updates the popup's pages, whose page names
// itself in the run report each time a popup opens ("page ERROR_POPUP_PAGE shown").
//
// ErrorMenuPageHolder: the object behind the Lua class "ErrorMenuControlManager" ("hideError",
// "getCurrentDialogType" -> the shown error, 19 none). It gives every controller slot an
// "ERROR_CONTROL" context; a fresh ACCEPT of the lead controller (LeadController: before the
// menus, the pad or keyboard whose start press began the profile selection) calls the script's
// "button1Function", a fresh BACK its "button2Function", both in "ErrorMenu", button 1 first.
//
// ErrorControllerScript: the Lua class "ErrorController" through which the popup reports its
// buttons: "button1" and "button2", when the shown error offers that button, pop the error
// runner of the state on top, mark its hold step stopped, call the error's Lua function of that
// button (when the error table names one) and let the ErrorPopupManager carry out the error's
// action; "autoRemove", when the shown error offers no button, pops the runner, marks the hold
// step and shows no error any more. Main thread only.

#include "game/states/frontend/page_scripts.h"
#include "game/ui/state/task.h"

#include <cstdint>
#include <memory>

class HoldStep;
class InputContext;

class ErrorMenuPageHolder : public ScriptObject {
public:
    static constexpr const char* kName = "ErrorMenuControlManager";

    // Adds the ERROR_CONTROL contexts.
    ErrorMenuPageHolder();

    bool Bind(lua_State* L);
    // Once per tick while the popup shows.
    void Update();
};

class ErrorControllerScript : public ScriptObject {
public:
    static constexpr const char* kName = "ErrorController";

    ErrorControllerScript() : ScriptObject(kUserdataClass) {}

    bool Bind(lua_State* L);
    // The hold step of the error runner now shown.
    void SetHoldStep(std::shared_ptr<HoldStep> hold) { m_hold = std::move(hold); }

private:
    void Button(bool button1);
    void AutoRemove();
    // Pops the error runner of the state on top and marks the hold step; false when the top
    // state's top runner is no error runner.
    bool CloseRunner();

    std::shared_ptr<HoldStep> m_hold;
};

class ErrorMenuControlManager : public Task {
public:
    static constexpr const char* kLuaState = "ErrorMenu";
    static constexpr const char* kScript = "game/script/errormenu/errorpopup.lua";

    ErrorMenuControlManager();

    // The popup's tick; always kTaskGoOn.
    uint32_t Execute() override;
    // Builds the popup page the first time.
    void PreparePopup();
    // The hold step that the popup's buttons mark.
    void SetHoldStep(std::shared_ptr<HoldStep> hold);

    UserInterfaceSystem& Ui() { return m_pages.Ui(); }
    bool IsPrepared() const { return m_holder != nullptr; }

private:
    void BuildPopup();

    PageScripts m_pages;
    std::shared_ptr<ErrorMenuPageHolder> m_holder;
    std::shared_ptr<ErrorControllerScript> m_controller = std::make_shared<ErrorControllerScript>();
};
