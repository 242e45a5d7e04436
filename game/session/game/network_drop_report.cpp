#include "game/session/game/network_drop_report.h"

#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "game/ui/state/run_report.h"

#include <string>

namespace {

constexpr uint64_t kReportPeriod = 10000;
uint64_t g_nextReport = 0;

}  // namespace

void ReportNetworkDrops()
{
    const uint64_t now = NetNow();
    if (now < g_nextReport)
        return;
    const NetDropCounts counts = TakeNetDrops();
    std::string line;
    for (size_t kind = 0; kind < counts.size(); ++kind) {
        if (counts[kind] == 0)
            continue;
        line += (line.empty() ? "" : ", ") + std::to_string(counts[kind]) + " " +
                NetDropKindName(static_cast<NetDropKind>(kind));
    }
    if (line.empty())
        return;
    ReportRun("network dropped %s", line.c_str());
    g_nextReport = now + kReportPeriod;
}
