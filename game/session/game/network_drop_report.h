#pragma once
// The run report's lines on what the network layer did out of the ordinary: what it dropped, and
// the packets it cut into fragments. Each line comes at most once every ten seconds of the
// network's clock, with the counts since its last line, so that a bad peer or a large message
// shows without flooding the report. Main thread.

// "network dropped 2 malformed, 1 short": the drops counted since the last such line, when there
// are any and the period is over.
void ReportNetworkDrops();
// "network fragmented 5 packets, 2 middle fragments": likewise for the packets sent as fragments,
// with the fragments between a head and a tail that they took.
void ReportNetworkFragments();
