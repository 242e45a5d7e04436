// Three machines in one process, joined by byte pipes, each with the game session listener: the
// network race start (cars, game information, grid, hot spots, elimination) and the host's
// refusal of forged or out-of-range messages.

#include "engine/net/transport/net_drop_counts.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/systems/lap_info.h"
#include "game/race/systems/progress_system.h"
#include "game/session/game/car_sample.h"
#include "game/session/game/game_session_control.h"
#include "game/session/game/network_race.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/game/player_policy.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/session_messages.h"
#include "game/session/session_pipes_test_support.h"
#include "game/states/game_session_change.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/setup_messages/setup_messages.h"
#include "game/ui/game_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using session_pipes::Machine;

class NetworkRaceStart : public ::testing::Test {
protected:
    NetworkRaceStart() : host(0x7F000001u), first(0x7F000002u), second(0x7F000003u)
    {
        GameContentSystem* content = GameContentSystem::Create(1);
        content->Tracks = {"track_a", "track_b"};
        content->Classes = {"Class1", "Class2"};
        content->Cars = {{"Chief", 0}, {"Hunter", 0}, {"Bolt", 1}};
        PlayerSettingsSystem* slots = PlayerSettingsSystem::Create(2);
        slots->Slots.assign(1, PlayerSlot{});
        slots->Slots[0].carName = "Chief";
        PlaylistSystem::Create(3);
        GameSessionManager::Create(4);
        GetNetworkRace() = NetworkRace{};
        GetGameSessionChangeMessageQueue().clear();
    }
    ~NetworkRaceStart() override
    {
        delete GameSessionManager::Instance();
        delete PlaylistSystem::Instance();
        delete PlayerSettingsSystem::Instance();
        delete GameContentSystem::Instance();
        GetNetworkRace() = NetworkRace{};
        GetGameSessionChangeMessageQueue().clear();
    }

    static PeerSessionSettings Settings()
    {
        PeerSessionSettings settings;
        settings.hostOnlineId = "host";
        settings.capacity = 8;
        return settings;
    }

    void Host()
    {
        host.manager.CreateSession(Settings(), 0, std::make_shared<GameSessionListener>(host.manager));
        host.Session()->HostSession();
    }

    void Join(Machine& joiner, const char* onlineId)
    {
        GameSessionManager::Instance()->joining = true;
        joiner.manager.CreateSession(Settings(), 0, std::make_shared<GameSessionListener>(joiner.manager));
        joiner.Session()->JoinSession();
        network.Link(host, joiner);
        Route(*joiner.Session()->GetHostPeer(), vell::PeerJoinRequest{onlineId});
        network.Pump();
    }

    void StartAll()
    {
        PlaylistSystem::Instance()->AddRace(RaceSettings{}, "anything", 1);
        Host();
        Join(first, "first");
        Join(second, "second");
    }

    int16_t LocalPlayerOf(Machine& machine) { return machine.Session()->GetLocalPeer()->players_.at(0)->endpointId_; }

    std::string CarOn(Machine& machine, int16_t player) { return machine.Session()->FindPlayer(player)->record->carName; }

    session_pipes::Network network;
    Machine host;
    Machine first;
    Machine second;
};

}  // namespace

TEST_F(NetworkRaceStart, JoinersSendTheirCarsAndReceiveTheGameInformation)
{
    StartAll();
    ASSERT_NE(second.Session(), nullptr);
    ASSERT_NE(second.Session()->GetLocalPeer(), nullptr);
    ASSERT_EQ(host.Session()->CountPlayers(), 3u);
    for (Machine* machine : {&host, &first, &second}) {
        for (const std::shared_ptr<Player>& player : machine->Session()->peers_.front()->players_)
            EXPECT_NE(dynamic_cast<PlayerPolicy*>(player->gamePolicy_.get()), nullptr);
    }
    // The joiners' playlist came from the host, its track name taken from the content.
    EXPECT_EQ(PlaylistSystem::Instance()->Data.races.at(0).trackName, "track_b");
    // Every machine knows every player's car.
    for (Machine* machine : {&host, &first, &second}) {
        for (Machine* owner : {&host, &first, &second})
            EXPECT_EQ(CarOn(*machine, LocalPlayerOf(*owner)), "Chief");
    }
    EXPECT_FALSE(GameSessionManager::Instance()->joining);
    EXPECT_EQ(GetGameSessionChangeMessageQueue().size(), 2u);
}

TEST_F(NetworkRaceStart, TheHostPassesOnOnlyWhatAMachineMaySay)
{
    StartAll();
    const int16_t firstPlayer = LocalPlayerOf(first);
    const int16_t secondPlayer = LocalPlayerOf(second);

    // The second machine's car details for itself pass, for the first machine's player do not;
    // an unknown car becomes the class's first car.
    Route(*second.Session()->GetHostPeer(), CarDetails{{{firstPlayer, "Bolt", 3}, {secondPlayer, "Nonsense", 2}}});
    network.Pump();
    for (Machine* machine : {&host, &first, &second}) {
        EXPECT_EQ(CarOn(*machine, firstPlayer), "Chief");
        EXPECT_EQ(CarOn(*machine, secondPlayer), "Chief");
        EXPECT_EQ(machine->Session()->FindPlayer(secondPlayer)->record->skin, 2);
    }

    // The host's grid reaches everyone; a position past the grid is dropped.
    host.Session()->FindPlayer(firstPlayer)->record->gridSlot = 5;
    Route(*host.Session()->GetHostPeer(), GridPosition{{{firstPlayer, 9}, {secondPlayer, 3}}});
    network.Pump();
    for (Machine* machine : {&host, &first, &second})
        EXPECT_EQ(machine->Session()->FindPlayer(secondPlayer)->record->gridSlot, 3);
    EXPECT_EQ(host.Session()->FindPlayer(firstPlayer)->record->gridSlot, 5);

    // A joiner's hot-spot list is neither taken nor passed on; the host's reaches everyone.
    Route(*first.Session()->GetHostPeer(), HotSpotList{{4, 5}});
    network.Pump();
    EXPECT_TRUE(GetNetworkRace().hotSpots.empty());
    Route(*host.Session()->GetHostPeer(), HotSpotList{{1, 2, 3}});
    network.Pump();
    EXPECT_EQ(GetNetworkRace().hotSpots, (std::vector<int32_t>{1, 2, 3}));

    // A playlist from a joiner is ignored by the host; one naming a track outside the content
    // is refused everywhere.
    PlaylistSystem::Instance()->Data.races.at(0).trackName = "kept";
    SendRemote(*first.Session()->GetHostPeer(), Playlist{PlaylistSystem::Instance()->Data});
    network.Pump();
    EXPECT_EQ(PlaylistSystem::Instance()->Data.races.at(0).trackName, "kept");
    Playlist outside{PlaylistSystem::Instance()->Data};
    outside.data.races.at(0).settings.trackIndex = 7;
    SendRemote(*host.Session()->GetHostPeer(), outside);
    network.Pump();
    EXPECT_EQ(PlaylistSystem::Instance()->Data.races.at(0).trackName, "kept");

    // The host's playlist brings its campaign-event flag, set or clear.
    for (uint8_t flag : {uint8_t(1), uint8_t(0)}) {
        SendRemote(*host.Session()->GetHostPeer(), Playlist{PlaylistSystem::Instance()->Data, flag});
        network.Pump();
        EXPECT_EQ(PlaylistSystem::Instance()->isCampaignEvent, flag != 0);
    }
}

TEST_F(NetworkRaceStart, EliminationStartsEverywhereOnlyFromTheHost)
{
    RaceSettings elimination;
    elimination.raceMode = kRaceModeElimination;
    PlaylistSystem::Instance()->AddRace(elimination, "track_a", 0);
    Host();
    Join(first, "first");
    int starts = 0;
    GetNetworkRace().startElimination = [&starts] { ++starts; };

    // A joiner's word that the warm-up is over starts nothing: the host's own race rules say it,
    // from the lap reports. The host counts each refusal.
    TakeNetDrops();
    Route(*first.Session()->GetHostPeer(), StartElimination{});
    Route(*first.Session()->GetHostPeer(), FinishedEliminationWarmUps{});
    network.Pump();
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::OutOfRole)], 2u);
    Route(*host.Session()->GetHostPeer(), FinishedEliminationWarmUps{});
    network.Pump();
    EXPECT_EQ(starts, 2);   // once on the host, once on the joiner
}

// Who may say what: each session and game message that a machine sends to the host (or, for a
// player's messages, to a player), from the host itself or from a joining machine, and how many
// machines refuse it (each refusal counted as a network drop "out of role"). A joining machine
// says none of the host's words and speaks for its own peer and players only.
TEST_F(NetworkRaceStart, EveryMessageIsTakenOnlyFromAMachineThatMaySayIt)
{
    StartAll();
    const int16_t hostPlayer = LocalPlayerOf(host);
    const int16_t firstPlayer = LocalPlayerOf(first);
    const int16_t secondPlayer = LocalPlayerOf(second);
    const int16_t secondPeer = second.Session()->GetLocalPeer()->endpointId_;
    const auto entry = [](int16_t id) {
        PlayerEntry player;
        player.endpointId_ = id;
        return player;
    };
    const auto raceOver = [](int16_t id) {
        RaceOver message;
        message.Append(RaceOverRecord{uint16_t(id), 61.5f, 2, 14, 3.5f});
        return message;
    };
    const auto toHost = [](Machine& from, const auto& message) { Route(*from.Session()->GetHostPeer(), message); };
    const struct {
        const char* what;
        std::function<void()> send;
        uint32_t refusals;
    } cases[] = {
        // The host's words, from the host.
        {"host: HotSpotList", [&] { toHost(host, HotSpotList{{1, 2}}); }, 0},
        {"host: FinishedEliminationWarmUps", [&] { toHost(host, FinishedEliminationWarmUps{}); }, 0},
        {"host: StartElimination", [&] { toHost(host, StartElimination{}); }, 0},
        {"host: SyncPointSignal", [&] { toHost(host, vell::SyncPointSignal{7}); }, 0},
        {"host: SyncElectionResult", [&] { toHost(host, vell::SyncElectionResult{7, 1}); }, 0},
        // A joining machine's own word.
        {"joiner: RequestGameInfo", [&] { toHost(first, RequestGameInfo{}); }, 0},
        {"joiner: own CarDetails", [&] { toHost(first, CarDetails{{{firstPlayer, "Chief", 1}}}); }, 0},
        {"joiner: own GridPosition", [&] { toHost(first, GridPosition{{{firstPlayer, 2}}}); }, 0},
        {"joiner: own RaceOver", [&] { toHost(first, raceOver(firstPlayer)); }, 0},
        {"joiner: own SyncPointWait", [&] { toHost(first, vell::SyncPointWait{7, entry(firstPlayer)}); }, 0},
        {"joiner: own SyncElectionVote", [&] { toHost(first, vell::SyncElectionVote{7, entry(firstPlayer), 1}); }, 0},
        // The host's words, from a joining machine.
        {"joiner: Playlist", [&] { toHost(first, Playlist{PlaylistSystem::Instance()->Data}); }, 1},
        {"joiner: HotSpotList", [&] { toHost(first, HotSpotList{{4, 5}}); }, 1},
        {"joiner: FinishedEliminationWarmUps", [&] { toHost(first, FinishedEliminationWarmUps{}); }, 1},
        {"joiner: StartElimination", [&] { toHost(first, StartElimination{}); }, 1},
        {"joiner: PeerJoinResponse", [&] { toHost(first, vell::PeerJoinResponse{}); }, 1},
        {"joiner: PeerJoinRemote", [&] { toHost(first, vell::PeerJoinRemote{}); }, 1},
        {"joiner: PlayersAddResponse", [&] { toHost(first, vell::PlayersAddResponse{}); }, 1},
        {"joiner: SyncPointSignal", [&] { toHost(first, vell::SyncPointSignal{7}); }, 1},
        {"joiner: SyncPointReset", [&] { toHost(first, vell::SyncPointReset{7, {}}); }, 1},
        {"joiner: SyncElectionResult", [&] { toHost(first, vell::SyncElectionResult{7, 1}); }, 1},
        {"joiner: SyncElectionReset", [&] { toHost(first, vell::SyncElectionReset{7, -1, false, {}}); }, 1},
        // Another machine's word, from a joining machine.
        {"joiner: PeerLeave of another", [&] { toHost(first, vell::PeerLeave{secondPeer}); }, 1},
        {"joiner: PlayersLeave of another", [&] { toHost(first, vell::PlayersLeave{{secondPlayer}}); }, 1},
        {"joiner: PlayersAddRequest for another", [&] { toHost(first, vell::PlayersAddRequest{secondPeer, {entry(0)}}); }, 1},
        {"joiner: SyncPointWait of another", [&] { toHost(first, vell::SyncPointWait{7, entry(secondPlayer)}); }, 1},
        {"joiner: SyncElectionVote of another", [&] { toHost(first, vell::SyncElectionVote{7, entry(secondPlayer), 1}); }, 1},
        {"joiner: CarDetails of another", [&] { toHost(first, CarDetails{{{secondPlayer, "Chief", 1}}}); }, 1},
        {"joiner: GridPosition of another", [&] { toHost(first, GridPosition{{{secondPlayer, 2}}}); }, 1},
        {"joiner: RaceOver of another", [&] { toHost(first, raceOver(secondPlayer)); }, 1},
        {"joiner: LapInfo of the host's player",
         [&] { Route(*first.Session()->FindPlayer(hostPlayer), LapInfo{20.5f, 41.0f, 2}); }, 1},
        // The countdown is the host's word: every other machine refuses it.
        {"joiner: StartLobbyCountdown",
         [&] { SendRemote(*first.Session()->FindPlayer(firstPlayer), StartLobbyCountdown{}); }, 2},
    };
    const uint8_t secondSlot = host.Session()->FindPlayer(secondPlayer)->record->gridSlot;
    TakeNetDrops();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        row.send();
        network.Pump();
        EXPECT_EQ(TakeNetDrops()[size_t(NetDropKind::OutOfRole)], row.refusals);
        ASSERT_EQ(host.Session()->CountPlayers(), 3u) << "nobody left";
    }
    EXPECT_EQ(GetNetworkRace().hotSpots, (std::vector<int32_t>{1, 2})) << "the host's hot spots stand";
    for (Machine* machine : {&host, &first, &second})
        EXPECT_EQ(machine->Session()->FindPlayer(secondPlayer)->record->gridSlot, secondSlot) << "no grid slot in another's name";
}

// The host answers a machine's RequestGameInfo to that machine only.
TEST_F(NetworkRaceStart, GameInformationGoesOnlyToTheMachineThatAsked)
{
    StartAll();
    // The host's ends of its links: reliable then unreliable, to the first machine, then the second.
    const int toFirst = host.pipes.at(0)->sent;
    const int toSecond = host.pipes.at(2)->sent;
    Route(*first.Session()->GetHostPeer(), RequestGameInfo{});
    network.Pump();
    EXPECT_EQ(host.pipes.at(0)->sent, toFirst + 2) << "the playlist and the car details";
    EXPECT_EQ(host.pipes.at(2)->sent, toSecond);
}

TEST_F(NetworkRaceStart, SamplesAndStatusesReachOnlyTheOtherMachines)
{
    StartAll();
    const int16_t firstPlayer = LocalPlayerOf(first);
    const int16_t secondPlayer = LocalPlayerOf(second);
    auto policyOn = [](Machine& machine, int16_t id) {
        return static_cast<PlayerPolicy*>(machine.Session()->FindPlayer(id)->gamePolicy_.get());
    };

    CarSample sample;
    sample.orientation[0] = 1.0f;
    sample.position = {10, 0, 0};
    Route(*first.Session()->FindPlayer(firstPlayer), EncodeCarSample(sample, 1));
    network.Pump();
    EXPECT_FALSE(policyOn(first, firstPlayer)->LatestSample().has_value());
    for (Machine* machine : {&host, &second}) {
        ASSERT_TRUE(policyOn(*machine, firstPlayer)->LatestSample().has_value());
        EXPECT_NEAR(policyOn(*machine, firstPlayer)->LatestSample()->position.x, 10.0f, 1e-3f);
    }

    // A sample that the second machine forges for the first machine's player, or that is absurd,
    // changes nothing.
    CarSample forged = sample;
    forged.position = {50, 0, 0};
    Route(*second.Session()->FindPlayer(firstPlayer), EncodeCarSample(forged, 2));
    CarSampleData absurd = EncodeCarSample(forged, 3);
    absurd.positionLength = 1e9f;
    Route(*first.Session()->FindPlayer(firstPlayer), absurd);
    network.Pump();
    for (Machine* machine : {&host, &second})
        EXPECT_NEAR(policyOn(*machine, firstPlayer)->LatestSample()->position.x, 10.0f, 1e-3f);

    Route(*second.Session()->FindPlayer(secondPlayer), PlayerStatus{PlayerStatus::kReady});
    Route(*second.Session()->FindPlayer(firstPlayer), PlayerStatus{PlayerStatus::kReady});
    Route(*second.Session()->FindPlayer(secondPlayer), PlayerStatus{7});
    network.Pump();
    for (Machine* machine : {&host, &first, &second}) {
        EXPECT_EQ(machine->Session()->FindPlayer(secondPlayer)->status_, 2u);
        EXPECT_EQ(machine->Session()->FindPlayer(firstPlayer)->status_, 1u);
    }
}

TEST_F(NetworkRaceStart, RaceResultsReachEveryMachineOnlyForTheSendersOwnPlayers)
{
    StartAll();
    const int16_t hostPlayer = LocalPlayerOf(host);
    const int16_t firstPlayer = LocalPlayerOf(first);
    const int16_t secondPlayer = LocalPlayerOf(second);
    // All machines share this process's hook: each delivery is one machine's hand-over.
    std::vector<std::vector<uint16_t>> delivered;
    GetNetworkRace().raceOver = [&delivered](const RaceOver& message) {
        std::vector<uint16_t> ids;
        for (const RaceOverRecord& record : message.records)
            ids.push_back(record.sessionPlayerId);
        delivered.push_back(ids);
    };
    const auto record = [](int16_t id) { return RaceOverRecord{uint16_t(id), 61.5f, 2, 14, 3.5f}; };

    // A joiner's results for its own player pass; the record it forges for another does not.
    RaceOver fromFirst;
    fromFirst.Append(record(firstPlayer));
    fromFirst.Append(record(secondPlayer));
    Route(*first.Session()->GetHostPeer(), fromFirst);
    network.Pump();
    EXPECT_EQ(delivered, (std::vector<std::vector<uint16_t>>(3, {uint16_t(firstPlayer)})));

    // The host's results reach every machine, the host's own first.
    delivered.clear();
    RaceOver fromHost;
    fromHost.Append(record(hostPlayer));
    Route(*host.Session()->GetHostPeer(), fromHost);
    network.Pump();
    EXPECT_EQ(delivered, (std::vector<std::vector<uint16_t>>(3, {uint16_t(hostPlayer)})));
}

TEST_F(NetworkRaceStart, ALapReachesEveryMachineKeyedByThatMachinesCarOfThePlayer)
{
    StartAll();
    const int16_t firstPlayer = LocalPlayerOf(first);
    const int16_t secondPlayer = LocalPlayerOf(second);
    // Every machine names its own car "Player_1" and the others' cars by ids of its own.
    const std::pair<Machine*, uint32_t> cars[] = {{&host, 0x100}, {&first, 0x200}, {&second, 0x300}};
    for (const auto& [machine, base] : cars) {
        uint32_t next = base;
        for (const std::shared_ptr<Peer>& peer : machine->Session()->peers_) {
            for (const std::shared_ptr<Player>& player : peer->players_)
                player->record->playerId = player->IsLocal() ? StringHash("Player_1") : ++next;
        }
    }
    const auto carOn = [](Machine& machine, int16_t id) { return int32_t(machine.Session()->FindPlayer(id)->record->playerId); };
    AddGameSystem(StringHash(ProgressSystem::kName),
                  std::make_shared<ProgressSystem>(std::vector<float3>{}, std::vector<std::vector<float3>>{}));
    // All machines share this process's hook: each delivery is one machine's hand-over.
    std::vector<std::pair<int32_t, int32_t>> delivered;
    GetNetworkRace().lapCompleted = [&delivered](const LapInfo& message, int32_t car) {
        delivered.emplace_back(car, message.lapsCompleted);
    };

    // The second machine's lap is applied there to its own car, and on the others to their car
    // of the second machine's player, once each.
    Route(*second.Session()->FindPlayer(secondPlayer), LapInfo{20.5f, 41.0f, 2});
    network.Pump();
    std::vector<std::pair<int32_t, int32_t>> expected = {
        {int32_t(StringHash("Player_1")), 2}, {carOn(host, secondPlayer), 2}, {carOn(first, secondPlayer), 2}};
    std::sort(delivered.begin(), delivered.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(delivered, expected);

    // A lap that the second machine forges for the first machine's player reaches no other
    // machine.
    delivered.clear();
    SendRemote(*second.Session()->FindPlayer(firstPlayer), LapInfo{1.0f, 2.0f, 9});
    network.Pump();
    EXPECT_TRUE(delivered.empty());
    RemoveGameSystem(StringHash(ProgressSystem::kName));
}
