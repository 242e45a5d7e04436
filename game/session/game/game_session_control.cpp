/*
 * Hosts, joins and leaves the game session, and supplies the session listener that gives peers and
 * players their game policies. The hosting and joining calls go through the active match session
 * flow when there is one, and otherwise through the network functions before creating the session
 * on this machine; each call refuses while a session already exists. GameSessionManager carries
 * the shared state: joining and askedJoin follow a join until the last local player is added or
 * the session closes, closeReason is passed on when the session closes, and sampleTick numbers the
 * car samples that UpdateSessionCars sends.
 */
#include "game/session/game/game_session_control.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/record_fields.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/race/car_body.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/game/car_sample.h"
#include "game/session/game/match_session_flow.h"
#include "game/session/game/network_race.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/peer_policy.h"
#include "game/session/game/player_leave_report.h"
#include "game/session/game/player_policy.h"
#include "game/session/game/player_slots.h"
#include "game/session/game/session_network.h"
#include "game/session/game_session_manager.h"
#include "game/session/message_routing.h"
#include "game/session/net/session_net_link.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"
#include "game/states/game_session_change.h"
#include "game/states/race_messages.h"
#include "game/states/setup_messages/setup_messages.h"
#include "game/ui/base/game_math.h"

#include <algorithm>
#include <utility>

namespace {

// The first value of the hosting description, and the capacity used for joining and as the hosting
// default.
constexpr uint32_t kSessionValue = 2002;
constexpr uint32_t kJoinCapacity = 8;

// Null when there is no SessionManager or no current session.
std::shared_ptr<PeerSession> CurrentSession()
{
    SessionManager* sessions = SessionManager::Instance();
    return sessions != nullptr ? sessions->CurrentSession : nullptr;
}

// The players of a peer that are not computer-controlled.
uint32_t CountHumans(const Peer& peer)
{
    return uint32_t(std::count_if(peer.players_.begin(), peer.players_.end(), [](const std::shared_ptr<Player>& p) {
        return p->entry_.type_ != PlayerEntry::kComputerType;
    }));
}

// The hosting description: the playlist's capacity and the playlist itself in whole words.
PeerSessionSettings HostSettings()
{
    PeerSessionSettings settings;
    settings.capacity = kJoinCapacity;
    settings.firstValues.push_back(kSessionValue);
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr)
        return settings;
    // A playlist capacity of zero keeps the default of 8.
    if (playlist->Data.valueC != 0)
        settings.capacity = playlist->Data.valueC;
    settings.reservedSlots = playlist->ReservedPlayers;
    std::vector<uint8_t> bytes;
    ByteArchiveWriter writer(bytes);
    playlist->Serialize(writer);
    // Pads the serialised playlist with zeros to whole words: 10 bytes become 12, giving 3 values.
    bytes.resize((bytes.size() + 3) / 4 * 4, 0);
    // Packs each four bytes little-endian: 01 02 03 04 becomes 0x04030201.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        settings.secondValues.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                                        uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
    return settings;
}

// Null when the player's game policy is not a PlayerPolicy.
PlayerPolicy* PolicyOf(const Player& player)
{
    return dynamic_cast<PlayerPolicy*>(player.gamePolicy_.get());
}

// The sample of a car of this machine: its pose, its velocities turned into the world and the
// controls its handling reads.
CarSample SampleCar(const CarBody& car)
{
    CarSample sample;
    // Without a spatial record the sample keeps the identity orientation and zero position, and
    // the rotation stays the identity, so the velocities pass through unchanged.
    sample.orientation[0] = 1.0f;
    Rotation3 rotation = kRotation3Identity;
    if (const uint8_t* s = car.spatialRecord) {
        // The spatial record holds the position as three f32 at offsets 0, 4 and 8, then a 3x3
        // rotation row by row from offset 12.
        sample.position = {ReadRecordF32(s), ReadRecordF32(s + 4), ReadRecordF32(s + 8)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rotation.m[i][j] = ReadRecordF32(s + 12 + 4 * (3 * i + j));
        const quaternion q = QuaternionFromRotation(rotation);
        sample.orientation[0] = q.w;
        sample.orientation[1] = q.x;
        sample.orientation[2] = q.y;
        sample.orientation[3] = q.z;
    }
    if (const VehicleComponentData* vehicle = car.vehicleRecord) {
        // Multiplies the rotation matrix by the vector taken as a column, row i giving component
        // i.
        const auto world = [&](float3 v) {
            return float3{rotation.m[0][0] * v.x + rotation.m[0][1] * v.y + rotation.m[0][2] * v.z,
                          rotation.m[1][0] * v.x + rotation.m[1][1] * v.y + rotation.m[1][2] * v.z,
                          rotation.m[2][0] * v.x + rotation.m[2][1] * v.y + rotation.m[2][2] * v.z};
        };
        sample.linearVelocity = world(vehicle->linearVelocity);
        sample.angularVelocity = world(vehicle->angularVelocity);
    }
    // The same order as the sample's controls: ACCELERATE, BOOST, BRAKE, STEERING.
    sample.controls[0] = car.control.accelerate;
    sample.controls[1] = car.control.boost;
    sample.controls[2] = car.control.brake;
    sample.controls[3] = car.control.steering;
    return sample;
}

}  // namespace

void PostGameSessionChange(int32_t code, std::string why)
{
    PostMessage(GetGameSessionChangeMessageQueue(), std::make_shared<GameSessionChangeMessage>(code, std::move(why)));
}

void FailAskedJoin(GameSessionManager& manager, std::string why)
{
    // A failed join is reported only when no flow is active or the flow does not keep its lobby.
    const cMatchSessionFlow* flow = cMatchSessionFlow::Active();
    if (flow == nullptr || !flow->KeepsLobby())
        manager.askedJoin.Fail(std::move(why));
}

void LeaveFailedJoin()
{
    // Leaves the lobby only when a flow is active and does not keep its lobby.
    cMatchSessionFlow* flow = cMatchSessionFlow::Active();
    if (flow != nullptr && !flow->KeepsLobby())
        flow->LeaveLobby();
}

bool HostGameSession(GameSessionManager& manager)
{
    SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession)
        return false;
    // With an active flow, hosting means creating a lobby with the hosting description's capacity
    // and reserved slots.
    if (cMatchSessionFlow* flow = cMatchSessionFlow::Active()) {
        const PeerSessionSettings settings = HostSettings();
        return flow->CreateLobby(settings.capacity, settings.reservedSlots);
    }
    return HostSessionHere(manager);
}

bool HostSessionHere(GameSessionManager& manager)
{
    SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession)
        return false;
    // The session is created only if hosting on the network succeeded.
    return HostOnNetwork(HostSettings().capacity) && HostLocalGameSession(manager);
}

bool HostLocalGameSession(GameSessionManager&)
{
    SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession)
        return false;
    // HostSession must come before RequestLocalPlayers, which needs the session's local and host
    // peers and otherwise returns without asking.
    sessions->CreateSession(HostSettings(), kNoCloseValue, std::make_shared<GameSessionListener>(*sessions));
    sessions->CurrentSession->HostSession();
    RequestLocalPlayers(*sessions);
    PostGameSessionChange(GameSessionChangeMessage::kReady);
    return true;
}

bool FindOrJoinGameSession(GameSessionManager& manager, int32_t result)
{
    SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession)
        return false;
    // A negative result means search; a result index past the list is refused.
    if (result >= 0 && std::size_t(result) >= manager.searchResults.size())
        return false;
    // A second press of "Join" while the join it asked for runs would end that join.
    if (result >= 0 && manager.askedJoin.Running())
        return false;
    // askedJoin is started only for a real join, so that a later FailAskedJoin or Succeed has a
    // join to finish.
    if (result >= 0)
        manager.askedJoin.Start();
    if (cMatchSessionFlow* flow = cMatchSessionFlow::Active()) {
        if (result < 0)
            return flow->StartSearch();
        if (flow->JoinResult(uint32_t(result)))
            return true;
        FailAskedJoin(manager, "lobby not joined");
        return false;
    }
    // With a network interface the call either browses or connects to the chosen host. Without one
    // it falls through and opens a session for joining, even for a search.
    if (GetSessionNetwork().api != nullptr) {
        if (result < 0)
            return BrowseNetwork();
        if (!ConnectToResult(manager.searchResults[std::size_t(result)])) {
            FailAskedJoin(manager, "no connection to the host");
            return false;
        }
    }
    // The chosen result's id becomes the session's close value; a search uses kNoCloseValue.
    return OpenSessionForJoining(manager, result >= 0 ? manager.searchResults[std::size_t(result)].id : kNoCloseValue);
}

bool OpenSessionForJoining(GameSessionManager& manager, uint32_t closeValue)
{
    SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession)
        return false;
    PeerSessionSettings settings;
    settings.capacity = kJoinCapacity;
    // The local player slots are initialised before the session is created, since the listener
    // reads those slots when it requests the local players.
    if (PlayerSettingsSystem* slots = PlayerSettingsSystem::Instance())
        InitialiseLocalPlayers(*slots);
    sessions->CreateSession(settings, closeValue, std::make_shared<GameSessionListener>(*sessions));
    sessions->CurrentSession->JoinSession();
    // OnPlayerAdded clears this once the last local slot is filled; OnSessionClosed clears it and
    // fails the join.
    manager.joining = true;
    RequestNetworkJoin();
    return true;
}

void LeaveGameSession(GameSessionManager&, int32_t code)
{
    if (cMatchSessionFlow* flow = cMatchSessionFlow::Active())
        flow->LeaveLobbyWithSession();
    // Statistics are handed over and profiles saved unless the code asks to leave without
    // statistics.
    if (code != kLeaveWithoutStatistics) {
        if (PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance())
            statistics->HandOver();
        RequestProfileSaves();
    }
    const std::shared_ptr<PeerSession> session = CurrentSession();
    if (!session)
        return;
    const std::shared_ptr<Peer> local = session->GetLocalPeer();
    const std::shared_ptr<Peer> host = session->GetHostPeer();
    // This only tells the host that the local peer leaves; the current session is not reset here.
    if (local && host)
        Route(*host, vell::PeerLeave{local->endpointId_});
}

void RequestLocalPlayers(SessionManager& sessions)
{
    const std::shared_ptr<PeerSession> session = sessions.CurrentSession;
    const std::shared_ptr<Peer> local = session ? session->GetLocalPeer() : nullptr;
    const std::shared_ptr<Peer> host = session ? session->GetHostPeer() : nullptr;
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    if (!local || !host || settings == nullptr)
        return;
    // Only the slots beyond the humans already present are asked for: with 1 present and 3 slots,
    // slots 1 and 2 go into one PlayersAddRequest.
    const uint32_t present = CountHumans(*local);
    if (present >= settings->Slots.size())
        return;
    vell::PlayersAddRequest add{local->endpointId_, {}};
    for (std::size_t i = present; i < settings->Slots.size(); ++i) {
        PlayerEntry entry;
        entry.onlineId_ = local->onlineId_;
        const std::string& name = settings->Slots[i].displayName;
        // Each byte of the display name is widened to one char16_t.
        entry.name_.assign(name.begin(), name.end());
        add.players.push_back(std::move(entry));
    }
    Route(*host, add);
}

std::vector<std::shared_ptr<Player>> CollectSessionPlayers()
{
    // Players are in peer order, then in each peer's player order; the player-index Lua methods
    // rely on this order.
    std::vector<std::shared_ptr<Player>> players;
    if (const std::shared_ptr<PeerSession> session = CurrentSession()) {
        for (const std::shared_ptr<Peer>& peer : session->peers_)
            players.insert(players.end(), peer->players_.begin(), peer->players_.end());
    }
    return players;
}

void UpdateSessionCars(GameSessionManager& manager)
{
    // Post-increment, so the first call sends tick 0 and each call uses a new tick.
    const int32_t tick = manager.sampleTick++;
    const EntityDatabase* database = EntityDatabase::Instance();
    for (const std::shared_ptr<Player>& player : CollectSessionPlayers()) {
        PlayerPolicy* policy = PolicyOf(*player);
        if (policy == nullptr)
            continue;
        // Only local players with a car send a sample, but every player with a PlayerPolicy,
        // remote ones included, gets UpdateCar.
        if (player->IsLocal() && policy->HasCar() && database != nullptr) {
            if (const std::shared_ptr<CarBody> car = database->FindCar(player->record->playerId))
                Route(*player, EncodeCarSample(SampleCar(*car), tick));
        }
        policy->UpdateCar();
    }
}

void GameSessionListener::OnPeerAdded(const std::shared_ptr<Peer>& peer)
{
    peer->gamePolicy_ = std::make_shared<PeerPolicy>(*peer);
    // Only the local peer asks the host for its players.
    if (peer->IsLocal())
        RequestLocalPlayers(*m_sessions);
}

void GameSessionListener::OnPlayerLeaving(const Player& player)
{
    // The departure reason comes from the network link when there is one, by the owner's endpoint
    // id.
    const SessionNetLink* link = GetSessionNetwork().link;
    const std::shared_ptr<PeerSession> session = m_sessions->CurrentSession;
    if (session && player.owner_ != nullptr)
        ReportPlayerLeaving(*session, player, link != nullptr ? link->DepartureReason(player.owner_->endpointId_) : nullptr);
}

void GameSessionListener::OnPeerRemoved(const std::shared_ptr<Peer>&) {}

void GameSessionListener::OnPlayerAdded(const std::shared_ptr<Player>& player)
{
    // The policy is attached before any early return, so every added player gets one.
    player->gamePolicy_ = std::make_shared<PlayerPolicy>(*player);
    const std::shared_ptr<PeerSession> session = m_sessions->CurrentSession;
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    Peer* owner = player->owner_;
    if (!player->IsLocal() || player->entry_.type_ == PlayerEntry::kComputerType || owner == nullptr ||
        settings == nullptr || !session)
        return;
    // The owner's humans include this player, so the count is its 1-based slot: the second human
    // takes Slots[1].
    const uint32_t place = CountHumans(*owner);
    if (place == 0 || place > settings->Slots.size())
        return;
    const PlayerSlot& slot = settings->Slots[place - 1];
    player->record->playerId = slot.playerKey;
    player->record->carName = slot.carName;
    player->record->skin = slot.skin;
    // Only the last local slot finishes the join and sends the players' details.
    if (place != settings->Slots.size())
        return;
    GameSessionManager* manager = GameSessionManager::Instance();
    // joining is cleared before reporting, so that success and readiness are posted once per join.
    if (manager != nullptr && manager->joining) {
        manager->joining = false;
        manager->askedJoin.Succeed();
        PostGameSessionChange(GameSessionChangeMessage::kReady);
    }
    const std::shared_ptr<Peer> host = session->GetHostPeer();
    // A host does not send its own details to itself.
    if (!host || host->IsLocal())
        return;
    CarDetails details;
    CollectPlayerEntries(owner->players_, details);
    Route(*host, details);
    Route(*host, RequestGameInfo{});
}

void GameSessionListener::OnPlayerRemoved(const std::shared_ptr<Player>& player)
{
    // The network race is told first, whether or not the player has a car.
    if (const auto& playerLeft = GetNetworkRace().playerLeft)
        playerLeft(*player);
    const PlayerPolicy* policy = PolicyOf(*player);
    const EntityDatabase* database = EntityDatabase::Instance();
    // A car delete is posted only for a PlayerPolicy player whose car exists in the database.
    if (policy == nullptr || !policy->HasCar() || database == nullptr || !database->FindCar(player->record->playerId))
        return;
    PostMessage(GetCarDeleteMessageQueue(), std::make_shared<CarDeleteMessage>(player->record->playerId));
}

// A session that closes while it is joined, its connection to the host intact, was refused: the
// host answered the join or the players' request with a refusal (unless a host migration closed
// it, which opens the session again in the lobby). A session that was ready tells why it closed,
// when its closer said.
void GameSessionListener::OnSessionClosed(PeerSession&, const uint32_t*)
{
    std::string why;
    if (GameSessionManager* manager = GameSessionManager::Instance()) {
        // The close reason is taken and cleared, so it is not carried into the next session.
        why = std::exchange(manager->closeReason, {});
        // A close during a join reports the join as refused and drops the reason text.
        if (std::exchange(manager->joining, false)) {
            FailAskedJoin(*manager, "refused by the host");
            why.clear();
        }
    }
    // The network is left before kLost is posted.
    LeaveNetwork();
    PostGameSessionChange(GameSessionChangeMessage::kLost, std::move(why));
}
