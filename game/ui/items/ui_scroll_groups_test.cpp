/*
 * Tests the two scroll groups through one fixture. MakeList builds a highlight-scroll list of
 * buttons on vertical slots. MakeCarousel builds a carousel with scales and opacities for the
 * selected, near and far roles. Each test calls Initialise, moves the selection, then checks
 * placement, visibility, rollover and the calls recorded by the group's moved function. Calls() is
 * read once before a move to discard anything noted during setup.
 */
#include "game/ui/items/ui_group_test_env.h"
#include "game/ui/items/ui_selectable_highlight_scroll_group.h"
#include "game/ui/items/ui_selectable_scroll_group.h"

#include <gtest/gtest.h>

namespace {

class ScrollGroupTest : public UiGroupTest {
protected:
    // A list of `buttons` buttons on `slots` slots at y = 0.9, 0.8, ...; the last three slots
    // hidden when there are 8.
    void MakeList(int buttons, int slots, uint32_t visibleMax)
    {
        // Each MakeList call replaces the previous list.
        list = std::make_unique<UiSelectableHighlightScrollGroup>(StringHash("list"), 2, kGroupTestState);
        list->visibleMax = visibleMax;
        listButtons = FillWithButtons(*list, buttons);
        for (int i = 0; i < slots; ++i)
            list->AddSlot({0.5f, 0.9f - 0.1f * float(i), 0}, !(slots == 8 && i >= 5));
        AddMovedFunction(*list);
    }
    // The slot whose y the button sits at; -1 for none.
    int SlotOf(const UiSpriteButton& button) const
    {
        for (size_t i = 0; i < list->slotPositions.size(); ++i) {
            // A tolerance is needed because slot y values come from float arithmetic such as 0.9 -
            // 0.1 x 3.
            if (std::abs(list->slotPositions[i].y - button.position.y) < 1e-5f)
                return int(i);
        }
        return -1;
    }

    // A carousel of `count` buttons on as many slots at x = 0.1, 0.2, ...
    void MakeCarousel(int count)
    {
        carousel = std::make_unique<UiSelectableScrollGroup>(StringHash("carousel"), 1, kGroupTestState);
        carousel->selectedScale = {2, 2, 1};
        carousel->sideScaleNear = {1.5f, 1.5f, 1};
        carousel->sideScaleFar = {1.2f, 1.2f, 1};
        carousel->sideOpacityNear = 0.8f;
        carousel->sideOpacityFar = 0.4f;
        carouselButtons = FillWithButtons(*carousel, count);
        // Slot i sits at x = 0.1 (i + 1) with z 9 and offset x 0.01 i, and the tests expect
        // buttons to keep their own z of 0.
        for (int i = 0; i < count; ++i)
            carousel->AddSlot({0.1f * float(i + 1), 0.5f, 9}, true, {0.01f * float(i), 0, 0});
        AddMovedFunction(*carousel);
    }

    std::unique_ptr<UiSelectableHighlightScrollGroup> list;
    std::vector<std::shared_ptr<UiSpriteButton>> listButtons;
    std::unique_ptr<UiSelectableScrollGroup> carousel;
    std::vector<std::shared_ptr<UiSpriteButton>> carouselButtons;
};

}  // namespace

TEST_F(ScrollGroupTest, TheListWindowScrollsDownAndTheEntriesAboveItGoToTheLastSlots)
{
    // Eight buttons on eight slots, with at most five visible at once.
    MakeList(8, 8, 5);
    ASSERT_TRUE(list->Initialise());
    EXPECT_EQ(SlotOf(*listButtons[4]), 4);
    EXPECT_FALSE(listButtons[5]->visible) << "slot 5 is hidden";
    list->SetSelectedIndex(4);
    Calls();
    // Moving down from entry 4 passes the fifth visible slot, so the window scrolls by one and
    // entry 0 wraps to the hidden slot 7.
    list->MoveSelection(1);
    EXPECT_EQ(list->selectedIndex, 5);
    EXPECT_EQ(list->firstVisible, 1);
    EXPECT_EQ(SlotOf(*listButtons[0]), 7);
    EXPECT_FALSE(listButtons[0]->visible);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(SlotOf(*listButtons[size_t(i)]), i - 1) << "button " << i;
        EXPECT_TRUE(listButtons[size_t(i)]->visible) << "button " << i;
    }
    EXPECT_TRUE(listButtons[5]->rolloverShown);
    EXPECT_FALSE(listButtons[4]->rolloverShown);
    EXPECT_EQ(Calls(), "moved:5;");
}

TEST_F(ScrollGroupTest, TheListStopsAtItsEndsUnlessItLoopsAndNeverPassesItsSlots)
{
    // With ten buttons on eight slots, a move whose target has no slot is refused: 7 + 1 = 8, or 0
    // - 1 wrapping to an entry past the slots.
    struct Case {
        bool looping;
        int buttons;
        int slots;
        int32_t from;
        int32_t delta;
        int32_t selected;
        const char* calls;
        const char* why;
    } cases[] = {
        {false, 8, 8, 7, 1, 7, "", "without looping the last stays selected and nothing runs"},
        {true, 8, 8, 7, 1, 0, "moved:0;", "looping wraps to the first"},
        {true, 8, 8, 0, -1, 7, "moved:7;", "looping wraps up to the last"},
        {true, 8, 8, 3, 0, 3, "", "a move of 0 does nothing"},
        {true, 10, 8, 7, 1, 7, "", "no entry at or past the slot count"},
        {true, 10, 8, 0, -1, 0, "", "wrapping onto an entry past the slots does nothing"},
    };
    // Each case rebuilds the list so no state carries over, and selectedIndex is written directly
    // before earlier calls are discarded.
    for (const Case& c : cases) {
        MakeList(c.buttons, c.slots, 5);
        list->looping = c.looping;
        ASSERT_TRUE(list->Initialise());
        list->selectedIndex = c.from;
        Calls();
        list->MoveSelection(c.delta);
        EXPECT_EQ(list->selectedIndex, c.selected) << c.why;
        EXPECT_EQ(Calls(), c.calls) << c.why;
    }
}

TEST_F(ScrollGroupTest, TogglingTheSeparatedItemTwiceReturnsToTheEntrySelectedBefore)
{
    MakeList(6, 6, 5);
    ASSERT_TRUE(list->Initialise());
    // Without lastItemSeparated set, toggling either way is refused.
    EXPECT_FALSE(list->ToggleSeparatedItem(true)) << "no separated item yet";
    list->lastItemSeparated = true;
    EXPECT_FALSE(list->ToggleSeparatedItem(false));
    // Entry 2 is selected so the toggle has an entry to return to.
    list->MoveSelection(2);
    Calls();
    EXPECT_TRUE(list->ToggleSeparatedItem(true));
    EXPECT_EQ(list->selectedIndex, 5);
    EXPECT_TRUE(listButtons[5]->rolloverShown);
    // The second toggle returns to entry 2, and each toggle calls moved once.
    EXPECT_TRUE(list->ToggleSeparatedItem(true));
    EXPECT_EQ(list->selectedIndex, 2);
    EXPECT_EQ(Calls(), "moved:5;moved:2;");
    list->SetSelectedIndex(5);
    EXPECT_EQ(list->indexBeforeSeparated, 2) << "selecting the separated item remembers the entry left";
}

TEST_F(ScrollGroupTest, AListInitialiseLocksUnselectableButtonsAndRefusesTooFewButtons)
{
    // Three buttons for four slots are refused, and the y set just before shows that nothing was
    // laid out.
    MakeList(3, 4, 5);
    listButtons[0]->position.y = 0.33f;
    EXPECT_FALSE(list->Initialise());
    EXPECT_FLOAT_EQ(listButtons[0]->position.y, 0.33f) << "nothing changed";

    MakeList(3, 3, 2);
    // Marking entry 1 unselectable before Initialise is expected to lock and dim its button (shade
    // 0.1, brightness 0.6) and make a press report kPressLocked.
    list->selectable[1] = false;
    ASSERT_TRUE(list->Initialise());
    EXPECT_TRUE(listButtons[1]->locked);
    EXPECT_TRUE(listButtons[1]->lockLinkVisible);
    EXPECT_FLOAT_EQ(listButtons[1]->shade, 0.1f);
    EXPECT_FLOAT_EQ(listButtons[1]->brightness, 0.6f);
    EXPECT_FALSE(listButtons[0]->locked);
    EXPECT_EQ(listButtons[1]->Press(), UiSpriteButton::kPressLocked);

    // With no slots, Initialise succeeds, but moves leave positions and visibility untouched.
    MakeList(3, 0, 2);
    listButtons[2]->position.y = 0.33f;
    EXPECT_TRUE(list->Initialise()) << "no slots: nothing to lay out";
    list->MoveSelection(1);
    EXPECT_FLOAT_EQ(listButtons[2]->position.y, 0.33f);
    EXPECT_TRUE(listButtons[2]->visible);
}

TEST_F(ScrollGroupTest, TheCarouselPlacesTheButtonsByTheirRolesAroundTheSelection)
{
    // Five buttons with entry 0 selected: the next roles take slots 1 and 2, and the prev roles
    // take slots 3 and 4.
    MakeCarousel(5);
    ASSERT_TRUE(carousel->Initialise());
    // Prev roles have opacity 0 because nothing lies before the first entry, and opacityFrom
    // matches, so no fade is pending.
    struct Case {
        size_t button;
        int slot;
        float scale;
        float opacity;
        const char* role;
    } cases[] = {
        {0, 0, 2.0f, 1.0f, "selected"},
        {1, 1, 1.5f, 0.8f, "next"},
        {2, 2, 1.2f, 0.4f, "next2"},
        {4, 3, 1.5f, 0.0f, "prev, transparent at the first entry"},
        {3, 4, 1.2f, 0.0f, "prev2, transparent at the first entry"},
    };
    for (const Case& c : cases) {
        const UiSpriteButton& button = *carouselButtons[c.button];
        EXPECT_FLOAT_EQ(button.position.x, carousel->slotPositions[size_t(c.slot)].x) << c.role;
        EXPECT_FLOAT_EQ(button.position.z, 0.0f) << c.role << ": the button keeps its z";
        EXPECT_FLOAT_EQ(button.offset.x, carousel->slotOffsets[size_t(c.slot)].x) << c.role;
        EXPECT_FLOAT_EQ(button.scale.x, c.scale) << c.role;
        EXPECT_FLOAT_EQ(button.opacity, c.opacity) << c.role;
        EXPECT_FLOAT_EQ(button.opacityFrom, c.opacity) << c.role;
        EXPECT_TRUE(button.visible) << c.role;
        EXPECT_EQ(button.rolloverShown, c.button == 0) << c.role;
        EXPECT_FLOAT_EQ(button.textPosition.x, button.position.x) << c.role;
    }
}

TEST_F(ScrollGroupTest, ACarouselMoveSlidesEachButtonFromItsOldRoleInThreeTenthsOfASecond)
{
    MakeCarousel(5);
    ASSERT_TRUE(carousel->Initialise());
    // A move of 0 only sets movingForward: no slide starts and no function runs.
    carousel->MoveSelection(0);
    EXPECT_TRUE(carousel->movingForward);
    EXPECT_EQ(carouselButtons[1]->transitionDuration, 0.0f) << "a move of 0 changes nothing else";
    EXPECT_EQ(Calls(), "");

    carousel->MoveSelection(1);
    EXPECT_EQ(carousel->selectedIndex, 1);
    EXPECT_EQ(Calls(), "moved:1;");
    UiSpriteButton& selected = *carouselButtons[1];
    // Button 1 starts from its old next-slot values and carries deltas toward the selected slot: x
    // from 0.2 to 0.1, scale from 1.5 to 2.
    EXPECT_FLOAT_EQ(selected.transitionDuration, UiSelectableScrollGroup::kSlideSeconds);
    EXPECT_FLOAT_EQ(selected.position.x, 0.2f) << "starts from the next slot";
    EXPECT_FLOAT_EQ(selected.positionDelta.x, 0.1f - 0.2f);
    EXPECT_FLOAT_EQ(selected.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(selected.scaleDelta.x, 0.5f);
    EXPECT_FLOAT_EQ(selected.opacityFrom, 0.8f);
    EXPECT_FLOAT_EQ(selected.opacityTo, 1.0f);
    EXPECT_FLOAT_EQ(selected.opacity, 0.8f);
    EXPECT_TRUE(selected.rolloverShown);
    const UiSpriteButton& placed = *carouselButtons[3];
    EXPECT_FLOAT_EQ(placed.transitionDuration, 0.0f) << "next2 is only placed";
    EXPECT_FLOAT_EQ(placed.position.x, 0.3f);
    EXPECT_FLOAT_EQ(placed.opacityFrom, 0.4f);
    EXPECT_FLOAT_EQ(placed.opacityTo, 0.4f);
    const UiSpriteButton& prev2 = *carouselButtons[4];
    EXPECT_FLOAT_EQ(prev2.opacityFrom, 0.0f) << "comes from beyond the first entry";
    EXPECT_FLOAT_EQ(prev2.opacityTo, 0.0f);

    // 19 frames at 1/60 s total about 0.317 s, past the three-tenths slide, so the button ends
    // exactly at its targets.
    for (int frame = 0; frame < 19; ++frame)
        selected.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(selected.transitionDuration, 0.0f) << "the slide ended";
    EXPECT_NEAR(selected.position.x, 0.1f, 1e-6f);
    EXPECT_NEAR(selected.scale.x, 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(selected.opacity, 1.0f);
}

TEST_F(ScrollGroupTest, ACarouselWithFewerButtonsThanSlotsRefusesToInitialise)
{
    // Four buttons with a fifth slot leave one button short, so Initialise must leave x = 0.77
    // alone.
    MakeCarousel(4);
    carousel->AddSlot({0.9f, 0.5f, 0}, true, {0, 0, 0});
    carouselButtons[0]->position.x = 0.77f;
    EXPECT_FALSE(carousel->Initialise());
    EXPECT_FLOAT_EQ(carouselButtons[0]->position.x, 0.77f);
    // SetSelectedIndex still works on a group that refused to initialise.
    carousel->selectedIndex = 2;
    carousel->SetSelectedIndex(1);
    EXPECT_EQ(carousel->selectedIndex, 1);
}
