/*
 * Hosts a session on this machine alone, then adds one player per local racer by routing a
 * players-add request to the host peer, and copies each racer's key into the record of the player
 * made for it.
 */
#include "game/session/offline_session.h"

#include "game/session/message_routing.h"
#include "game/session/session_manager.h"
#include "game/session/session_messages.h"

bool HostOfflineSession(SessionManager& manager, const std::vector<LocalRacer>& racers)
{
    PeerSessionSettings settings;
    settings.capacity = vell::kMaxRacePlayers;
    if (!manager.CreateSession(settings, 0, nullptr))
        return false;
    PeerSession& session = *manager.CurrentSession;
    session.HostSession();
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    vell::PlayersAddRequest add{host->endpointId_, {}};
    for (const LocalRacer& racer : racers) {
        PlayerEntry entry;
        entry.name_ = racer.name;
        add.players.push_back(std::move(entry));
    }
    Route(*host, add);
    // Players were appended in racer order, so index i pairs with racer i; bounding by both sizes
    // stops at the shorter list if fewer players were added.
    for (std::size_t i = 0; i < host->players_.size() && i < racers.size(); ++i)
        host->players_[i]->record->playerId = racers[i].playerKey;
    return true;
}
