/*
 * Checks UiSpriteItem and the per-frame side of UiSpriteButton: the timed transition's frame count
 * and end values, the long-frame cap, opacity handling, SetOpacity's alpha, the focus weight,
 * sharing between copies, the button's doubled updates and Press results. Params builds creation
 * parameters for a texture name. AddTexture from the test environment registers an interface
 * texture with a size, so "bar" resolves while "missing" does not.
 */
#include "game/ui/items/ui_sprite_item.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/items/ui_transition.h"

#include <gtest/gtest.h>

namespace {

class UiSpriteItemTest : public UiTest {
protected:
    static UiSpriteParams Params(const char* texture, const float3& position = {0.5f, 0.5f, 0})
    {
        UiSpriteParams params;
        params.position = position;
        params.textureName = texture;
        return params;
    }
};

// Despite the name, each component is checked with float equality's small ULP allowance, not a
// chosen tolerance.
void ExpectNear(const float3& actual, const float3& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.z, expected.z) << what;
}

}  // namespace

// Elapsed time grows by 1/60 per frame and reaches 0.5 on frame 30; before that the share stays
// below 1, so opacity stays under 1. At the end, position is 0.4, 0.1, 0.3 and scale is 1 + 1 on x
// and y with z at 1. The matrix translation adds the offset, 0.1 + 0.05 = 0.15 on y.
TEST_F(UiSpriteItemTest, ATimedTransitionOfHalfASecondEndsOnTheThirtiethFrameExactlyAtItsTargets)
{
    UiSpriteItem item(StringHash("item"), Params("none", {0.1f, 0.2f, 0.3f}));
    item.transitionDuration = 0.5f;
    item.positionDelta = {0.3f, -0.1f, 0};
    item.scaleDelta = {1, 1, 0};
    item.offsetDelta = {0, 0.05f, 0};
    item.opacityFrom = 0;
    item.opacityTo = 1;
    int32_t frames = 0;
    // The frame cap ends the loop if the transition never ends.
    while (item.transitionDuration > 0 && frames < 100) {
        item.Update(1.0f / 60.0f);
        ++frames;
        if (item.transitionDuration > 0) {
            EXPECT_GT(item.opacity, -0.001f);
            EXPECT_LT(item.opacity, 1.0f) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, 30);
    ExpectNear(item.position, float3{0.1f, 0.2f, 0.3f} + float3{0.3f, -0.1f, 0}, "position");
    ExpectNear(item.scale, {2, 2, 1}, "scale");
    ExpectNear(item.offset, {0, 0.05f, 0}, "offset");
    ExpectNear(item.positionNow, {0, 0, 0}, "the applied shares are cleared");
    EXPECT_EQ(item.opacity, 1.0f);
    EXPECT_EQ(item.appliedOpacity, 1.0f);
    EXPECT_EQ(item.transitionElapsed, 0.0f);
    ExpectNear(item.positionDelta, {0.3f, -0.1f, 0}, "the deltas stay");
    EXPECT_FLOAT_EQ(item.worldMatrix->m[0][3], 0.4f) << "position + offset";
    EXPECT_FLOAT_EQ(item.worldMatrix->m[1][3], 0.15f);
}

// 2.5 s exceeds 2 s, so the timed transition advances by kLongFrameStep while the fade in the
// transitions list takes the full 2.5 s. A frame of exactly 2 s is not capped, and the duration of
// 10 keeps the transition running.
TEST_F(UiSpriteItemTest, AFrameLongerThanTwoSecondsStepsTheTimedTransitionBy1Over60AndTheListsByTheFrame)
{
    UiSpriteItem item(StringHash("item"), Params("none"));
    item.transitionDuration = 10.0f;
    auto fade = std::make_shared<UiFadeBehaviour>(10.0f, true, 0.0f);
    item.transitions.push_back(fade);
    item.Update(2.5f);
    EXPECT_FLOAT_EQ(item.transitionElapsed, UiSpriteItem::kLongFrameStep);
    EXPECT_FLOAT_EQ(fade->elapsed, 2.5f);
    item.Update(2.0f);
    EXPECT_FLOAT_EQ(item.transitionElapsed, UiSpriteItem::kLongFrameStep + 2.0f) << "2 s itself is kept";
}

// The first frame applies share 0 and, with equal opacities, does not touch opacity. The second
// frame reaches the 0.1 s duration, and EndTimedTransition sets 0.8.
TEST_F(UiSpriteItemTest, EqualOpacitiesLeaveTheOpacityDuringTheTransitionAndSetItAtTheEnd)
{
    UiSpriteItem item(StringHash("item"), Params("none"));
    item.opacity = 0.3f;
    item.opacityFrom = item.opacityTo = 0.8f;
    item.transitionDuration = 0.1f;
    item.Update(0.05f);
    EXPECT_EQ(item.opacity, 0.3f);
    item.Update(0.05f);
    EXPECT_EQ(item.opacity, 0.8f);
}

// Red at 1 fills the lowest byte, 0x0000ff. 1.7 clamps to 255, -0.2 to 0, and 0.5 gives 127.5, cut
// to 127. appliedOpacity keeps the unclamped value.
TEST_F(UiSpriteItemTest, SetOpacityStoresTheValueAndGivesTheTextAClampedAlpha)
{
    struct Case {
        float value;
        uint32_t alpha;
    } cases[] = {{1.7f, 255}, {-0.2f, 0}, {0.5f, 127}, {1.0f, 255}};
    UiSpriteItem item(StringHash("item"), Params("none"));
    item.SetTextColor(1, 0, 0, 1);
    for (const Case& c : cases) {
        item.SetOpacity(c.value);
        EXPECT_EQ(item.appliedOpacity, c.value);
        EXPECT_EQ(item.text->Color >> 24, c.alpha) << c.value;
        EXPECT_EQ(item.text->Color & 0xffffffu, 0x0000ffu) << "the colour stays";
        EXPECT_EQ(item.opacity, 1.0f);
    }
}

// A 256 x 64 image gives half extents 256 / 2560 = 0.1 and 64 / 1440 = 0.0444. Being 0.015 beyond
// on x loses 0.1, being 0.03 beyond on y loses 0.2, and (0.55, 0.52) lies inside. GetFocusWeight
// also needs a visible, focusable item: a sprite item needs a name, and a button must not be
// locked.
TEST_F(UiSpriteItemTest, TheFocusWeightFallsOffOutsideTheQuadAndNeedsAVisibleFocusableItem)
{
    AddTexture("game/gfx/interface/bar.dds", 256, 64);
    UiSpriteItem item(StringHash("item"), Params("bar"));
    ASSERT_TRUE(item.texture);
    EXPECT_NEAR(item.ComputeFocusWeight(0.5f + 0.115f, 0.5f), 0.9f, 1e-5f) << "half extent 0.1";
    EXPECT_NEAR(item.ComputeFocusWeight(0.5f, 0.5f + 0.0444444f + 0.03f), 0.8f, 1e-5f) << "half height 0.0444";
    EXPECT_EQ(item.ComputeFocusWeight(0.55f, 0.52f), 1.0f);

    EXPECT_EQ(item.GetFocusWeight(0.5f, 0.5f), -1.0f) << "hidden";
    item.visible = true;
    EXPECT_EQ(item.GetFocusWeight(0.5f, 0.5f), -1.0f) << "no click callback name";
    item.name = "onClick";
    EXPECT_EQ(item.GetFocusWeight(0.5f, 0.5f), 1.0f);

    UiSpriteButton button(StringHash("button"), Params("bar"), 0);
    button.visible = true;
    EXPECT_EQ(button.GetFocusWeight(0.5f, 0.5f), 1.0f) << "a button needs no name";
    button.locked = true;
    EXPECT_EQ(button.GetFocusWeight(0.5f, 0.5f), -1.0f);

    UiSpriteItem bare(StringHash("bare"), Params("missing"));
    EXPECT_EQ(bare.ComputeFocusWeight(0.5f, 0.5f), -1.0f) << "no texture";
}

// The copy and the item share one fade, so each Update adds 0.25 to the same elapsed time. The
// text count of 2 is the item and the copy.
TEST_F(UiSpriteItemTest, CopiesShareTheirTextureTextMatrixTransitionsAndBehaviours)
{
    AddTexture("game/gfx/interface/bar.dds", 8, 8);
    UiSpriteItem item(StringHash("item"), Params("bar"));
    item.SetText("LABEL");
    auto fade = std::make_shared<UiFadeBehaviour>(1.0f, false, 0.0f);
    item.transitions.push_back(fade);
    item.behaviours.push_back(std::make_shared<UiRotateBehaviour>(4.0f));

    UiSpriteItem copy = item;
    EXPECT_EQ(copy.texture.Get(), item.texture.Get());
    EXPECT_EQ(copy.text.Get(), item.text.Get());
    EXPECT_EQ(copy.worldMatrix, item.worldMatrix);
    copy.Update(0.25f);
    EXPECT_FLOAT_EQ(fade->elapsed, 0.25f) << "the copy ran the shared fade";
    item.Update(0.25f);
    EXPECT_FLOAT_EQ(fade->elapsed, 0.5f);
    EXPECT_EQ(item.text->RefCount(), 2);
}

// One Update of 0.1 s leaves the item's flash opacity at 0.1 and the button's at 0.2, because the
// button's behaviours run twice. The highlighter runs only while rolloverShown is set, and then
// once per Update.
TEST_F(UiSpriteItemTest, AButtonRunsItsTransitionsBehavioursAndSelectedHighlighterTwicePerFrame)
{
    UiSpriteItem item(StringHash("item"), Params("none"));
    UiSpriteButton button(StringHash("button"), Params("none"), 0);
    for (UiSpriteItem* target : {&item, static_cast<UiSpriteItem*>(&button)}) {
        target->opacity = 0;
        target->behaviours.push_back(std::make_shared<UiFlashBehaviour>(1.0f));
        target->Update(0.1f);
    }
    EXPECT_FLOAT_EQ(item.opacity, 0.1f);
    EXPECT_FLOAT_EQ(button.opacity, 0.2f);

    auto pulse = std::make_shared<UiPulseHighlighter>(float3{0.1f, 0.1f, 0}, 1.0f);
    button.SetHighlighter(pulse);
    button.Update(0.1f);
    EXPECT_FLOAT_EQ(pulse->time, 0.0f) << "not selected";
    button.rolloverShown = true;
    button.Update(0.1f);
    EXPECT_FLOAT_EQ(pulse->time, 0.1f) << "the highlighter runs once per frame";
}

// Only the result is checked here; Press derives it from the lock, the state and the names,
// whatever the calls do.
TEST_F(UiSpriteItemTest, PressIsRefusedWhenLockedAndRunsOnlyEmptyFunctionsAsNothing)
{
    struct Case {
        bool locked;
        uint32_t scriptStateId;
        std::vector<std::string> functions;
        UiSpriteButton::PressResult result;
    } cases[] = {
        {true, 1, {"go"}, UiSpriteButton::kPressLocked},
        {false, 1, {}, UiSpriteButton::kPressNothing},
        {false, 1, {"emptyA", "theEmptyOne_empty"}, UiSpriteButton::kPressNothing},
        {false, 1, {"emptyA", "emptyB", "go"}, UiSpriteButton::kPressRan},
        {false, 0, {"go"}, UiSpriteButton::kPressNothing},
    };
    for (const Case& c : cases) {
        UiSpriteButton button(StringHash("button"), Params("none"), c.scriptStateId);
        button.locked = c.locked;
        for (const std::string& name : c.functions)
            button.functions.push_back({name, {}, {}});
        EXPECT_EQ(button.Press(), c.result) << c.functions.size() << " functions, state " << c.scriptStateId;
    }
}
