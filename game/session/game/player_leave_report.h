#pragma once
// The host's run report line for each player of another machine that leaves the session in its
// course, once, with why: "session player Joiner1 left: ping time-out". A player leaves with its
// machine or alone (a PlayersLeave names it). The why is the network's reason the machine's
// connection ended, or "quit" when the machine asked to leave. Main thread only.

#include <cstdint>

class PeerSession;
class Player;

// The words for a reason the network gives for a connection's end (NetDisconnectReason);
// "connection lost" for none (-1) or one it does not know.
const char* LeaveReasonText(int32_t reason);

// On the session's host: the line for a player of a remote peer of the session that leaves;
// `reason` null when it left at its machine's word. Nothing on a joining machine, for this
// machine's own players or for a player the session does not hold.
void ReportPlayerLeaving(const PeerSession& session, const Player& player, const int32_t* reason);
