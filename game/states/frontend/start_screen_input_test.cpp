/*
 * Tests StartScreenInput on slot 0's "NAVIGATION_CONTROL" context, whose four actions the fixture
 * drives directly through shared InputControl objects, with a message server, a profile system,
 * the game application and a GameSystem in place. Each test presses actions, calls
 * StartScreenInput once per simulated frame and reads the application's profile selection: whether
 * one is under way, the slot that asked, the keyboard flag, and how many changes to the menus were
 * queued. SetUp clears every context before adding slot 0's and sets the start page as current
 * last.
 */
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/online/profile_system.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_control.h"
#include "engine/platform/input_names.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/states/frontend_state.h"
#include "game/states/frontend/start_page_runner.h"
#include "game/ui/game_system.h"
#include "game/ui/user_interface_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Profile system whose BuildFileNames override is empty; it is registered without a factory at the
// end of the file.
class cStartInputTestProfiles : public cProfileSystem {
    BRISOLT_CLASS(cStartInputTestProfiles, cProfileSystem);

public:
    void BuildFileNames() override {}
};

// Slot 0's "NAVIGATION_CONTROL" with controls the test sets like a device: Press makes an action
// freshly pressed, Hold keeps it down without a change.
class StartScreenInputTest : public ::testing::Test {
protected:
    // The class hierarchy is finalized once for the whole suite, before any fixture creates its
    // registered objects.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // The message server, profile system and application are fixture members, so each is
        // marked member-owned before the GameSystem is created.
        for (cObject* object : std::initializer_list<cObject*>{&messages, &profiles, &application})
            object->MarkMemberOwned();
        game = GameSystem::Create(StringHash(GameSystem::kName));
        game->Controllers()->RemoveAllContexts();
        auto context = std::make_shared<InputContext>(input_name::kNavigationControl);
        // Each action gets its own control, kept by name in controls, so Press, Hold and Release
        // change the very objects the context reads.
        for (const char* action : {"ACCEPT_CONTROLLER", "ACCEPT_KEY", "START_CONTROLLER", "START_KEY"}) {
            auto control = std::make_shared<InputControl>();
            controls[action] = control;
            context->AddInputAction(StringHash(action), control);
        }
        game->Controllers()->AddContext(context, input_name::kControllers[0]);
        // A profile without a signed-in user: a selection begun for it waits.
        profiles.AddProfile(static_cast<cPlayerProfile*>(cClassRecord::CreateInstance(cPlayerProfile::Class(), 0)));
        // Input is read as on the start page; tests that need the autosave warning switch the page
        // later.
        ui.SetCurrentPageId(StringHash("START_PAGE"));
    }
    void TearDown() override { game->Controllers()->RemoveAllContexts(); }

    // The slot's NAVIGATION_CONTROL reads slot 0's controls, as the keyboard's two slots read one
    // keyboard.
    void ShareControlsWithSlot(int32_t slot)
    {
        auto context = std::make_shared<InputContext>(input_name::kNavigationControl);
        for (auto& [action, control] : controls)
            context->AddInputAction(StringHash(action.c_str()), control);
        game->Controllers()->AddContext(context, input_name::kControllers[size_t(slot)]);
    }
    // Counts only the queued requests that change to FrontendState; pushes and changes to other
    // states are ignored.
    size_t MenusRequested() const
    {
        return size_t(std::ranges::count_if(game->States().Requests().Entries(), [](const StateRequest& request) {
            return request.kind == StateRequest::kChange && request.stateId == StringHash(FrontendState::kName);
        }));
    }

    void Press(const char* action) { controls[action]->SetValue(1.0f); }
    // Hold clears only the changed flag and leaves each value as it was, so a pressed action reads
    // as still down but not fresh.
    void Hold()
    {
        for (auto& [name, control] : controls)
            control->ClearChanged();
    }
    // Release sets every control to 0 and clears the change, so the release is no event of its own
    // and the next Press is fresh again.
    void Release()
    {
        for (auto& [name, control] : controls) {
            control->SetValue(0.0f);
            control->ClearChanged();
        }
    }

    cMessageServer messages;
    cStartInputTestProfiles profiles;
    cPRGame application;
    GameSystem* game = nullptr;
    UserInterfaceSystem ui;
    std::map<std::string, std::shared_ptr<InputControl>> controls;
};

// A fresh pad start begins the selection for slot 0 without the keyboard flag; once the selection
// is dropped, the same press held into the next call begins nothing.
TEST_F(StartScreenInputTest, AFreshStartBeginsTheSelectionOnceAndAHeldOneNothing)
{
    Press("START_CONTROLLER");
    StartScreenInput(ui);
    EXPECT_TRUE(application.IsSelectingProfile());
    EXPECT_EQ(application.RequestedController(), 0);
    EXPECT_FALSE(application.SelectionByKeyboard());

    application.OnFocusRegained();      // no user signed in: the selection is dropped
    ASSERT_FALSE(application.IsSelectingProfile());
    Hold();
    StartScreenInput(ui);
    EXPECT_FALSE(application.IsSelectingProfile());
}

// A key and a pad action both fresh in one call begin a single selection, flagged as by keyboard
// because a _KEY action was among them.
TEST_F(StartScreenInputTest, AKeyAndAPadInOneFrameBeginWithTheKeyboardFlag)
{
    Press("START_KEY");
    Press("ACCEPT_CONTROLLER");
    StartScreenInput(ui);
    EXPECT_TRUE(application.IsSelectingProfile());
    EXPECT_TRUE(application.SelectionByKeyboard());
}

// The selection is begun on the start page; on the autosave warning a fresh start leaves it under
// way and only a fresh accept finishes it.
TEST_F(StartScreenInputTest, AcceptOnTheAutosaveWarningFinishesTheSelection)
{
    Press("START_CONTROLLER");
    StartScreenInput(ui);
    ASSERT_TRUE(application.IsSelectingProfile());
    Release();
    ui.SetCurrentPageId(StringHash(cPRGame::kAutosaveWarningPage));
    Press("START_CONTROLLER");      // start does not answer the warning
    StartScreenInput(ui);
    EXPECT_TRUE(application.IsSelectingProfile());
    Press("ACCEPT_KEY");
    StartScreenInput(ui);
    EXPECT_FALSE(application.IsSelectingProfile());
}

TEST_F(StartScreenInputTest, OneKeyPressOnTheAutosaveWarningFinishesTheSelectionOnce)
{
    // Without a pad the keyboard feeds slots 0 and 1: one Enter is a fresh press in both.
    ShareControlsWithSlot(1);
    profiles.Profile(0)->stateFlags |= cPlayerProfile::kSignedIn;   // its data still loading
    Press("START_KEY");
    StartScreenInput(ui);
    ASSERT_TRUE(application.IsSelectingProfile());
    EXPECT_EQ(application.RequestedController(), 0) << "the first slot that saw the press";
    Release();
    ui.SetCurrentPageId(StringHash(cPRGame::kAutosaveWarningPage));
    Press("ACCEPT_KEY");
    StartScreenInput(ui);
    EXPECT_FALSE(application.IsSelectingProfile());
    EXPECT_EQ(MenusRequested(), 1u) << "the menus are asked for once, not entered, left and entered again";
}

}  // namespace

// Registers the test profile class with the class registry.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cStartInputTestProfiles);
