#pragma once
// A peer: one machine of the session, an endpoint that carries the players racing from it. It
// listens on the connections over which its machine is reached and takes the session messages
// that arrive there for itself or its players.

#include "game/session/endpoint.h"
#include "game/session/peer_address.h"
#include "game/session/player_entry.h"
#include "game/session/session_connection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Player;
class PeerSessionListener;
class SessionManager;

class Peer final : public Endpoint, public NetDataListener {
public:
    // `manager` holds the session the peer belongs to.
    Peer(SessionManager& manager, uint16_t flags, int16_t endpointId, PeerAddress address, std::string onlineId);
    // Stops listening on its connections; a connection left without listeners closes.
    ~Peer() override;

    // "Peer[" endpoint text " onlineId_=" id " address_=" address "]".
    std::string ToString() const override;
    const SessionConnectionList& GetConnections() const override { return connections_; }

    // Receive entry: reads the envelope and delivers the body to this peer or the player it
    // addresses; other messages are dropped. Peers and players removed meanwhile are released
    // when it returns.
    void OnData(SessionConnection* context, const uint8_t* bytes, std::size_t size) override;

    // Appends the connection unless linked, and listens on it.
    void LinkConnection(const std::shared_ptr<SessionConnection>& connection);
    // Makes a player of each entry (flags and owner this peer's) and appends them in order,
    // telling the listener of each; false, and nothing added, when one cannot be made.
    bool AddPlayers(const PlayerEntryList& entries, PeerSessionListener* listener);
    // Takes the player off this peer: clears its owner and flags when this peer owns it, and
    // when listed tells the listener and drops it (the last player takes its place).
    void RemovePlayer(const std::shared_ptr<Player>& player, PeerSessionListener* listener);
    // Players that take a slot (type other than 2).
    uint32_t CountSlotPlayers() const;
    std::shared_ptr<Player> FindPlayer(int16_t endpointId) const;

    SessionManager& Manager() const { return *manager_; }

    std::vector<std::shared_ptr<Player>> players_;
    SessionConnectionList connections_;
    PeerAddress address_;
    std::string onlineId_;

private:
    SessionManager* manager_;
};
