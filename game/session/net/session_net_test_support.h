#pragma once
// A session of machines in one process over the game's network API on loopback UDP. The host is
// this process's network API, hosting, with the session link, as the game hosts. Each joining
// machine is a bare client of the host's server with a session manager of its own: its
// connections send what its session sends to the host (client 0) in its own name, as the game's
// link does, and it hands its session only what comes in the host's name, on the connection of
// the channel it came on, as the game's link does. The pump's turns are counted, not timed. Needs
// the message kind tables (NetMessageSuite).

#include "engine/core/io/memory_stream.h"
#include "engine/net/api/net_api_test_support.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/game/net_game_client.h"
#include "game/session/host_relay.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_link.h"
#include "game/session/net/session_net_message.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace session_net_test {

using net_api_test::cBareClient;

// Sends the bytes of a session message from the client (a joining machine's, or the host's own)
// to the client `target` on game channel `channel`, naming `sender` as the machine that sent it
// and `kind` as the kind of its connection.
inline bool SendSessionBytesOn(cNetClient& client, uint8_t channel, int32_t sender, int32_t target, uint32_t kind,
                               const uint8_t* bytes, std::size_t size)
{
    cSessionNetMessage message;
    message.Sender = sender;
    message.Kind = kind;
    message.Pack(bytes, size);
    cMemoryStream stream;
    if (cNetMessage::Serialize(stream, message) != NetResult::OK)
        return false;
    cThreadLockGuard guard(client.lock);
    return client.SendData(target, static_cast<uint32_t>(stream.GetBytes().GetLength()), stream.GetBytes().GetData(),
                           false, channel) == NetResult::OK;
}

// The same from a joining machine's client on the channel of the connection kind, as the
// game's link sends.
inline bool SendSessionBytes(cBareClient& client, int32_t sender, int32_t target, uint32_t kind, const uint8_t* bytes,
                             std::size_t size)
{
    const uint8_t channel = kind == SessionConnection::kUnreliableKind ? cNetClient_Game::kUnreliableGameChannel
                                                                       : cNetClient_Game::kReliableGameChannel;
    return SendSessionBytesOn(*client.client, channel, sender, target, kind, bytes, size);
}

// A joining machine's connection to the host.
class JoinerConnection final : public SessionConnection {
public:
    JoinerConnection(uint32_t kind, cBareClient& client) : SessionConnection(kind, {0x7F000001u, 0}), m_client(&client) {}

    bool Send(const uint8_t* bytes, std::size_t size) override
    {
        return State() != kClosedState && SendSessionBytes(*m_client, m_client->OwnId(), 0, Kind(), bytes, size);
    }

private:
    cBareClient* m_client;
};

struct JoiningMachine {
    PeerSession* Session() const { return manager.CurrentSession.get(); }

    // Hands the session what the client received since the last call in the host's name.
    void Pump()
    {
        client.Collect();
        for (; taken < client.messages.size(); ++taken)
            Hand(*client.messages[taken]);
    }
    void Hand(const cNetMessage& message)
    {
        if (const auto* array = dynamic_cast<const cNetMessageArray*>(&message)) {
            for (int32_t i = 0; i < array->messages.Count(); ++i)
                Hand(*array->messages[i]);
            return;
        }
        const auto* session = dynamic_cast<const cSessionNetMessage*>(&message);
        if (session != nullptr && session->Sender == 0)
            TakeSessionMessage(manager, *session, *reliable, *unreliable);
    }

    cBareClient client;
    SessionManager manager;
    std::shared_ptr<JoinerConnection> reliable =
        std::make_shared<JoinerConnection>(SessionConnection::kReliableKind, client);
    std::shared_ptr<JoinerConnection> unreliable =
        std::make_shared<JoinerConnection>(SessionConnection::kUnreliableKind, client);
    std::size_t taken = 0;   // of the client's messages
};

class NetSession {
public:
    // The listener of a machine's session (none unless given): the game's, for its policies.
    using ListenerFor = std::function<std::shared_ptr<PeerSessionListener>(SessionManager&)>;

    explicit NetSession(ListenerFor listenerFor = {}) : m_listenerFor(std::move(listenerFor))
    {
        NetTuning() = cNetTuning{};
        NetTuning().ConnectAttempts = 1;
        NetTuning().DefaultPort = static_cast<uint16_t>(30000 + (getpid() * 13 + 7) % 20000);
        NetTuning().ServerDisconnectLinger = net_api_test::kTestDisconnectLinger;
        NetHostParams params;
        params.maxClients = 4;
        hosting = api->Host(&params) == NetResult::OK;
        hostManager.CreateSession(Settings(), 0, ListenerOf(hostManager));
        hostManager.CurrentSession->HostSession();
    }
    ~NetSession()
    {
        joiners.clear();
        link.reset();
        hostManager.CurrentSession.reset();
        api.reset();
        NetTuning() = cNetTuning{};
    }
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    static PeerSessionSettings Settings()
    {
        PeerSessionSettings settings;
        settings.hostOnlineId = "host";
        settings.capacity = 8;
        return settings;
    }

    const std::shared_ptr<PeerSession>& HostSession() const { return hostManager.CurrentSession; }

    // One turn: the network API's tick, the host's link, and every joining machine's session.
    void Turn()
    {
        services.Tick();
        link->Update();
        for (const std::unique_ptr<JoiningMachine>& joiner : joiners)
            joiner->Pump();
    }
    // Turns until `done` holds; false after the limit of turns.
    template <typename Done>
    bool PumpUntil(Done done, int turns = 20000)
    {
        for (int turn = 0; turn < turns; ++turn) {
            Turn();
            if (done())
                return true;
        }
        return false;
    }

    // A machine connects to the host's server and, once the host's link reaches it, joins the
    // session; null when it does not get that far.
    JoiningMachine* Join(const std::string& onlineId)
    {
        joiners.push_back(std::make_unique<JoiningMachine>());
        JoiningMachine& joiner = *joiners.back();
        const int32_t machines = int32_t(joiners.size()) + 1;
        if (!hosting || !joiner.client.Start(NetIPv4(127, 0, 0, 1)))
            return nullptr;
        joiner.client.Connect(MakeNetAddress(NetIPv4(127, 0, 0, 1), NetTuning().DefaultPort));
        if (!PumpUntil([&] { return api->PeerCount() == machines && joiner.client.Saw(NetEventKind::Connected); }))
            return nullptr;
        Turn();
        joiner.manager.CreateSession(Settings(), 0, ListenerOf(joiner.manager));
        joiner.Session()->JoinSession();
        joiner.Session()->GetHostPeer()->LinkConnection(joiner.reliable);
        joiner.Session()->GetHostPeer()->LinkConnection(joiner.unreliable);
        Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{onlineId});
        const bool joined = PumpUntil([&] {
            return joiner.Session() != nullptr && joiner.Session()->GetLocalPeer() != nullptr &&
                   HostSession()->peers_.size() == std::size_t(machines);
        });
        return joined ? &joiner : nullptr;
    }

    net_api_test::cServices services;
    std::unique_ptr<cNetAPI_Game> api = std::make_unique<cNetAPI_Game>();
    bool hosting = false;
    SessionManager hostManager;
    std::unique_ptr<SessionNetLink> link = std::make_unique<SessionNetLink>(hostManager, *api);
    std::vector<std::unique_ptr<JoiningMachine>> joiners;

private:
    std::shared_ptr<PeerSessionListener> ListenerOf(SessionManager& manager) const
    {
        return m_listenerFor ? m_listenerFor(manager) : nullptr;
    }

    ListenerFor m_listenerFor;
};

}  // namespace session_net_test
