/*
 * Tests of the session control operations, run against real singletons. Each test builds the
 * session manager, the game session manager, player settings with two local slots (cars "Chief"
 * and "Hunter"), the playlist and the entity database, and clears the change and car-delete
 * queues. It then hosts, joins or leaves a session and checks the players, policies, settings,
 * posted change codes, deleted cars and the run report written to stderr. Teardown deletes every
 * singleton it made, so each test starts from empty systems.
 */
#include "game/session/game/game_session_control.h"

#include "engine/core/object/local_settings.h"
#include "engine/net/api/net_api.h"
#include "engine/net/transport/net_result.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/race/car_body.h"
#include "game/session/game/peer_policy.h"
#include "game/session/game/player_leave_report.h"
#include "game/session/game/player_policy.h"
#include "game/session/game/player_slots.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/states/game_session_change.h"
#include "game/states/race_messages.h"

#include <gtest/gtest.h>

namespace {

class GameSessionControl : public ::testing::Test {
protected:
    GameSessionControl()
    {
        sessions = SessionManager::Create(1);
        manager = GameSessionManager::Create(2);
        PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(3);
        // Slots 0 and 1 give the host exactly two local players, named Player_1 and Player_2 in
        // slot order, so the second one's car is "Hunter".
        AddPlayerSlot(*slots, 0, 0);
        AddPlayerSlot(*slots, 1, 0);
        slots->Slots[0].carName = "Chief";
        slots->Slots[1].carName = "Hunter";
        PlaylistSystem::Create(4);
        EntityDatabase::Create(StringHash(EntityDatabase::kName));
        // Codes() reads this queue, so it is emptied here; only messages posted by the test itself
        // are seen.
        GetGameSessionChangeMessageQueue().clear();
        GetCarDeleteMessageQueue().clear();
    }
    ~GameSessionControl() override
    {
        delete SessionManager::Instance();
        delete GameSessionManager::Instance();
        delete PlayerSettingsSystem::Instance();
        delete PlaylistSystem::Instance();
        delete EntityDatabase::Instance();
        // Cleared again after the singletons are gone, so nothing posted during teardown reaches
        // the next test's queue.
        GetGameSessionChangeMessageQueue().clear();
        GetCarDeleteMessageQueue().clear();
    }

    // A profile of the user index under the name, owned by the profile system.
    static cPlayerProfile& AddNamedProfile(cProfileSystem_Win32& profiles, int32_t userIndex, const char16_t* name)
    {
        // The profile is handed to the profile system right after it is made; the reference
        // returned lets a test set its flags and save data.
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->userIndex = userIndex;
        profile->name = cStringW(name);
        return *profile;
    }

    // Keeps the codes in posting order, so a test can compare the whole sequence, e.g. {kReady,
    // kLost} after hosting and then leaving.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const auto& message : GetGameSessionChangeMessageQueue())
            codes.push_back(message->code);
        return codes;
    }

    SessionManager* sessions = nullptr;
    GameSessionManager* manager = nullptr;
};

}  // namespace

TEST_F(GameSessionControl, HostingAddsEveryLocalSlotWithItsCar)
{
    ASSERT_TRUE(HostGameSession(*manager));
    // While the session exists, a second host and a search both fail and change nothing.
    EXPECT_FALSE(HostGameSession(*manager));
    EXPECT_FALSE(FindOrJoinGameSession(*manager, -1));
    const std::shared_ptr<Peer> host = sessions->CurrentSession->GetHostPeer();
    ASSERT_TRUE(host->IsLocal());
    EXPECT_NE(dynamic_cast<PeerPolicy*>(host->gamePolicy_.get()), nullptr);
    ASSERT_EQ(host->players_.size(), 2u);
    EXPECT_EQ(host->players_[0]->record->playerId, StringHash("Player_1"));
    EXPECT_EQ(host->players_[1]->record->playerId, StringHash("Player_2"));
    EXPECT_EQ(host->players_[1]->record->carName, "Hunter");
    EXPECT_EQ(sessions->CurrentSession->settings_.firstValues, std::vector<uint32_t>{2002});
    // Hosting posts exactly one message, the ready code.
    EXPECT_EQ(Codes(), std::vector<int32_t>{GameSessionChangeMessage::kReady});
    EXPECT_EQ(CollectSessionPlayers().size(), 2u);

    // A computer driver gets a policy but no car and does not count as a local player.
    PlayerEntry computer;
    computer.type_ = PlayerEntry::kComputerType;
    // The computer entry is routed to the host peer as an add request from its own endpoint, the
    // way a request from this machine arrives.
    Route(*host, vell::PlayersAddRequest{host->endpointId_, {computer}});
    ASSERT_EQ(host->players_.size(), 3u);
    const std::shared_ptr<Player> bot = host->players_[2];
    ASSERT_NE(dynamic_cast<PlayerPolicy*>(bot->gamePolicy_.get()), nullptr);
    EXPECT_FALSE(static_cast<PlayerPolicy&>(*bot->gamePolicy_).HasCar());
    RequestLocalPlayers(*sessions);
    // Still three: both local slots already have players, so nothing is asked for.
    EXPECT_EQ(host->players_.size(), 3u);
}

TEST_F(GameSessionControl, ALocalSessionLeavesTheInstalledNetworkAlone)
{
    cNetAPI api;
    api.MarkMemberOwned();
    // A network with the API but no link; it is uninstalled at the end, so later tests see no
    // network.
    InstallSessionNetwork({&api, nullptr, 0, "machine"});
    ASSERT_TRUE(HostLocalGameSession(*manager));
    EXPECT_FALSE(api.Hosting()) << "an offline race opens no port";
    EXPECT_TRUE(sessions->CurrentSession->GetHostPeer()->IsLocal());
    EXPECT_EQ(sessions->CurrentSession->GetHostPeer()->players_.size(), 2u);
    EXPECT_EQ(Codes(), std::vector<int32_t>{GameSessionChangeMessage::kReady});
    EXPECT_FALSE(HostLocalGameSession(*manager)) << "a session exists";
    InstallSessionNetwork({});
}

TEST_F(GameSessionControl, LocalPlayersJoinUnderTheirProfileNames)
{
    cProfileSystem_Win32 profiles;
    profiles.MarkMemberOwned();
    AddNamedProfile(profiles, 1, u"Bea");
    // Slot names come from the profiles by user index: index 1 finds "Bea", and index 0 has no
    // profile.
    InitialiseLocalPlayers(*PlayerSettingsSystem::Instance());
    ASSERT_TRUE(HostGameSession(*manager));
    const std::shared_ptr<Peer> host = sessions->CurrentSession->GetHostPeer();
    ASSERT_EQ(host->players_.size(), 2u);
    EXPECT_EQ(host->players_[0]->entry_.name_, u"S_PLAYER_1") << "no profile for controller 0";
    EXPECT_EQ(host->players_[1]->entry_.name_, u"Bea");
}

TEST_F(GameSessionControl, LeavingEndsTheSessionAndRemovesTheCars)
{
    ASSERT_TRUE(HostGameSession(*manager));
    const std::shared_ptr<Player> first = sessions->CurrentSession->GetHostPeer()->players_.at(0);
    // Only the first player gets a car body, so leaving must post exactly one car delete, carrying
    // that player's id.
    EntityDatabase::Get().CreateBody<CarBody>(first->record->playerId);
    LeaveGameSession(*manager, 1);
    EXPECT_EQ(sessions->CurrentSession, nullptr);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{GameSessionChangeMessage::kReady, GameSessionChangeMessage::kLost}));
    ASSERT_EQ(GetCarDeleteMessageQueue().size(), 1u);
    EXPECT_EQ(GetCarDeleteMessageQueue().front()->carId, StringHash("Player_1"));
    // A second leave finds no session: the codes and deletes checked above stay as they are.
    LeaveGameSession(*manager, 1);     // no session: nothing
}

TEST_F(GameSessionControl, LeavingHandsTheStatisticsOverUnlessTheCodeSaysNot)
{
    cProfileSystem_Win32 profiles;
    profiles.MarkMemberOwned();
    cPlayerProfile* profile = &AddNamedProfile(profiles, 0, u"Ada");
    // The profile is set up as loaded and active, with save data owned under its own name.
    profile->stateFlags = cPlayerProfile::kLoaded | cPlayerProfile::kActive;
    ZNTUserSaveData& save = *profile->GetOrCreate<ZNTUserSaveData>();
    save.ownerName = profile->name;
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Create(5);
    // The entry's user index 0 matches the profile's, so its hostedGames of 3 is what reaches the
    // save data.
    statistics->AppendEntry().userIndex = 0;
    statistics->FindEntry(0)->hostedGames = 3;

    ASSERT_TRUE(HostGameSession(*manager));
    LeaveGameSession(*manager, kLeaveWithoutStatistics);
    // kLeaveWithoutStatistics leaves the save data at 0 and asks for no save.
    EXPECT_EQ(save.hostedGames, 0u);
    EXPECT_FALSE(profile->IsSavePending());

    // Without a session the statistics are still handed over, and the profile saves.
    LeaveGameSession(*manager, 0);
    // Code 0 hands the statistics over even with no session: 3 reaches the save data and the
    // profile's save is pending.
    EXPECT_EQ(save.hostedGames, 3u);
    EXPECT_TRUE(profile->IsSavePending());
    delete statistics;
}

TEST_F(GameSessionControl, AHostedSessionKeepsThePlaylistsCapacityAndReservedSlots)
{
    // The playlist's valueC of 6 becomes the session's capacity, and its two reserved players
    // become reserved slots.
    PlaylistSystem::Instance()->Data.valueC = 6;
    PlaylistSystem::Instance()->ReservedPlayers = 2;
    ASSERT_TRUE(HostGameSession(*manager));
    EXPECT_EQ(sessions->CurrentSession->settings_.capacity, 6u);
    EXPECT_EQ(sessions->CurrentSession->settings_.reservedSlots, 2u);
}

TEST_F(GameSessionControl, TheHostsRunReportNamesEachPlayerOfALeavingMachineOnceWithWhy)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // With logging enabled, the run report lines are expected on stderr.
    settings.LogSystemEnabled = true;
    ASSERT_TRUE(HostGameSession(*manager));
    PeerSession& session = *sessions->CurrentSession;
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // A peer of another machine, endpoint 5, with players 6 and 7, as the host would hold it.
    session.AddPeer(std::make_shared<Peer>(*sessions, 0, 5, PeerAddress{}, "machine"));
    ASSERT_TRUE(session.AddPlayersToPeerById(5, {PlayerEntry("machine", cStringW(u"Joiner1"), 0, 6),
                                                 PlayerEntry("machine", cStringW(u"Joiner2"), 0, 7)}));
    const std::shared_ptr<Peer> joiner = session.FindPeer(5);

    struct Case {
        int32_t reason;     // -2: the machine asked to leave
        const Peer* peer;
        const char* report;
    };
    // Each reason maps to one word for every player of the peer: -2 is passed as no reason and
    // reads "quit"; ping time-out and kick have their own words; -1 and the unknown 99 both read
    // "connection lost"; this machine's own peer yields nothing.
    const Case cases[] = {
        {-2, joiner.get(), "session player Joiner1 left: quit\nsession player Joiner2 left: quit\n"},
        {int32_t(NetDisconnectReason::PingTimeOut), joiner.get(),
         "session player Joiner1 left: ping time-out\nsession player Joiner2 left: ping time-out\n"},
        {int32_t(NetDisconnectReason::Server_Kicked), joiner.get(),
         "session player Joiner1 left: kicked\nsession player Joiner2 left: kicked\n"},
        {-1, joiner.get(), "session player Joiner1 left: connection lost\nsession player Joiner2 left: connection lost\n"},
        {99, joiner.get(), "session player Joiner1 left: connection lost\nsession player Joiner2 left: connection lost\n"},
        {-2, host.get(), ""},   // this machine's own peer
    };
    for (const Case& test : cases) {
        // Captured case by case, so each report is compared on its own.
        testing::internal::CaptureStderr();
        for (const std::shared_ptr<Player>& player : test.peer->players_)
            ReportPlayerLeaving(session, *player, test.reason == -2 ? nullptr : &test.reason);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), test.report) << test.reason;
    }

    // The machine's own leave: its players are named once, and the session's end names nobody.
    testing::internal::CaptureStderr();
    // The routed PeerLeave removes peer 5 and names its two players; the leave that follows must
    // add no line.
    Route(*host, vell::PeerLeave{5});
    EXPECT_EQ(session.FindPeer(5), nullptr);
    LeaveGameSession(*manager, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "session player Joiner1 left: quit\nsession player Joiner2 left: quit\n");
}

// A player leaves without its machine: a PlayersLeave from that machine names it. The host names
// it once; the machine's other player, and the host's own computer drivers that the host takes
// out before a race, are not named.
TEST_F(GameSessionControl, TheHostsRunReportNamesAPlayerThatLeavesWithoutItsMachine)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    ASSERT_TRUE(HostGameSession(*manager));
    PeerSession& session = *sessions->CurrentSession;
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    session.AddPeer(std::make_shared<Peer>(*sessions, 0, 5, PeerAddress{}, "machine"));
    ASSERT_TRUE(session.AddPlayersToPeerById(5, {PlayerEntry("machine", cStringW(u"Joiner1"), 0, 6),
                                                 PlayerEntry("machine", cStringW(u"Joiner2"), 0, 7)}));
    ASSERT_TRUE(session.AddPlayersToPeerById(
        host->endpointId_, {PlayerEntry("", cStringW(u"Bot"), PlayerEntry::kComputerType, 8)}));

    testing::internal::CaptureStderr();
    // Player 6 leaves, then the host's bot 8, then player 6 again: only the first names anyone.
    // The bot belongs to the host, and the repeat no longer finds a player.
    Route(*host, vell::PlayersLeave{{6}});
    Route(*host, vell::PlayersLeave{{8}});
    Route(*host, vell::PlayersLeave{{6}});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "session player Joiner1 left: quit\n");
    EXPECT_EQ(session.FindPlayer(6), nullptr);
    EXPECT_EQ(session.FindPlayer(8), nullptr);
    ASSERT_NE(session.FindPeer(5), nullptr);
    // Peer 5 stays in the session with Joiner2 alone.
    EXPECT_EQ(session.FindPeer(5)->players_.size(), 1u);
}

TEST_F(GameSessionControl, AJoiningMachinesReportNamesNobodyLeaving)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    settings.LogSystemEnabled = true;
    // Index -1 opens a search, which gives a joining session; the machine then adds peer 5 as a
    // mirror of the host's.
    ASSERT_TRUE(FindOrJoinGameSession(*manager, -1));
    PeerSession& session = *sessions->CurrentSession;
    const std::shared_ptr<Peer> other = session.AddMirroredPeer(5, "machine", PeerAddress{});
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(session.AddPlayersToPeerById(5, {PlayerEntry("machine", cStringW(u"Joiner2"), 0, 6)}));
    testing::internal::CaptureStderr();
    // A joining machine's report stays empty for a mirrored player, with no reason and after the
    // peer is removed.
    ReportPlayerLeaving(session, *other->players_.at(0), nullptr);
    session.RemovePeer(other);     // as the host's PeerLeave, passed on, removes it here
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "only the host knows why a machine left";
}

TEST_F(GameSessionControl, JoiningOpensAMirrorOfTheHost)
{
    // One result with id 42, so index 1 is past the results and fails without opening anything.
    manager->searchResults.resize(1);
    manager->searchResults[0].id = 42;
    EXPECT_FALSE(FindOrJoinGameSession(*manager, 1));
    ASSERT_TRUE(FindOrJoinGameSession(*manager, 0));
    EXPECT_TRUE(manager->joining);
    // The result's id becomes the session's close value.
    EXPECT_EQ(sessions->CurrentSession->closeValue_, 42u);
    const std::shared_ptr<Peer> host = sessions->CurrentSession->GetHostPeer();
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->IsLocal());
    // No code is posted while joining; code 0 comes only once the session is ready.
    EXPECT_TRUE(Codes().empty());
}
