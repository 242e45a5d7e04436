/*
 * Runs UiSprite script snippets in the Lua state of the UiGroupTest fixture and checks the staged
 * items, the handles and the values returned. The fixture binds the class in SetUp and reads
 * results back through Lua globals. Each test builds a params record first, since every builder
 * takes a params handle.
 */
#include "game/ui/ui_sprite_class.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_group_test_env.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/script_signature_test_support.h"
#include "game/ui/user_interface_system.h"

#include <gtest/gtest.h>

namespace {

class UiSpriteClassTest : public UiGroupTest {
protected:
    void SetUp() override
    {
        UiGroupTest::SetUp();
        // Every test depends on all the functions being bound, so a failed Bind stops the test
        // here.
        ASSERT_TRUE(sprites.Bind(L));
    }

    void Run(const std::string& code)
    {
        // On a script error, the message on top of the stack is printed; settop then empties the
        // stack for the next snippet.
        ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    double Number(const char* global)
    {
        lua_getglobal(L, global);
        // lua_tonumber gives 0 for a missing or non-number global, which is what the zero counts
        // below compare against.
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    const void* Pointer(const char* global)
    {
        lua_getglobal(L, global);
        // Handles come back as userdata whose address is the item, so they can be compared with
        // the staged object.
        const void* value = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // ui is declared first because members are built in declaration order and sprites takes a
    // reference to it.
    UserInterfaceSystem ui;
    UiSpriteClass sprites{ui};
};

}  // namespace

TEST_F(UiSpriteClassTest, TheClassRegistersItsFortyFiveFunctionsInOrderWithTheirTypes)
{
    // Each entry is the name, the argument letters, then p when a handle is returned; the entries
    // without p return nothing.
    const std::vector<std::string> expected = {
        "createParams(sfff)p",          "createButton(spbs)p",         "addRollOver(sfffb)p",
        "setButtonLinkId(s)p",          "setLockLinkId(s)p",           "setNewUnlockLinkId(sb)p",
        "setBrightness(f)p",            "setLockLinkVisible(b)p",      "setSpriteLockLinkId(s)p",
        "setSpriteNewUnlockLinkId(sb)p", "setSpriteBrightness(f)p",    "setSpriteLockLinkVisible(b)p",
        "setLinkIdAtMyPosition(b)p",    "setSpriteClickCallback(s)p",  "createSprite(spb)p",
        "addFunctionToButton(ss)p",     "addFunctionToButtonIndex(su)p", "addSpriteStringId(sfffs)p",
        "addButtonStringId(sfffs)p",    "addSpriteString(sfffs)p",     "addButtonString(sfffs)p",
        "addSpriteFont(su)p",           "addButtonFont(su)p",          "addTickerShader(b)",
        "attachToTickerShader(b)",      "setTextureId(s)",             "addButtonTickerString(sfffs)p",
        "addButtonTickerStringId(sfffs)p", "addButtonTickerFont(su)p", "setLinkScale(b)p",
        "setButtonScale(fff)p",         "setSpriteScale(fff)p",        "addButtonStringColor(ffff)p",
        "addSpriteStringColor(ffff)p",  "setRollOverVisible(sb)",      "addSpriteTransition(sffffbf)p",
        "addButtonTransition(sffffbf)p", "addButtonHighlighter(sffffb)p", "addSpriteBehaviour(sffff)p",
        "addButtonBehaviour(sffff)p",   "setSpriteOpacity(f)p",        "addOpacityOverride(b)p",
        "setSpriteOffset(fff)p",        "addSpriteExitTransition(sffffbf)p", "addSpriteCurveTransition(fffffffbfb)p"};
    EXPECT_EQ(ScriptSignatures(sprites), expected);
}

TEST_F(UiSpriteClassTest, ASpriteStandsAtItsParametersWithTheOffsetGiven)
{
    // setSpriteOffset hands back the same sprite handle that createSprite returned.
    Run("local p = UiSprite.createParams('NONE', 0.25, 0.5, 0.75)"
        "s = UiSprite.createSprite('logo', p, true) o = UiSprite.setSpriteOffset(0.1, 0, 0)");
    ASSERT_EQ(sprites.Sprites().size(), 1u);
    const UiSpriteItem& sprite = *sprites.Sprites()[0];
    EXPECT_EQ(Pointer("s"), &sprite);
    EXPECT_EQ(Pointer("o"), &sprite);
    EXPECT_EQ(sprite.id, StringHash("logo"));
    EXPECT_TRUE(sprite.visible);
    EXPECT_FLOAT_EQ(sprite.position.y, 0.5f);
    EXPECT_FLOAT_EQ(sprite.homePosition.z, 0.75f);
    EXPECT_FLOAT_EQ(sprite.offset.x, 0.1f);
    EXPECT_TRUE(sprite.textureName.empty()) << "NONE is no texture";
}

TEST_F(UiSpriteClassTest, AButtonRunsItsFunctionsInTheOrderAdded)
{
    Run("local p = UiSprite.createParams('', 0.5, 0.5, 0)"
        "UiSprite.createButton('play', p, true, 'Frontend')"
        "UiSprite.addFunctionToButton('pressed', 'x') UiSprite.addFunctionToButtonIndex('moved', 7)"
        "UiSprite.setButtonLinkId('sub') UiSprite.setNewUnlockLinkId('new', true)");
    UiSpriteButton& button = *sprites.Buttons()[0];
    EXPECT_EQ(button.scriptStateId, kGroupTestState);
    EXPECT_EQ(button.linkId, StringHash("sub"));
    EXPECT_EQ(button.newUnlockLinkId, StringHash("new"));
    EXPECT_TRUE(button.newUnlock);
    // Pressing runs the two functions in the order they were added, as recorded by the fixture's
    // Calls.
    EXPECT_EQ(button.Press(), UiSpriteButton::kPressRan);
    EXPECT_EQ(Calls(), "pressed;moved:7;");
}

TEST_F(UiSpriteClassTest, FunctionsOfAKindNotMadeYetAreRefusedAndUnknownKindsAddNothing)
{
    // select('#', ...) counts the returned values. With no button or sprite made yet, both
    // decorators are refused, and setTextureId never returns anything.
    Run("n = select('#', UiSprite.addRollOver('r', 0, 0, 0, true)) m = select('#', UiSprite.setSpriteOpacity(0.5))"
        "t = select('#', UiSprite.setTextureId('any'))");
    EXPECT_EQ(Number("n"), 0);
    EXPECT_EQ(Number("m"), 0);
    EXPECT_EQ(Number("t"), 0);
    Run("local p = UiSprite.createParams('', 0.5, 0.5, 0) UiSprite.createSprite('s', p, false)"
        "n = select('#', UiSprite.addRollOver('r', 0, 0, 0, true))"
        "u = UiSprite.addSpriteTransition('WOBBLE', 0, 0, 0, 1, true, 0) UiSprite.addSpriteBehaviour('SPIN', 0, 0, 0, 1)"
        "UiSprite.addSpriteTransition('FADE', 0, 0, 0, 1, true, 0) UiSprite.addSpriteBehaviour('PULSING', 0.1, 0.1, 0, 1)"
        "UiSprite.addTickerShader(true)");
    EXPECT_EQ(Number("n"), 0) << "a sprite is no button";
    const UiSpriteItem& sprite = *sprites.Sprites()[0];
    EXPECT_EQ(Pointer("u"), &sprite);
    // WOBBLE and one of the two behaviour words make nothing, so each list holds one entry, yet
    // the failed WOBBLE call still returned the handle u.
    EXPECT_EQ(sprite.transitions.size(), 1u);
    EXPECT_EQ(sprite.behaviours.size(), 1u);
    EXPECT_TRUE(sprite.tickerShader);
}

// Exit transitions (of a kind word, or a curve with its flag set) wait disarmed in their own list;
// a curve without the flag runs as the page shows.
TEST_F(UiSpriteClassTest, ExitTransitionsAndCurvesGoToTheirListsOfTheLastSprite)
{
    // Two kind words and one flagged curve aim at the exit list; WOBBLE makes none, which leaves
    // the fade and the curve.
    Run("local p = UiSprite.createParams('', 0.5, 0.5, 0) UiSprite.createSprite('s', p, true)"
        "UiSprite.addSpriteExitTransition('FADE', 0, 0, 0, 0.25, false, 0)"
        "UiSprite.addSpriteExitTransition('WOBBLE', 0, 0, 0, 0.25, false, 0)"
        "UiSprite.addSpriteCurveTransition(0.1, 0.5, 0, 0.5, 0.1, 0, 0.25, true, 0, true)"
        "u = UiSprite.addSpriteCurveTransition(-0.3, 0.3, 0, -0.6, 0, 0, 0.25, false, 0, false)");
    const UiSpriteItem& sprite = *sprites.Sprites()[0];
    EXPECT_EQ(Pointer("u"), &sprite);
    ASSERT_EQ(sprite.exitTransitions.size(), 2u) << "an unknown word makes none";
    EXPECT_NE(dynamic_cast<const UiFadeBehaviour*>(sprite.exitTransitions[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const UiCurveTransition*>(sprite.exitTransitions[1].get()), nullptr);
    for (const auto& exit : sprite.exitTransitions)
        EXPECT_FALSE(exit->active);
    // Only the unflagged curve is in transitions; it is active from the start and was built with
    // forward false from argument 8.
    ASSERT_EQ(sprite.transitions.size(), 1u);
    EXPECT_NE(dynamic_cast<const UiCurveTransition*>(sprite.transitions[0].get()), nullptr);
    EXPECT_TRUE(sprite.transitions[0]->active);
    EXPECT_FALSE(sprite.transitions[0]->forward);
}

TEST_F(UiSpriteClassTest, RollOverVisibilityIsSetOnTheButtonOfThatNameInAnyPage)
{
    // Sets up a page holding a button and a sprite; the button is kept so it can be checked
    // afterwards.
    ui.AddPage(StringHash("page"), true, 0);
    auto button = MakeButton("play");
    ui.AddElementToPage(StringHash("page"), button);
    ui.AddElementToPage(StringHash("page"), MakeSprite("logo"));
    // The sprite name and the unknown name are ignored without a script error, since Run asserts
    // success.
    Run("UiSprite.setRollOverVisible('play', true) UiSprite.setRollOverVisible('logo', true)"
        "UiSprite.setRollOverVisible('nothing', true)");
    EXPECT_TRUE(button->rolloverShown);
}
