// session_lan_tests host KIND PORT | join KIND PORT NAME [HOST_STEAM_ID]
//
// One machine of a multiplayer session over the game's network API, for the three-process test
// (session_lan.sh). The host hosts on PORT with transport KIND ("hosting" on standard error once
// it listens) and adds its player; a joiner
// finds the host by browsing the LAN (UDP, KIND 0) or connects to its Steam ID (KIND 4), joins
// the session as NAME and adds its player. Every machine waits at sync point 1; the host
// signals it once all three players wait. Each machine then prints its view of the session as it
// was when the signal was handled (the same on every machine: a joiner that leaves at once may
// be gone from a slower machine's session by the time that one prints); the joiners leave the
// session and disconnect, and the host stops once they have gone. Exit code 0 when everything happened within the time limit, 1 otherwise.

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/text/string.h"
#include "engine/net/finder/net_server_finder.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/transport/net_transport.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/session/sync_point.h"
#include "host/steam/steam_api.h"

#include "tools/process_test.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(40);
constexpr uint32_t kSyncPoint = 1;
constexpr uint32_t kPlayers = 3;
const char* g_role = "";
std::vector<int32_t> g_netCodes;   // of the network API's engine messages, in order

bool SeenNetCode(int32_t code)
{
    return std::find(g_netCodes.begin(), g_netCodes.end(), code) != g_netCodes.end();
}

void Say(const char* text)
{
    std::fprintf(stderr, "%s: %s\n", g_role, text);
}

PeerSessionSettings Settings()
{
    PeerSessionSettings settings;
    settings.hostOnlineId = "host";
    settings.capacity = 8;
    return settings;
}

PlayerEntry PlayerOf(const std::string& onlineId)
{
    const std::string name = onlineId + "'s driver";
    const std::u16string wide(name.begin(), name.end());
    return PlayerEntry(onlineId, cStringW(wide.c_str()), 0, 0);
}

class cMachine {
public:
    cMachine()
    {
        system = new cThreadSystem();
        scheduler.SetClockSource(&SteadyMilliseconds);
        scheduler.Init();
        for (int32_t code = 0; code <= cNetAPI::NET_SERVERS_FOUND; ++code)
            messages.Subscribe(&listener, &Record, cMessageType{cNetAPI::Class()->Index(), code});
        api = new cNetAPI_Game();
        api->Init();
        link = new SessionNetLink(manager, *api);
    }
    ~cMachine()
    {
        delete link;
        manager.CurrentSession.reset();
        delete api;
        system->Destroy();
    }

    PeerSession* Session() const { return manager.CurrentSession.get(); }

    // Runs the network and the session until `done` holds; false after the time limit.
    bool RunUntil(const char* what, const std::function<bool()>& done)
    {
        return PumpUntil(
            g_role, what, kTimeLimit, std::chrono::milliseconds(2), done,
            [this] {
                scheduler.RunDueTicks();
                link->Update();
            },
            lost);
    }

    // The session as every machine sees it, sorted: peers and players by id, without this
    // machine's own flags and addresses.
    std::vector<std::string> View() const
    {
        std::vector<std::string> lines;
        for (const std::shared_ptr<Peer>& peer : Session()->peers_) {
            lines.push_back("peer " + std::to_string(peer->endpointId_) + " onlineId_=" + peer->onlineId_);
            for (const std::shared_ptr<Player>& player : peer->players_)
                lines.push_back("player of " + std::to_string(peer->endpointId_) + " " + player->entry_.ToString());
            std::fprintf(stderr, "%s: %s\n", g_role, peer->ToString().c_str());
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The view taken when the sync point was signalled, to standard output.
    void Print() const
    {
        for (const std::string& line : signalledView)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // Every local player waits at the sync point; the host signals it once every player waits.
    // The signal is seen by a handler of the host peer's game policy, on every machine, which
    // takes the view of the session then.
    bool WaitForSignal()
    {
        bool signalled = false;
        std::shared_ptr<Peer> host = Session()->GetHostPeer();
        auto watch = std::make_shared<MessagePolicy>(host.get());
        AddHandler<vell::SyncPointSignal>(watch->handlers_, [&](const vell::SyncPointSignal& signal) {
            if (signalled || signal.syncPointId != kSyncPoint)
                return;
            signalled = true;
            signalledView = View();
        });
        host->gamePolicy_ = watch;
        std::shared_ptr<SyncPoint> syncPoint = Session()->GetSyncPoint(kSyncPoint);
        WaitAtSyncPoint(*Session(), *syncPoint);
        if (host->IsLocal()) {
            if (!RunUntil("every player waits", [&] { return syncPoint->waiting_.size() == kPlayers; }))
                return false;
            SignalSyncPoint(*Session(), *syncPoint);
        }
        const bool seen = RunUntil("the sync point was signalled", [&] { return signalled; });
        host->gamePolicy_.reset();
        return seen;
    }

    cThreadSystem* system;
    cMessageServer messages;
    cObject listener;
    cScheduler scheduler;
    cNetAPI_Game* api;
    SessionManager manager;
    SessionNetLink* link;
    WaitEnd lost;   // of the waits while this machine's connection must last
    std::vector<std::string> signalledView;

private:
    static void Record(cObject*, const cMessage& message)
    {
        g_netCodes.push_back(message.type.b);
        SayConnectionEnd(g_role, message);
    }
};

bool Host(cMachine& machine, int32_t kind)
{
    NetHostParams params;
    params.maxClients = 4;
    params.transportKind = kind;
    if (!machine.manager.CreateSession(Settings(), 0, nullptr) || !machine.Session()->HostSession() ||
        machine.api->Host(&params) != NetResult::OK)
        return false;
    Say("hosting");
    Route(*machine.Session()->GetHostPeer(), vell::PlayersAddRequest{Endpoint::kHostId, {PlayerOf("host")}});
    if (!machine.RunUntil("three players joined", [&] {
            return machine.Session()->peers_.size() == 3 && machine.Session()->CountPlayers() == kPlayers;
        }))
        return false;
    if (!machine.WaitForSignal())
        return false;
    machine.Print();
    if (!machine.RunUntil("both joiners left and disconnected", [&] {
            return machine.Session()->peers_.size() == 1 && machine.api->PeerCount() == 1;
        }))
        return false;
    machine.api->StopHosting(false);
    return machine.RunUntil("hosting stopped", [] { return SeenNetCode(cNetAPI::NET_HOST_STOPPED); });
}

bool FindHost(cMachine& machine, cNetAddress& host)
{
    if (machine.api->StartBrowsing() != NetResult::OK)
        return false;
    bool found = machine.RunUntil("found the host", [&] {
        cThreadLockGuard guard(machine.api->Finder()->lock);
        for (int32_t i = 0; i < machine.api->Finder()->RecordCount(); ++i) {
            if (machine.api->Finder()->Record(i).valid) {
                host = MakeNetAddress(machine.api->Finder()->Record(i).address.ipv4, NetTuning().DefaultPort);
                return true;
            }
        }
        return false;
    });
    machine.api->StopBrowsing();
    return found;
}

bool Join(cMachine& machine, int32_t kind, const std::string& name, uint64_t hostSteamId)
{
    cNetAddress host = MakeSteamAddress(hostSteamId);
    if (kind != kNetTransportSteam && !FindHost(machine, host))
        return false;
    if (!machine.manager.CreateSession(Settings(), 0, nullptr) || !machine.Session()->JoinSession())
        return false;
    machine.link->RequestJoin(name);
    if (machine.api->Connect(kind) != NetResult::OK || machine.api->ConnectTo(host) != NetResult::OK)
        return false;
    machine.lost = [] { return JoinerConnectionEnd(&SeenNetCode); };
    if (!machine.RunUntil("joined", [&] { return machine.Session() == nullptr || machine.Session()->GetLocalPeer(); }) ||
        machine.Session() == nullptr)
        return false;
    const int16_t own = machine.Session()->GetLocalPeer()->endpointId_;
    Route(*machine.Session()->GetHostPeer(), vell::PlayersAddRequest{own, {PlayerOf(name)}});
    if (!machine.RunUntil("three players joined", [&] {
            return machine.Session() != nullptr && machine.Session()->CountPlayers() == kPlayers;
        }))
        return false;
    if (!machine.WaitForSignal())
        return false;
    machine.Print();
    machine.lost = {};
    Route(*machine.Session()->GetHostPeer(), vell::PeerLeave{own});
    if (!machine.RunUntil("left the session", [&] { return machine.Session() == nullptr; }))
        return false;
    // The goodbye tells the host at once, which need not find this machine gone by a ping.
    machine.api->DisconnectClient(NetReason(NetDisconnectReason::Quit), false);
    if (!machine.RunUntil("said goodbye", [] { return SeenNetCode(cNetAPI::NET_DISCONNECTED); }))
        return false;
    machine.api->Disconnect(false);
    return machine.RunUntil("disconnected", [] { return SeenNetCode(cNetAPI::NET_CLIENT_STOPPED); });
}

}  // namespace

int main(int argc, char** argv)
{
    const bool host = argc >= 4 && std::strcmp(argv[1], "host") == 0;
    const bool join = argc >= 5 && std::strcmp(argv[1], "join") == 0;
    if (!host && !join) {
        std::fprintf(stderr, "usage: %s host KIND PORT | join KIND PORT NAME [HOST_STEAM_ID]\n", argv[0]);
        return 1;
    }
    g_role = host ? "host" : argv[4];
    const int32_t kind = std::atoi(argv[2]);
    if (!cClassRegistry::Global().FinalizeHierarchy())
        return 1;
    const bool steam = kind == kNetTransportSteam || kind == kNetTransportSteamGameServer;
    if (steam && !SteamAPI_Init())
        return 1;
    bool passed = false;
    {
        cMachine machine;
        NetTuning().DefaultPort = static_cast<uint16_t>(std::atoi(argv[3]));
        TuneSessionTestProcess();
        if (host)
            TuneSessionTestHost();
        const uint64_t hostSteamId = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0;
        passed = host ? Host(machine, kind) : Join(machine, kind, argv[4], hostSteamId);
    }
    if (steam)
        SteamAPI_Shutdown();
    Say(passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
