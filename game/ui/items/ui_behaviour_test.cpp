/*
 * Tests the sprite behaviours with time steps chosen so that every expected value can be traced by
 * hand, from the flash ramp and snap to rotation and the factories' kind words.
 */
#include "game/ui/items/ui_behaviour.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_sprite_item.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

UiSpriteItem Item()
{
    return UiSpriteItem(StringHash("item"), UiSpriteParams{});
}

}  // namespace

TEST(UiBehaviour, FlashingRampsForAPeriodThenSnapsAndTurns)
{
    UiSpriteItem item = Item();
    UiFlashBehaviour flash(0.5f);
    // Rate 2 and dt 0.25 add 0.5 to the opacity of 1 that a default item starts at.
    flash.Update(item, 0.25f);
    EXPECT_FLOAT_EQ(item.opacity, 1.5f) << "rising from 1 goes above 1";
    flash.Update(item, 0.25f);
    // The second update reaches 2.0 with elapsed at the period, so the third snaps to 1 and turns.
    flash.Update(item, 0.25f);
    EXPECT_EQ(item.opacity, 1.0f) << "the period is over: snap to 1";
    EXPECT_FALSE(flash.rising);
    flash.Update(item, 0.25f);
    flash.Update(item, 0.25f);
    EXPECT_NEAR(item.opacity, 0.0f, 1e-6f);
    // Two falling steps bring 1 down to 0, then this update snaps both opacities to 0 and turns
    // back.
    flash.Update(item, 0.25f);
    EXPECT_EQ(item.opacity, 0.0f);
    EXPECT_EQ(item.appliedOpacity, 0.0f);
    EXPECT_TRUE(flash.rising);
}

TEST(UiBehaviour, FlashingWithPeriodZeroAlternatesOneAndZero)
{
    UiSpriteItem item = Item();
    UiFlashBehaviour flash(0.0f);
    // Elapsed 0 is never below a period of 0, so each update snaps, and the first snap is to 1.
    for (float expected : {1.0f, 0.0f, 1.0f, 0.0f}) {
        flash.Update(item, 1.0f / 60.0f);
        EXPECT_EQ(item.opacity, expected);
    }
}

TEST(UiBehaviour, TheFlashHighlighterRampsWithoutSnapsAndTheTextOnlyWhenAsked)
{
    UiSpriteItem item = Item();
    item.opacity = 0;
    item.SetOpacity(0);
    UiFlashHighlighter quadOnly(0.5f, false);
    quadOnly.Update(item, 0.25f);
    quadOnly.Update(item, 0.25f);
    // The opacity goes 0, 0.5, 1.0, then the third update turns with no snap. Without textToo, the
    // applied opacity stays at 0.
    quadOnly.Update(item, 0.25f);
    EXPECT_FLOAT_EQ(item.opacity, 1.0f) << "no snap at the turn";
    EXPECT_FALSE(quadOnly.rising);
    EXPECT_EQ(item.appliedOpacity, 0.0f);
    UiFlashHighlighter withText(0.5f, true);
    withText.Update(item, 0.25f);
    EXPECT_FLOAT_EQ(item.appliedOpacity, 0.5f);
}

TEST(UiBehaviour, PulsingSwellsAndShrinksTheScaleAndStopRestoresIt)
{
    struct Case {
        float time;
        float xy;
    } cases[] = {{0.5f, 1.1f}, {1.0f, 1.0f}, {1.5f, 0.9f}};
    UiSpriteItem item = Item();
    UiPulseBehaviour pulse({0.1f, 0.1f, 0}, 1.0f);
    float time = 0;
    for (const Case& c : cases) {
        pulse.Update(item, c.time - time);
        time = c.time;
        EXPECT_NEAR(item.scale.x, c.xy, 1e-5f) << c.time;
        EXPECT_NEAR(item.scale.y, c.xy, 1e-5f) << c.time;
        EXPECT_EQ(item.scale.z, 1.0f);
    }
    pulse.Stop(item);
    EXPECT_EQ(item.scale.x, 1.0f);

    UiPulseBehaviour flat({0, 0, 0}, 1.0f);
    UiPulseBehaviour still({0.5f, 0.5f, 0.5f}, 0.0f);
    // Zero amplitude, and a period of 0 whose rate is 0, both leave the scale at 1.
    for (UiPulseBehaviour* behaviour : {&flat, &still}) {
        behaviour->Update(item, 0.3f);
        EXPECT_EQ(item.scale.x, 1.0f);
        EXPECT_EQ(item.scale.z, 1.0f);
    }
}

TEST(UiBehaviour, RotatingTurnsAQuarterInHalfASecondAtPeriodTwo)
{
    UiSpriteItem item = Item();
    UiRotateBehaviour rotate(2.0f);
    rotate.Update(item, 0.5f);
    // A quarter turn: cos is 0, sin 1 sits at m[1][0] and its negative at m[0][1].
    EXPECT_NEAR(item.rotation.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(item.rotation.m[1][0], 1.0f, 1e-6f);
    EXPECT_NEAR(item.rotation.m[0][1], -1.0f, 1e-6f);

    UiRotateBehaviour still(0.0f);
    still.Update(item, 0.5f);
    EXPECT_EQ(item.rotation.m[0][0], 1.0f) << "period 0 stands still";
    item.behaviours.push_back(std::make_shared<UiRotateBehaviour>(2.0f));
    item.Update(0.5f);
    item.StopBehaviours();
    EXPECT_TRUE(item.behaviours.empty());
    // The rotate behaviour's Stop is the base one, which does nothing, so the quarter turn stays.
    EXPECT_NEAR(item.rotation.m[1][0], 1.0f, 1e-6f) << "a rotating item keeps its last rotation";
}

TEST(UiBehaviour, InactiveBehavioursChangeNothing)
{
    UiSpriteItem item = Item();
    UiPulseBehaviour pulse({1, 1, 1}, 1.0f);
    pulse.active = false;
    EXPECT_FALSE(pulse.Update(item, 0.5f));
    EXPECT_EQ(item.scale.x, 1.0f);
}

TEST(UiBehaviour, KindWordsMakeTheirBehavioursAndHighlighters)
{
    EXPECT_NE(dynamic_cast<UiPulseBehaviour*>(CreateBehaviour("PULSING", {1, 1, 0}, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<UiFlashBehaviour*>(CreateBehaviour("FLASHING", {}, 1).get()), nullptr);
    EXPECT_NE(dynamic_cast<UiRotateBehaviour*>(CreateBehaviour("ROTATING", {}, 1).get()), nullptr);
    // PULSE is a highlighter word, not a behaviour word; FLASHING is the reverse below.
    EXPECT_EQ(CreateBehaviour("PULSE", {}, 1), nullptr);
    EXPECT_NE(dynamic_cast<UiPulseHighlighter*>(CreateHighlighter("PULSE", {1, 1, 0}, 1, false).get()), nullptr);
    auto flash = CreateHighlighter("FLASH", {}, 1, false);
    ASSERT_NE(dynamic_cast<UiFlashHighlighter*>(flash.get()), nullptr);
    EXPECT_FALSE(static_cast<UiFlashHighlighter&>(*flash).textToo);
    EXPECT_EQ(CreateHighlighter("FLASHING", {}, 1, true), nullptr);
}
