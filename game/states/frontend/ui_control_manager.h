#pragma once
// UiControlManager: the front-end input of a page runner. Made for a user interface system, it
// gives every controller slot a "NAVIGATION_CONTROL" context; each tick, for every slot that has
// one, the context's menu navigation turns held directions into single moves of the current
// group's selection (up and left move back, down and right on, along the group's layout), a
// fresh ACCEPT presses the selected button and a fresh BACK goes back one page. Its Lua class
// "UiControlManager" offers "changeToState" (state name), which asks the state machine for a
// change to that state. Main thread only.

#include "game/ui/script_object.h"

#include <cstdint>

class ControllerManager;
class InputContext;
class UserInterfaceSystem;

// The game's controller manager; null without a GameSystem.
ControllerManager* GameControllers();
// A fresh press: the action is down and changed in this update.
bool WasActionPressed(const InputContext& context, uint32_t actionId);
// Gives every controller slot of the game a new "NAVIGATION_CONTROL" context.
void AddNavigationContexts();
// The seconds of the GameSystem's own game clock; 0 without one.
float GameClockSeconds();

class UiControlManager {
public:
    // Adds the navigation contexts; `ui` must outlive the manager.
    explicit UiControlManager(UserInterfaceSystem& ui);

    void Update();

private:
    UserInterfaceSystem& m_ui;
};

class UiControlManagerScript : public ScriptObject {
public:
    static constexpr const char* kName = "UiControlManager";

    bool Bind(lua_State* L);
};
