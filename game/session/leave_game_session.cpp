/*
 * Tells the host that this machine's peer is leaving by routing a PeerLeave through the current
 * session.
 */
#include "game/session/leave_game_session.h"

#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

void LeaveGameSession(int32_t /*eventCode*/)
{
    SessionManager* manager = SessionManager::Instance();
    const std::shared_ptr<PeerSession> session = manager != nullptr ? manager->CurrentSession : nullptr;
    if (session == nullptr)
        return;
    const std::shared_ptr<Peer> host = session->GetHostPeer();
    const std::shared_ptr<Peer> local = session->GetLocalPeer();
    if (host == nullptr || local == nullptr)
        return;
    vell::PeerLeave message;
    message.endpointId = local->endpointId_;
    // Route sends this over the host peer's connections when the host is remote and its policies
    // send PeerLeave; otherwise it is delivered to the local handlers.
    Route(*host, message);
}
