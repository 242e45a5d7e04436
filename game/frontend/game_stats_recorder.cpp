/*
 * Keeps per-player working copies of driver statistics and time-trial tables for one race, then
 * turns them into save data and leaderboard writes when the race ends. PlayerStatsRecord methods
 * run at race events. They find the current track, layout variant, mode and car through the
 * playlist and content systems, and indices out of range are dropped rather than checked by
 * callers. GameStatsRecorder owns the records through unique_ptr, so references it hands out
 * survive later appends. BuildRecords fills the records from the local peer's players before a
 * race. FinishRace commits them, saves the profiles and passes the pending writes to the static
 * submission hook, which, like the achievement poster, may be empty.
 */
#include "game/frontend/game_stats_recorder.h"

#include "engine/online/leaderboard.h"
#include "engine/online/leaderboard_write_words.h"
#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/user_save_data.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/session/session_manager.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cmath>

namespace {

// Compared with the playlist's Data.valueA; the tests set valueA to 1 to make a playlist
// multiplayer.
constexpr uint32_t kMultiplayerGameType = 1;

// Adds to one slot of a count table and ignores any index outside it, so the -1 used for an
// unknown car, mode or track adds nothing.
void AddAt(cArray<uint32_t>& table, int32_t index, uint32_t value)
{
    if (index >= 0 && index < table.Count())
        table[index] += value;
}

// The current profile's user index, or -1 when there is no profile system or no current profile;
// GetCurrentPlayerRecord never matches -1.
int32_t CurrentUserIndex()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    return profile != nullptr ? profile->userIndex : -1;
}

// A lap in the whole milliseconds the time tables keep (truncated); 0 for a time that is not a
// number or does not fit their 32 bits, which is no lap.
uint32_t LapMilliseconds(float seconds)
{
    // The product is taken in double so the float seconds lose nothing before truncation: 40.5f
    // gives 40500, and 40.9999f gives 40999 rather than rounding up. 0.0004 s truncates to 0, and
    // NaN, negative or huge values fail the range test, so all of them come out as 0.
    const double milliseconds = std::trunc(double(seconds) * 1000.0);
    return milliseconds >= 1.0 && milliseconds < 4294967296.0 ? uint32_t(milliseconds) : 0;
}

// The last race of a multiplayer playlist of several races that is not a campaign event.
bool EndsMultiplayerPlaylist()
{
    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr && playlist->Data.valueA == kMultiplayerGameType && playlist->AtLastRaceOfSeveral();
}

// The twelve driver-score columns.
std::vector<uint64_t> DriverScoreValues(const GameStatistics& s)
{
    // The order is the leaderboard column order: the tests read column 0 as driverScore_ and
    // column 9 as the favourite circuit. Kilometres go out in tenths, so 12.34 km becomes 123.
    // Each favourite scans no more entries than both its table and its fixed size allow.
    return {s.driverScore_,
            s.totalRaces_,
            s.totalWins_,
            s.totalPodiumPlacement_,
            uint32_t(int64_t(std::trunc(double(s.totalKilometres_) * 10.0))),
            s.totalRaceTime_,
            s.totalPoints_,
            s.totalTimeTrialRaces_,
            s.totalPitstops_,
            FavouriteIndex(s.racesPerCircuit_.Data(), std::min(s.racesPerCircuit_.Count(), GameStatistics::kTracks)),
            FavouriteIndex(s.racesPerCar_.Data(), std::min(s.racesPerCar_.Count(), GameStatistics::kCars)),
            FavouriteIndex(s.racesPerMode_.Data(), std::min(s.racesPerMode_.Count(), GameStatistics::kModes))};
}

}  // namespace

// ---- PlayerStatsRecord ----

PlayerStatsRecord::PlayerStatsRecord()
{
    FillTable(timeTrial.unsavedBest, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
    FillTable(timeTrial.personalBest_, TimeTrialStatistics::kEntries, TimeTrialStatistics::kNoTime);
}

// Each call counts a race as well as points, even for 0 points: calls with 8 and then 0 leave
// totalPoints_ at 8 and each touched race count at 2.
void PlayerStatsRecord::AddRacePoints(uint32_t points)
{
    statistics.totalPoints_ += points;
    AddCircuitPoints(points);
    const int32_t mode = GetRaceModeTitleIndex();
    AddAt(statistics.pointsPerMode_, mode, points);
    AddAt(statistics.racesPerMode_, mode, 1);
    AddAt(statistics.pointsPerCar_, carIndex, points);
    AddAt(statistics.racesPerCar_, carIndex, 1);
}

void PlayerStatsRecord::AddCircuitPoints(uint32_t points)
{
    // GetCurrentTrackLayout returns the track's content index and writes the layout variant; only
    // the track is used here, and the -1 for a track missing from the content adds nothing.
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    AddAt(statistics.pointsPerCircuit_, track, points);
    AddAt(statistics.racesPerCircuit_, track, 1);
    if (EndsMultiplayerPlaylist())
        statistics.totalRacesOnline_ += 1;
}

void PlayerStatsRecord::CountBarrelHit(uint32_t barrelId, uint32_t collisionGroupId)
{
    // Only a repeat of the barrel just hit is dropped: hits on 11, 12, 11 count three times, while
    // 11 then 11 counts once.
    if (barrelId == lastBarrelId)
        return;
    lastBarrelId = barrelId;
    // The collision group arrives as a hash, so the group name is hashed with StringHash for the
    // comparison.
    if (collisionGroupId == StringHash("ExplodingBarrelCollisionGroup")) {
        statistics.totalBarrelsHit_ += 1;
        GameStatsRecorder::PostAchievement(StringHash("Zarnith Kaboom"), playerId);
    }
    // The campaign count ignores the group: for the current player's record, every barrel that
    // passes the repeat check counts, exploding or not.
    if (this == GameStatsRecorder::Get().GetCurrentPlayerRecord()) {
        if (cCampaignManager* campaign = cCampaignManager::Instance())
            campaign->barrelsHit += 1;
    }
}

void PlayerStatsRecord::RecordTime(float seconds)
{
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    // The entry index needs track, variant and class, and a new best stores the car with it, so
    // any unknown one records nothing.
    if (track < 0 || carIndex < 0 || classIndex < 0)
        return;
    const uint32_t milliseconds = LapMilliseconds(seconds);
    // 0 stands for a lap that is zero, negative, not a number or too long for 32 bits.
    if (milliseconds == 0)
        return;
    const int32_t k = TimeTrialStatistics::EntryIndex(track, variant, classIndex);
    // An index past the table, from a track, variant or class beyond its sizes, is dropped.
    if (k >= timeTrial.unsavedBest.Count())
        return;
    timeTrial.unsavedBest[k] = std::min(timeTrial.unsavedBest[k], milliseconds);
    // Per the tests, this comparison ignores the top flag bit: 40000 beats a stored
    // 0x80000000|50000, and the new best is stored as 0x80000000|40000.
    if (milliseconds < timeTrial.PersonalBest(track, variant, classIndex)) {
        timeTrial.SetPersonalBest(milliseconds, track, variant, classIndex);
        // The car index is stored in 8 bits beside the new best.
        timeTrial.SetCarId(track, variant, classIndex, uint8_t(carIndex));
    }
}

uint32_t PlayerStatsRecord::BestTimeEntry(int32_t track, int32_t variant) const
{
    // Without a class there is no table column, so the answer is kNoTime.
    return classIndex < 0 ? TimeTrialStatistics::kNoTime : timeTrial.PersonalBest(track, variant, classIndex);
}

float PlayerStatsRecord::GetBestTime() const
{
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    const uint32_t best = track < 0 ? TimeTrialStatistics::kNoTime : BestTimeEntry(track, variant);
    // Milliseconds to seconds: 40000 becomes 40.0f, and no best reads as 0 rather than as a huge
    // time.
    return best == TimeTrialStatistics::kNoTime ? 0.0f : float(best) * 0.001f;
}

bool PlayerStatsRecord::IsNewBestTime(float seconds) const
{
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    const uint32_t best = track < 0 ? TimeTrialStatistics::kNoTime : BestTimeEntry(track, variant);
    // With no best the answer is true before the lap is converted, so any time counts as new.
    if (best == TimeTrialStatistics::kNoTime)
        return true;
    const uint32_t milliseconds = LapMilliseconds(seconds);
    // Compared in whole milliseconds: 40.0004 s against a best of 40000 truncates to 40000, a tie,
    // so the answer is false. An invalid lap converts to 0 and is never new.
    return milliseconds != 0 && milliseconds < best;
}

void PlayerStatsRecord::Commit()
{
    // Records sharing a user index write the same save data in turn, so the last one committed
    // wins: in the tests, two records on user 0 with totalRaces_ 0 and then 4 leave 4.
    ZNTUserSaveData& save = GetProfileSaveData(userIndex);
    save.gameStatistics.CopyFrom(statistics);
    save.timeTrialStatistics.CopyFrom(timeTrial);
    GameStatsManager& manager = GameStatsManager::Get();
    // The driver score is queued on every commit, whatever the track or class.
    manager.QueueDriverScore(playerId, DriverScoreValues(statistics));
    int32_t variant = 0;
    const int32_t track = GetCurrentTrackLayout(variant);
    // A time-trial write needs the current layout and class; without them the commit stops after
    // the driver score.
    if (track < 0 || classIndex < 0)
        return;
    const uint32_t time = BestTimeEntry(track, variant);
    // Cast to signed, so 0 and any best with the top bit set are not queued; the car id that set
    // the time goes with it.
    if (int32_t(time) > 0)
        manager.QueueTimeTrialTime(track, classIndex, variant, time, timeTrial.CarId(track, variant, classIndex), playerId);
}

// ---- GameStatsRecorder ----

GameStatsRecorder::GameStatsRecorder()
{
    // The blank record with id 0 gives GetCurrentPlayerRecord something to return before
    // BuildRecords runs.
    m_records.reserve(4);
    AddPlayer(0);
}

GameStatsRecorder& GameStatsRecorder::Get()
{
    return *Create(StringHash(kName));
}

void GameStatsRecorder::PostAchievement(uint32_t kindId, uint32_t playerId)
{
    // An achievement posted without an installed poster is dropped.
    if (s_poster)
        s_poster(kindId, playerId);
}

PlayerStatsRecord& GameStatsRecorder::AddPlayer(uint32_t playerId)
{
    // Each record lives on the heap, so the returned reference stays valid when later appends grow
    // the vector past the reserved four.
    auto record = std::make_unique<PlayerStatsRecord>();
    record->playerId = playerId;
    m_records.push_back(std::move(record));
    return *m_records.back();
}

PlayerStatsRecord* GameStatsRecorder::FindPlayerRecord(uint32_t playerId)
{
    // When ids repeat, the first record with the id wins.
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r->playerId == playerId; });
    return found != m_records.end() ? found->get() : nullptr;
}

PlayerStatsRecord* GameStatsRecorder::GetCurrentPlayerRecord()
{
    if (m_records.empty())
        return nullptr;
    const int32_t userIndex = CurrentUserIndex();
    const auto found = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r->userIndex == userIndex; });
    // A user index of -1 never selects a match, even a record whose own userIndex is -1; the first
    // record is returned instead.
    return found != m_records.end() && userIndex >= 0 ? found->get() : m_records.front().get();
}

void GameStatsRecorder::BuildRecords()
{
    // Clearing destroys every old record, so references and pointers taken before the rebuild
    // dangle.
    m_records.clear();
    const SessionManager* sessions = SessionManager::Instance();
    const std::shared_ptr<Peer> peer =
        sessions != nullptr && sessions->CurrentSession != nullptr ? sessions->CurrentSession->GetLocalPeer() : nullptr;
    // No session manager, no current session or no local peer leaves the recorder with no records.
    if (peer == nullptr)
        return;
    for (const std::shared_ptr<Player>& player : peer->players_) {
        // Computer-driven players and null entries get no record; AddPlayer(0) makes the record
        // and Setup then replaces its id.
        if (player != nullptr && player->entry_.type_ != PlayerEntry::kComputerType)
            Setup(AddPlayer(0), player);
    }
}

void GameStatsRecorder::Setup(PlayerStatsRecord& record, const std::shared_ptr<Player>& player)
{
    record.playerId = player->record->playerId;
    record.player = player;
    const PlayerSettingsSystem* slots = PlayerSettingsSystem::Instance();
    const PlayerSlot* slot = slots != nullptr ? slots->FindPlayerSlot(record.playerId) : nullptr;
    // The player slot's controller becomes the user index that selects the profile save data; no
    // slot gives -1.
    record.userIndex = slot != nullptr ? slot->controller : -1;
    if (const GameContentSystem* content = GameContentSystem::Instance()) {
        // The car is found by name in the content's car list. Its position becomes carIndex and
        // its class becomes classIndex; an empty name leaves both at -1.
        const auto car = std::find_if(content->Cars.begin(), content->Cars.end(),
                                      [&](const ContentCar& c) { return c.name == player->record->carName; });
        if (car != content->Cars.end() && !player->record->carName.empty()) {
            record.carIndex = int32_t(car - content->Cars.begin());
            record.classIndex = car->classIndex;
        }
    }
    // Working copies of the profile's saved statistics and time tables; Commit copies them back at
    // the end of the race.
    const ZNTUserSaveData& save = GetProfileSaveData(record.userIndex);
    record.statistics.CopyFrom(save.gameStatistics);
    record.timeTrial.CopyFrom(save.timeTrialStatistics);
    const std::size_t classes = GameContentSystem::Instance() != nullptr ? GameContentSystem::Instance()->Classes.size() : 0;
    const std::size_t tracks = GameContentSystem::Instance() != nullptr ? GameContentSystem::Instance()->Tracks.size() : 0;
    // The per-race tables are sized to the content and zeroed: with four classes and three tracks,
    // classTrackStars holds four vectors of three zeros.
    record.classRewards.assign(classes, 0);
    record.classMedals.assign(classes, 0);
    record.classTrackStars.assign(classes, std::vector<uint32_t>(tracks, 0));
    // The copied statistics may carry an earlier race's score gain, so it restarts at 0.
    record.statistics.raceScoreGain = 0;
}

void GameStatsRecorder::FinishRace()
{
    // Commits run in record order, so for a shared profile the last record's statistics end up in
    // its save.
    for (const auto& record : m_records)
        record->Commit();
    if (PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance())
        statistics->HandOver();
    GameStatsManager& manager = GameStatsManager::Get();
    // The pending writes go into save data before the profiles are saved, so they are stored
    // before anything is reported or submitted.
    KeepUnsentLeaderboardWrites(manager.PendingWrites());
    SaveProfilesNow();
    ReportRun("race statistics committed: %d records, %zu leaderboard writes", RecordCount(),
              CountLeaderboardEntries(manager.PendingWrites()));
    // Writes go to the submission hook only when there are some and a hook is installed; the
    // manager's list is cleared either way.
    if (!manager.PendingWrites().empty() && s_submission)
        s_submission(manager.PendingWrites());
    manager.ClearPendingWrites();
}
