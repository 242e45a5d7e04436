#include "game/states/race_rules/championship_points.h"

#include "game/app/entity_database.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/states/race_flow/race_flow_context.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsHumanRow(const RaceResultRow& row)
{
    const PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(row.playerKey);
    return record != nullptr && record->playerType != kPlayerTypeAi;
}

void AwardPointsTo(const RaceResultRow& row, PlaylistSystem& playlist)
{
    const auto found = std::find_if(playlist.Players.begin(), playlist.Players.end(),
                                    [&](const PlaylistPlayer& player) { return player.playerKey == row.playerKey; });
    if (found == playlist.Players.end())
        return;
    const int32_t race = int32_t(playlist.Data.currentRaceIndex);
    if (found->lastAwardedRace == race)
        found->championshipPoints -= found->lastPoints;
    found->lastAwardedRace = race;
    found->lastPoints = row.points;
    found->championshipPoints += row.points;
    found->lastPlace = row.place;
}

// The split-screen championship counter: the last race of a multi-race playlist that is not a
// campaign event.
bool EndsSplitScreenChampionship(const PlaylistSystem& playlist)
{
    return PlaylistGameType() == kGameTypeMultiplayer && playlist.Data.races.size() > 1 && !playlist.isCampaignEvent &&
           playlist.Data.currentRaceIndex + 1 >= playlist.Data.races.size();
}

void AddFinishStatistics(const RaceResultRow& row, PlayerStatsRecord& record, const PlaylistSystem* playlist)
{
    const PlaylistRace* race = CurrentPlaylistRace();
    const int32_t track = race != nullptr ? int32_t(race->settings.trackIndex) : -1;
    const int32_t mode = race != nullptr ? int32_t(race->settings.raceMode) : -1;
    record.RecordTime(row.bestLap);
    record.totalPoints += row.points;
    record.pointsPerCircuit[track] += row.points;
    record.racesPerCircuit[track] += 1;
    if (playlist != nullptr && EndsSplitScreenChampionship(*playlist))
        record.totalRacesOnline += 1;
    record.pointsPerMode[mode] += row.points;
    record.racesPerMode[mode] += 1;
    if (record.carIndex >= 0) {
        record.pointsPerCar[record.carIndex] += row.points;
        record.racesPerCar[record.carIndex] += 1;
    }
    if (row.place >= 1 && row.place <= 3) {
        record.totalPodiums += 1;
        record.totalMedalPoints += int32_t(4 - row.place);
    }
    if (row.place == 1)
        record.totalWins += 1;
}

}  // namespace

void ApplyRowStatistics(RaceResultRow& row)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(row.playerKey);
    if (record == nullptr || row.statisticsApplied)
        return;
    row.statisticsApplied = true;
    const int32_t gain = record->TimeTrialScoreGain(row.bestLap);
    record->raceScore += gain;
    record->driverScore += gain;
    if (row.status == RaceResultRow::kFinished)
        AddFinishStatistics(row, *record, playlist);
    record->totalRaces += 1;
    record->racePending = 0;
    record->totalRaceTimeMs += int64_t(double(row.raceValue) * 1000.0);
    record->totalKilometres += row.distanceDriven * 0.001f;
}

void AwardPlaylistPoints(const RaceResultRow& row)
{
    if (PlaylistSystem* playlist = PlaylistSystem::Instance())
        AwardPointsTo(row, *playlist);
}

void AwardPointsPass(std::vector<RaceResultRow>& rows, bool humans)
{
    for (RaceResultRow& row : rows) {
        if (IsHumanRow(row) != humans)
            continue;
        AwardPlaylistPoints(row);
        ApplyRowStatistics(row);
    }
}

void SortPlaylistPlayers()
{
    if (PlaylistSystem* playlist = PlaylistSystem::Instance()) {
        std::stable_sort(playlist->Players.begin(), playlist->Players.end(),
                         [](const PlaylistPlayer& a, const PlaylistPlayer& b) { return a.championshipPoints > b.championshipPoints; });
    }
}

void FillPlaylistPlayers()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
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
