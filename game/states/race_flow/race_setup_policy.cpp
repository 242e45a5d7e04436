/*
 * Handles race set-up messages on the host peer: grid places and car choices go into each player's
 * record, and hot spots go into the network race. deliveryContext_ is the connection a message
 * arrived on and null for one the host made itself. The grid and hot-spot handlers act only on
 * null; the car handler takes non-null messages only for the sending peer's own players.
 */
#include "game/states/race_flow/race_setup_policy.h"

#include "game/session/game/network_race.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/session_manager.h"
#include "game/states/setup_messages/setup_messages.h"

RaceSetUpPolicy::RaceSetUpPolicy(Peer& owner) : MessagePolicy(&owner)
{
    AddHandler<GridPosition>(handlers_, [this](const GridPosition& message) { OnGridPosition(message); });
    AddHandler<CarDetails>(handlers_, [this](const CarDetails& message) { OnCarDetails(message); });
    AddHandler<HotSpotList>(handlers_, [this](const HotSpotList& message) { OnHotSpotList(message); });
    // Only GridPosition and CarDetails are registered for sending; HotSpotList is handled here but
    // not registered to send.
    RegisterSendType<GridPosition>(*this);
    RegisterSendType<CarDetails>(*this);
}

Peer& RaceSetUpPolicy::Owner() const
{
    // The policy is built with the Peer as its owner, so this downcast matches the constructor's
    // argument.
    return static_cast<Peer&>(*owner_);
}

void RaceSetUpPolicy::OnGridPosition(const GridPosition& message)
{
    const std::shared_ptr<PeerSession> session = Owner().Manager().CurrentSession;
    // Without a current session there are no player records to fill, so the message is dropped.
    if (!session || Owner().deliveryContext_ != nullptr)
        return;
    for (const GridPositionEntry& entry : message.entries) {
        // An endpoint with no player in the session is skipped; the others get their grid slot.
        if (const std::shared_ptr<Player> player = session->FindPlayer(entry.endpointId))
            player->record->gridSlot = entry.gridPosition;
    }
}

void RaceSetUpPolicy::OnCarDetails(const CarDetails& message)
{
    const std::shared_ptr<PeerSession> session = Owner().Manager().CurrentSession;
    if (!session)
        return;
    const std::shared_ptr<Peer> sender =
        Owner().deliveryContext_ != nullptr ? session->FindPeerByConnection(Owner().deliveryContext_) : nullptr;
    for (const CarDetailsEntry& entry : message.entries) {
        const std::shared_ptr<Player> player = session->FindPlayer(entry.endpointId);
        if (player == nullptr || (Owner().deliveryContext_ != nullptr && player->owner_ != sender.get()))
            continue;
        player->record->carName = entry.carName;
        player->record->skin = entry.skin;
    }
}

void RaceSetUpPolicy::OnHotSpotList(const HotSpotList& message)
{
    if (Owner().deliveryContext_ == nullptr)
        GetNetworkRace().hotSpots = message.indexes;
}

void InstallRaceSetUpPolicy(PeerSession& session)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // A game policy already in place is kept, so a second call replaces nothing.
    if (host != nullptr && host->gamePolicy_ == nullptr)
        host->gamePolicy_ = std::make_shared<RaceSetUpPolicy>(*host);
}
