/*
 * Builds the two rate-limited run-report lines on network drops and on fragmented packets. Each
 * function keeps its own next-report time in network-clock units. Before that time it does not
 * take the counters, so they keep adding up until a line can be written.
 */
#include "game/session/game/network_drop_report.h"

#include "engine/net/transport/net_clock.h"
#include "engine/net/transport/net_drop_counts.h"
#include "engine/net/transport/net_fragment_count.h"
#include "game/ui/state/run_report.h"

#include <string>

namespace {

constexpr uint64_t kReportPeriod = 10000;
uint64_t g_nextDropReport = 0;
uint64_t g_nextFragmentReport = 0;

}  // namespace

void ReportNetworkDrops()
{
    const uint64_t now = NetNow();
    // Returning here, before TakeNetDrops, leaves the counts in place for the next line.
    if (now < g_nextDropReport)
        return;
    const NetDropCounts counts = TakeNetDrops();
    std::string line;
    for (size_t kind = 0; kind < counts.size(); ++kind) {
        if (counts[kind] == 0)
            continue;
        line += (line.empty() ? "" : ", ") + std::to_string(counts[kind]) + " " +
                NetDropKindName(static_cast<NetDropKind>(kind));
    }
    // With nothing to report, the next time stays as it is, so the first drop after a quiet spell
    // is reported at once.
    if (line.empty())
        return;
    ReportRun("network dropped %s", line.c_str());
    g_nextDropReport = now + kReportPeriod;
}

void ReportNetworkFragments()
{
    const uint64_t now = NetNow();
    if (now < g_nextFragmentReport)
        return;
    const cNetFragmentCounts counts = TakeNetFragmentCounts();
    if (counts.packets == 0)
        return;
    // Plural only when a count is not 1: 1 packet and 0 middles give "1 packet, 0 middle
    // fragments".
    ReportRun("network fragmented %u packet%s, %u middle fragment%s", counts.packets, counts.packets == 1 ? "" : "s",
              counts.middles, counts.middles == 1 ? "" : "s");
    g_nextFragmentReport = now + kReportPeriod;
}
