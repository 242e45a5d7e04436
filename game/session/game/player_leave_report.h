#pragma once
// The host's run report line for each player of a machine that leaves the session, once, with
// why: "session player Joiner1 left: ping time-out". The why is the network's reason the
// machine's connection ended, or "quit" when the machine asked to leave. Main thread only.

#include <cstdint>

class Peer;
class PeerSession;

// The words for a reason the network gives for a connection's end (NetDisconnectReason);
// "connection lost" for none (-1) or one it does not know.
const char* LeaveReasonText(int32_t reason);

// On the session's host: a line for each player of the remote peer that leaves; `reason` null
// when the peer left at its own word. Nothing on a joining machine or for this machine's peer.
void ReportPlayersLeaving(const PeerSession& session, const Peer& peer, const int32_t* reason);
