#pragma once
// The fixture of the group tests: the user interface fixture with a script system whose state
// "Frontend" notes every call of `moved`, `pressed` and `other` in the global `calls`, and
// makers of the buttons and sprites that groups hold.

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/script_system.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr uint32_t kGroupTestState = StringHash("Frontend");

class UiGroupTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scripts = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(scripts, nullptr);
        L = scripts->CreateState(kGroupTestState);
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(luaL_dostring(L, R"(
calls = ""
function moved(i) calls = calls .. "moved:" .. tostring(i) .. ";" end
function pressed() calls = calls .. "pressed;" end
function other() calls = calls .. "other;" end
)"),
                  0);
    }
    void TearDown() override { delete scripts; }

    // The calls noted since the last read.
    std::string Calls()
    {
        lua_getglobal(L, "calls");
        std::string calls = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_pushstring(L, "");
        lua_setglobal(L, "calls");
        return calls;
    }

    // A button of the test state whose press calls `function` (none for an empty name).
    static std::shared_ptr<UiSpriteButton> MakeButton(const std::string& name, const std::string& function = "")
    {
        auto button = std::make_shared<UiSpriteButton>(StringHash(name), UiSpriteParams{}, kGroupTestState);
        button->visible = true;
        if (!function.empty())
            button->functions.push_back(UiButtonFunction{function, {}, {}});
        return button;
    }
    static std::shared_ptr<UiSpriteItem> MakeSprite(const std::string& name)
    {
        auto sprite = std::make_shared<UiSpriteItem>(StringHash(name), UiSpriteParams{});
        sprite->visible = true;
        return sprite;
    }
    // `count` buttons "<prefix>0", "<prefix>1", ... added to the group.
    static std::vector<std::shared_ptr<UiSpriteButton>> FillWithButtons(UiSelectableGroup& group, int count,
                                                                        const std::string& prefix = "b")
    {
        std::vector<std::shared_ptr<UiSpriteButton>> buttons;
        for (int i = 0; i < count; ++i) {
            buttons.push_back(MakeButton(prefix + std::to_string(i)));
            group.AddElement(buttons.back(), true);
        }
        return buttons;
    }
    static void AddMovedFunction(UiSelectableGroup& group)
    {
        UiGroupFunction function{"moved", {}, {}};
        function.arguments.AddInt(0);
        group.functions.push_back(std::move(function));
    }

    ScriptSystem* scripts = nullptr;
    lua_State* L = nullptr;
};
