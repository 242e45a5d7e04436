/*
 * Tests the frontend controls against a real script system, game system and "Frontend" page
 * script. The four frontend classes are bound and the three-button menu script is run before the
 * manager exists. Input is faked by setting values on controller slot 0's navigation context, one
 * update held and one released. The Lua global "pressed" records which buttons fired. TearDown
 * frees objects in the reverse order of SetUp.
 */
#include "game/states/frontend/ui_control_manager.h"

#include "engine/core/lua/lua_api.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/page_scripts.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A menu of three buttons in a vertical highlight group on "first"; the first button opens
// "second". Every press appends the button's index to the global "pressed".
constexpr const char* kMenu = R"(
pressed = ""
function onPress(i)
    pressed = pressed .. i .. ";"
    if i == 0 then UserInterfaceSystem.changeToPage("second") end
end
UserInterfaceSystem.addPage("first", false, "menu")
UserInterfaceSystem.addPage("second", false, "DEFAULT")
for i = 1, 3 do
    UiSprite.createButton("button" .. i, UiSprite.createParams("", 0.5, 0.8 - 0.1 * i, 0), true, "Frontend")
    UserInterfaceSystem.addUiSpriteButton("first", UiSprite.addFunctionToButtonIndex("onPress", i - 1))
end
UiHighlightGroup.create("menu", UiHighlightGroup.getGroupType("VERTICAL"), "Frontend")
for i = 1, 3 do UiHighlightGroup.addButtonToGroup("button" .. i) end
UserInterfaceSystem.addUiHighlightGroup("first", UiHighlightGroup.initialise())
UserInterfaceSystem.changeToPage("first")
)";

class UiControlManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        pages = std::make_unique<PageScripts>(StringHash("Frontend"));
        pages->Classes().AddByName({"UiHighlightGroup", "UiSprite", "UserInterfaceSystem", "UiControlManager"},
                                   pages->Ui(), BindFrontendClass);
        lua_State* L = pages->LuaState();
        // A load or call failure is nonzero and leaves the error message on top of the Lua stack.
        ASSERT_EQ(luaL_loadstring(L, kMenu) || lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        controls = std::make_unique<UiControlManager>(pages->Ui());
        navigation = game->Controllers()->FindContext(0, input_name::kNavigationControl);
        ASSERT_NE(navigation, nullptr);
    }
    void TearDown() override
    {
        // The manager and pages are freed before the singletons they were built on.
        controls.reset();
        pages.reset();
        delete GameSystem::Instance();
        delete ScriptSystem::Instance();
    }

    // Holds the action for one update, then lets it go for one.
    void Tap(const char* action)
    {
        // The release update leaves the action at 0 before the next Tap.
        navigation->SetInputValue(StringHash(action), 1.0f);
        controls->Update();
        navigation->SetInputValue(StringHash(action), 0.0f);
        controls->Update();
    }
    std::string Pressed() const
    {
        lua_State* L = pages->LuaState();
        lua_getglobal(L, "pressed");
        // A missing or non-string global reads as empty.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }

    GameSystem* game = nullptr;
    std::unique_ptr<PageScripts> pages;
    std::unique_ptr<UiControlManager> controls;
    std::shared_ptr<InputContext> navigation;
};

TEST_F(UiControlManagerTest, EverySlotGetsANavigationContext)
{
    for (int32_t slot = 0; slot < kControllerSlotCount; ++slot)
        EXPECT_NE(game->Controllers()->FindContext(slot, input_name::kNavigationControl), nullptr) << slot;
}

TEST_F(UiControlManagerTest, DirectionsMoveTheSelectionAcceptPressesAndBackGoesBackAPage)
{
    UserInterfaceSystem& ui = pages->Ui();
    // From button 0, two downs reach index 2 and one up returns to 1.
    Tap("MOVE_DOWN");
    Tap("MOVE_DOWN");
    EXPECT_EQ(ui.GetCurrentGroupIndex(0), 2);
    Tap("MOVE_UP");
    EXPECT_EQ(ui.GetCurrentGroupIndex(0), 1);
    Tap("MOVE_RIGHT");
    EXPECT_EQ(ui.GetCurrentGroupIndex(0), 1) << "a vertical group does not move sideways";

    // Accept on index 1 records "1;". Moving up to 0 and accepting records "0;", and that button's
    // handler opens "second".
    Tap("ACCEPT");
    EXPECT_EQ(Pressed(), "1;");
    Tap("MOVE_UP");
    Tap("ACCEPT");
    EXPECT_EQ(Pressed(), "1;0;");
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("second"));
    Tap("BACK");
    EXPECT_EQ(ui.GetCurrentPageId(), StringHash("first"));
}

TEST_F(UiControlManagerTest, ChangeToStateAsksTheStateMachineForTheNamedState)
{
    lua_State* L = pages->LuaState();
    // The Lua call must queue a change request carrying the hash of the name.
    ASSERT_EQ(luaL_loadstring(L, "UiControlManager.changeToState('GameState')") || lua_pcall(L, 0, 0, 0), 0);
    ASSERT_FALSE(game->States().Requests().Entries().empty());
    const StateRequest& request = game->States().Requests().Entries().back();
    EXPECT_EQ(request.kind, StateRequest::kChange);
    EXPECT_EQ(request.stateId, StringHash("GameState"));
}

}  // namespace
