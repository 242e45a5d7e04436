/*
 * Renders a player as text and lends it the connections of the peer that carries it, or none.
 */
#include "game/session/player.h"

#include "game/session/peer.h"

std::string Player::ToString() const
{
    return "Player[" + entry_.ToString() + ", " + Endpoint::ToString() + "]";
}

const SessionConnectionList& Player::GetConnections() const
{
    static const SessionConnectionList kNone;
    return owner_ != nullptr ? owner_->GetConnections() : kNone;
}
