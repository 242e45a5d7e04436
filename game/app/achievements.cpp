/*
 * Builds the twelve achievement conditions as TableAchievement objects, each pairing a
 * title-derived key and bit with a plain test function of the player id. The tests read shared
 * game singletons (playlist, race settings and results, stats recorder, session, campaign, save
 * data, medal times) through small helpers. These helpers return null or false when a system or
 * entry is missing, which makes the test false. kTests has to stay in the order of
 * kAchievementTitles, because the index gives both the key and the bit.
 */
#include "game/app/achievements.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/app/entity_database.h"
#include "game/app/game_content_system.h"
#include "game/app/pr_game.h"
#include "game/app/track_management_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_campaign_results.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/race/car_body.h"
#include "game/session/peer.h"
#include "game/session/session_manager.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Playlist kinds (the playlist's game type) and the per-class value of a championship won.
constexpr uint32_t kMultiplayerPlaylist = 1;
constexpr uint32_t kOnlinePlaylist = 2;
constexpr uint32_t kChampionshipWon = 3;
// A best lap must be strictly below this, in seconds: 21.0 earns and 21.451 does not.
constexpr float kBeatUsLapSeconds = 21.451f;
// BeatTheClock checks variants 0 to 5 of every track and class.
constexpr int32_t kLayoutVariants = 6;

using Test = bool (*)(uint32_t playerId);

class TableAchievement : public AchievementCondition {
public:
    // The key is the hash of title number and the bit is the number itself, so table index, title
    // and bit agree.
    TableAchievement(uint32_t number, Test test)
        : AchievementCondition(StringHash(kAchievementTitles[number]), number), m_test(test)
    {
    }
    bool Check(const std::shared_ptr<AchievementMessage>& message) const override { return m_test(message->playerId); }

private:
    Test m_test;
};

const PlaylistData* Playlist()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr ? &playlist->Data : nullptr;
}

bool PlaylistKindIs(uint32_t kind)
{
    const PlaylistData* playlist = Playlist();
    return playlist != nullptr && playlist->valueA == kind;
}

// Not the negation of PlaylistKindIs: both return false when no playlist system exists.
bool PlaylistKindIsNot(uint32_t kind)
{
    const PlaylistData* playlist = Playlist();
    return playlist != nullptr && playlist->valueA != kind;
}

// The current race is at or past the playlist's last.
bool AtLastRace(const PlaylistData& playlist)
{
    // With three races, index 2 gives 3 >= 3 and passes, while index 1 fails; an empty race list
    // never passes.
    return !playlist.races.empty() && playlist.currentRaceIndex + 1 >= playlist.races.size();
}

bool AtLastRaceOfSeveral()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr && playlist->AtLastRaceOfSeveral();
}

// The player is nowhere in the standings but first.
bool LeadsStandings(uint32_t playerId)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    if (playlist == nullptr)
        return false;
    const auto& players = playlist->Players;
    // Fewer than two players counts as leading. So does a player missing from the list entirely,
    // since only the places after the first are searched.
    return players.size() < 2 ||
           std::none_of(players.begin() + 1, players.end(), [&](const PlaylistPlayer& p) { return p.playerKey == playerId; });
}

bool SessionRuns()
{
    const SessionManager* sessions = SessionManager::Instance();
    return sessions != nullptr && sessions->CurrentSession != nullptr;
}

// The player is a player of the current session, not a computer driver.
bool IsHumanSessionPlayer(uint32_t playerId)
{
    const SessionManager* sessions = SessionManager::Instance();
    if (sessions == nullptr || sessions->CurrentSession == nullptr)
        return false;
    for (const std::shared_ptr<Peer>& peer : sessions->CurrentSession->peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            // The first session player with the id decides; an id found in no peer gives false.
            if (player->record->playerId == playerId)
                return player->entry_.type_ != PlayerEntry::kComputerType;
        }
    }
    return false;
}

PlayerStatsRecord* RecordOf(uint32_t playerId)
{
    GameStatsRecorder* recorder = GameStatsRecorder::Instance();
    return recorder != nullptr ? recorder->FindPlayerRecord(playerId) : nullptr;
}

const std::vector<RaceResultRow>* RaceResults()
{
    const GameSystem* game = GameSystem::Instance();
    // Null when there is no game system or when its state registered as GameState is not a
    // GameState.
    const auto state = game != nullptr
                           ? std::dynamic_pointer_cast<GameState>(game->States().GetState(StringHash(GameState::kName)))
                           : nullptr;
    return state != nullptr ? &state->GetRaceData()->resultRows : nullptr;
}

const RaceResultRow* ResultOf(uint32_t playerId)
{
    const std::vector<RaceResultRow>* rows = RaceResults();
    if (rows == nullptr)
        return nullptr;
    const auto found = std::find_if(rows->begin(), rows->end(), [&](const RaceResultRow& row) { return row.playerKey == playerId; });
    return found != rows->end() ? &*found : nullptr;
}

// The medal limit in whole milliseconds of gold for the track, layout variant and class; false
// when the medal times have no entry for them.
bool GoldMilliseconds(int32_t track, int32_t variant, int32_t carClass, uint32_t& limit)
{
    cPRGame* game = cPRGame::Instance();
    const cTimeTrialBestTimes_* times =
        game != nullptr ? FindTimeTrialBestTimes(game->TimeTrialBestTimesTracks(), track, carClass) : nullptr;
    if (times == nullptr)
        return false;
    // Variants 1 and 4 use the short gold time, and every other variant uses the long one.
    const bool shortLayout = variant == 1 || variant == 4;
    const float gold = shortLayout ? times->TimeTrialShortGoldTime : times->TimeTrialLongGoldTime;
    // The cast truncates toward zero, so a gold time of 60.0 s gives a limit of 60000 ms.
    limit = static_cast<uint32_t>(gold * 1000.0f);
    return true;
}

bool WithinGold(const PlayerStatsRecord& record, int32_t track, int32_t variant, int32_t carClass)
{
    uint32_t limit = 0;
    const uint32_t time = record.timeTrial.PersonalBest(track, variant, carClass);
    // A missing time never counts, and the limit is inclusive: 60000 against 60000 passes, while
    // 60001 fails.
    return GoldMilliseconds(track, variant, carClass, limit) && time != TimeTrialStatistics::kNoTime && time <= limit;
}

// ---- the conditions, by number ----

bool PerfectHost(uint32_t playerId)
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* current = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    const PlayerStatsRecord* record = RecordOf(playerId);
    PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance();
    // The record's user index must match the current profile's, and the hosted-game count comes
    // from that user's statistics entry; 10 or more earns.
    if (!PlaylistKindIs(kMultiplayerPlaylist) || current == nullptr || record == nullptr || statistics == nullptr ||
        record->userIndex != current->userIndex)
        return false;
    const PlayerStatisticsEntry* entry = statistics->FindEntry(current->userIndex);
    return entry != nullptr && entry->hostedGames > 9;
}

bool ZarnithKaboom(uint32_t playerId)
{
    const PlayerStatsRecord* record = RecordOf(playerId);
    // Fifty or more barrels earns, and only for a human session player.
    return IsHumanSessionPlayer(playerId) && record != nullptr && record->statistics.totalBarrelsHit_ > 49;
}

// Finished, and the car never asked the pits for service.
bool TisButAScratch(uint32_t playerId)
{
    const RaceSettings* race = CurrentRaceSettings();
    // Needs a multiplayer playlist and a race that is not a time trial, with at least five laps.
    if (!PlaylistKindIs(kMultiplayerPlaylist) || race == nullptr || race->raceMode == kRaceModeTimeTrial || race->lapCount < 5)
        return false;
    const RaceResultRow* result = ResultOf(playerId);
    const EntityDatabase* entities = EntityDatabase::Instance();
    const std::shared_ptr<CarBody> car = entities != nullptr ? entities->FindCar(playerId) : nullptr;
    return result != nullptr && result->status == RaceResultRow::kFinished && car != nullptr && car->repairRequested == 0;
}

// Every event of the campaign stored with a result of 3 or better.
bool CupCollector(uint32_t playerId)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    cCampaignManager* campaign = cCampaignManager::Instance();
    const PlayerStatsRecord* record = RecordOf(playerId);
    // Any playlist kind except multiplayer gets past this gate. It also needs the last race of a
    // campaign event, where the campaign's result for the current stage and event is 3 or better.
    if (playlist == nullptr || playlist->Data.valueA == kMultiplayerPlaylist || !playlist->isCampaignEvent ||
        !AtLastRace(playlist->Data) || campaign == nullptr || record == nullptr ||
        campaign->GetEventResult(campaign->stageIndex, campaign->eventIndex) > 3)
        return false;
    const auto& stages = GetProfileSaveData(record->userIndex).PlayerCampaignResults.StageResults;
    const auto& cup = campaign->campaign.Stages;
    // The saved stages must match the campaign one to one. A missing stage, or an event without a
    // stored result, fails through the count or null checks.
    if (stages.Count() != cup.Count())
        return false;
    for (int32_t stage = 0; stage < cup.Count(); ++stage) {
        if (stages[stage] == nullptr || cup[stage] == nullptr)
            return false;
        const auto& events = stages[stage]->EventResults;
        if (events.Count() != cup[stage]->Events.Count())
            return false;
        for (int32_t event = 0; event < events.Count(); ++event) {
            if (events[event] == nullptr || events[event]->BestResult > 3)
                return false;
        }
    }
    return true;
}

// The last race of a championship of the class, won.
template <uint32_t kClass>
bool ClassChampion(uint32_t playerId)
{
    const RaceSettings* race = CurrentRaceSettings();
    const PlayerStatsRecord* record = RecordOf(playerId);
    // The size check keeps the index in range: with only three medals kept, class 3 fails.
    return AtLastRaceOfSeveral() && race != nullptr && race->carClass == kClass && LeadsStandings(playerId) &&
           IsHumanSessionPlayer(playerId) && record != nullptr && record->classMedals.size() > kClass &&
           record->classMedals[kClass] == kChampionshipWon;
}

// A standard championship through without heavy damage.
bool LookinGood(uint32_t playerId)
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    const RaceSettings* race = CurrentRaceSettings();
    // Needs any playlist kind except online, a standard race in a playlist of several races at its
    // last race, and a running session. The player only needs a standings entry without heavy
    // damage, not first place.
    if (playlist == nullptr || playlist->Data.valueA == kOnlinePlaylist || race == nullptr || race->raceMode != kRaceModeStandard ||
        playlist->Data.races.size() < 2 || !AtLastRace(playlist->Data) || !SessionRuns())
        return false;
    const auto found = std::find_if(playlist->Players.begin(), playlist->Players.end(),
                                    [&](const PlaylistPlayer& player) { return player.playerKey == playerId; });
    return found != playlist->Players.end() && found->heavyDamage == 0;
}

bool ZarnithParty(uint32_t playerId)
{
    const PlayerStatsRecord* record = RecordOf(playerId);
    // Needs ten or more of the record's totalRacesOnline_, at the last race of a multiplayer
    // playlist of several races.
    return PlaylistKindIs(kMultiplayerPlaylist) && AtLastRaceOfSeveral() && IsHumanSessionPlayer(playerId) &&
           record != nullptr && record->statistics.totalRacesOnline_ > 9;
}

// First in a time trial on the long forward layout of "Japan" without shortcuts, with a lap
// under the developers' time.
bool YouBeatUs(uint32_t playerId)
{
    const std::shared_ptr<TrackManagementSystem> track = TrackManagementSystem::Current();
    const RaceSettings* race = CurrentRaceSettings();
    const std::vector<RaceResultRow>* rows = RaceResults();
    // Only the forward, long layout of the track named Japan, without shortcuts, in a time trial
    // of any playlist except online.
    if (track == nullptr || track->TrackName() != "Japan" || !PlaylistKindIsNot(kOnlinePlaylist) || race == nullptr ||
        race->raceMode != kRaceModeTimeTrial || race->reverse != 0 || race->shortLayout != 0 || race->shortcuts != 0 ||
        rows == nullptr || rows->empty())
        return false;
    const RaceResultRow& first = rows->front();
    // Only the front row is examined, so a player in any other row fails even with a fast lap.
    return first.playerKey == playerId && IsHumanSessionPlayer(playerId) && first.status == RaceResultRow::kFinished &&
           first.bestLap < kBeatUsLapSeconds;
}

// Every track, class and layout variant has a recorded time within gold, the current one first.
bool BeatTheClock(uint32_t playerId)
{
    const PlayerStatsRecord* record = RecordOf(playerId);
    const RaceSettings* race = CurrentRaceSettings();
    const GameContentSystem* content = GameContentSystem::Instance();
    int32_t variant = 0;
    // Returns the track and writes the layout variant into variant.
    const int32_t track = GetCurrentTrackLayout(variant);
    // The current layout is tested first as a quick reject, and it must be within gold even when
    // it lies outside the content lists.
    if (record == nullptr || race == nullptr || content == nullptr ||
        !WithinGold(*record, track, variant, int32_t(race->carClass)))
        return false;
    // With 2 tracks and 2 classes this makes 24 checks, and a single missing or slow time fails
    // the whole achievement.
    for (int32_t t = 0; t < int32_t(content->Tracks.size()); ++t) {
        for (int32_t c = 0; c < int32_t(content->Classes.size()); ++c) {
            for (int32_t v = 0; v < kLayoutVariants; ++v) {
                if (!WithinGold(*record, t, v, c))
                    return false;
            }
        }
    }
    return true;
}

// Index order matches kAchievementTitles: ClassChampion<0>, <1> and <2> sit at 4, 5 and 6, and
// ClassChampion<3> sits at 11.
constexpr std::array<Test, kAchievementTitles.size()> kTests = {
    PerfectHost,      ZarnithKaboom, TisButAScratch, CupCollector, ClassChampion<0>, ClassChampion<1>,
    ClassChampion<2>, LookinGood,    ZarnithParty,   YouBeatUs,    BeatTheClock,     ClassChampion<3>,
};

}  // namespace

void CreateAchievementTable(AchievementManager& manager)
{
    // Cleared first so that a repeated call replaces the table rather than appending a second copy
    // that FindCondition would never reach.
    manager.Conditions.clear();
    for (uint32_t number = 0; number < kTests.size(); ++number)
        manager.Conditions.push_back(std::make_shared<TableAchievement>(number, kTests[number]));
}
