/*
 * Tests for the plain selectable group and the highlight, appearance and display groups built on
 * it. The tests cover wrapped moves and the functions they call, what a plain group stores, what a
 * press gives for each kind of selected element, how the highlight marks and rescales buttons, how
 * the appearance group shows one picture, how display groups show and place their sprites, and how
 * a group copy shares its elements.
 */
#include "game/ui/items/ui_selectable_group.h"

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_display_group.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_group_test_env.h"
#include "game/ui/items/ui_selectable_appearence_group.h"
#include "game/ui/items/ui_selectable_highlight_group.h"

#include <gtest/gtest.h>

namespace {

class SelectableGroupTest : public UiGroupTest {};

}  // namespace

TEST_F(SelectableGroupTest, WrapMovesWrapOnceAndCallTheFunctionsWithTheNewIndex)
{
    struct Case {
        int32_t from;
        int32_t delta;
        int32_t selected;
        const char* why;
    } cases[] = {
        {2, 1, 0, "past the last wraps to the first"},
        {0, -1, 2, "before the first wraps to the last"},
        {0, 5, 2, "one wrap only: 5 - 3"},
        {1, 1, 2, "an ordinary step"},
        {0, -7, -4, "one wrap only leaves an index outside the list"},
    };
    for (const Case& c : cases) {
        // Fresh groups for each case, so `FillWithButtons` always starts from an empty list.
        UiSelectableHighlightGroup highlight(StringHash("menu"), UiSelectableGroup::kLayoutVertical, kGroupTestState);
        UiSelectableAppearenceGroup looks(StringHash("looks"), 0, kGroupTestState);
        for (UiSelectableGroup* group : {static_cast<UiSelectableGroup*>(&highlight), static_cast<UiSelectableGroup*>(&looks)}) {
            FillWithButtons(*group, 3);
            AddMovedFunction(*group);
            group->selectedIndex = c.from;
            group->MoveSelection(c.delta);
            EXPECT_EQ(group->selectedIndex, c.selected) << c.why;
            // Reading the log after each group consumes it, so every group must log exactly one
            // move.
            EXPECT_EQ(Calls(), "moved:" + std::to_string(c.selected) + ";") << c.why;
        }
    }
}

TEST_F(SelectableGroupTest, APlainGroupStoresTheDeltaAndPressesTheLastElementForAnIndexOutside)
{
    UiSelectableGroup group(StringHash("plain"), kUiSelectableGroupId);
    group.AddElement(MakeButton("first", "other"), true);
    group.AddElement(MakeButton("last", "pressed"), true);
    AddMovedFunction(group);
    group.MoveSelection(-1);
    // The plain group stores the delta itself as the selected index.
    EXPECT_EQ(group.selectedIndex, -1);
    EXPECT_EQ(Calls(), "") << "a plain group runs no functions when it moves";
    // The index -1 is clamped to the last element, the button whose function logs "pressed".
    EXPECT_EQ(group.PressSelected(), UiSpriteButton::kPressRan);
    EXPECT_EQ(Calls(), "pressed;");
    EXPECT_EQ(group.GetSelectedButtonLinkId(), 0u);
}

TEST_F(SelectableGroupTest, PressingGivesZeroForAnEmptyGroupOrASelectedElementThatIsNoButton)
{
    UiSelectableGroup group(StringHash("plain"), kUiSelectableGroupId);
    // An empty group has no selected element, so the press gives 0.
    EXPECT_EQ(group.PressSelected(), 0);
    group.AddElement(MakeSprite("picture"), true);
    group.AddElement(MakeButton("button", "pressed"), true);
    // On a plain group, `MoveSelection(0)` selects index 0, the sprite, which is no button.
    group.MoveSelection(0);
    EXPECT_EQ(group.PressSelected(), 0);
    EXPECT_EQ(Calls(), "");
    auto locked = MakeButton("locked", "pressed");
    locked->locked = true;
    group.AddElement(locked, true);
    group.SetSelectedIndex(2);
    // A locked button reports `kPressLocked` and runs no function.
    EXPECT_EQ(group.PressSelected(), UiSpriteButton::kPressLocked);
    EXPECT_EQ(Calls(), "");
}

TEST_F(SelectableGroupTest, TheHighlightMarksTheSelectedButtonAndResetsTheOthersScaleLeavingOtherKinds)
{
    UiSelectableHighlightGroup group(StringHash("menu"), 0, kGroupTestState);
    group.selectedScale = {1.5f, 1.5f, 1};
    const auto buttons = FillWithButtons(group, 2);
    auto font = std::make_shared<UiFontItem>(StringHash("caption"));
    // A font item with scale 3 shows that the highlight leaves other kinds alone.
    font->scale = {3, 3, 3};
    group.AddElement(font, true);
    buttons[1]->scale = {2, 2, 2};
    group.SetSelectedIndex(0);
    EXPECT_TRUE(buttons[0]->rolloverShown);
    EXPECT_FLOAT_EQ(buttons[0]->scale.x, 1.5f);
    EXPECT_FALSE(buttons[1]->rolloverShown);
    EXPECT_FLOAT_EQ(buttons[1]->scale.x, 1.0f) << "a scale the script gave is overwritten";
    EXPECT_FLOAT_EQ(font->scale.x, 3.0f);
    // Set directly, without a refresh, so that `Initialise` has to reset the index and mark again.
    group.selectedIndex = 1;
    EXPECT_TRUE(group.Initialise());
    EXPECT_EQ(group.selectedIndex, 0);
    EXPECT_TRUE(buttons[0]->rolloverShown);
}

TEST_F(SelectableGroupTest, AnAppearanceGroupShowsOnlyTheSelectedPictureButItsInitialiseShowsNothingAnew)
{
    UiSelectableAppearenceGroup group(StringHash("looks"), 0, kGroupTestState);
    std::vector<std::shared_ptr<UiSpriteItem>> pictures;
    for (const char* name : {"red", "green", "blue"}) {
        pictures.push_back(MakeSprite(name));
        group.AddElement(pictures.back(), true);
    }
    // `SetSelectedIndex` shows picture 1 and hides the others.
    group.SetSelectedIndex(1);
    EXPECT_FALSE(pictures[0]->visible);
    EXPECT_TRUE(pictures[1]->visible);
    EXPECT_FALSE(pictures[2]->visible);
    EXPECT_TRUE(group.Initialise());
    EXPECT_EQ(group.selectedIndex, 0);
    EXPECT_TRUE(pictures[1]->visible) << "Initialise only moves the index";
}

TEST_F(SelectableGroupTest, ShowSelectedOnlyAndTheDisplayGroupShowAndPlaceTheirSprites)
{
    UiSelectableGroup group(StringHash("plain"), kUiSelectableGroupId);
    const auto buttons = FillWithButtons(group, 3);
    group.SetSelectedIndex(1);
    group.ShowSelectedOnly(true);
    EXPECT_FALSE(buttons[0]->visible);
    EXPECT_TRUE(buttons[1]->visible);
    group.ShowSelectedOnly(false);
    EXPECT_FALSE(buttons[1]->visible);

    UiDisplayGroup captions(StringHash("captions"));
    auto sprite = MakeSprite("caption");
    sprite->position = {0.1f, 0.2f, 0.7f};
    // The copy of `group` shares its buttons, so showing through the display group changes
    // `buttons`.
    captions.elements = {sprite, std::make_shared<UiSelectableGroup>(group)};
    captions.SetVisible(true);
    EXPECT_TRUE(sprite->visible);
    EXPECT_TRUE(buttons[1]->visible) << "a group in a display group shows its selection";
    EXPECT_FALSE(buttons[0]->visible);
    // x and the text y move to the given point; z keeps 0.7.
    captions.SetPosition(0.5f, 0.6f);
    EXPECT_FLOAT_EQ(sprite->position.x, 0.5f);
    EXPECT_FLOAT_EQ(sprite->textPosition.y, 0.6f);
    EXPECT_FLOAT_EQ(sprite->position.z, 0.7f);
}

TEST_F(SelectableGroupTest, AGroupCopySharesItsElementsAndCopiesItsOwnFields)
{
    UiSelectableHighlightGroup group(StringHash("menu"), 0, kGroupTestState);
    FillWithButtons(group, 2);
    AddMovedFunction(group);
    // The copy takes the functions too, so its move still logs.
    UiSelectableHighlightGroup copy(group);
    copy.MoveSelection(1);
    EXPECT_EQ(copy.selectedIndex, 1);
    EXPECT_EQ(group.selectedIndex, 0);
    EXPECT_EQ(copy.elements[0], group.elements[0]);
    EXPECT_EQ(Calls(), "moved:1;");
}
