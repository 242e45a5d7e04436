// lan_session_race_tests host PORT [DROPPED] | join PORT NAME [DROPPED] | vanishing-host PORT | lost-join PORT
//
// One machine of a LAN race's session, for the three-process test (lan_session_race.sh), driven
// through the game session manager as the menus drive it. The host hosts a one-race, two-lap
// playlist on the sample track with the network API installed; a joiner searches (browsing the
// LAN), joins the first result and waits for the host's playlist and every player's car. In the
// lobby every player waits at "SYNC_ALL_PLAYERS_READY" and presses ACCEPT: a joiner goes ready;
// the host goes ready, and once nobody is busy its ACCEPT starts the race. Each machine then
// sends car samples of its player until it holds a sample of every other player, and routes a
// RaceOver with its player's result to the host, which passes it on. Each machine prints the
// results table that the RaceOver messages gave it (the same on every machine); the joiners
// leave and disconnect, and the host leaves and stops hosting once they have gone. Exit code 0 when everything happened within the
// time limit, 1 otherwise.
//
// With DROPPED, the online id of a joiner: once the host holds every remote car's sample, it
// drops that joiner's connection (a kick) in mid-race. The dropped joiner sends no result; it
// must learn that it was dropped (its session closes and the states hear so) and print nothing.
// The host removes the dropped machine from the session and tells the other joiner, so both
// print the table of the two results that remain.
//
// vanishing-host: a host that ends its process without a word once every joiner races (their
// car samples have come), before it sends any sample of its own: the joiners, still waiting for
// its car, lose their session in mid-race and must fail saying so.
//
// lost-join: alone, a joiner joins a result whose host never answers on PORT; the connection
// fails, the join's session closes, `joining` clears and the states hear that the session closed.

#include "engine/core/app/scheduler.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/net/api/net_api.h"
#include "engine/net/game/net_game_api.h"
#include "engine/net/transport/net_transport.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/car_sample.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/lobby_status.h"
#include "game/session/game/network_race.h"
#include "game/session/game/player_policy.h"
#include "game/session/game/player_slots.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/session/sync_point.h"
#include "game/states/game_session_change.h"
#include "game/states/race_rules/messages/race_over.h"

#include "tools/process_test.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(40);
// A machine sends its car's sample every eighth turn of its pump: about the game's 60 a second at
// the pump's 2 ms pause, and fewer as a loaded machine slows the turns. A sample every turn floods
// the host's relay with packets that a starved machine cannot drain, until Pings go unanswered.
constexpr int32_t kTurnsPerSample = 8;
constexpr std::size_t kPlayers = 3;
constexpr uint32_t kLaps = 2;
const char* g_role = "";
const char* g_dropped = "";     // the online id of the joiner the host drops, empty for none
bool g_vanishing = false;       // the host ends without a word once the race has started
std::vector<int32_t> g_netCodes;   // of the network API's engine messages, in order

void Say(const char* text)
{
    std::fprintf(stderr, "%s: %s\n", g_role, text);
}

// Whether the states were told that the session closed.
bool SessionClosedPosted()
{
    const auto& changes = GetGameSessionChangeMessageQueue();
    return std::any_of(changes.begin(), changes.end(), [](const auto& change) {
        return change->code == GameSessionChangeMessage::kLost;
    });
}

// The game systems the session manager works with, as the game makes them: the sample track and
// class, two cars, one local player in the first car.
struct GameSystems {
    GameSystems()
    {
        GameContentSystem* content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        content->Tracks = {"track01"};
        content->Classes = {"Class1"};
        content->Cars = {{"car01", 0}, {"car02", 0}};
        PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(StringHash(PlayerSettingsSystem::kName));
        AddPlayerSlot(*slots, 0, 0);
        InitialiseLocalPlayers(*slots);
        SessionManager::Create(StringHash(SessionManager::kName));
        GameSessionManager::Create(StringHash(GameSessionManager::kName));
    }
    ~GameSystems()
    {
        delete GameSessionManager::Instance();
        delete SessionManager::Instance();
        delete PlayerSettingsSystem::Instance();
        delete PlaylistSystem::Instance();
        delete GameContentSystem::Instance();
    }
};

class cMachine {
public:
    explicit cMachine(const std::string& onlineId)
    {
        system = new cThreadSystem();
        scheduler.SetClockSource(&SteadyMilliseconds);
        scheduler.Init();
        for (int32_t code = 0; code <= cNetAPI::NET_SERVERS_FOUND; ++code)
            messages.Subscribe(&listener, &Record, cMessageType{cNetAPI::Class()->Index(), code});
        api = new cNetAPI_Game();
        api->Init();
        link = new SessionNetLink(*SessionManager::Instance(), *api);
        InstallSessionNetwork({api, link, kNetTransportUdp, onlineId});
        // Each result's machine and car are taken as it comes: a machine that has all results
        // leaves, and its player may be gone from this session before the table is printed.
        GetNetworkRace().raceOver = [this](const RaceOver& message) {
            for (const RaceOverRecord& record : message.records) {
                results[record.sessionPlayerId] = record;
                drivers[record.sessionPlayerId] = DriverOf(int16_t(record.sessionPlayerId));
            }
        };
    }
    ~cMachine()
    {
        GetNetworkRace() = NetworkRace{};
        InstallSessionNetwork({});
        delete link;
        SessionManager::Instance()->CurrentSession.reset();
        delete api;
        system->Destroy();
    }

    GameSessionManager& Manager() const { return *GameSessionManager::Instance(); }
    PeerSession* Session() const { return SessionManager::Instance()->CurrentSession.get(); }

    // Runs the network and the session until `done` holds; false after the time limit.
    bool RunUntil(const char* what, const std::function<bool()>& done)
    {
        return PumpUntil(
            g_role, what, kTimeLimit, std::chrono::milliseconds(2), done,
            [this] {
                scheduler.RunDueTicks();
                UpdateSessionNetwork(Manager());
                if (sampling && turn++ % kTurnsPerSample == 0)
                    SendSample();
            },
            lost);
    }

    bool SeenNetCode(int32_t code) const
    {
        return std::find(g_netCodes.begin(), g_netCodes.end(), code) != g_netCodes.end();
    }

    // Every machine knows every player and its car, and holds the host's playlist.
    bool SessionComplete() const
    {
        const std::vector<std::shared_ptr<Player>> players = CollectSessionPlayers();
        const PlaylistRace* race = PlaylistSystem::Instance()->GetCurrentRace();
        return players.size() == kPlayers && race != nullptr && race->settings.lapCount == kLaps &&
               std::all_of(players.begin(), players.end(),
                           [](const std::shared_ptr<Player>& p) { return !p->record->carName.empty(); });
    }

    // The lobby: every player waits at the start and presses ACCEPT; a joiner goes ready, the
    // host goes ready and, once nobody is busy and everyone waits, starts the race.
    bool Lobby()
    {
        PeerSession& session = *Session();
        std::shared_ptr<Peer> host = session.GetHostPeer();
        AddHandler<vell::SyncPointSignal>(host->gamePolicy_->handlers_, [this](const vell::SyncPointSignal& signal) {
            started = started || signal.syncPointId == StringHash(kAllPlayersReadySyncPoint);
        });
        const std::shared_ptr<SyncPoint> ready = session.GetSyncPoint(StringHash(kAllPlayersReadySyncPoint));
        WaitAtSyncPoint(session, *ready);
        LobbyAccept(0.0f);
        if (host->IsLocal()) {
            if (!RunUntil("every player is ready and waits", [&] { return NoPlayerBusy() && ready->waiting_.size() == kPlayers; }))
                return false;
            LobbyAccept(0.0f);
        }
        return RunUntil("the race started", [this] { return started; });
    }

    // This machine's player's car sample: a place of its own along the x axis.
    void SendSample()
    {
        const std::shared_ptr<Peer> local = Session() != nullptr ? Session()->GetLocalPeer() : nullptr;
        if (!local || local->players_.empty())
            return;
        const std::shared_ptr<Player> own = local->players_.at(0);
        CarSample sample;
        sample.orientation[0] = 1.0f;
        sample.position = {float(own->endpointId_), 0.0f, 0.0f};
        Route(*own, EncodeCarSample(sample, tick++));
    }

    bool HoldsEveryRemoteSample() const
    {
        for (const std::shared_ptr<Player>& player : CollectSessionPlayers()) {
            const auto* policy = dynamic_cast<const PlayerPolicy*>(player->gamePolicy_.get());
            if (player->IsLocal())
                continue;
            if (policy == nullptr || !policy->LatestSample() ||
                std::fabs(policy->LatestSample()->position.x - float(player->endpointId_)) > 0.01f)
                return false;
        }
        return true;
    }

    // The race: samples until every remote car is placed, then this machine's result. The
    // joiner that is dropped then sends no result and waits until it learns that it was dropped;
    // the host drops it once it has placed every remote car.
    bool Race()
    {
        const bool dropped = std::strcmp(g_role, g_dropped) == 0;
        sampling = true;
        if (dropped) {
            lost = {};
            RunUntil("every remote car is placed", [this] { return Session() == nullptr || HoldsEveryRemoteSample(); });
            sampling = false;
            return RunUntil("dropped: the session closed", [this] { return Session() == nullptr && SessionClosedPosted(); });
        }
        // Any other machine whose session ends before every car is placed gives up saying so.
        const WaitEnd connectionEnd = lost;
        lost = [this, connectionEnd] {
            return Session() == nullptr ? "the session was lost in mid-race" : connectionEnd ? connectionEnd() : nullptr;
        };
        const bool placed =
            RunUntil("every remote car is placed", [this] { return Session() != nullptr && HoldsEveryRemoteSample(); });
        sampling = false;
        lost = connectionEnd;
        if (!placed || (Session()->GetHostPeer()->IsLocal() && !DropJoiner()))
            return false;
        const std::shared_ptr<Player> own = Session()->GetLocalPeer()->players_.at(0);
        RaceOver over;
        const int32_t id = own->endpointId_;
        over.Append({uint16_t(id), 60.0f + float(id) / 4.0f, kLaps, 10 * id, 0.5f * float(id)});
        Route(*Session()->GetHostPeer(), over);
        // Without the dropped joiner's, once it is gone from the session (a machine that has every
        // result leaves, so fewer players may be left).
        const std::size_t expected = *g_dropped != 0 ? kPlayers - 1 : kPlayers;
        return RunUntil("every result is in", [this, expected] {
            return results.size() == expected && CollectSessionPlayers().size() <= expected;
        });
    }

    // On the host: the connection of the joiner named DROPPED ends (a kick); true without one.
    bool DropJoiner()
    {
        if (*g_dropped == 0)
            return true;
        for (const std::shared_ptr<Peer>& peer : Session()->peers_) {
            if (peer->onlineId_ != g_dropped)
                continue;
            for (int32_t i = 0; i < api->PeerCount(); ++i) {
                if (SessionAddressOf(api->Peer(i).address) == peer->address_)
                    return api->KickClient(api->Peer(i).clientId, NetReason(NetDisconnectReason::Server_Kicked), false) ==
                           NetResult::OK;
            }
        }
        Say("no joiner to drop");
        return false;
    }

    // "machine <endpoint id> in <car>" of the player, as this session holds it now.
    std::string DriverOf(int16_t playerId) const
    {
        const std::shared_ptr<Player> player = Session() != nullptr ? Session()->FindPlayer(playerId) : nullptr;
        const int32_t machine = player != nullptr && player->owner_ != nullptr ? player->owner_->endpointId_ : -1;
        return "machine " + std::to_string(machine) + " in " + (player != nullptr ? player->record->carName : "?");
    }

    // The results table, by best lap: the players' and their machines' endpoint ids as the host
    // gave them, their cars and results.
    void PrintResults() const
    {
        std::vector<RaceOverRecord> rows;
        for (const auto& [id, record] : results)
            rows.push_back(record);
        std::sort(rows.begin(), rows.end(),
                  [](const RaceOverRecord& a, const RaceOverRecord& b) { return a.bestLap < b.bestLap; });
        int place = 1;
        for (const RaceOverRecord& row : rows) {
            std::printf("%d. player %d of %s: best lap %.2f, %d laps, segment %d at %.2f\n", place++,
                        int32_t(row.sessionPlayerId), drivers.at(row.sessionPlayerId).c_str(), row.bestLap,
                        row.progressLap, row.segment, row.segmentDistance);
        }
        std::fflush(stdout);
    }

    cThreadSystem* system;
    cMessageServer messages;
    cObject listener;
    cScheduler scheduler;
    cNetAPI_Game* api;
    SessionNetLink* link;
    std::map<uint16_t, RaceOverRecord> results;
    std::map<uint16_t, std::string> drivers;   // of each result, as it came
    bool started = false;
    bool sampling = false;
    int32_t tick = 0;
    int32_t turn = 0;   // of the pump while sampling
    WaitEnd lost;   // of the waits while this machine's connection must last

private:
    static void Record(cObject*, const cMessage& message)
    {
        g_netCodes.push_back(message.type.b);
        SayConnectionEnd(g_role, message);
    }
};

void HostPlaylist()
{
    PlaylistSystem& playlist = *PlaylistSystem::Instance();
    RaceSettings race;
    race.raceMode = kRaceModeStandard;
    race.lapCount = kLaps;
    playlist.AddRace(race, "track01", 0);
    playlist.Data.valueA = 1;      // multiplayer
    playlist.Data.valueC = 4;
}

bool Host(cMachine& machine)
{
    HostPlaylist();
    if (!HostGameSession(machine.Manager()))
        return false;
    Say("hosting");
    if (!machine.RunUntil("every player joined with a car", [&] { return machine.SessionComplete(); }) ||
        !machine.Lobby())
        return false;
    if (g_vanishing) {
        // Once every joiner races (its samples come), without a sample of its own.
        if (!machine.RunUntil("every joiner races", [&] { return machine.HoldsEveryRemoteSample(); }))
            return false;
        Say("ending without a word");
        std::fflush(nullptr);
        std::_Exit(0);
    }
    if (!machine.Race())
        return false;
    machine.PrintResults();
    if (!machine.RunUntil("both joiners left and disconnected",
                          [&] { return machine.Session()->peers_.size() == 1 && machine.api->PeerCount() == 1; }))
        return false;
    LeaveGameSession(machine.Manager(), kLeaveWithoutStatistics);
    return machine.RunUntil("hosting stopped", [&] { return machine.SeenNetCode(cNetAPI::NET_HOST_STOPPED); });
}

bool Join(cMachine& machine)
{
    GameSessionManager& manager = machine.Manager();
    if (!FindOrJoinGameSession(manager, -1) ||
        !machine.RunUntil("found the host", [&] { return !manager.searchResults.empty(); }) ||
        !FindOrJoinGameSession(manager, 0))
        return false;
    machine.lost = [&] { return JoinerConnectionEnd([&](int32_t code) { return machine.SeenNetCode(code); }); };
    if (!machine.RunUntil("joined with the host's playlist and every car", [&] {
            return machine.Session() != nullptr && !manager.joining && machine.SessionComplete();
        }) ||
        !machine.Lobby() || !machine.Race())
        return false;
    if (std::strcmp(g_role, g_dropped) != 0)
        machine.PrintResults();
    machine.lost = {};
    LeaveGameSession(manager, kLeaveWithoutStatistics);
    return machine.RunUntil("left and disconnected", [&] {
        return machine.Session() == nullptr && machine.SeenNetCode(cNetAPI::NET_CLIENT_STOPPED);
    });
}

bool JoinLost(cMachine& machine)
{
    GameSessionManager& manager = machine.Manager();
    SessionResult silent;
    silent.name = "silent";
    silent.address = SessionAddressOf(MakeNetAddress(NetIPv4(127, 0, 0, 1), uint16_t(NetTuning().DefaultPort)));
    manager.searchResults = {silent};
    NetTuning().HandshakeTimeout = 300;
    if (!FindOrJoinGameSession(manager, 0) || machine.Session() == nullptr || !manager.joining) {
        Say("the join did not start (is the port taken?)");
        return false;
    }
    return machine.RunUntil("the failed join's session closed", [&] {
        return machine.Session() == nullptr && !manager.joining && SessionClosedPosted();
    }) && machine.RunUntil("the client stopped", [&] { return machine.SeenNetCode(cNetAPI::NET_CLIENT_STOPPED); });
}

}  // namespace

int main(int argc, char** argv)
{
    g_vanishing = argc >= 3 && std::strcmp(argv[1], "vanishing-host") == 0;
    const bool host = g_vanishing || (argc >= 3 && std::strcmp(argv[1], "host") == 0);
    const bool join = argc >= 4 && std::strcmp(argv[1], "join") == 0;
    const bool lostJoin = argc >= 3 && std::strcmp(argv[1], "lost-join") == 0;
    if (!host && !join && !lostJoin) {
        std::fprintf(stderr, "usage: %s host PORT [DROPPED] | join PORT NAME [DROPPED] | vanishing-host PORT | lost-join PORT\n",
                     argv[0]);
        return 1;
    }
    g_role = host ? "host" : lostJoin ? "lost-join" : argv[3];
    if (host && !g_vanishing && argc >= 4)
        g_dropped = argv[3];
    if (join && argc >= 5)
        g_dropped = argv[4];
    if (!cClassRegistry::Global().FinalizeHierarchy())
        return 1;
    bool passed = false;
    {
        GameSystems systems;
        cMachine machine(g_role);
        NetTuning().DefaultPort = static_cast<uint16_t>(std::atoi(argv[2]));
        TuneSessionTestProcess();
        if (host)
            TuneSessionTestHost();
        passed = host ? Host(machine) : lostJoin ? JoinLost(machine) : Join(machine);
    }
    Say(passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
