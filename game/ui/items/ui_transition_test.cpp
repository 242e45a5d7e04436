/*
 * Tests the timing and values of each sprite transition kind, and of the linear font slide and
 * fade, by stepping fixed frame times and checking the item's opacity, scale, position or
 * rotation. The checks cover delays, the eased curve, exact ends, Reset, a duration of 0, the
 * factory words and the Bezier curve run both ways.
 */
#include "game/ui/items/ui_transition.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_font_transition.h"
#include "game/ui/items/ui_sprite_item.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The item's home is (0.5, 0.5) and its text home is 0.1 further right, so the checks can tell the
// item's and the text's moves apart.
UiSpriteItem Item()
{
    UiSpriteParams params;
    params.position = {0.5f, 0.5f, 0};
    UiSpriteItem item(StringHash("item"), params);
    item.homePosition = params.position;
    item.textHomePosition = {0.6f, 0.5f, 0};
    item.textPosition = item.textHomePosition;
    return item;
}

// Compares every entry with the identity matrix within 1e-6, allowing for float error in the
// rotation built from an angle.
bool IsIdentity(const Rotation3& rotation)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (std::fabs(rotation.m[row][column] - (row == column ? 1.0f : 0.0f)) > 1e-6f)
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(UiTransition, AFadeWaitsForItsDelayThenRampsAndEndsExactly)
{
    UiSpriteItem item = Item();
    item.opacity = 0;
    UiFadeBehaviour fade(1.0f, true, 0.5f);
    std::vector<float> opacities;
    // With delay 0.5 and 0.25 s frames, the first two frames end at times -0.25 and 0. Each of the
    // next three adds 0.25, and the sixth reaches the duration and sets exactly 1.
    for (int frame = 0; frame < 6; ++frame) {
        EXPECT_TRUE(fade.Update(item, 0.25f));
        opacities.push_back(item.opacity);
    }
    EXPECT_EQ(opacities, (std::vector<float>{0, 0, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(fade.active);
    EXPECT_FALSE(fade.Update(item, 0.25f)) << "ended";
    EXPECT_EQ(item.appliedOpacity, 1.0f);

    // Reset sets each fade's starting opacity: 1 before fading out, 0 before fading in. The alpha
    // byte in bits 24..31 of the text colour follows.
    UiFadeBehaviour out(1.0f, false, 0.0f);
    out.Reset(item);
    EXPECT_EQ(item.opacity, 1.0f);
    EXPECT_EQ(item.text->Color >> 24, 255u);
    UiFadeBehaviour in(1.0f, true, 0.0f);
    in.Reset(item);
    EXPECT_EQ(item.opacity, 0.0f);
    EXPECT_EQ(item.text->Color >> 24, 0u);
}

TEST(UiTransition, AScaleEasesForwardFastAndBackwardFromTheTarget)
{
    EXPECT_FLOAT_EQ(TransitionEasing(0, true), 0.0f);
    EXPECT_FLOAT_EQ(TransitionEasing(0, false), 1.0f);
    // Smooth(0.75) = 0.84375, so (0.84375 - 0.5) * 2 = 0.6875.
    EXPECT_FLOAT_EQ(TransitionEasing(0.5f, true), 0.6875f);
    EXPECT_FLOAT_EQ(TransitionEasing(0.25f, false), TransitionEasing(0.75f, true)) << "the forward curve backwards in time";

    UiSpriteItem item = Item();
    UiScaleTransition grow({2, 2, 2}, 1.0f, true, 0.0f);
    EXPECT_TRUE(grow.Update(item, 0.5f));
    // The start is the item's default scale of 1, so the scale is 1 + (2 - 1) * 0.6875.
    EXPECT_FLOAT_EQ(item.scale.x, 1.6875f);
    EXPECT_FLOAT_EQ(item.scale.z, 1.6875f);
    EXPECT_FALSE(grow.Update(item, 0.5f));
    EXPECT_FLOAT_EQ(item.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(grow.start.x, 1.0f) << "the start taken from the item stays";

    UiSpriteItem back = Item();
    UiScaleTransition shrink({2, 2, 2}, 1.0f, false, 0.0f);
    // A dt of 0 gives u = 0, where the backward easing is 1, so the item jumps to the target.
    EXPECT_TRUE(shrink.Update(back, 0.0f));
    EXPECT_FLOAT_EQ(back.scale.x, 2.0f) << "backward starts at the target";
    // The time reaches the duration, so the backward scale ends at its start of 1.
    shrink.Update(back, 1.0f);
    EXPECT_FLOAT_EQ(back.scale.x, 1.0f);
}

TEST(UiTransition, ASlideMovesTheItemAndItsTextTogetherAndResetPutsThemHome)
{
    UiSpriteItem item = Item();
    UiSlideTransition slide({0.2f, 0, 0}, 1.0f, true, 0.0f);
    slide.Update(item, 0.5f);
    // Halfway through, the slide has covered 0.6875 of its distance, and the text moves by the
    // same amount.
    EXPECT_FLOAT_EQ(item.position.x, 0.5f + 0.2f * 0.6875f);
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.6f + 0.2f * 0.6875f);
    slide.Update(item, 0.5f);
    EXPECT_FLOAT_EQ(item.position.x, 0.7f);
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.8f);
    slide.Reset(item);
    EXPECT_FLOAT_EQ(item.position.x, 0.5f);
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.6f);
}

TEST(UiTransition, ARotateTurnsItsTurnsAndEndsAtTheIdentity)
{
    UiSpriteItem item = Item();
    UiRotateTransition turn(1.0f, 2.0f, true, 0.0f);
    turn.Update(item, 0.5f);
    // 1 turn over 2 s after 0.5 s is π/2 about z, whose sin puts 1 in m[1][0].
    EXPECT_NEAR(item.rotation.m[1][0], 1.0f, 1e-6f) << "a quarter turn after a quarter of the time";
    UiRotateTransition back(1.0f, 2.0f, false, 0.0f);
    UiSpriteItem other = Item();
    back.Update(other, 0.5f);
    // Backward negates the angle, so sin(-π/2) = -1.
    EXPECT_NEAR(other.rotation.m[1][0], -1.0f, 1e-6f);
    // After these three frames elapsed is exactly 2. The check ran at 1.5 before adding, so the
    // turn is still active.
    for (int frame = 0; frame < 3; ++frame)
        turn.Update(item, 0.5f);
    EXPECT_TRUE(turn.active) << "the last frame of the turn";
    // Now 2 > 2 fails, so this update ends the turn at the identity.
    EXPECT_FALSE(turn.Update(item, 0.5f));
    EXPECT_TRUE(IsIdentity(item.rotation));
}

// Each kind must reach its end on its first update without dividing by its zero duration.
TEST(UiTransition, ADurationOfZeroJumpsToTheEndWithoutNaN)
{
    UiSpriteItem item = Item();
    item.opacity = 0.5f;
    UiFadeBehaviour fade(0.0f, true, 0.0f);
    fade.Update(item, 0.1f);
    EXPECT_EQ(item.opacity, 1.0f);
    UiScaleTransition scale({3, 3, 3}, 0.0f, true, 0.0f);
    scale.Update(item, 0.1f);
    EXPECT_EQ(item.scale.x, 3.0f);
    UiSlideTransition slide({0.1f, 0, 0}, 0.0f, true, 0.0f);
    slide.Update(item, 0.1f);
    // The home x of 0.5 plus the full distance of 0.1.
    EXPECT_FLOAT_EQ(item.position.x, 0.6f);
    UiRotateTransition rotate(1.0f, 0.0f, true, 0.0f);
    rotate.Update(item, 0.1f);
    EXPECT_TRUE(IsIdentity(item.rotation));

    UiFontItem font(StringHash("font"));
    UiFontSlideTransition fontSlide({0.1f, 0, 0}, 0.0f, true);
    fontSlide.Update(font, 0.1f);
    EXPECT_FLOAT_EQ(font.position.x, 0.1f);
    UiFontFadeTransition fontFade(0.0f, false);
    fontFade.Update(font, 0.1f);
    EXPECT_EQ(font.opacity, 0.0f);
}

TEST(UiTransition, KindWordsMakeTheirTransitionsAndUnknownWordsNothing)
{
    EXPECT_NE(dynamic_cast<UiScaleTransition*>(CreateTransition("SCALE", {2, 2, 2}, 1, true, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<UiSlideTransition*>(CreateTransition("SLIDE", {1, 0, 0}, 1, true, 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<UiFadeBehaviour*>(CreateTransition("FADE", {}, 1, true, 0).get()), nullptr);
    auto rotate = CreateTransition("ROTATE", {0, 0, 3}, 2, true, 0);
    ASSERT_NE(dynamic_cast<UiRotateTransition*>(rotate.get()), nullptr);
    // 3 turns over a duration of 2 gives 1.5 turns per second.
    EXPECT_FLOAT_EQ(static_cast<UiRotateTransition&>(*rotate).rate, 1.5f);
    EXPECT_EQ(CreateTransition("scale", {}, 1, true, 0), nullptr);
    EXPECT_NE(dynamic_cast<UiFontSlideTransition*>(CreateFontTransition("SLIDE", {}, 1, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<UiFontFadeTransition*>(CreateFontTransition("FADE", {}, 1, true).get()), nullptr);
    // The font factory has no SCALE kind and returns null for it.
    EXPECT_EQ(CreateFontTransition("SCALE", {}, 1, true), nullptr);
}

TEST(UiTransition, FontTransitionsAreLinearAndTheFontFadeClampsItsAlpha)
{
    UiFontItem font(StringHash("font"));
    font.homePosition = {0.2f, 0.2f, 0};
    font.position = font.homePosition;
    UiFontSlideTransition slide({0.4f, 0, 0}, 1.0f, true);
    slide.Update(font, 0.25f);
    // Linear: 0.2 + 0.4 * 0.25 = 0.3.
    EXPECT_FLOAT_EQ(font.position.x, 0.3f);
    slide.Update(font, 1.0f);
    // The time passes the duration, so the slide ends at home plus the full distance.
    EXPECT_FLOAT_EQ(font.position.x, 0.6f);

    font.EnsureText();
    struct Case {
        float value;
        uint32_t alpha;
    } cases[] = {{0.5f, 127}, {1.2f, 255}, {-0.5f, 0}};
    for (const Case& c : cases) {
        font.SetOpacity(c.value);
        EXPECT_EQ(font.opacity, c.value);
        EXPECT_EQ(font.textObject->Color >> 24, c.alpha) << c.value << " overshoots without flicker";
    }
    UiFontFadeTransition fade(1.0f, true);
    fade.Reset(font);
    EXPECT_EQ(font.opacity, 0.0f);
    fade.Update(font, 0.5f);
    EXPECT_FLOAT_EQ(font.opacity, 0.5f);
    // The font fade still reports running on the frame that ends it, and its `active` flag is
    // clear afterwards.
    EXPECT_TRUE(fade.Update(font, 0.5f));
    EXPECT_EQ(font.opacity, 1.0f);
    EXPECT_FALSE(fade.active);
}

TEST(UiTransition, ACurveCarriesTheItemAndItsTextAlongTheBezierCurveAfterItsDelay)
{
    UiSpriteItem item = Item();
    // Home (0.5, 0.5), through home + (0.2, 0.4) to home + (0.4, 0): halfway in time the curve is
    // at 0.25 P0 + 0.5 P1 + 0.25 P2 = home + (0.2, 0.2).
    UiCurveTransition curve({0.2f, 0.4f, 0}, {0.4f, 0, 0}, 1.0f, true, 0.5f);
    // This update only reaches the end of the delay, so the follower advances by 0 and the item
    // stays home.
    EXPECT_TRUE(curve.Update(item, 0.5f)) << "waits for its delay";
    EXPECT_FLOAT_EQ(item.position.x, 0.5f);
    EXPECT_TRUE(curve.Update(item, 0.5f));
    EXPECT_FLOAT_EQ(item.position.x, 0.7f);
    EXPECT_FLOAT_EQ(item.position.y, 0.7f);
    // The text moves by the same offset, from 0.6 to 0.8.
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.8f) << "the text keeps its place beside the quad";
    // Time is 1.25, but the follower advances only by min(0.75, 1.25) = 0.75, reaching the end of
    // the curve at home + (0.4, 0).
    EXPECT_FALSE(curve.Update(item, 0.75f)) << "arrived";
    EXPECT_FLOAT_EQ(item.position.x, 0.9f);
    EXPECT_FLOAT_EQ(item.position.y, 0.5f);
    EXPECT_FALSE(curve.active);
    EXPECT_FALSE(curve.Update(item, 0.25f));
    EXPECT_FLOAT_EQ(item.position.x, 0.9f) << "an ended curve keeps the end";

    // Backward, the same curve runs from its end home, where Reset puts the item first.
    UiCurveTransition back({0.2f, 0.4f, 0}, {0.4f, 0, 0}, 1.0f, false, 0.0f);
    // Reset moves the item to the backward curve's first point, home + (0.4, 0).
    back.Reset(item);
    EXPECT_FLOAT_EQ(item.position.x, 0.9f);
    back.Update(item, 0.5f);
    // Halfway, the backward curve passes the same point as the forward one, so y is again 0.5 +
    // 0.2.
    EXPECT_FLOAT_EQ(item.position.y, 0.7f);
    EXPECT_FALSE(back.Update(item, 0.5f));
    EXPECT_FLOAT_EQ(item.position.x, 0.5f);
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.6f);

    // Armed again, it runs the whole curve again from its start.
    curve.active = true;
    curve.delay = 0;
    // The follower was rewound on arrival, so half a second without delay reaches the curve's
    // midpoint again.
    curve.Update(item, 0.5f);
    EXPECT_FLOAT_EQ(item.position.x, 0.7f);
}
