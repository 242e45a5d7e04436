#pragma once
// The run report's line on what the network layer dropped: at most one line every ten seconds
// of the network's clock, with the counts of each kind dropped since the last line, so that a
// bad peer shows without flooding the report. Main thread.

// Reports the drops counted since the last line, when there are any and the period is over.
void ReportNetworkDrops();
