/*
 * Exercises UiGroupClass from Lua. A fixture binds all seven group classes, UiFont, UiSprite and
 * the UserInterfaceSystem script class into one state named Frontend, all sharing one
 * UserInterfaceSystem, and installs a back sound. Tests fill pages with named buttons and sprites,
 * then run inline code or a script loaded from a package built on the fly. They then inspect the
 * resulting groups, drive selection and presses natively, and read the globals the scripts record.
 * The calls global is a log that Calls reads and clears.
 */
#include "game/ui/ui_group_class.h"

#include "engine/core/resources/resource_test_env.h"
#include "engine/platform/string_hash.h"
#include "engine/sound/gl_sound_single.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_selectable_grid_group.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/script_system.h"
#include "game/ui/script_test_package.h"
#include "game/ui/ui_font_class.h"
#include "game/ui/ui_sound_slot.h"
#include "game/ui/ui_sprite_class.h"
#include "game/ui/user_interface_script.h"
#include "game/ui/user_interface_system.h"

#include <array>

namespace {

// Ids of the two pages that BuildPageItems adds. The groups page is added first, which is why the
// tests reach it as pages[0].
constexpr uint32_t kGroupsPage = StringHash("groups");
constexpr uint32_t kSecondPage = StringHash("second");

// A state "Frontend" with the seven group classes, UiFont, UiSprite and the user interface
// system bound.
class UiGroupClassTest : public ResourceTestEnv {
protected:
    // Each ASSERT returns from SetUp at its first failure. Every class object is bound to the same
    // state and the same ui, so AddByName's FindItem sees every element the test adds.
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        scripts = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(scripts, nullptr);
        L = scripts->CreateState(StringHash("Frontend"));
        ASSERT_NE(L, nullptr);
        const UiGroupClass::Kind kinds[] = {UiGroupClass::Kind::Plain,      UiGroupClass::Kind::Highlight,
                                            UiGroupClass::Kind::Appearence, UiGroupClass::Kind::Display,
                                            UiGroupClass::Kind::Grid,       UiGroupClass::Kind::HighlightScroll,
                                            UiGroupClass::Kind::Scroll};
        for (const UiGroupClass::Kind kind : kinds) {
            classes.push_back(std::make_unique<UiGroupClass>(kind, ui));
            ASSERT_TRUE(classes.back()->Bind(L));
        }
        ASSERT_TRUE(fonts.Bind(L));
        ASSERT_TRUE(sprites.Bind(L));
        ASSERT_TRUE(script.Bind(L));
        // Installed so that going back has a sound whose PlayCount the tests check. TearDown
        // removes it before the member is destroyed.
        SetUiBackSound(&back);
    }
    void TearDown() override
    {
        SetUiBackSound(nullptr);
        delete scripts;
        ResourceTestEnv::TearDown();
    }

    void Run(const std::string& code)
    {
        // On failure, the Lua error on top of the stack goes into the assertion output. settop
        // then empties the stack, so each run starts clean.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // Runs a script of data/ui/test/ from a package of its own, under its game name.
    void RunPackagedScript(const char* fileName, const char* name)
    {
        // Wraps the script bytes in an export under the given name, registers and loads package
        // scripttest, then runs the file by that name in the Frontend state. An empty read fails
        // before anything is loaded.
        const std::vector<uint8_t> bytes = UiTestScriptBytes(fileName);
        ASSERT_FALSE(bytes.empty()) << fileName;
        WriteExport("scripttest_pc.exp", ScriptPackage(name, bytes));
        AddPackage("scripttest", 0, kExportGame);
        ASSERT_TRUE(Manager().LoadPackage(cString("scripttest"), 0));
        scripts->DoFile(StringHash("Frontend"), name);
    }
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        // Numbers count as strings here. Other values come back as their type name, so an unset
        // global reads as "nil".
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        lua_pop(L, 1);
        return text;
    }
    std::string Calls()
    {
        lua_getglobal(L, "calls");
        std::string calls = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        // Clears the log, so each call returns only what happened since the previous one.
        Run("calls = ''");
        return calls;
    }
    std::shared_ptr<UiSpriteButton> AddButton(const std::string& name, const std::string& function = "")
    {
        // Each button goes on the groups page, visible, with an optional function of the given
        // name. The returned pointer lets callers set linkId.
        auto button = std::make_shared<UiSpriteButton>(StringHash(name), UiSpriteParams{}, StringHash("Frontend"));
        button->visible = true;
        if (!function.empty())
            button->functions.push_back(UiButtonFunction{function, {}, {}});
        ui.AddElementToPage(kGroupsPage, button);
        return button;
    }
    template <class T>
    T& Find(const char* name)
    {
        // Casts without checking the type, so T must match the type the named element was made as.
        // A failed lookup is recorded as an expectation failure.
        const std::shared_ptr<UiElement> element = ui.FindItem(StringHash(name));
        EXPECT_NE(element, nullptr) << name;
        return static_cast<T&>(*element);
    }
    int CountInPage(const char* name) const
    {
        // Counts by id among the first page's elements, so a group copied into the page twice
        // would count as 2.
        int count = 0;
        for (const std::shared_ptr<UiElement>& element : ui.pages[0]->elements)
            count += element->id == StringHash(name) ? 1 : 0;
        return count;
    }

    // The page the script fills: its buttons and sprites, made as the sprite class would.
    void BuildPageItems()
    {
        ui.AddPage(kGroupsPage, false, StringHash("mainMenu"));
        ui.AddPage(kSecondPage, false, StringHash("DEFAULT"));
        // The linkIds tie play, options and scores to the groups captions, optionsList and looks,
        // which the packaged script is expected to build.
        AddButton("play", "onPlay")->linkId = StringHash("captions");
        AddButton("options")->linkId = StringHash("optionsList");
        AddButton("scores")->linkId = StringHash("looks");
        // Adds six entries, five cars, two rows of a label and three cells, then three plain
        // sprites, all named for the scripts' add functions to find.
        for (int i = 0; i < 6; ++i)
            AddButton("entry" + std::to_string(i), "onEntry");
        for (int i = 0; i < 5; ++i)
            AddButton("car" + std::to_string(i));
        for (int row = 0; row < 2; ++row) {
            AddButton("label" + std::to_string(row));
            for (int cell = 0; cell < 3; ++cell)
                AddButton("cell" + std::to_string(row) + std::to_string(cell));
        }
        for (const char* name : {"red", "green", "caption"})
            ui.AddElementToPage(kGroupsPage, std::make_shared<UiSpriteItem>(StringHash(name), UiSpriteParams{}));
    }

    ScriptSystem* scripts = nullptr;
    lua_State* L = nullptr;
    UserInterfaceSystem ui;
    std::vector<std::unique_ptr<UiGroupClass>> classes;
    UiFontClass fonts;
    UiSpriteClass sprites{ui};
    UserInterfaceScript script{ui};
    cGLSoundSingle back;
};

}  // namespace

TEST_F(UiGroupClassTest, LayoutNamesAreComparedExactly)
{
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {{"HORIZONTAL", 1}, {"VERTICAL", 2}, {"GRID", 3}, {"Grid", 0}, {"", 0}, {"NONE", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(UiGroupClass::LayoutCodeOf(c.name), c.code) << c.name;
}

TEST_F(UiGroupClassTest, FunctionsActOnTheLastGroupAndNothingBeforeTheFirst)
{
    BuildPageItems();
    // Before any create, addToGroup is refused, so select('#') counts no returned values.
    Run("before = select('#', UiGroup.addToGroup('play'))");
    EXPECT_TRUE(classes[0]->Groups().empty());
    lua_getglobal(L, "before");
    EXPECT_EQ(lua_tonumber(L, -1), 0) << "refused before the first create: no results";
    lua_pop(L, 1);
    // The second create makes second the newest group, so play and options go into it and first
    // stays empty. AddByName drops 'nothing', and the nil layout handle keeps the third create
    // from adding a group.
    Run("local layout = UiGroup.getGroupType('VERTICAL')"
        "first = UiGroup.create('first', layout, 'Frontend') UiGroup.create('second', layout, 'Frontend')"
        "UiGroup.addToGroup('play') UiGroup.addToGroup('nothing') UiGroup.addToGroup('options')"
        "missing = UiGroup.create('third', nil, 'Frontend')");
    ASSERT_EQ(classes[0]->Groups().size(), 2u) << "a create without a layout handle is refused";
    const auto& first = static_cast<const UiSelectableGroup&>(*classes[0]->Groups()[0]);
    const auto& second = static_cast<const UiSelectableGroup&>(*classes[0]->Groups()[1]);
    EXPECT_TRUE(first.elements.empty());
    ASSERT_EQ(second.elements.size(), 2u) << "a name of no element stores nothing";
    EXPECT_EQ(second.elements[1]->id, StringHash("options"));
    // getGroupType('VERTICAL') produced code 2, which Create stored as the layout.
    EXPECT_EQ(second.layout, UiSelectableGroup::kLayoutVertical);
    EXPECT_EQ(second.scriptStateId, StringHash("Frontend"));
    EXPECT_EQ(second.typeId, kUiSelectableGroupId);
}

// One packaged script builds groups of every kind, and the rest of the test drives them only
// through UserInterfaceSystem.
TEST_F(UiGroupClassTest, APageScriptBuildsEveryKindOfGroupThatNativeCodeThenDrives)
{
    BuildPageItems();
    RunPackagedScript("grouppage.lua", "game/script/test/grouppage.lua");

    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{kGroupsPage});
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_EQ(Calls(), "grid:0;grid:0;menu:0;")
        << "the script initialised the grid, then the page change again, then laid out the menu";
    auto& menu = Find<UiSelectableGroup>("mainMenu");
    EXPECT_EQ(menu.typeId, kUiSelectableHighlightGroupId);
    EXPECT_EQ(menu.elements.size(), 3u) << "noSuchButton was not stored";
    EXPECT_EQ(CountInPage("carousel"), 1) << "a scroll group's handle is refused as a highlight group";
    EXPECT_EQ(Find<UiSelectableGroup>("row1").elements.size(), 4u);
    EXPECT_EQ(Find<UiSelectableGroup>("looks").typeId, kUiSelectableAppearenceGroupId);
    EXPECT_EQ(Find<UiElement>("captions").typeId, kUiDisplayGroupId);
    auto& title = Find<UiFontItem>("title");
    EXPECT_EQ(title.textObject->HorizontalAlignment, 2);
    EXPECT_EQ(title.textObject->Color, 0xff007fffu);
    EXPECT_EQ(title.GetTextForDraw()->BoxWidth, 640u);

    // Moving down selects options at index 1. This shows its rollover and, through its linkId,
    // makes optionsList the page's sub-group.
    EXPECT_TRUE(ui.MoveGroupSelection(1, false));
    EXPECT_EQ(ui.GetCurrentGroupIndex(0), 1);
    EXPECT_EQ(ui.pages[0]->SubGroupSlot(0), StringHash("optionsList"));
    EXPECT_TRUE(Find<UiSpriteButton>("options").rolloverShown);
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan) << "options passes the press to its list";
    // From 0, moves of 1 and then 3 land on index 4. The later move of 5 would pass the end of the
    // list and leaves the selection there.
    ui.MoveSubGroupSelection(1);
    ui.MoveSubGroupSelection(3);
    EXPECT_EQ(ui.GetGroupIndex(StringHash("optionsList")), 4);
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressLocked) << "entry 4 was added unselectable";
    ui.MoveSubGroupSelection(5);
    EXPECT_EQ(ui.GetGroupIndex(StringHash("optionsList")), 4) << "the list does not loop";
    EXPECT_EQ(Calls(), "menu:1;entry;list:1;list:4;");

    // Pointing slot 0 of the page at the carousel makes the next move act on it. car1, now
    // selected, fades from 0.7 to full opacity.
    ui.setPageGroupId(kGroupsPage, 0, StringHash("carousel"));
    EXPECT_TRUE(ui.MoveGroupSelection(1, false));
    auto& carousel = Find<UiSelectableScrollGroup>("carousel");
    EXPECT_EQ(carousel.selectedIndex, 1);
    EXPECT_FLOAT_EQ(Find<UiSpriteButton>("car1").opacityTo, 1.0f);
    EXPECT_FLOAT_EQ(Find<UiSpriteButton>("car1").opacityFrom, 0.7f);

    // With the grid in slot 0 and one active slot, the move of (1, 1) ends in column 2 on cell11,
    // whose press has nothing to run.
    ui.setPageGroupId(kGroupsPage, 0, StringHash("grid"));
    EXPECT_TRUE(ui.SetActiveGridSlots(1));
    ui.MoveGridSelection(1, 1);
    EXPECT_EQ(Find<UiSelectableGridGroup>("grid").column, 2);
    EXPECT_TRUE(Find<UiSpriteButton>("cell11").rolloverShown);
    EXPECT_EQ(ui.PressGridSelection(), UiSpriteButton::kPressNothing);
    EXPECT_EQ(Calls(), "carousel:1;grid:1;");

    // Changing page hides the groups page. Going back shows it again, plays the back sound once
    // and resets the menu's selection.
    ui.changeToPage(kSecondPage);
    EXPECT_FALSE(ui.pages[0]->visible);
    EXPECT_TRUE(ui.GoBackWithSound());
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_EQ(back.PlayCount(), 1);
    EXPECT_EQ(menu.selectedIndex, 0) << "the page came back reset";
}

// BuildPageItems is not called here, so every page and element comes from the demo script itself.
TEST_F(UiGroupClassTest, TheDemoMenuIsBuiltFromItsScriptAndNavigatedPressedAndLeft)
{
    RunPackagedScript("demopage.lua", "game/script/test/demopage.lua");
    ASSERT_EQ(ui.pages.size(), 2u);
    EXPECT_EQ(ui.pageHistory, std::vector<uint32_t>{StringHash("demoMain")});
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_FALSE(ui.pages[1]->visible);
    EXPECT_EQ(ui.pages[0]->elements.size(), 7u) << "title, three buttons, menu, caption, ticker bar";
    auto& first = Find<UiSpriteButton>("demoButton1");
    auto& second = Find<UiSpriteButton>("demoButton2");
    // The first button starts selected and its ticker text is the active ticker. moved logs each
    // selection index, starting with 0.
    EXPECT_TRUE(first.rolloverShown);
    EXPECT_EQ(ui.activeTicker.Get(), first.tickerText.Get()) << "the page has a ticker bar";
    EXPECT_EQ(Global("moved"), "0;");

    // Moving down and back up swaps the rollover and the active ticker between the two buttons.
    // Each press runs, and pressing the first button leaves demoSecond on top of the history.
    EXPECT_TRUE(ui.MoveGroupSelection(1, false));
    EXPECT_TRUE(second.rolloverShown);
    EXPECT_FALSE(first.rolloverShown);
    EXPECT_EQ(ui.activeTicker.Get(), second.tickerText.Get());
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan);
    EXPECT_TRUE(ui.MoveGroupSelection(-1, false));
    EXPECT_EQ(ui.PressSelectedButton(0), UiSpriteButton::kPressRan);
    EXPECT_EQ(Global("pressed"), "1;0;");
    EXPECT_EQ(Global("moved"), "0;1;0;");
    EXPECT_EQ(ui.pageHistory.back(), StringHash("demoSecond")) << "the first button opens the second page";
    EXPECT_TRUE(ui.pages[1]->visible);

    // Going back from Lua plays the back sound once and swaps the two pages' visibility back.
    Run("UserInterfaceSystem.backToPreviousPage()");
    EXPECT_EQ(back.PlayCount(), 1);
    EXPECT_TRUE(ui.pages[0]->visible);
    EXPECT_FALSE(ui.pages[1]->visible);
}
