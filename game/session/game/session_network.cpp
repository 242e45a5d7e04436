#include "game/session/game/session_network.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/net/api/net_api.h"
#include "engine/net/game/net_game_finder.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/match_session_flow.h"
#include "game/session/game/player_leave_report.h"
#include "game/session/game_session_manager.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"
#include "game/ui/state/run_report.h"

#include <string>
#include <utility>

namespace {

SessionNetwork& Network()
{
    static SessionNetwork network;
    return network;
}

// The session closed: the network is left at the next update, outside the API's delivery.
bool g_leaving = false;
// The client's connection failed or dropped: its session is closed at the next update.
bool g_connectionLost = false;
// Why, as the network API said (NetDisconnectReason); -1 when it did not.
int32_t g_lostReason = -1;

// The number of servers the run report last said the LAN search found (0 when a search starts).
std::size_t g_reportedFound = 0;

constexpr int32_t kConnectionLostCodes[] = {cNetAPI::NET_CONNECT_FAILED, cNetAPI::NET_DISCONNECTED};

cObject& ConnectionWatch()
{
    static cObject watch;
    return watch;
}

void OnConnectionLost(cObject*, const cMessage& message)
{
    const auto* values = static_cast<const cVariantStack*>(message.payload.Get());
    g_connectionLost = true;
    g_lostReason = values != nullptr && values->Count() >= 1 ? *static_cast<const int32_t*>(values->ValueAt(0)) : -1;
}

void WatchConnection(bool watch)
{
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    for (int32_t code : kConnectionLostCodes) {
        const cMessageType type{cNetAPI::Class()->Index(), code};
        if (watch)
            messages->Subscribe(&ConnectionWatch(), &OnConnectionLost, type);
        else
            messages->UnsubscribeAnySender(&ConnectionWatch(), type);
    }
}

// A machine whose connection to the host is gone, joining or joined, ends its session at once:
// nobody else would close it, and the states learn of the end (code 3) when it closes, so a race
// under way ends with the network-lost popup and the lobby page tells why. In a lobby of
// match-making only the game session ends, and the result says so: the lobby is kept until
// match-making tells, since the owner gone, a host migration keeps it and starts the game session
// again (match_session_flow.h), which needs no word; left now, before match-making has heard that
// the owner is gone, this machine would be missing from the lobby after the migration. A lobby
// lost for good is left by match-making itself, and told then; one that neither migrates nor is
// lost is left by the flow after a while, and told then. A join the player asked for is told at
// once instead (`joinFailed`), and its lobby left then; a migration's own join is kept and told
// as a joined session is.
bool CloseLostSession(GameSessionManager& manager, bool joinFailed)
{
    SessionManager* sessions = SessionManager::Instance();
    const std::shared_ptr<PeerSession> session = sessions != nullptr ? sessions->CurrentSession : nullptr;
    const std::shared_ptr<Peer> host = session ? session->GetHostPeer() : nullptr;
    if (!host || host->IsLocal())
        return false;
    cMatchSessionFlow* flow = cMatchSessionFlow::Active();
    const std::string why = std::string("session lost: ") + LeaveReasonText(g_lostReason);
    if (flow == nullptr)
        manager.closeReason = why;
    else if (!joinFailed)
        flow->KeepLobbyOfLostSession(why);
    sessions->ReleaseSession(session.get());
    return flow != nullptr;
}

cNetAddress NetAddressOf(const PeerAddress& address)
{
    return MakeNetAddress(NetIPv4(uint8_t(address.ipv4 >> 24), uint8_t(address.ipv4 >> 16), uint8_t(address.ipv4 >> 8),
                                  uint8_t(address.ipv4)),
                          address.port);
}

// The servers the LAN finder holds, in the order found, as search results. Read at every update:
// the finder's changed flag belongs to the network API's browse step, which clears it as it posts
// NET_SERVERS_FOUND, and on a loaded machine, whose frames are long, that step comes first in
// every frame.
void TakeFoundServers(GameSessionManager& manager, cNetServerFinder& finder, uint16_t port)
{
    cThreadLockGuard guard(finder.lock);
    manager.searchResults.clear();
    for (int32_t i = 0; i < finder.RecordCount(); ++i) {
        const auto& record = static_cast<const cNetServerRecord_Game&>(finder.Record(i));
        if (!record.valid)
            continue;
        SessionResult result;
        result.id = uint32_t(manager.searchResults.size());
        result.name.assign(record.text.CStr());
        result.maxPlayers = record.maxClients;
        result.currentPlayers = record.clients;
        result.address = SessionAddressOf(MakeNetAddress(record.address.ipv4, port));
        manager.searchResults.push_back(std::move(result));
    }
}

// "session search found 1" whenever the number of servers found changes, so that a player (or an
// input script) sees when there is a race to join.
void ReportFoundCount(std::size_t found)
{
    if (found == g_reportedFound)
        return;
    g_reportedFound = found;
    ReportRun("session search found %zu", found);
}

}  // namespace

void InstallSessionNetwork(SessionNetwork network)
{
    if (Network().api != nullptr)
        WatchConnection(false);
    Network() = std::move(network);
    g_leaving = false;
    g_connectionLost = false;
    if (Network().api != nullptr)
        WatchConnection(true);
}

const SessionNetwork& GetSessionNetwork()
{
    return Network();
}

bool HostOnNetwork(uint32_t capacity)
{
    const SessionNetwork& network = Network();
    if (network.api == nullptr || network.api->Hosting())
        return true;
    NetHostParams params;
    params.maxClients = capacity;
    params.transportKind = network.transportKind;
    return network.api->Host(&params) == NetResult::OK;
}

bool BrowseNetwork()
{
    const SessionNetwork& network = Network();
    if (network.api == nullptr)
        return false;
    if (network.api->Browsing())
        return true;
    g_reportedFound = 0;
    return network.api->StartBrowsing() == NetResult::OK;
}

bool ConnectToResult(const SessionResult& result)
{
    const SessionNetwork& network = Network();
    if (network.api == nullptr || network.link == nullptr)
        return false;
    if (network.api->Browsing())
        network.api->StopBrowsing();
    return network.api->Connect(network.transportKind) == NetResult::OK &&
           network.api->ConnectTo(NetAddressOf(result.address)) == NetResult::OK;
}

void RequestNetworkJoin()
{
    const SessionNetwork& network = Network();
    if (network.link != nullptr)
        network.link->RequestJoin(network.onlineId);
}

void LeaveNetwork()
{
    g_leaving = Network().api != nullptr;
}

void UpdateSessionNetwork(GameSessionManager& manager)
{
    const SessionNetwork& network = Network();
    const bool connectionLost = std::exchange(g_connectionLost, false);
    bool joinFailed = false;
    if (connectionLost) {
        const bool asked = manager.askedJoin.Running();
        FailAskedJoin(manager, LeaveReasonText(g_lostReason));
        joinFailed = asked && !manager.askedJoin.Running();
    }
    const bool keepLobby = connectionLost && CloseLostSession(manager, joinFailed);
    if (g_leaving) {
        g_leaving = false;
        // A lobby's member leaves through match-making, which stops the API's side itself; a lobby
        // that passes to a new owner, or whose owner's connection was lost, is kept.
        if (cMatchSessionFlow* flow = cMatchSessionFlow::Active()) {
            if (!flow->KeepsLobby() && !keepLobby)
                flow->LeaveLobby();
        } else if (network.api->Hosting())
            network.api->StopHosting(false);
        else if (network.api->HasClient())
            network.api->Disconnect(false);
    }
    if (network.link != nullptr)
        network.link->Update();
    if (network.api != nullptr && network.api->Browsing()) {
        TakeFoundServers(manager, *network.api->Finder(), uint16_t(NetTuning().DefaultPort));
        ReportFoundCount(manager.searchResults.size());
    }
}
