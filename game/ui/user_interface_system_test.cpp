/*
 * Exercises UserInterfaceSystem through a fixture that owns one system and adds visible sprite
 * items or sprite buttons to pages by hashed name. Most tests set the system's public state
 * directly (pageHistory, popupActive, popupPageId) and then call its queries or Update. They cover
 * how the current page is chosen, the order of element lookup, how often popups are updated per
 * frame, how buttons drive their linked items and marks, resetting page transitions, and the
 * shared saving icon.
 */
#include "game/ui/user_interface_system.h"

#include "engine/platform/string_hash.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_font_item.h"
#include "game/ui/items/ui_font_transition.h"
#include "game/ui/items/ui_selectable_group.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"
#include "game/ui/items/ui_transition.h"
#include "game/ui/saving_icon.h"

#include <gtest/gtest.h>

namespace {

// Page ids are hashes of their names, made the same way Add hashes element names.
constexpr uint32_t kMain = StringHash("MainPage");
constexpr uint32_t kOptions = StringHash("OptionsPage");
constexpr uint32_t kPopup = StringHash("PopupPage");

class UserInterfaceSystemTest : public UiTest {
protected:
    // Makes one item at the given position and marks it visible, so Update and the link checks
    // treat it as shown. It then adds the item to the page and expects success, so the page must
    // already exist. A button takes an extra constructor argument of 0; any other Item is built as
    // a UiSpriteItem.
    template <class Item>
    std::shared_ptr<Item> Add(uint32_t page, const char* name, const float3& position = {0.5f, 0.5f, 0.25f})
    {
        UiSpriteParams params;
        params.position = position;
        std::shared_ptr<Item> item;
        if constexpr (std::is_same_v<Item, UiSpriteButton>)
            item = std::make_shared<UiSpriteButton>(StringHash(name), params, 0);
        else
            item = std::make_shared<UiSpriteItem>(StringHash(name), params);
        item->visible = true;
        EXPECT_TRUE(ui.AddElementToPage(page, item));
        return item;
    }

    // TEST_F builds a new fixture for each test, so pages and items never carry over; the saving
    // icon is the exception.
    UserInterfaceSystem ui;
};

}  // namespace

// No page exists, so each query gives null or 0 and adding an element fails. Update must return
// quietly even with a popup marked active.
TEST_F(UserInterfaceSystemTest, WithoutPagesEveryPageOperationDoesNothing)
{
    ui.changeToPage(kMain);
    ui.popupActive = true;
    EXPECT_EQ(ui.GetCurrentPage(), nullptr);
    EXPECT_EQ(ui.GetCurrentPageGroup(0), nullptr);
    EXPECT_EQ(ui.FindInCurrentPage(kMain), nullptr);
    EXPECT_EQ(ui.FindItem(kMain), nullptr);
    EXPECT_EQ(ui.GetCurrentGroupLayout(), 0);
    EXPECT_EQ(ui.GetCurrentSubGroupLayout(), 0);
    EXPECT_FALSE(ui.IsCurrentPageAnimating());
    EXPECT_FALSE(ui.AddElementToPage(kMain, std::make_shared<UiSpriteItem>()));
    ui.Update(0.1f);
}

TEST_F(UserInterfaceSystemTest, TheCurrentPageFollowsHistoryAndPopupAndClampsToTheLastPage)
{
    // kMain is added twice, at index 0 and index 2, so the table can show that lookup by id stops
    // at the first match. Index 3, the popup page, is the fallback for an empty history or an
    // unknown id.
    ui.AddPage(kMain, true, kDefaultId);
    ui.AddPage(kOptions, false, kDefaultId);
    ui.AddPage(kMain, true, kDefaultId);
    ui.AddPage(kPopup, false, kDefaultId);
    const UiPage* first = ui.pages[0].get();
    const UiPage* options = ui.pages[1].get();
    const UiPage* last = ui.pages[3].get();
    struct Case {
        std::vector<uint32_t> history;
        bool popupActive;
        uint32_t popupId;
        const UiPage* current;
        const char* why;
    } cases[] = {
        {{}, false, 0, last, "empty history: the last page added"},
        {{kOptions}, false, 0, options, "the history's page"},
        {{kOptions, kMain}, false, 0, first, "a second page of an id is never reached"},
        {{StringHash("Unknown")}, false, 0, last, "an unknown id clamps to the last page"},
        {{kMain}, true, kOptions, options, "the active popup wins"},
        {{kMain}, true, StringHash("Unknown"), last, "an unknown popup clamps too"},
        {{kOptions}, false, kMain, options, "an inactive popup counts for nothing"},
    };
    // Each case writes all three fields, so no case depends on what the one before it left behind.
    for (const Case& c : cases) {
        ui.pageHistory = c.history;
        ui.popupActive = c.popupActive;
        ui.popupPageId = c.popupId;
        EXPECT_EQ(ui.GetCurrentPage(), c.current) << c.why;
    }
    // The current id is the history's last entry, and the previous id is the entry before it.
    ui.pageHistory = {kMain, kOptions};
    EXPECT_EQ(ui.GetCurrentPageId(), kOptions);
    EXPECT_TRUE(ui.IsPreviousPageId(kMain));
    EXPECT_FALSE(ui.IsPreviousPageId(kOptions));
    ui.pageHistory = {kMain};
    EXPECT_FALSE(ui.IsPreviousPageId(kMain)) << "one entry has no previous page";
}

// Both pages hold an element named shared. FindItem searches pages in the order they were added,
// so kMain's copy wins although it was added second. FindInCurrentPage only searches kOptions.
TEST_F(UserInterfaceSystemTest, ElementsAreFoundInPageOrderThenElementOrder)
{
    ui.AddPage(kMain, true, kDefaultId);
    ui.AddPage(kOptions, true, StringHash("menu"));
    EXPECT_FALSE(ui.AddElementToPage(kPopup, std::make_shared<UiSpriteItem>())) << "no such page";
    auto onOptions = Add<UiSpriteItem>(kOptions, "shared");
    auto onMain = Add<UiSpriteItem>(kMain, "shared");
    // kOptions was added with the id menu as its third argument, the same id this group carries.
    // With that page current, slot 0 yields the group and its vertical layout.
    auto group = std::make_shared<UiSelectableGroup>(StringHash("menu"), kUiSelectableGroupId);
    group->layout = UiSelectableGroup::kLayoutVertical;
    ASSERT_TRUE(ui.AddElementToPage(kOptions, group));
    EXPECT_EQ(ui.FindItem(StringHash("shared")), onMain);
    EXPECT_EQ(ui.FindItem(StringHash("missing")), nullptr);

    ui.changeToPage(kOptions);
    EXPECT_EQ(ui.FindInCurrentPage(StringHash("shared")), onOptions);
    EXPECT_EQ(ui.GetCurrentPageGroup(0), group);
    EXPECT_EQ(ui.GetCurrentPageGroup(9), nullptr) << "slot 3 is still DEFAULT";
    EXPECT_EQ(ui.GetCurrentGroupLayout(), UiSelectableGroup::kLayoutVertical);
    EXPECT_EQ(ui.GetCurrentSubGroupLayout(), 0);
    EXPECT_EQ(UserInterfaceSystem::StringIdOfString("shared"), StringHash("shared"));
}

// A duration of 10 keeps every transition running for the whole test. Each item's elapsed time
// therefore counts how many 0.1 s updates its page received.
TEST_F(UserInterfaceSystemTest, APopupThatIsAlsoTheCurrentPageUpdatesTwicePerFrame)
{
    ui.AddPage(kMain, true, kDefaultId);
    ui.AddPage(kPopup, true, kDefaultId);
    auto main = Add<UiSpriteItem>(kMain, "main");
    auto popup = Add<UiSpriteItem>(kPopup, "popup");
    for (UiSpriteItem* item : {main.get(), popup.get()})
        item->transitionDuration = 10.0f;
    ui.popupPageId = kPopup;
    ui.popupActive = true;
    struct Case {
        std::vector<uint32_t> history;
        float mainStep;
        float popupStep;
    } cases[] = {
        {{}, 0, 0.1f},
        {{kMain}, 0.1f, 0.1f},
        {{kPopup}, 0, 0.2f},
    };
    // Main advances only when the history names it. The popup advances twice (0.2) only when the
    // history names kPopup. With an empty history it advances once, even though the last page, the
    // usual fallback, is then the popup page.
    for (const Case& c : cases) {
        ui.pageHistory = c.history;
        // Reset both items before each case so steps from earlier cases don't add up.
        main->transitionElapsed = popup->transitionElapsed = 0;
        ui.Update(0.1f);
        EXPECT_FLOAT_EQ(main->transitionElapsed, c.mainStep) << c.history.size();
        EXPECT_FLOAT_EQ(popup->transitionElapsed, c.popupStep) << c.history.size();
        EXPECT_TRUE(ui.IsCurrentPageAnimating());
    }
}

TEST_F(UserInterfaceSystemTest, AHiddenButtonsLinkStaysWhileItsMarksFollowAndHide)
{
    ui.AddPage(kMain, true, kDefaultId);
    ui.changeToPage(kMain);
    auto button = Add<UiSpriteButton>(kMain, "button", {0.2f, 0.3f, 0.5f});
    auto link = Add<UiSpriteItem>(kMain, "link", {0.9f, 0.9f, 0.7f});
    auto lock = Add<UiSpriteItem>(kMain, "lock", {0.9f, 0.9f, 0.6f});
    auto fresh = Add<UiSpriteItem>(kMain, "new", {0.9f, 0.9f, 0.4f});
    button->linkId = StringHash("link");
    button->linkAtMyPosition = true;
    button->lockLinkId = StringHash("lock");
    button->lockLinkVisible = true;
    button->newUnlockLinkId = StringHash("new");
    button->newUnlock = false;
    // The offset and scale act on the link only: 0.2 + 0.05 puts the link at x 0.25, while the
    // marks stay at the button's own x.
    button->offset = {0.05f, 0, 0};
    button->scale = {2, 2, 1};
    button->opacity = 0.5f;

    // The link takes the button's position plus its offset but keeps its own depth 0.7. It also
    // copies scale 2 and opacity 0.5. The lock mark sits at x 0.2 with its depth 0.6. The
    // new-unlock mark hides because newUnlock is false.
    ui.Update(0.1f);
    EXPECT_FLOAT_EQ(link->position.x, 0.25f) << "the link stands at the button with its offset";
    EXPECT_FLOAT_EQ(link->position.z, 0.7f) << "and keeps its own depth";
    EXPECT_FLOAT_EQ(link->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(link->opacity, 0.5f);
    EXPECT_FLOAT_EQ(lock->position.x, 0.2f) << "marks ignore the offsets";
    EXPECT_FLOAT_EQ(lock->position.z, 0.6f);
    EXPECT_TRUE(lock->visible);
    EXPECT_FALSE(fresh->visible) << "no new unlock";

    // Hide the button and move it to x 0.4. The link must stay at 0.25, while the lock mark moves
    // to 0.4 and hides with the button.
    button->visible = false;
    button->position = {0.4f, 0.4f, 0.5f};
    ui.Update(0.1f);
    EXPECT_FLOAT_EQ(link->position.x, 0.25f) << "a hidden button moves no link";
    EXPECT_FLOAT_EQ(lock->position.x, 0.4f) << "its marks still follow";
    EXPECT_FALSE(lock->visible);

    button->visible = true;
    button->lockLinkVisible = false;
    ui.Update(0.1f);
    EXPECT_FALSE(lock->visible) << "a lock mark not to be shown stays hidden";
}

TEST_F(UserInterfaceSystemTest, IdsThatNameNoElementOrAnotherKindAreSkipped)
{
    ui.AddPage(kMain, true, kDefaultId);
    ui.changeToPage(kMain);
    auto button = Add<UiSpriteButton>(kMain, "button");
    auto font = std::make_shared<UiFontItem>(StringHash("font"));
    font->position = {0.1f, 0.1f, 0};
    ASSERT_TRUE(ui.AddElementToPage(kMain, font));
    button->linkAtMyPosition = true;
    // All three ids are set at once, first to a name with no element and then to a font item,
    // which is not a sprite item. In both cases the font must stay at x 0.1.
    for (uint32_t id : {StringHash("nothing"), StringHash("font")}) {
        button->linkId = button->lockLinkId = button->newUnlockLinkId = id;
        ui.Update(0.1f);
        EXPECT_FLOAT_EQ(font->position.x, 0.1f);
    }
}

TEST_F(UserInterfaceSystemTest, AnAppearanceGroupFollowsTheButtonUnlessItIgnoresRepositioning)
{
    ui.AddPage(kMain, true, kDefaultId);
    ui.changeToPage(kMain);
    auto button = Add<UiSpriteButton>(kMain, "button", {0.3f, 0.3f, 0});
    button->linkId = StringHash("looks");
    button->linkAtMyPosition = true;
    button->opacity = 0.75f;
    auto group = std::make_shared<UiSelectableGroup>(StringHash("looks"), kUiSelectableAppearenceGroupId);
    // Two looks start at x 0.9 and depth 0.1, away from the button at 0.3.
    for (int i = 0; i < 2; ++i) {
        UiSpriteParams params;
        params.position = {0.9f, 0.9f, 0.1f};
        group->elements.push_back(std::make_shared<UiSpriteItem>(StringHash("look"), params));
    }
    group->selectedIndex = 1;
    ASSERT_TRUE(ui.AddElementToPage(kMain, group));
    // Every element was pushed above as a UiSpriteItem, so the static_cast holds.
    const auto look = [&](int i) { return static_cast<UiSpriteItem*>(group->elements[size_t(i)].get()); };

    group->ignoreRepositioning = true;
    ui.Update(0.1f);
    EXPECT_FLOAT_EQ(look(0)->position.x, 0.9f);

    // With repositioning allowed, both looks move to the button's x 0.3 and keep depth 0.1.
    // Opacity goes only to selected index 1, which gets the button's 0.75; look 0 gets 0.
    group->ignoreRepositioning = false;
    ui.Update(0.1f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(look(i)->position.x, 0.3f);
        EXPECT_FLOAT_EQ(look(i)->position.z, 0.1f);
    }
    EXPECT_FLOAT_EQ(look(0)->opacity, 0.0f);
    EXPECT_FLOAT_EQ(look(1)->opacity, 0.75f) << "only the selected look shows";
}

TEST_F(UserInterfaceSystemTest, ResetAndEnableRearmThePageTransitions)
{
    ui.AddPage(kMain, true, kDefaultId);
    auto button = Add<UiSpriteButton>(kMain, "button", {0.3f, 0.3f, 0});
    button->homePosition = {0.3f, 0.3f, 0};
    button->textHomePosition = {0.35f, 0.3f, 0};
    auto slide = std::make_shared<UiSlideTransition>(float3{0.1f, 0, 0}, 0.5f, true, 0.0f);
    button->transitions.push_back(slide);
    auto font = std::make_shared<UiFontItem>(StringHash("font"));
    font->homePosition = {0.2f, 0.2f, 0};
    auto fontSlide = std::make_shared<UiFontSlideTransition>(float3{0.1f, 0, 0}, 0.5f, true);
    font->transitions.push_back(fontSlide);
    ASSERT_TRUE(ui.AddElementToPage(kMain, font));
    auto group = std::make_shared<UiSelectableGroup>(StringHash("menu"), kUiSelectableGroupId);
    group->selectedIndex = 2;
    ASSERT_TRUE(ui.AddElementToPage(kMain, group));

    // Sixty steps of 1/60 s, one second in all, must leave the slide inactive before the reset.
    // The button is updated directly because no page is current here.
    for (int i = 0; i < 60; ++i)
        button->Update(1.0f / 60.0f);
    EXPECT_FALSE(slide->active);
    UiPage& page = *ui.pages[0];
    // Reset then enable: positions return to their homes (button 0.3, text 0.35, font 0.2), group
    // selection 2 falls to 0, and both transitions become active again.
    UserInterfaceSystem::ResetPageElements(page);
    UserInterfaceSystem::EnablePageTransitions(page, true);
    EXPECT_FLOAT_EQ(button->position.x, 0.3f);
    EXPECT_FLOAT_EQ(button->textPosition.x, 0.35f);
    EXPECT_FLOAT_EQ(font->position.x, 0.2f);
    EXPECT_EQ(group->selectedIndex, 0);
    EXPECT_TRUE(slide->active);
    EXPECT_TRUE(fontSlide->active);
}

TEST_F(UserInterfaceSystemTest, TheSavingIconIsMadeOnceTurnsAndRestartsItsFadeFromZero)
{
    // The icon starts invisible at x 0.93. A second system must hand back the same icon rather
    // than make another.
    UiSpriteItem* icon = SavingIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->id, StringHash("savingicon"));
    EXPECT_EQ(icon->opacity, 0.0f);
    EXPECT_FLOAT_EQ(icon->position.x, 0.93f);
    UserInterfaceSystem second;
    EXPECT_EQ(SavingIcon(), icon) << "the second system keeps the first icon";

    ui.Update(0.25f);
    EXPECT_NEAR(icon->rotation.m[0][1], 1.0f, 1e-6f) << "a quarter turn the negative way: -sin(-pi/2)";

    // Show, then 0.5 s, gives opacity 0.5. Showing again drops it to 0 and keeps a single
    // transition, so 0.25 s more gives 0.25. Hide starts the fade out from 0.25.
    ShowSavingIcon();
    ui.Update(0.5f);
    EXPECT_FLOAT_EQ(icon->opacity, 0.5f);
    ShowSavingIcon();
    EXPECT_EQ(icon->opacity, 0.0f) << "a second show starts again from 0";
    EXPECT_EQ(icon->transitions.size(), 1u);
    ui.Update(0.25f);
    EXPECT_FLOAT_EQ(icon->opacity, 0.25f);
    HideSavingIcon();
    EXPECT_FLOAT_EQ(icon->opacity, 0.25f) << "hiding fades out from where it is";
    EXPECT_EQ(LastSavingIconFade(), SavingIconFade::Hide);
}
