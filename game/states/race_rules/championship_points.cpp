/*
 * Carries race result rows into the playlist's championship standings and the players' statistics
 * records. AwardPointsPass picks rows by whether a statistics record exists for their key, then
 * gives each row its playlist points followed by its statistics. SortPlaylistPlayers orders the
 * standings, and SettleStandings reports them and lets the campaign manager close a pending
 * championship. FillPlaylistPlayers seeds one playlist player per car. Each player remembers the
 * race index it was last awarded for, so awarding the same race again replaces those points
 * instead of adding to them.
 */
#include "game/states/race_rules/championship_points.h"

#include "game/app/entity_database.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

bool IsHumanRow(const RaceResultRow& row)
{
    // A row counts as human when the stats recorder holds a record for its key.
    return GameStatsRecorder::Get().FindPlayerRecord(row.playerKey) != nullptr;
}

void AwardPointsTo(const RaceResultRow& row, PlaylistSystem& playlist)
{
    const auto found = std::find_if(playlist.Players.begin(), playlist.Players.end(),
                                    [&](const PlaylistPlayer& player) { return player.playerKey == row.playerKey; });
    if (found == playlist.Players.end())
        return;
    const int32_t race = int32_t(playlist.Data.currentRaceIndex);
    // A repeat award for the same race index first takes off the points given before. For example,
    // 10 points given, then a second pass with 8: 10 is subtracted, 8 is added, and lastPoints
    // becomes 8.
    if (found->lastAwardedRace == race)
        found->championshipPoints -= found->lastPoints;
    found->lastAwardedRace = race;
    found->lastPoints = row.points;
    found->championshipPoints += row.points;
    found->lastPlace = row.place;
}

// "campaign <ID>" while a campaign event runs, else "championship".
std::string StandingsTitle(const PlaylistSystem& playlist)
{
    const cCampaignManager* campaign = cCampaignManager::Instance();
    // Only a playlist flagged as a campaign event, with a manager and a selected event, uses the
    // event's ID; an empty ID is shown as "event".
    const ZNTCampaignEvent* event = playlist.isCampaignEvent && campaign != nullptr ? campaign->SelectedEvent() : nullptr;
    if (event == nullptr)
        return "championship";
    return "campaign " + std::string(event->ID.Length() > 0 ? event->ID.CStr() : "event");
}

void ReportStandings(const std::vector<RaceResultRow>& rows)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    // A playlist of fewer than two races reports no standings.
    if (playlist == nullptr || playlist->Data.races.size() < 2)
        return;
    const std::string title = StandingsTitle(*playlist);
    const std::size_t races = playlist->Data.races.size();
    // The race number is 1-based and clamped to the last race. With 3 races and currentRaceIndex
    // 5, race is min(5, 2) + 1 = 3. `current` turns it back to the 0-based index that
    // lastAwardedRace holds.
    const std::size_t race = std::min<std::size_t>(playlist->Data.currentRaceIndex, races - 1) + 1;
    const int32_t current = int32_t(race) - 1;
    for (std::size_t i = 0; i < playlist->Players.size(); ++i) {
        const PlaylistPlayer& player = playlist->Players[i];
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const RaceResultRow& candidate) { return candidate.playerKey == player.playerKey; });
        // A player with no row in `rows` is named by its key, as "car 7".
        const std::string name = row != rows.end() ? RunReportText(row->displayName) : "car " + std::to_string(player.playerKey);
        // The gain shows only if the player's last award was for this race; otherwise it reads +0.
        const int32_t gained = player.lastAwardedRace == current ? player.lastPoints : 0;
        ReportRun("%s standings after race %zu of %zu: %zu %s %d %s (+%d)", title.c_str(), race, races, i + 1,
                  name.c_str(), player.championshipPoints, player.championshipPoints == 1 ? "point" : "points", gained);
    }
}

void AddFinishStatistics(const RaceResultRow& row, PlayerStatsRecord& record)
{
    GameStatistics& statistics = record.statistics;
    record.AddRacePoints(uint32_t(row.points));
    // Places 1 to 3 count as podiums and add 4 - place medal points: 3, 2 and 1. Place 0, or any
    // place above 3, adds neither.
    if (row.place >= 1 && row.place <= 3) {
        statistics.totalPodiumPlacement_ += 1;
        statistics.totalMedalPoints_ += uint32_t(4 - row.place);
    }
    if (row.place == 1)
        statistics.totalWins_ += 1;
}

}  // namespace

void ApplyRowStatistics(RaceResultRow& row)
{
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(row.playerKey);
    // A row without a record is returned before the flag is set. A flagged row is never counted
    // twice.
    if (record == nullptr || row.statisticsApplied)
        return;
    row.statisticsApplied = true;
    GameStatistics& statistics = record->statistics;
    ScoreTimeTrialLap(*record, row.bestLap);
    if (row.status == RaceResultRow::kFinished)
        AddFinishStatistics(row, *record);
    statistics.totalRaces_ += 1;
    // raceValue is multiplied by 1000 and truncated toward zero: 83.4567 adds 83456.
    statistics.totalRaceTime_ += uint64_t(int64_t(double(row.raceValue) * 1000.0));
    // distanceDriven is scaled by 0.001, so 2500 adds 2.5 to the kilometre total.
    statistics.totalKilometres_ += row.distanceDriven * 0.001f;
}

void AwardPlaylistPoints(const RaceResultRow& row)
{
    if (PlaylistSystem* playlist = PlaylistSystem::Instance())
        AwardPointsTo(row, *playlist);
}

void AwardPointsPass(std::vector<RaceResultRow>& rows, bool humans)
{
    for (RaceResultRow& row : rows) {
        // Each call handles only the rows whose human test matches `humans`; one call per value
        // covers every row exactly once.
        if (IsHumanRow(row) != humans)
            continue;
        AwardPlaylistPoints(row);
        ApplyRowStatistics(row);
    }
}

void SortPlaylistPlayers()
{
    if (PlaylistSystem* playlist = PlaylistSystem::Instance()) {
        // stable_sort keeps equal-point players in their current order, so ties stay as the
        // previous standings or the fill order left them.
        std::stable_sort(playlist->Players.begin(), playlist->Players.end(),
                         [](const PlaylistPlayer& a, const PlaylistPlayer& b) { return a.championshipPoints > b.championshipPoints; });
    }
}

void SettleStandings(const std::vector<RaceResultRow>& rows)
{
    ReportStandings(rows);
    if (cCampaignManager* campaign = cCampaignManager::Instance())
        campaign->FinishPendingChampionship();
}

void FillPlaylistPlayers()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    // PlayersFilled makes the fill happen once; later calls keep the existing players and their
    // points.
    if (playlist == nullptr || playlist->PlayersFilled)
        return;
    playlist->Players.clear();
    for (const CarBody& car : EntityDatabase::Get().ActiveBodies<CarBody>()) {
        PlaylistPlayer player;
        player.playerKey = car.Id();
        playlist->Players.push_back(player);
    }
    playlist->PlayersFilled = true;
}
