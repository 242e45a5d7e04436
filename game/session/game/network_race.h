#pragma once
// What the session's game messages hand to the race: the hot-spot list the host drew, and the
// hooks through which the race rules of the running mode take hot-spot updates, the start of the
// elimination, completed laps, players leaving and the results of other machines (RaceOver). A hook left
// empty drops what it would take. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

class Player;
struct HotSpotUpdate;
struct LapInfo;
struct RaceOver;

struct NetworkRace {
    // The current race's hot spots as the host's HotSpotList gave them.
    std::vector<int32_t> hotSpots;

    std::function<void(const HotSpotUpdate&)> applyHotSpotUpdate;
    std::function<void()> startElimination;
    // A lap report of the car with the entity id, for the race to apply to its progress.
    std::function<void(const LapInfo&, int32_t carEntityId)> lapCompleted;
    // A player left the session.
    std::function<void(const Player&)> playerLeft;
    // The cars that a machine's race left still running, as the host passed them on.
    std::function<void(const RaceOver&)> raceOver;
};

// The one record of the process.
NetworkRace& GetNetworkRace();
