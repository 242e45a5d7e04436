/*
 * Tests a real host session driven through the network API's event handler: the test plays a
 * remote machine's join and leave events and captures stderr to check the run report lines. The
 * fixture creates the singleton systems, the link and the session network in its constructor and
 * removes them in its destructor. AddMachine reads the current session, so it runs only after
 * HostGameSession has created one.
 */
#include "game/session/game/player_leave_report.h"

#include "engine/core/object/local_settings.h"
#include "engine/net/api/net_api_test_support.h"
#include "engine/net/message/net_message_test_suite.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/player_slots.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The API with its event handling in view: the test plays the events of a remote machine.
class cEventAPI : public cNetAPI {
public:
    using cNetAPI::HandleEvent;
};

// A host over the network API, linked to its session, with the run report on.
class HostLinkTest : public NetMessageSuite {
protected:
    HostLinkTest()
    {
        settings.MarkMemberOwned();
        // Turning the log system on is what lets the captured stderr hold the run report lines the
        // tests compare.
        settings.LogSystemEnabled = true;
        SessionManager::Create(StringHash(SessionManager::kName));
        GameSessionManager::Create(StringHash(GameSessionManager::kName));
        PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        // One local slot on controller 0 exists before any session is hosted.
        AddPlayerSlot(*slots, 0, 0);
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        api.MarkMemberOwned();
        // The port is derived from the process id and lies in 30000..49999, so test processes run
        // side by side are unlikely to share it; for example, pid 1000 gives 30000 + 11000 % 20000
        // = 41000.
        NetTuning().DefaultPort = static_cast<uint16_t>(30000 + (getpid() * 11) % 20000);
        link = std::make_unique<SessionNetLink>(*SessionManager::Instance(), api);
        InstallSessionNetwork({&api, link.get(), kNetTransportUdp, "host"});
    }
    ~HostLinkTest() override
    {
        // Teardown drops the session and the installed network before the link and the API, then
        // deletes the singletons and resets the tuning so the next test starts from the default
        // port.
        SessionManager::Instance()->CurrentSession.reset();
        InstallSessionNetwork({});
        link.reset();
        api.ShutdownAll();
        delete PlaylistSystem::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        NetTuning() = cNetTuning{};
    }

    // A remote machine joins the API's peer list as the client id, and the session as a peer of
    // the endpoint id with one player.
    std::shared_ptr<Peer> AddMachine(int32_t clientId, int16_t endpointId, const char16_t* player)
    {
        NetEvent joined;
        joined.kind = NetEventKind::PeerJoined;
        joined.clientId = clientId;
        joined.address = MakeNetAddress(NetIPv4(127, 0, 0, 9), uint16_t(4000 + clientId));
        api.HandleEvent(joined);
        // The link's update takes in the join the API just handled, before the session is given a
        // peer for that machine.
        link->Update();
        PeerSession& session = *SessionManager::Instance()->CurrentSession;
        const std::shared_ptr<Peer> peer = session.AddRemotePeer(endpointId, "machine", SessionAddressOf(joined.address));
        // The player's id is the endpoint id plus one, for example 11 for endpoint 10.
        if (peer != nullptr)
            session.AddPlayersToPeerById(endpointId, {PlayerEntry("machine", cStringW(player), 0, int16_t(endpointId + 1))});
        return peer;
    }
    void Leave(int32_t clientId, int32_t reason)
    {
        NetEvent left;
        left.kind = NetEventKind::PeerLeft;
        left.clientId = clientId;
        left.reason = reason;
        api.HandleEvent(left);
    }

    net_api_test::cServices services;
    cLocalSettings settings;
    cEventAPI api;
    std::unique_ptr<SessionNetLink> link;
};

}  // namespace

TEST_F(HostLinkTest, TheHostNamesThePlayersOfAMachineWhoseConnectionEndedWithTheNetworksReasonOnce)
{
    ASSERT_EQ(api.Host(), NetResult::OK);
    ASSERT_TRUE(HostGameSession(*GameSessionManager::Instance()));
    ASSERT_NE(AddMachine(5, 10, u"Joiner1"), nullptr);
    ASSERT_NE(AddMachine(6, 20, u"Joiner2"), nullptr);
    PeerSession& session = *SessionManager::Instance()->CurrentSession;

    testing::internal::CaptureStderr();
    // Client 5 carries endpoint 10 and Joiner1; its PingTimeOut leave must give exactly one line,
    // even across the two updates that follow.
    Leave(5, int32_t(NetDisconnectReason::PingTimeOut));
    link->Update();
    link->Update();     // nothing more to say
    Leave(6, int32_t(NetDisconnectReason::Server_Kicked));
    link->Update();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "session player Joiner1 left: ping time-out\nsession player Joiner2 left: kicked\n");
    EXPECT_EQ(session.FindPeer(10), nullptr) << "the machine left the session";
    EXPECT_EQ(session.FindPeer(20), nullptr);
}

TEST_F(HostLinkTest, AMachineThatSaidItLeavesIsNamedOnceForItsOwnWord)
{
    ASSERT_EQ(api.Host(), NetResult::OK);
    ASSERT_TRUE(HostGameSession(*GameSessionManager::Instance()));
    ASSERT_NE(AddMachine(5, 10, u"Joiner1"), nullptr);
    const std::shared_ptr<Peer> host = SessionManager::Instance()->CurrentSession->GetHostPeer();

    testing::internal::CaptureStderr();
    // The machine's own PeerLeave for endpoint 10 is routed on the host's peer before its
    // connection ends; the expected text holds a single line, so the two departures give one
    // report.
    Route(*host, vell::PeerLeave{10});
    Leave(5, int32_t(NetDisconnectReason::Quit));
    link->Update();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "session player Joiner1 left: quit\n");
}
