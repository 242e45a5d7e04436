/*
 * Shared lookups and outputs for the rules of every race mode. The Find functions walk the
 * progress entries in order and return the first one whose car is present and matches by player
 * key, by Player object or by session endpoint id, so an entry without a car never matches.
 * IsHumanDriven weighs the race-AI components against the local setting that lets the AI stand in
 * for local players. AnnounceRaceEnd and RouteRaceOverOfLocalCars are the end-of-race side: they
 * flag the game, report the run, quieten the cars and send this machine's cars' progress to the
 * host. The HUD helpers format lap times and post status lines.
 */
#include "game/states/race_rules/race_rules_support.h"

#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/app/pr_local_settings.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_rules/messages/race_over.h"
#include "game/states/race_rules/race_over_sounds.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <cstdio>
#include <memory>

ProgressSystem* Progress()
{
    // The shared_ptr is a temporary, so the returned pointer is valid only while another owner,
    // such as the game system list, keeps the progress system.
    return GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)).get();
}

ProgressEntry* FindRunningEntry(ProgressSystem& progress, int32_t playerKey)
{
    for (ProgressEntry& entry : progress.Entries()) {
        if (entry.playerKey == playerKey && entry.car != nullptr)
            return &entry;
    }
    return nullptr;
}

ProgressEntry* FindRunningEntryOf(ProgressSystem& progress, const Player& player)
{
    for (ProgressEntry& entry : progress.Entries()) {
        if (entry.car != nullptr && entry.car->player.get() == &player)
            return &entry;
    }
    return nullptr;
}

ProgressEntry* FindRunningEntryOfSessionPlayer(ProgressSystem& progress, uint16_t sessionPlayerId)
{
    for (ProgressEntry& entry : progress.Entries()) {
        // The player's int16_t endpoint id is compared through its 16-bit pattern, so an id of -1
        // matches a session player id of 65535.
        if (entry.car != nullptr && entry.car->player != nullptr && uint16_t(entry.car->player->endpointId_) == sessionPlayerId)
            return &entry;
    }
    return nullptr;
}

bool RaceAiDrivesLocalPlayers()
{
    const cPRLocalSettings* settings = cPRLocalSettings::Instance();
    return settings != nullptr && settings->RaceAiDrivesLocalPlayers;
}

bool IsHumanDriven(const CarBody& car)
{
    // A car with no race-AI component always counts as human-driven.
    if (!AnyRaceAiComponents(car))
        return true;
    // The race AI that races for a local player (not a car handed over after its race) stands in
    // for that player.
    return RaceAiDrivesLocalPlayers() && car.aiControlled == 0 && car.player != nullptr && car.player->IsLocal() &&
           car.player->entry_.TakesSlot();
}

bool IsLocalPlayerCar(const CarBody& car)
{
    return car.player != nullptr && car.player->IsLocal();
}

void AnnounceRaceEnd()
{
    // Without a game application instance the flag is skipped, but the report and the quietening
    // still happen.
    if (cPRGame* game = cPRGame::Instance())
        game->RaceFinished = true;
    ReportRun("race end");
    QuietenCarSounds();
}

void RouteRaceOverOfLocalCars()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    const std::shared_ptr<Peer> host = session != nullptr ? session->GetHostPeer() : nullptr;
    const std::shared_ptr<Peer> local = session != nullptr ? session->GetLocalPeer() : nullptr;
    ProgressSystem* progress = Progress();
    // Nothing is sent without a session, a host peer, a local peer and a progress system.
    if (host == nullptr || local == nullptr || progress == nullptr)
        return;
    RaceOver message;
    for (const ProgressEntry& entry : progress->Entries()) {
        const Player* player = entry.car != nullptr ? entry.car->player.get() : nullptr;
        // Only players owned by this machine's peer are listed; when this machine is the host, the
        // message is routed to itself.
        if (player != nullptr && player->owner_ == local.get())
            message.Append({uint16_t(player->endpointId_), entry.bestLapTime, entry.lapsCompleted, entry.place.pointIndex,
                            entry.place.stepFraction});
    }
    // A machine with no running cars of its own sends no RaceOver.
    if (!message.records.empty())
        Route(*host, message);
}

void PostHudStatus(const std::u16string& text)
{
    OpenHudStatusDisplayMessageQueue().Post(std::make_shared<HudStatusDisplayMessage>(text));
}

void PostHudStatus(const std::string& text)
{
    // Each byte becomes one UTF-16 code unit without decoding, so only ASCII text comes through
    // unchanged.
    PostHudStatus(std::u16string(text.begin(), text.end()));
}

std::string TextWithLapTime(const char* key, float seconds)
{
    // The negated range test also sends NaN to 0, because NaN fails both comparisons.
    if (!(seconds >= 0.0f && seconds < ProgressSystem::kMaxTime))
        seconds = 0.0f;
    const int32_t whole = int32_t(seconds);
    // snprintf cuts the text to fit 96 bytes, so a very long key loses the end of the line.
    char text[96];
    // Example: 75.456 s gives whole 75, which prints 01:15, and the fraction 0.456 times 100
    // truncates to 45, so the line ends in 01:15.45.
    std::snprintf(text, sizeof text, "%s|# : %02d:%02d.%02d", key, whole / 60, whole % 60,
                  int32_t((seconds - float(whole)) * 100.0f));
    return text;
}
