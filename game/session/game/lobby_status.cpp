/*
 * Reads and changes lobby readiness through the SessionManager's current session. Helpers find the
 * session, its local peer and that peer's first local player. A status change is stored on the
 * Player and routed as a PlayerStatus message. LobbyAccept combines these: it toggles readiness
 * until the host is ready. It then either signals the all-players-ready sync point or routes a
 * countdown start to the host peer's local players.
 */
#include "game/session/game/lobby_status.h"

#include "engine/platform/string_hash.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/sync_point.h"

#include <algorithm>

namespace {

std::shared_ptr<PeerSession> LobbySession()
{
    SessionManager* sessions = SessionManager::Instance();
    // Without a manager the result is nullptr, and every caller treats that as having no session.
    return sessions != nullptr ? sessions->CurrentSession : nullptr;
}

std::shared_ptr<Player> FirstLocalPlayer()
{
    const std::shared_ptr<PeerSession> session = LobbySession();
    const std::shared_ptr<Peer> local = session ? session->GetLocalPeer() : nullptr;
    if (!local)
        return nullptr;
    // Only the local peer's players are searched; without a local player the result is nullptr and
    // callers change nothing.
    const auto found = std::find_if(local->players_.begin(), local->players_.end(),
                                    [](const std::shared_ptr<Player>& player) { return player->IsLocal(); });
    return found != local->players_.end() ? *found : nullptr;
}

// Stores the status before sending it, so that the record and the local handlers agree.
void AnnounceStatus(Player& player, int32_t status)
{
    player.status_ = uint32_t(status);
    Route(player, PlayerStatus{status});
}

}  // namespace

void SetLocalPlayerLobbyStatus(uint32_t statusNameId)
{
    // 0 marks an unknown name and is never sent, so the player's status stays as it was.
    int32_t status = 0;
    if (statusNameId == StringHash("BUSY"))
        status = PlayerStatus::kBusy;
    else if (statusNameId == StringHash("READY"))
        status = PlayerStatus::kReady;
    const std::shared_ptr<Player> player = FirstLocalPlayer();
    if (status != 0 && player)
        AnnounceStatus(*player, status);
}

void ToggleLocalPlayerReady()
{
    if (const std::shared_ptr<Player> player = FirstLocalPlayer())
        AnnounceStatus(*player, player->status_ == uint32_t(PlayerStatus::kReady) ? PlayerStatus::kBusy : PlayerStatus::kReady);
}

bool IsHostPlayerReady()
{
    const std::shared_ptr<PeerSession> session = LobbySession();
    const std::shared_ptr<Peer> local = session ? session->GetLocalPeer() : nullptr;
    // A client machine returns false even when its own player is ready.
    if (!local || !local->IsHost())
        return false;
    return std::any_of(local->players_.begin(), local->players_.end(), [](const std::shared_ptr<Player>& player) {
        return player->IsLocal() && player->status_ == uint32_t(PlayerStatus::kReady);
    });
}

bool NoPlayerBusy()
{
    const std::shared_ptr<PeerSession> session = LobbySession();
    if (!session)
        return true;
    // Players of every peer, local and remote, count; one busy player anywhere gives false.
    for (const std::shared_ptr<Peer>& peer : session->peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (player->status_ == uint32_t(PlayerStatus::kBusy))
                return false;
        }
    }
    return true;
}

LobbySound LobbyAccept(float countdown)
{
    // Any nonzero countdown, negative too, declines without changing any state.
    if (countdown != 0.0f)
        return LobbySound::Decline;
    if (!IsHostPlayerReady()) {
        ToggleLocalPlayerReady();
        return LobbySound::Accept;
    }
    const std::shared_ptr<PeerSession> session = LobbySession();
    const std::shared_ptr<Peer> host = session ? session->GetHostPeer() : nullptr;
    // Only the machine whose local peer is the session's host peer goes on; every other machine
    // stops with Accept.
    if (!host || host != session->GetLocalPeer())
        return LobbySound::Accept;
    if (NoPlayerBusy()) {
        // The sync point is looked up by the hash of its name; the test expects its waiting list
        // to be empty after this.
        SignalSyncPoint(*session, *session->GetSyncPoint(StringHash(kAllPlayersReadySyncPoint)));
        return LobbySound::Accept;
    }
    // The loop runs over a copy of the host's player list, so the list itself may change while
    // messages are routed.
    const std::vector<std::shared_ptr<Player>> players = host->players_;
    for (const std::shared_ptr<Player>& player : players) {
        if (player->IsLocal())
            Route(*player, StartLobbyCountdown{});
    }
    return LobbySound::Accept;
}
