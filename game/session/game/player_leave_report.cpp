/*
 * Turns a connection's end reason into words and writes the host's run report line for a remote
 * player that leaves. ReportPlayerLeaving first checks that the session is hosted here and that
 * the player belongs to a remote peer the session still holds, then maps the reason through
 * LeaveReasonText and hands the line to ReportRun.
 */
#include "game/session/game/player_leave_report.h"

#include "engine/net/transport/net_result.h"
#include "game/session/peer_session.h"
#include "game/ui/state/run_report.h"

#include <array>

namespace {

// By NetDisconnectReason value, from Quit (0) to Content_Unavailable (13).
constexpr std::array<const char*, 14> kReasonTexts = {
    "quit",
    "incompatible version",
    "refused by the address filter",
    "ping time-out",
    "bad protocol",
    "timed out",
    "bad authentication",
    "account banned",
    "too many clients",
    "event in progress",
    "server shut down",
    "kicked",
    "server unavailable",
    "content unavailable",
};
// The build stops here when the enum's last value no longer matches the table's size.
static_assert(kReasonTexts.size() == std::size_t(NetDisconnectReason::Content_Unavailable) + 1);

}  // namespace

const char* LeaveReasonText(int32_t reason)
{
    // Negative values such as -1, and any value past the table's end, fall to the catch-all text.
    return reason >= 0 && std::size_t(reason) < kReasonTexts.size() ? kReasonTexts[std::size_t(reason)]
                                                                      : "connection lost";
}

void ReportPlayerLeaving(const PeerSession& session, const Player& player, const int32_t* reason)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    const Peer* owner = player.owner_;
    // The last test skips a player whose owner is no longer the session's peer of that endpoint
    // id, so a machine already removed is not named again.
    if (owner == nullptr || owner->IsLocal() || !host || !host->IsLocal() ||
        session.FindPeer(owner->endpointId_).get() != owner)
        return;
    const char* why = LeaveReasonText(reason != nullptr ? *reason : int32_t(NetDisconnectReason::Quit));
    ReportRun("session player %s left: %s", RunReportText(player.entry_.name_).c_str(), why);
}
