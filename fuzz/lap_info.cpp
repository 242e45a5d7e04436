// A LapInfo body from a peer, through the handler list that reads it: a read that falls short is
// dropped with no handler run; a whole one reaches the progress system, which takes its values
// for the car of the sender's key only when both times are numbers, and leaves the car alone
// otherwise.

#include "game/app/entity_database.h"
#include "game/race/car_body.h"
#include "game/race/systems/lap_info.h"
#include "game/race/systems/progress_system.h"
#include "game/session/message_policy.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr uint32_t kCar = 7;
    EntityDatabase::Get().Clear();
    EntityDatabase::Get().CreateBody<CarBody>(kCar);
    ProgressSystem progress(std::vector<float3>{{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, std::span<const std::vector<float3>>{});
    const ProgressEntry& entry = progress.Entries().front();
    bool handled = false;
    HandlerList<LapInfo> list;
    list.handlers.push_back([&](const LapInfo& message) {
        handled = true;
        progress.OnLapInfo(message, int32_t(kCar));
        const bool taken = std::isfinite(message.bestLapTime) && std::isfinite(message.raceTime);
        const bool untouched = entry.reportedLaps == 0 && entry.raceTime == 0.0f && entry.bestLapTime == FLT_MAX;
        if (taken ? entry.reportedLaps != message.lapsCompleted || entry.raceTime != message.raceTime : !untouched)
            std::abort();
    });
    if (list.Receive(data, size) != handled || (handled && size < 12))
        std::abort();
    EntityDatabase::Get().Clear();
    return 0;
}
