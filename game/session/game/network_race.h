#pragma once
// What the session's game messages hand to the race: the hot-spot list the host drew, and the
// hooks through which the race rules of the running mode take hot-spot updates, the start of the
// elimination and the results of other machines. A hook left empty drops what it would take.
// Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

struct HotSpotUpdate;

struct NetworkRace {
    // The current race's hot spots as the host's HotSpotList gave them.
    std::vector<int32_t> hotSpots;

    std::function<void(const HotSpotUpdate&)> applyHotSpotUpdate;
    std::function<void()> startElimination;
};

// The one record of the process.
NetworkRace& GetNetworkRace();
