/*
 * Turns the standings at a playlist's last race into championship trophies.
 * AwardChampionshipTrophies picks the finished rows that have a statistics record and hands each
 * to RecordChampionshipTrophy, then posts the results' achievement events.
 * RecordChampionshipTrophy reads the player's index in the playlist players as its standing. It
 * writes that standing's trophy into the record's medal slot for the race's car class, and raises
 * the profile entry's best trophy when the new one is higher.
 */
#include "game/states/race_rules/championship_trophies.h"

#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_bookkeeping.h"

#include <algorithm>
#include <cstddef>

uint32_t TrophyOfStanding(std::size_t standing)
{
    // Standings 0, 1 and 2 give 3, 2 and 1; any later standing gives 0.
    return standing <= 2 ? uint32_t(3 - standing) : 0;
}

void AwardChampionshipTrophies(RaceData& data)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr || !playlist->AtLastRaceOfSeveral())
        return;
    for (const RaceResultRow& row : data.resultRows) {
        if (row.status == RaceResultRow::kFinished && GameStatsRecorder::Get().FindPlayerRecord(row.playerKey) != nullptr)
            RecordChampionshipTrophy(row, data);
    }
    PostResultsAchievementEvents();
}

void RecordChampionshipTrophy(const RaceResultRow& row, RaceData& data)
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(row.playerKey);
    const PlayerSlot* slot = settings != nullptr ? settings->FindPlayerSlot(row.playerKey) : nullptr;
    PlayerStatisticsEntry* entry = slot != nullptr && statistics != nullptr ? statistics->FindEntry(slot->controller) : nullptr;
    const PlaylistRace* race = playlist != nullptr ? playlist->GetCurrentRace() : nullptr;
    if (record == nullptr || entry == nullptr || race == nullptr ||
        race->settings.carClass >= entry->championshipChallengeRewards.size())
        return;
    const auto& players = playlist->Players;
    const auto found = std::find_if(players.begin(), players.end(),
                                    [&](const PlaylistPlayer& player) { return player.playerKey == row.playerKey; });
    // The standing is the player's position in Players as the list stands now; a player missing
    // from the list gets trophy 0.
    const uint32_t trophy = found != players.end() ? TrophyOfStanding(std::size_t(found - players.begin())) : 0;
    const std::size_t championship = race->settings.carClass;
    // classMedals grows with zeros until it has a slot for the class: class 1 on an empty list
    // resizes it to 2.
    if (record->classMedals.size() <= championship)
        record->classMedals.resize(championship + 1, 0);
    record->classMedals[championship] = trophy;
    // Only a strictly higher trophy replaces the entry's best and sets cupAwarded, the reward flag
    // and Changed. An equal or lower trophy leaves all of them as they were.
    if (trophy > entry->championshipChallengeRewards[championship]) {
        entry->championshipChallengeRewards[championship] = trophy;
        data.cupAwarded = 1;
        entry->showReward = true;
        statistics->Changed = true;
    }
}
