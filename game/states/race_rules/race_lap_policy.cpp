/*
 * Connects race messages to the race rules. InstallRaceLapPolicies first points the NetworkRace
 * hooks at the Dispatch functions. It then gives each session player without a game policy a
 * RacePlayerPolicy. It also gives the host peer a plain MessagePolicy if it has none, and adds the
 * RaceOver and elimination-start handlers only where they are missing. A RacePlayerPolicy hands a
 * LapInfo to the rules under the player key of its owner's running car, and passes a HotSpotUpdate
 * straight through. The FindHandlerList checks keep a repeated install from stacking a second
 * handler of a type.
 */
#include "game/states/race_rules/race_lap_policy.h"

#include "engine/platform/string_hash.h"
#include "game/race/car_body.h"
#include "game/race/systems/lap_info.h"
#include "game/race/systems/progress_system.h"
#include "game/session/game/network_race.h"
#include "game/session/game/peer_messages.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/ui/game_system.h"

namespace {

// A host without the session's peer policy (an offline race's) answers the end of the warm-up
// itself.
void InstallEliminationStart(Peer& host)
{
    MessagePolicy& policy = *host.gamePolicy_;
    // A policy that already handles the end of the warm-ups keeps its own handling, and neither
    // handler below is added a second time.
    if (FindHandlerList<FinishedEliminationWarmUps>(policy.handlers_) != nullptr)
        return;
    // The handler holds the host by address and reads whether it is local each time it runs, not
    // at install.
    Peer* const owner = &host;
    AddHandler<FinishedEliminationWarmUps>(policy.handlers_, [owner](const FinishedEliminationWarmUps&) {
        // Only a local host turns the end of the warm-ups into a StartElimination routed to
        // itself; the handler below then passes that to the rules.
        if (owner->IsLocal())
            Route(*owner, StartElimination{});
    });
    AddHandler<StartElimination>(policy.handlers_, [](const StartElimination&) { DispatchStartElimination(); });
}

}  // namespace

RacePlayerPolicy::RacePlayerPolicy(Player& owner) : MessagePolicy(&owner)
{
    AddHandler<LapInfo>(handlers_, [this](const LapInfo& message) { OnLapInfo(message); });
    RegisterSendType<LapInfo>(*this);
    AddHandler<HotSpotUpdate>(handlers_, [](const HotSpotUpdate& message) { DispatchHotSpotUpdate(message); });
    RegisterSendType<HotSpotUpdate>(*this);
}

void RacePlayerPolicy::OnLapInfo(const LapInfo& message)
{
    // Outside a race there is no progress system and the lap report is dropped.
    const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName));
    if (progress == nullptr)
        return;
    // owner_ was set from the Player passed to the constructor, so the cast back to Player holds.
    const Player* owner = static_cast<const Player*>(owner_);
    // The first entry whose running car belongs to this policy's player supplies the key the rules
    // know the car by; entries without a car never match, and with no match the report is dropped.
    for (const ProgressEntry& entry : progress->Entries()) {
        if (entry.car != nullptr && entry.car->player.get() == owner) {
            DispatchLapInfo(message, entry.playerKey);
            return;
        }
    }
}

void InstallRaceMessageHooks()
{
    NetworkRace& race = GetNetworkRace();
    race.lapCompleted = DispatchLapInfo;
    race.playerLeft = DispatchPlayerLeft;
    race.raceOver = DispatchRaceOver;
    race.startElimination = DispatchStartElimination;
    race.applyHotSpotUpdate = DispatchHotSpotUpdate;
}

void InstallRaceLapPolicies(PeerSession& session)
{
    InstallRaceMessageHooks();
    for (const std::shared_ptr<Peer>& peer : session.peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (player->gamePolicy_ == nullptr)
                player->gamePolicy_ = std::make_shared<RacePlayerPolicy>(*player);
        }
    }
    // Without a host peer only the player policies and the hooks are installed.
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    if (host == nullptr)
        return;
    if (host->gamePolicy_ == nullptr)
        host->gamePolicy_ = std::make_shared<MessagePolicy>(host.get());
    // A host policy that already handles RaceOver, such as a session's own, keeps its handler and
    // send registration.
    if (FindHandlerList<RaceOver>(host->gamePolicy_->handlers_) == nullptr) {
        AddHandler<RaceOver>(host->gamePolicy_->handlers_, [](const RaceOver& message) { DispatchRaceOver(message); });
        RegisterSendType<RaceOver>(*host->gamePolicy_);
    }
    InstallEliminationStart(*host);
}
