#pragma once
// The game policy of every session player: takes the five game messages addressed to a player.
// A message that this machine's player produces goes to the player's copies on every other
// machine and is applied here; one that arrives for another machine's player is applied. A
// message from the network addressed to a player of this machine is forged and dropped: only its
// own machine speaks for a player (the host's relay passes on a machine's messages only to the
// machine of the addressed player, see host_relay.h). So is a StartLobbyCountdown for a player
// of a machine that does not host: the countdown is the host's word. Both are counted as network
// drops "out of role".
//
// The player's car fields are the player's shared record (player.h): controlChannel is its
// controllerSlot, carEntityId its playerId, carModelName its carName, carSkin its skin and
// gridPosition its gridSlot. The newest plausible car sample of another machine's player is
// kept and applied to its car on every race tick; nothing is applied before the first.

#include "game/session/game/car_sample.h"
#include "game/session/message_policy.h"

#include <optional>

class Player;
struct HotSpotUpdate;
struct LapInfo;
struct PlayerRecord;
struct PlayerStatus;
struct StartLobbyCountdown;

class PlayerPolicy final : public MessagePolicy {
public:
    explicit PlayerPolicy(Player& player);

    Player& OwnerPlayer() const;
    PlayerRecord& Car() const;
    // Whether the player has a car: its id names one.
    bool HasCar() const;
    const std::optional<CarSample>& LatestSample() const { return m_latest; }

    // Once per race tick: another machine's player's car, when it and its CAR_CONTROL context
    // exist, is corrected towards the newest sample.
    void UpdateCar();

private:
    void OnCarSampleData(const CarSampleData& message);
    void OnLapInfo(const LapInfo& message);
    void OnHotSpotUpdate(const HotSpotUpdate& message);
    void OnPlayerStatus(const PlayerStatus& message);
    void OnStartLobbyCountdown(const StartLobbyCountdown& message);

    template <typename T>
    void Handle(void (PlayerPolicy::*handler)(const T&), uint32_t sendMode);
    // False for a forged message (from the network for this machine's player); otherwise, for a
    // message this machine's player produced, sends it to the other machines first.
    template <typename T>
    bool Accept(const T& message);

    std::optional<CarSample> m_latest;
};

// The car entity id that names no car.
uint32_t NoCarEntityId();
