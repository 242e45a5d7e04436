/*
 * Handles the game messages addressed to one player. The constructor registers each handler
 * together with its send mode. Every handler passes its message through Accept, which drops a
 * received message for a local player and sends a locally produced one to the other machines
 * before it is applied. Remote car samples are kept in m_latest, and UpdateCar, run each race
 * tick, reads the car's current pose and velocities and applies the kept sample through the car's
 * control context. Lap, hot-spot and lobby messages go on to the network race callbacks, the
 * player's status or the lobby state.
 */
#include "game/session/game/player_policy.h"

#include "engine/net/transport/net_drop_counts.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_names.h"
#include "game/app/entity_database.h"
#include "game/app/record_fields.h"
#include "game/race/car_body.h"
#include "game/race/systems/lap_info.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/game/network_race.h"
#include "game/session/game/player_messages.h"
#include "game/session/game/remote_car.h"
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/player.h"
#include "game/states/lobby_state.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <memory>

namespace {


// The car's pose from its spatial record and its velocities from the handling's record.
RemoteCarState ReadCarState(const CarBody& car, uint32_t carId)
{
    RemoteCarState state;
    state.carId = carId;
    // The spatial record holds three position floats at offsets 0, 4 and 8, then a row-major 3x3
    // rotation from offset 12; entry [1][2] is read at 12 + 4 * 5 = 32.
    if (const uint8_t* s = car.spatialRecord) {
        state.position = {ReadRecordF32(s), ReadRecordF32(s + 4), ReadRecordF32(s + 8)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                state.rotation.m[i][j] = ReadRecordF32(s + 12 + 4 * (3 * i + j));
    }
    // Without a vehicle record the velocities keep their default values.
    if (const VehicleComponentData* vehicle = car.vehicleRecord) {
        state.localLinearVelocity = vehicle->linearVelocity;
        state.localAngularVelocity = vehicle->angularVelocity;
    }
    return state;
}

}  // namespace

uint32_t NoCarEntityId()
{
    return kNoCarEntityId;
}

PlayerPolicy::PlayerPolicy(Player& player) : MessagePolicy(&player)
{
    // Only car samples use the unreliable send mode; the other four message types are sent
    // reliably.
    Handle(&PlayerPolicy::OnCarSampleData, kUnreliableSend);
    Handle(&PlayerPolicy::OnLapInfo, kReliableSend);
    Handle(&PlayerPolicy::OnHotSpotUpdate, kReliableSend);
    Handle(&PlayerPolicy::OnPlayerStatus, kReliableSend);
    Handle(&PlayerPolicy::OnStartLobbyCountdown, kReliableSend);
}

template <typename T>
void PlayerPolicy::Handle(void (PlayerPolicy::*handler)(const T&), uint32_t sendMode)
{
    // The handler captures this, so it is valid only while the policy lives.
    AddHandler<T>(handlers_, [this, handler](const T& message) { (this->*handler)(message); });
    RegisterSendType<T>(*this, sendMode);
}

Player& PlayerPolicy::OwnerPlayer() const
{
    return static_cast<Player&>(*owner_);
}

PlayerRecord& PlayerPolicy::Car() const
{
    return *OwnerPlayer().record;
}

bool PlayerPolicy::HasCar() const
{
    const uint32_t id = Car().playerId;
    // Both zero and the no-car id mean that the player has no car.
    return id != 0 && id != kNoCarEntityId;
}

template <typename T>
bool PlayerPolicy::Accept(const T& message)
{
    Player& player = OwnerPlayer();
    // Another machine's player: its message came from elsewhere and is applied as it is.
    if (!player.IsLocal())
        return true;
    // A local player's message that carries a delivery context was received rather than produced
    // here, so it is counted and dropped.
    if (player.deliveryContext_ != nullptr) {
        CountNetDrop(NetDropKind::OutOfRole);
        return false;
    }
    // Otherwise this machine produced the message, and it is sent out before the caller applies
    // it.
    SendRemote(player, message);
    return true;
}

void PlayerPolicy::OnCarSampleData(const CarSampleData& message)
{
    // A local player's sample is only sent out; a remote one replaces m_latest when plausible, and
    // an implausible one leaves the previous sample in place.
    if (!Accept(message) || OwnerPlayer().IsLocal())
        return;
    if (IsPlausibleSample(message))
        m_latest = DecodeCarSample(message);
}

void PlayerPolicy::OnLapInfo(const LapInfo& message)
{
    if (!Accept(message))
        return;
    if (const auto& lapCompleted = GetNetworkRace().lapCompleted)
        lapCompleted(message, int32_t(Car().playerId));
}

void PlayerPolicy::OnHotSpotUpdate(const HotSpotUpdate& message)
{
    NetworkRace& race = GetNetworkRace();
    // Number 0 passes only with the flag set; otherwise the number must index the race's hot spots
    // from 1, so with 4 hot spots 1 to 4 pass and 5 does not.
    const bool marker = message.flag != 0 && message.number == 0;
    const bool known = message.number >= 1 && std::size_t(message.number) <= race.hotSpots.size();
    // These checks come before Accept, so a message that fails them is neither sent on nor
    // counted.
    if (message.endpointId != OwnerPlayer().endpointId_ || !(marker || known) || !Accept(message))
        return;
    if (race.applyHotSpotUpdate)
        race.applyHotSpotUpdate(message);
}

void PlayerPolicy::OnPlayerStatus(const PlayerStatus& message)
{
    // Statuses other than busy and ready are dropped before Accept, without being sent on or
    // counted.
    if (message.status != PlayerStatus::kBusy && message.status != PlayerStatus::kReady)
        return;
    if (!Accept(message))
        return;
    OwnerPlayer().status_ = uint32_t(message.status);
    ReportRun("lobby player %s %s", RunReportText(OwnerPlayer().entry_.name_).c_str(),
              message.status == PlayerStatus::kReady ? "ready" : "busy");
}

void PlayerPolicy::OnStartLobbyCountdown(const StartLobbyCountdown& message)
{
    const Peer* owner = OwnerPlayer().owner_;
    // Only a player whose machine hosts may start the countdown; a refused message with a delivery
    // context is counted, and a refused one without is dropped silently.
    if (owner == nullptr || !owner->IsHost()) {
        if (OwnerPlayer().deliveryContext_ != nullptr)
            CountNetDrop(NetDropKind::OutOfRole);
        return;
    }
    if (!Accept(message))
        return;
    GameSystem* game = GameSystem::Instance();
    if (game == nullptr)
        return;
    const auto lobby = std::dynamic_pointer_cast<LobbyState>(game->States().GetCurrentState());
    // The countdown starts only when the lobby is the current state and its countdown reads 0.
    if (lobby == nullptr || lobby->Countdown() != 0.0f)
        return;
    lobby->StartCountdown();
    ReportRun("lobby countdown started: %.0f s", double(lobby->Countdown()));
}

void PlayerPolicy::UpdateCar()
{
    const Player& player = OwnerPlayer();
    const PlayerRecord& car = Car();
    // Runs only for a remote player that has a car, a controller slot and at least one kept
    // sample.
    if (!HasCar() || car.controllerSlot == -1 || player.IsLocal() || !m_latest)
        return;
    const EntityDatabase* database = EntityDatabase::Instance();
    GameSystem* game = GameSystem::Instance();
    if (database == nullptr || game == nullptr || !game->Controllers())
        return;
    const std::shared_ptr<CarBody> body = database->FindCar(car.playerId);
    const std::shared_ptr<InputContext> controls = game->Controllers()->FindContext(car.controllerSlot, input_name::kCarControl);
    if (!body || !controls)
        return;
    // The car's state is read anew on each tick, so the sample is applied against where the car is
    // now.
    const RemoteCarState state = ReadCarState(*body, car.playerId);
    ApplyCarSample(*m_latest, &state, controls.get());
}
