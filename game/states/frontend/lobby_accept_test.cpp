// ACCEPT of the lead controller on the lobby page of a session that this machine hosts: the
// host's player goes ready, then, nobody being busy, the host starts the race by releasing whoever
// waits at "SYNC_ALL_PLAYERS_READY"; while the lobby's countdown runs ACCEPT only plays Decline.

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/frontend/campaign_test_support.h"
#include "game/frontend/player_settings_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/lobby_status.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"
#include "game/states/frontend/frontend_runners.h"
#include "game/states/frontend/page_scripts.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_session_change.h"
#include "game/states/lobby_state.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hosts a session on this machine with one player slot on controller 0 and the lobby page shown,
// and puts the host waiting at the ready sync point.
class LobbyAcceptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        for (cObject* object : std::initializer_list<cObject*>{&messages, &application})
            object->MarkMemberOwned();
        ScriptSystem::Create(StringHash(ScriptSystem::kName));
        game = GameSystem::Create(StringHash(GameSystem::kName));
        game->Controllers()->RemoveAllContexts();
        PlayerSettingsSystem* players = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        // One slot holds the lone host player; HostPlayerStatus reads this player's status.
        players->Slots.assign(1, PlayerSlot{});
        players->Slots[0].controller = 0;
        players->Slots[0].carName = "car01";
        SessionManager::Create(StringHash(SessionManager::kName));
        GameSessionManager::Create(StringHash(GameSessionManager::kName));
        world.Playlist().Data.races.emplace_back();
        pages = std::make_unique<PageScripts>(StringHash("Frontend"));
        pages->Classes().AddByName({"UserInterfaceSystem"}, pages->Ui(), BindFrontendClass);
        lua_State* L = pages->LuaState();
        ASSERT_EQ(luaL_dostring(L, "UserInterfaceSystem.addPage('LOBBY_PAGE', false, 'DEFAULT')\n"
                                   "UserInterfaceSystem.changeToPage('LOBBY_PAGE')"),
                  0);
        controls = std::make_unique<UiControlManager>(pages->Ui());
        // The host waits at the ready sync point only after hosting succeeds; this is why the
        // tests start with exactly one waiter.
        ASSERT_TRUE(HostGameSession(*GameSessionManager::Instance()));
        ready = Session().GetSyncPoint(StringHash(kAllPlayersReadySyncPoint));
        WaitAtSyncPoint(Session(), *ready);
    }
    void TearDown() override
    {
        // The UI objects are reset before the singletons they were built over are deleted.
        controls.reset();
        pages.reset();
        game->Controllers()->RemoveAllContexts();
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameSystem::Instance();
        delete ScriptSystem::Instance();
        // The change queue is reached through a function and outlives the fixture, so messages
        // left over from hosting are dropped here rather than reaching the next test.
        GetGameSessionChangeMessageQueue().clear();   // the hosted session's
    }

    PeerSession& Session() const { return *SessionManager::Instance()->CurrentSession; }
    // at(0) throws if the host peer has no player.
    uint32_t HostPlayerStatus() const { return Session().GetHostPeer()->players_.at(0)->status_; }

    // ACCEPT of the lead controller (controller 0) for one update; the UI sound it played.
    int32_t Accept()
    {
        // FindContext returns the lead controller's navigation context; Accept dereferences it
        // without a check.
        const std::shared_ptr<InputContext> context = game->Controllers()->FindContext(0, input_name::kNavigationControl);
        context->SetInputValue(StringHash("ACCEPT"), 1.0f);
        const int32_t before[] = {Played(kAccept), Played(kDecline)};
        controls->Update();
        // After the update, each action's control is zeroed and its change cleared, so the next
        // Accept is seen as a fresh press.
        for (const InputContext::Action& action : context->InputActions()) {
            action.control->SetValue(0.0f);
            action.control->ClearChanged();
        }
        // The accept count is checked first: kAccept if it rose, otherwise kDecline if that rose,
        // otherwise -1 when no UI sound played.
        return Played(kAccept) > before[0] ? kAccept : Played(kDecline) > before[1] ? kDecline : -1;
    }
    int32_t Played(int32_t sound) { return application.UISounds().Sound(sound).PlayCount(); }

    static constexpr int32_t kAccept = static_cast<int32_t>(LobbySound::Accept);
    static constexpr int32_t kDecline = static_cast<int32_t>(LobbySound::Decline);

    cMessageServer messages;
    cPRGame application;
    campaign_test::World world;
    GameSystem* game = nullptr;
    std::unique_ptr<PageScripts> pages;
    std::unique_ptr<UiControlManager> controls;
    std::shared_ptr<SyncPoint> ready;
};

}  // namespace

TEST_F(LobbyAcceptTest, TheHostGoesReadyThenStartsTheRace)
{
    // Status 1 means busy and 2 means ready. The first ACCEPT makes the host ready; the second,
    // with nobody busy, releases the sync point.
    EXPECT_EQ(HostPlayerStatus(), 1u) << "a player starts busy";
    EXPECT_EQ(Accept(), kAccept);
    EXPECT_EQ(HostPlayerStatus(), 2u);
    EXPECT_EQ(ready->waiting_.size(), 1u);
    EXPECT_EQ(Accept(), kAccept);
    EXPECT_TRUE(ready->waiting_.empty()) << "nobody busy: the host released the start";
}

TEST_F(LobbyAcceptTest, DuringTheCountdownAcceptOnlyDeclines)
{
    auto lobby = std::dynamic_pointer_cast<LobbyState>(game->States().GetState(StringHash(LobbyState::kName)));
    ASSERT_NE(lobby, nullptr);
    // While the countdown runs, ACCEPT plays Decline only: the status stays busy and the host
    // keeps waiting.
    lobby->StartCountdown();
    EXPECT_EQ(Accept(), kDecline);
    EXPECT_EQ(HostPlayerStatus(), 1u);
    EXPECT_EQ(ready->waiting_.size(), 1u);
}
