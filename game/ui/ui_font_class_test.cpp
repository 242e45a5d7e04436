/*
 * Runs Lua snippets against a bound UiFont class and inspects the items it builds. The fixture,
 * built on UiTest, creates a script system and a Lua state and binds a fresh UiFontClass to it.
 * Run executes the code, fails with Lua's error text on an error, and then empties the Lua stack.
 * Results that a script keeps in globals are read back through the Lua API and compared with the
 * last item's address.
 */
#include "game/ui/ui_font_class.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_font_transition.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/script_handles.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

namespace {

class UiFontClassTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        scripts = ScriptSystem::Create(StringHash(ScriptSystem::kName));
        ASSERT_NE(scripts, nullptr);
        L = scripts->CreateState(StringHash("Frontend"));
        ASSERT_NE(L, nullptr);
        fonts = std::make_unique<UiFontClass>();
        ASSERT_TRUE(fonts->Bind(L));
    }
    void TearDown() override
    {
        // The script system is deleted before the class object.
        delete scripts;
        fonts.reset();
    }

    void Run(const std::string& code)
    {
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        // Emptying the stack keeps each run from seeing the previous run's leftovers.
        lua_settop(L, 0);
    }
    UiFontItem& Last() { return *fonts->Items().back(); }

    ScriptSystem* scripts = nullptr;
    lua_State* L = nullptr;
    std::unique_ptr<UiFontClass> fonts;
};

}  // namespace

TEST_F(UiFontClassTest, AlignmentWordsGiveTheTextsCodes)
{
    const struct {
        const char* word;
        int32_t code;
    } cases[] = {{"CENTER", 2}, {"LEFT", 1}, {"RIGHT", 0}, {"right", 0}, {"Left", 0}};
    for (const auto& c : cases) {
        // Each pass creates a new item, so every case checks its own. Only the exact upper-case
        // words match: "right" and "Left" give 0, like "RIGHT". The checks after the loop see the
        // last item, made with "Left".
        Run(std::string("UiFont.create('title', true) UiFont.addFontStringId('S_TITLE', 0.5, 0.9, 0.1, '") + c.word +
            "')");
        EXPECT_EQ(Last().textObject->HorizontalAlignment, c.code) << c.word;
    }
    EXPECT_EQ(Last().text, "S_TITLE");
    EXPECT_TRUE(Last().textSet);
    EXPECT_FLOAT_EQ(Last().homePosition.y, 0.9f);
    EXPECT_FLOAT_EQ(Last().position.z, 0.1f);
    EXPECT_EQ(Last().id, StringHash("title"));
    EXPECT_TRUE(Last().visible);
}

TEST_F(UiFontClassTest, TheColourPacksClampedBytesRedLowestAlphaHighest)
{
    // Called before any create, so the call is refused.
    Run("h = UiFont.addFontStringColor(1, 1, 1, 1)");
    EXPECT_TRUE(fonts->Items().empty()) << "nothing before the first create";
    lua_getglobal(L, "h");
    EXPECT_TRUE(lua_isnil(L, -1)) << "the call is refused";
    lua_pop(L, 1);
    Run("UiFont.create('title', false) h = UiFont.addFontStringColor(1.0, 0.5, 0.0, 2.0)");
    // 0.5 times 255 is 127.5, kept as 0x7f, and alpha 2.0 clamps to 0xff. From the top byte down,
    // the word reads alpha ff, blue 00, green 7f, red ff.
    EXPECT_EQ(Last().textObject->Color, 0xff007fffu);
    EXPECT_FALSE(Last().textSet) << "a colour makes a text object without content";
    EXPECT_EQ(Last().textObject->Text.Length(), 0);
    lua_getglobal(L, "h");
    EXPECT_EQ(lua_touserdata(L, -1), &Last());
    lua_pop(L, 1);
}

TEST_F(UiFontClassTest, TheBoxIsFixedByASizeAboveZeroAndOtherwiseTwiceTheLaidOutText)
{
    Describe("DejaVuSans", 20);
    manager->Init();
    Run("UiFont.create('a', true) UiFont.setFont('DejaVuSans', 20) UiFont.addFontString('Hello', 0.5, 0.5, 0, 'LEFT')"
        "UiFont.setSize(0.5, -1)");
    cText* text = Last().GetTextForDraw();
    // A width above 0 fixes the box and turns wrapping on. The height -1 is not above 0, so the
    // box height is twice the laid-out height.
    EXPECT_EQ(text->BoxWidth, 640u);
    EXPECT_TRUE(text->Wrap);
    ASSERT_GT(text->LaidOutHeight, 0);
    EXPECT_EQ(text->BoxHeight, uint32_t(2 * text->LaidOutHeight));
    // With both sizes 0, wrapping is off and the width also becomes twice the laid-out text.
    Run("UiFont.setSize(0, 0)");
    text = Last().GetTextForDraw();
    EXPECT_FALSE(text->Wrap);
    ASSERT_GT(text->LaidOutWidth, 0);
    EXPECT_EQ(text->BoxWidth, uint32_t(2 * text->LaidOutWidth));
}

TEST_F(UiFontClassTest, OpacitySetsTheAlphaByteClamped)
{
    Run("UiFont.create('a', true) UiFont.addFontStringColor(1, 1, 1, 1)");
    const struct {
        float opacity;
        uint32_t alpha;
    } cases[] = {{0.5f, 127}, {1.2f, 255}, {-0.5f, 0}, {1.0f, 255}};
    // 0.5 gives 127 by dropping the fraction, as in the colour. 1.2 and -0.5 clamp to 255 and 0,
    // while the opacity field keeps the value as given.
    for (const auto& c : cases) {
        Last().SetOpacity(c.opacity);
        EXPECT_EQ(Last().textObject->Color >> 24, c.alpha) << c.opacity;
        EXPECT_FLOAT_EQ(Last().opacity, c.opacity);
    }
}

TEST_F(UiFontClassTest, TransitionsOfKnownKindsJoinTheItemAndTheTickerFlagReturnsNothing)
{
    Run("UiFont.create('a', true) UiFont.addFontTransition('FADE', 0, 0, 0, 1, true)"
        "UiFont.addFontTransition('SLIDE', 0.1, 0, 0, 1, false) h = UiFont.addFontTransition('SPIN', 0, 0, 0, 1, true)"
        "n = select('#', UiFont.setHasTickerShader(true))");
    // FADE and SLIDE join the item; SPIN gives no transition.
    EXPECT_EQ(Last().transitions.size(), 2u);
    EXPECT_TRUE(Last().tickerShader);
    lua_getglobal(L, "n");
    EXPECT_EQ(lua_tonumber(L, -1), 0);
    lua_getglobal(L, "h");
    EXPECT_EQ(lua_touserdata(L, -1), &Last()) << "an unknown kind returns the item unchanged";
    lua_settop(L, 0);
}

TEST_F(UiFontClassTest, AWideTextIsKeptNarrowedAndAHandleDiesWithTheClass)
{
    Run("h = UiFont.create('a', true)");
    UiFontItem& item = Last();
    // item.text drops the last character while the text object keeps all five.
    item.SetTextWide(cStringW(u"Wide\u0101"));
    EXPECT_EQ(item.text, "Wide");
    EXPECT_EQ(item.textObject->Text.Length(), 5);
    const void* handle = &item;
    EXPECT_TRUE(IsLiveScriptPointer(handle, ScriptPointerClassOf<UiFontItem>()));
    // Destroying the class ends the handle's life for the script pointer check.
    fonts.reset();
    EXPECT_FALSE(IsLiveScriptPointer(handle, ScriptPointerClassOf<UiFontItem>()));
}
