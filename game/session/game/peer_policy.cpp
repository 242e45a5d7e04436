/*
 * Screens and applies the game messages that reach a peer's policy. The policy belongs to one
 * Peer, and each handler first checks that peer's role (host or not, local or remote) and whether
 * the message came over the network. On the local host, a client's network message is accepted
 * only for the players that client owns, and what is refused is counted through Takes. The local
 * host passes accepted messages on to the remote peers. Results land in the playlist, the players'
 * records or the NetworkRace hooks.
 */
#include "game/session/game/peer_policy.h"

#include "engine/net/transport/net_drop_counts.h"
#include "game/app/game_content_system.h"
#include "game/frontend/current_race.h"
#include "game/frontend/playlist_system.h"
#include "game/session/game/network_race.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_policy.h"
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/session/session_manager.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/setup_messages/setup_messages.h"

#include <algorithm>

namespace {

// Grid slots 0 to 7 are accepted; a GridPosition entry of 8 or more is left out.
constexpr uint8_t kGridPositions = 8;

// The playlist with every track name replaced by the content's key of its index; false when a
// track or class index lies outside the content.
bool BindToContent(PlaylistData& data)
{
    const GameContentSystem* content = GameContentSystem::Instance();
    if (content == nullptr)
        return false;
    const auto trackKnown = [&](uint32_t index) { return index < content->Tracks.size(); };
    if (!std::all_of(data.trackIndices.begin(), data.trackIndices.end(), trackKnown))
        return false;
    // Each race's track and class are checked before its name is set, so a failure part way leaves
    // earlier races renamed; the caller passes a copy.
    for (PlaylistRace& race : data.races) {
        if (!trackKnown(race.settings.trackIndex) || race.settings.carClass >= content->Classes.size())
            return false;
        race.trackName = content->Tracks[race.settings.trackIndex];
    }
    return true;
}

uint32_t CurrentRaceClass()
{
    const PlaylistRace* race = CurrentRace();
    // Class 0 when there is no current race.
    return race != nullptr ? race->settings.carClass : 0;
}

bool CurrentRaceIsElimination()
{
    const PlaylistRace* race = CurrentRace();
    return race != nullptr && race->settings.raceMode == kRaceModeElimination;
}

}  // namespace

bool IsContentCar(const std::string& name)
{
    const GameContentSystem* content = GameContentSystem::Instance();
    // With no content loaded, every name passes as a content car.
    if (content == nullptr)
        return true;
    return std::any_of(content->Cars.begin(), content->Cars.end(), [&](const ContentCar& car) { return car.name == name; });
}

std::string DefaultCarOfClass(uint32_t classIndex)
{
    const GameContentSystem* content = GameContentSystem::Instance();
    if (content == nullptr || content->Cars.empty())
        return {};
    // The first car of the requested class wins. If no car has that class, the content's first car
    // is used: class 3 with only class 0 and 1 cars gives Cars.front().
    for (const ContentCar& car : content->Cars) {
        if (car.classIndex == int32_t(classIndex))
            return car.name;
    }
    return content->Cars.front().name;
}

void CollectPlayerEntries(const std::vector<std::shared_ptr<Player>>& players, CarDetails& details)
{
    for (const std::shared_ptr<Player>& player : players) {
        // Only players with a game policy are listed, each with endpoint id, car and skin.
        if (player->gamePolicy_ != nullptr)
            details.Add({player->endpointId_, player->record->carName, player->record->skin});
    }
}

PeerPolicy::PeerPolicy(Peer& peer) : MessagePolicy(&peer)
{
    Handle(&PeerPolicy::OnRequestGameInfo);
    Handle(&PeerPolicy::OnPlaylist);
    Handle(&PeerPolicy::OnCarDetails);
    Handle(&PeerPolicy::OnGridPosition);
    Handle(&PeerPolicy::OnRaceOver);
    Handle(&PeerPolicy::OnHotSpotList);
    Handle(&PeerPolicy::OnFinishedEliminationWarmUps);
    Handle(&PeerPolicy::OnStartElimination);
}

template <typename T>
void PeerPolicy::Handle(void (PeerPolicy::*handler)(const T&))
{
    // Stored as a lambda that calls the member function on this policy.
    AddHandler<T>(handlers_, [this, handler](const T& message) { (this->*handler)(message); });
    RegisterSendType<T>(*this);
}

Peer& PeerPolicy::OwnerPeer() const
{
    // owner_ is the Peer passed to the constructor, so the downcast holds.
    return static_cast<Peer&>(*owner_);
}

std::shared_ptr<PeerSession> PeerPolicy::Session() const
{
    // Null when the manager has no current session; handlers that need one return early.
    return OwnerPeer().Manager().CurrentSession;
}

bool PeerPolicy::FromNetwork() const
{
    // A non-null delivery context marks a message that came in over a connection.
    return OwnerPeer().deliveryContext_ != nullptr;
}

std::shared_ptr<Peer> PeerPolicy::Sender(PeerSession& session) const
{
    // Only a local peer receiving from the network has a sender to look up; otherwise nullptr.
    if (!OwnerPeer().IsLocal() || !FromNetwork())
        return nullptr;
    return session.FindPeerByConnection(OwnerPeer().deliveryContext_);
}

bool PeerPolicy::Takes(bool allowed) const
{
    // Only the local host counts a rejection, and only for network messages. The value passes
    // through, so callers can filter on it or ignore it.
    if (!allowed && OwnerPeer().IsHost() && OwnerPeer().IsLocal() && FromNetwork())
        CountNetDrop(NetDropKind::OutOfRole);
    return allowed;
}

bool PeerPolicy::FromHost() const
{
    // On a remote peer every message counts as coming from the host. On the local peer, only
    // messages not received over the network count, so a client's network copy is refused and, on
    // the local host, counted.
    return Takes(!OwnerPeer().IsLocal() || !FromNetwork());
}

bool PeerPolicy::MaySpeakFor(PeerSession& session, int16_t endpointId) const
{
    // Host and locally delivered messages may name any player. A client's network message may name
    // only players whose owner is the sending peer: naming another client's endpoint id gives
    // false.
    if (!OwnerPeer().IsLocal() || !FromNetwork())
        return true;
    const std::shared_ptr<Peer> sender = Sender(session);
    const std::shared_ptr<Player> player = session.FindPlayer(endpointId);
    return sender != nullptr && player != nullptr && player->owner_ == sender.get();
}

void PeerPolicy::OnRequestGameInfo(const RequestGameInfo&)
{
    const std::shared_ptr<PeerSession> session = Session();
    Peer& peer = OwnerPeer();
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (!session || !peer.IsHost() || !peer.IsLocal() || playlist == nullptr)
        return;
    Playlist current;
    current.data = playlist->Data;
    current.campaignEvent = playlist->isCampaignEvent ? 1 : 0;
    // Both the playlist and the car details of every player across all peers go only to the asker.
    SendRemote(peer, current, SendScope::Asker);
    CarDetails details;
    for (const std::shared_ptr<Peer>& each : session->peers_)
        CollectPlayerEntries(each->players_, details);
    SendRemote(peer, details, SendScope::Asker);
}

void PeerPolicy::OnPlaylist(const Playlist& message)
{
    Peer& peer = OwnerPeer();
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // Only a non-local host peer takes the playlist, and only from the host.
    if (!peer.IsHost() || !FromHost() || peer.IsLocal() || playlist == nullptr)
        return;
    // Binding works on a copy, so a playlist naming tracks or classes outside the content leaves
    // the current one untouched.
    PlaylistData data = message.data;
    if (!BindToContent(data))
        return;
    playlist->Data = std::move(data);
    playlist->isCampaignEvent = message.campaignEvent != 0;
}

void PeerPolicy::OnCarDetails(const CarDetails& message)
{
    const std::shared_ptr<PeerSession> session = Session();
    Peer& peer = OwnerPeer();
    if (!session || !peer.IsHost())
        return;
    CarDetails accepted;
    for (const CarDetailsEntry& entry : message.entries) {
        if (MaySpeakFor(*session, entry.endpointId))
            accepted.entries.push_back(entry);
    }
    // One foreign entry marks the whole message as out of role, but the owned entries are still
    // relayed and applied.
    Takes(accepted.entries.size() == message.entries.size());
    if (peer.IsLocal())
        SendRemote(peer, accepted);
    for (const CarDetailsEntry& entry : accepted.entries) {
        const std::shared_ptr<Player> player = session->FindPlayer(entry.endpointId);
        if (player == nullptr || player->gamePolicy_ == nullptr)
            continue;
        // An unknown car name falls back to the first car of the current race's class.
        player->record->carName = IsContentCar(entry.carName) ? entry.carName : DefaultCarOfClass(CurrentRaceClass());
        player->record->skin = entry.skin;
    }
}

void PeerPolicy::OnGridPosition(const GridPosition& message)
{
    const std::shared_ptr<PeerSession> session = Session();
    Peer& peer = OwnerPeer();
    if (!session || !peer.IsHost())
        return;
    GridPosition accepted;
    bool ownPlayers = true;
    for (const GridPositionEntry& entry : message.entries) {
        const bool own = MaySpeakFor(*session, entry.endpointId);
        ownPlayers = ownPlayers && own;
        // An out-of-range slot is skipped silently: only ownership feeds Takes, so slot 9 for an
        // owned player brings no drop count.
        if (entry.gridPosition < kGridPositions && own)
            accepted.entries.push_back(entry);
    }
    Takes(ownPlayers);
    if (peer.IsLocal())
        SendRemote(peer, accepted);
    for (const GridPositionEntry& entry : accepted.entries) {
        const std::shared_ptr<Player> player = session->FindPlayer(entry.endpointId);
        if (player != nullptr && player->gamePolicy_ != nullptr)
            player->record->gridSlot = entry.gridPosition;
    }
}

void PeerPolicy::OnRaceOver(const RaceOver& message)
{
    const std::shared_ptr<PeerSession> session = Session();
    Peer& peer = OwnerPeer();
    if (!session || !peer.IsHost())
        return;
    RaceOver accepted;
    for (const RaceOverRecord& record : message.records) {
        if (MaySpeakFor(*session, int16_t(record.sessionPlayerId)))
            accepted.records.push_back(record);
    }
    Takes(accepted.records.size() == message.records.size());
    if (peer.IsLocal())
        SendRemote(peer, accepted);
    // The hook gets only the accepted records; with no hook set, they are dropped.
    if (GetNetworkRace().raceOver)
        GetNetworkRace().raceOver(accepted);
}

void PeerPolicy::OnHotSpotList(const HotSpotList& message)
{
    Peer& peer = OwnerPeer();
    // Only a host peer's list coming from the host is taken; the local host relays it before
    // storing it.
    if (!peer.IsHost() || !FromHost())
        return;
    if (peer.IsLocal())
        SendRemote(peer, message);
    GetNetworkRace().hotSpots = message.indexes;
}

void PeerPolicy::OnFinishedEliminationWarmUps(const FinishedEliminationWarmUps&)
{
    Peer& peer = OwnerPeer();
    // Only the local host acts, and only on a copy not received over the network; a client's copy
    // is refused and counted.
    if (!peer.IsHost() || !peer.IsLocal() || !FromHost())
        return;
    const StartElimination start;
    // The start is both passed to Route and sent to the remote peers.
    Route(peer, start);
    SendRemote(peer, start);
}

void PeerPolicy::OnStartElimination(const StartElimination&)
{
    Peer& peer = OwnerPeer();
    // An elimination start outside an elimination race, or with no hook set, does nothing.
    if (!peer.IsHost() || !FromHost() || !CurrentRaceIsElimination())
        return;
    if (GetNetworkRace().startElimination)
        GetNetworkRace().startElimination();
}
