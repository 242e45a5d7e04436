/*
 * Tracks each active car's progress along the track's race line and shortcuts. Construction builds
 * the route segments and then adds one entry per active car. PlaceCars locates every car from
 * scratch, sorts the entries, and sets starting positions and AI catch-up groups. Each Update
 * advances local cars' timers, relocates every car, counts lap-line crossings and routes a LapInfo
 * for each lap a local car completes. It then drops cars that finished during the pass, re-sorts,
 * and numbers positions after the cars already finished. RecordFinish and OnLapInfo are called
 * from outside between or during these updates.
 */
#include "game/race/systems/progress_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/app/record_fields.h"
#include "game/app/time_trial_best_times.h"
#include "game/app/track_management_system.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/lap_info.h"
#include "game/session/message_routing.h"
#include "game/session/player.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"
#include "host/win32/standard_rand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kGameStateId = StringHash(GameState::kName);

// The spatial record holds x, y and z as float32 values at byte offsets 0, 4 and 8. A null record
// gives the zero vector.
float3 CarPosition(const CarBody& car)
{
    const uint8_t* r = car.spatialRecord;
    return r != nullptr ? float3{ReadRecordF32(r), ReadRecordF32(r + 4), ReadRecordF32(r + 8)} : float3{};
}

bool IsLocal(const CarBody& car) { return car.player != nullptr && car.player->IsLocal(); }

GameState* CurrentGameState()
{
    // Null when there is no game system, or when the registered state is not a GameState.
    GameSystem* game = GameSystem::Instance();
    return game != nullptr ? dynamic_cast<GameState*>(game->States().GetState(kGameStateId).get()) : nullptr;
}

RaceData* CurrentRaceData()
{
    GameState* state = CurrentGameState();
    return state != nullptr ? state->GetRaceData() : nullptr;
}

// At most half a tick either way, from the standard generator.
float TimeOffset() { return float(StandardRand()) / float(kStandardRandMax) * (1.0f / 60.0f) - 1.0f / 120.0f; }

// Caps the time at kMaxTime.
void CapTime(float& time) { time = std::min(time, ProgressSystem::kMaxTime); }

// The catch-up group of the n-th AI car (from 0) in the first placement: two cars in group 0,
// three in group 1, four in group 2, each further group one car larger.
int32_t StartGroup(int32_t n)
{
    // For example, n = 0 or 1 gives 0, n = 2 to 4 gives 1, n = 5 to 8 gives 2, and n = 9 gives 3.
    int32_t group = 0;
    for (int32_t size = 2; n >= size; ++size, ++group)
        n -= size;
    return group;
}

std::vector<float3> TrackRaceLine()
{
    const auto track = TrackManagementSystem::Current();
    // With no current track the race line is empty.
    return track != nullptr ? track->RaceLine() : std::vector<float3>{};
}

// The points of each of the track's shortcut names, in their order.
std::vector<std::vector<float3>> TrackShortcuts()
{
    std::vector<std::vector<float3>> shortcuts;
    if (const auto track = TrackManagementSystem::Current()) {
        for (const std::string& name : track->ShortcutNames())
            shortcuts.push_back(track->FindRaceGraph(name));
    }
    return shortcuts;
}

}   // namespace

ProgressSystem::ProgressSystem() : ProgressSystem(TrackRaceLine(), TrackShortcuts()) {}

ProgressSystem::ProgressSystem(std::vector<float3> raceLine, std::span<const std::vector<float3>> shortcuts)
{
    // The segments must exist before any car is located against them.
    m_tracking.BuildRouteSegments(std::move(raceLine), shortcuts);
    AddCars();
}

void ProgressSystem::AddCars()
{
    const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    // With no car store there are no entries, and Update returns at once.
    if (cars == nullptr)
        return;
    for (const auto& entity : cars->Active()) {
        ProgressEntry entry;
        // The aliasing constructor shares ownership of the entity while pointing at its car body,
        // so the body lives as long as the entry.
        entry.car = std::shared_ptr<CarBody>(entity, &entity->BodyAs<CarBody>());
        // RecordFinish, OnLapInfo and the playlist lookup all match entries by this key.
        entry.playerKey = int32_t(entity->GetId());
        // A car without a player keeps empty names.
        if (const Player* player = entry.car->player.get()) {
            entry.playerName = player->entry_.name_;
            entry.recordName = GetPlayerRecord(player)->carName;
        }
        m_entries.push_back(std::move(entry));
    }
}

void ProgressSystem::PlaceCars()
{
    for (ProgressEntry& entry : m_entries) {
        const float3 P = CarPosition(*entry.car);
        TrackPlace found;
        LocateCarFull(P, found);
        entry.place.pointIndex = found.pointIndex;
        entry.place.stepFraction = found.stepFraction;
        entry.lastPosition = P;
    }
    SortEntries();

    const PlaylistSystem* playlist = PlaylistSystem::Instance();
    const bool laterRace = playlist != nullptr && playlist->Data.currentRaceIndex > 0;
    const PlayerSettingsSystem* slots = PlayerSettingsSystem::Instance();
    const int32_t localPlayers = slots != nullptr ? int32_t(slots->Slots.size()) : 0;
    int32_t aiCars = 0;
    for (uint32_t p = 0; p < m_entries.size(); ++p) {
        ProgressEntry& entry = m_entries[p];
        // Start positions follow the sorted order, counting from 0.
        entry.position = entry.worstPosition = p;
        // Non-AI cars get no catch-up group and do not advance the AI count.
        if (!AnyRaceAiComponents(*entry.car))
            continue;
        int32_t group = StartGroup(aiCars++);
        if (laterRace) {
            const auto& players = playlist->Players;
            const auto found = std::find_if(players.begin(), players.end(),
                                            [&](const PlaylistPlayer& player) { return int32_t(player.playerKey) == entry.playerKey; });
            if (found != players.end()) {
                const int32_t place = int32_t(found - players.begin());
                // From the second race on, an AI car found in the playlist is grouped by its
                // playlist place. With one local player, places 0 to 2 give group 0, places 3 to 5
                // give group 1, and later places give group 2. A car not found in the playlist
                // keeps its StartGroup value.
                group = place < localPlayers + 2 ? 0 : place < localPlayers + 5 ? 1 : 2;
            }
        }
        entry.car->catchUpGroup = group;
    }
}

void ProgressSystem::Update()
{
    if (m_entries.empty())
        return;
    const float dt = cPRGame::GetTickTime();
    const RaceSettings* race = CurrentRaceSettings();
    // While this is set, RecordFinish only queues keys, so the loop below is not invalidated by an
    // erase.
    m_updating = true;
    for (ProgressEntry& entry : m_entries)
        UpdateEntry(entry, dt, race);
    m_updating = false;
    std::erase_if(m_entries, [this](const ProgressEntry& entry) {
        return std::ranges::find(m_finishedDuringUpdate, entry.playerKey) != m_finishedDuringUpdate.end();
    });
    m_finishedDuringUpdate.clear();
    SortEntries();
    const RaceData* data = CurrentRaceData();
    // Positions start after the cars already finished: with 2 finished, the first remaining entry
    // gets position 2.
    AssignPositions(data != nullptr ? uint32_t(data->finishedCars.size()) : 0);
}

void ProgressSystem::UpdateEntry(ProgressEntry& entry, float dt, const RaceSettings* race)
{
    CarBody& car = *entry.car;
    const bool local = IsLocal(car);
    // Only local cars' timers advance here. Other cars' times arrive through OnLapInfo.
    if (local) {
        entry.lapTime += dt;
        entry.raceTime += dt;
        CapTime(entry.lapTime);
        CapTime(entry.raceTime);
    }
    const float3 P = CarPosition(car);
    TrackPlace place = entry.place;
    LocateCar(P, place);
    const int32_t L = StepCount();
    // A place past halfway through the last step wraps to the start of the line.
    if (place.pointIndex >= L - 1 && place.stepFraction > 0.5f) {
        place.pointIndex = 0;
        place.stepFraction = 0.0f;
    }

    // Crossings of the line, in race-line terms.
    const float before = m_tracking.LapPosition(entry.place);
    const float after = m_tracking.LapPosition(place);
    // The change is folded into (-L/2, L/2). With L = 100, before = 98 and after = 1, the raw
    // delta of -97 becomes 3, and 98 + 3 >= 100 makes it a forward crossing.
    float delta = after - before;
    if (2.0f * delta <= -float(L))
        delta += float(L);
    else if (2.0f * delta >= float(L))
        delta -= float(L);
    const bool backwards = delta < 0.0f;
    const bool forwardCrossing = delta > 0.0f && before + delta >= float(L);
    const bool backwardCrossing = backwards && before + delta < 0.0f;
    bool completed = false;
    if (forwardCrossing || backwardCrossing) {
        // A backward crossing lowers the lap only while it equals lapsCompleted, so the lap never
        // falls more than one below it. Driving forward again then restores the lap without
        // counting a new one.
        if (forwardCrossing)
            ++entry.lap;
        else if (entry.lap == entry.lapsCompleted)
            --entry.lap;
        // At most one lap completes per crossing. Only a local car's completion runs CompleteLap
        // and, further down, sends LapInfo.
        if (entry.lap > entry.lapsCompleted) {
            ++entry.lapsCompleted;
            completed = local;
            if (completed)
                CompleteLap(entry, race);
        }
        // Runs after CompleteLap has read the lap time, and on a crossing in either direction.
        entry.lapTime = 0.0f;
    }

    // Fires once, when a non-AI car in a standard race is on its last lap and in the final eight
    // steps before the line.
    if (race != nullptr && race->raceMode == kRaceModeStandard && after > float(L - 8) &&
        entry.lap >= int32_t(race->lapCount) - 1 && !AnyRaceAiComponents(car) && !cZNTEventsWrapper::Get().FireworksTriggered()) {
        cZNTEventsWrapper::Get().TriggerFireworks();
    }

    // The straight-line distance since the last tick's position.
    const float step = Length(P - entry.lastPosition);
    entry.distanceDriven += step;
    if (local) {
        entry.drivingBackwards = backwards;
        // The distance grows while the car moves backwards and drops to 0 when it stops doing so.
        entry.backwardsDistance = backwards ? entry.backwardsDistance + step : 0.0f;
    }
    entry.lastPosition = P;

    entry.place = place;
    // Off shortcuts only, the AI record gets the current point at offset 144 and lap * L + point
    // at offset 184. For example, lap 2 with L = 100 and point 5 writes 205.
    if (!place.onShortcut && car.raceAiRecord != nullptr) {
        WriteRecordU32(car.raceAiRecord + 144, uint32_t(place.pointIndex));
        WriteRecordU32(car.raceAiRecord + 184, uint32_t(entry.lap * L + place.pointIndex));
    }
    // completed is only true for a local car, whose player IsLocal has already checked as
    // non-null.
    if (completed) {
        entry.raceTime += TimeOffset();
        const LapInfo info{entry.bestLapTime, entry.raceTime, entry.lapsCompleted};
        Route(*car.player, info);
    }
}

void ProgressSystem::CompleteLap(ProgressEntry& entry, const RaceSettings* race)
{
    // The lap time is shifted by up to half a tick before any comparison.
    entry.lapTime += TimeOffset();
    if (race != nullptr && race->raceMode == kRaceModeTimeTrial) {
        const LapReferenceTimes times = ReferenceTimes(*race);
        // A reference counts only if it is positive and not beaten by the lap time, so the -1 set
        // below never counts.
        const auto within = [&](float reference) { return reference > 0.0f && reference >= entry.lapTime; };
        entry.lapsWithinGoldTime += within(times.gold);
        entry.lapsWithinSilverTime += within(times.silver);
        entry.lapsWithinBronzeTime += within(times.bronze);
    }
    // Strictly greater, so an equal lap keeps the earlier best.
    if (entry.bestLapTime > entry.lapTime) {
        entry.previousBestLapTime = entry.bestLapTime;
        entry.bestLapTime = entry.lapTime;
    }
    entry.lastLapTime = entry.lapTime;
}

LapReferenceTimes ProgressSystem::ReferenceTimes(const RaceSettings& race)
{
    // The defaults apply when there is no game, the track index is out of range, or the track has
    // no times for the car class.
    const cTimeTrialBestTimes_ defaults;
    const cTimeTrialBestTimes_* medals = &defaults;
    if (cPRGame* game = cPRGame::Instance()) {
        const auto& tracks = game->TimeTrialBestTimesTracks();
        const cTimeTrialBestTimesTrack* track =
            race.trackIndex < uint32_t(tracks.Count()) ? tracks[int32_t(race.trackIndex)] : nullptr;
        if (track != nullptr && race.carClass < uint32_t(track->TimeTrialBestTimes.Count()) &&
            track->TimeTrialBestTimes[int32_t(race.carClass)] != nullptr)
            medals = track->TimeTrialBestTimes[int32_t(race.carClass)];
    }
    LapReferenceTimes times = race.shortLayout != 0
        ? LapReferenceTimes{medals->TimeTrialShortGoldTime, medals->TimeTrialShortSilverTime, medals->TimeTrialShortBronzeTime}
        : LapReferenceTimes{medals->TimeTrialLongGoldTime, medals->TimeTrialLongSilverTime, medals->TimeTrialLongBronzeTime};
    const GameState* state = CurrentGameState();
    if (state != nullptr && state->timeTrialTarget != nullptr) {
        const TimeTrialTarget& target = *state->timeTrialTarget;
        float* slots[3] = {&times.gold, &times.silver, &times.bronze};
        // A gold target clears silver and bronze to -1, unless targets for those are present too,
        // in which case the loop sets them. Milliseconds become seconds, so 61500 gives 61.5.
        if (target.present[0]) {
            times.silver = times.bronze = -1.0f;
        }
        for (int i = 0; i < 3; ++i) {
            if (target.present[i])
                *slots[i] = float(target.milliseconds[i]) / 1000.0f;
        }
    }
    return times;
}

void ProgressSystem::AssignPositions(uint32_t first)
{
    uint32_t p = first;
    for (ProgressEntry& entry : m_entries) {
        entry.position = p;
        entry.car->racePosition = int32_t(p);
        // The worst position only ever grows.
        entry.worstPosition = std::max(entry.worstPosition, p);
        ++p;
    }
}

bool ProgressSystem::IsAhead(const ProgressEntry& a, const ProgressEntry& b) const
{
    // Compares completed laps, then the current lap, then the position along the lap. After that
    // it uses the point and fraction when neither car is on a shortcut, otherwise the segment
    // start, then the point and fraction when both are on shortcuts, and last the larger
    // DistanceToRejoin.
    if (a.lapsCompleted != b.lapsCompleted)
        return a.lapsCompleted > b.lapsCompleted;
    if (a.lap != b.lap)
        return a.lap > b.lap;
    const float aLap = m_tracking.LapPosition(a.place);
    const float bLap = m_tracking.LapPosition(b.place);
    if (aLap != bLap)
        return aLap > bLap;
    if (!a.place.onShortcut && !b.place.onShortcut) {
        if (a.place.pointIndex != b.place.pointIndex)
            return a.place.pointIndex > b.place.pointIndex;
        return a.place.stepFraction > b.place.stepFraction;
    }
    const auto& segments = m_tracking.Segments();
    // Without segments neither car is ahead, so the sort keeps their order.
    if (segments.empty())
        return false;
    const auto segmentStart = [&](const TrackPlace& place) {
        // The segment index is clamped to the last segment.
        return segments[std::min<size_t>(place.segmentIndex, segments.size() - 1)].start;
    };
    if (segmentStart(a.place) != segmentStart(b.place))
        return segmentStart(a.place) > segmentStart(b.place);
    if (a.place.onShortcut && b.place.onShortcut) {
        if (a.place.pointIndex != b.place.pointIndex)
            return a.place.pointIndex > b.place.pointIndex;
        return a.place.stepFraction > b.place.stepFraction;
    }
    return DistanceToRejoin(a) > DistanceToRejoin(b);
}

void ProgressSystem::SortEntries()
{
    // An insertion sort that moves an entry only past entries it is strictly ahead of, so tied
    // entries keep their previous order. The rotate puts entry i at index to and shifts the others
    // back by one.
    for (size_t i = 1; i < m_entries.size(); ++i) {
        size_t to = i;
        while (to > 0 && IsAhead(m_entries[i], m_entries[to - 1]))
            --to;
        if (to != i)
            std::rotate(m_entries.begin() + to, m_entries.begin() + i, m_entries.begin() + i + 1);
    }
}

void ProgressSystem::RecordFinish(const CarBody& car)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const ProgressEntry& entry) { return entry.playerKey == int32_t(car.Id()); });
    if (found == m_entries.end())
        return;
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    // Only the recorded current player's finish is reported to the campaign.
    if (current != nullptr && int32_t(current->playerId) == found->playerKey) {
        // The result is the 1-based position. In time trial it becomes a medal tier instead, 4
        // being none: a best lap of 60 against limits of 58, 61 and 65 gives 2.
        int32_t result = int32_t(found->position) + 1;
        const RaceSettings* race = CurrentRaceSettings();
        const RaceData* data = CurrentRaceData();
        if (race != nullptr && race->raceMode == kRaceModeTimeTrial && data != nullptr) {
            const float* limits = data->timeTrialLimits;
            result = found->bestLapTime <= limits[0] ? 1 : found->bestLapTime <= limits[1] ? 2 : found->bestLapTime <= limits[2] ? 3 : 4;
        }
        if (cCampaignManager* campaign = cCampaignManager::Instance())
            campaign->OnRaceFinished(result, found->raceTime);
    }
    // During Update the entry is only marked, and Update erases it after its loop.
    if (m_updating)
        m_finishedDuringUpdate.push_back(found->playerKey);
    else
        m_entries.erase(found);
}

void ProgressSystem::OnLapInfo(const LapInfo& message, int32_t senderPlayerKey)
{
    // Non-finite times are ignored, as is a sender with no entry. The lap count is stored as
    // reportedLaps without changing lapsCompleted.
    if (!std::isfinite(message.bestLapTime) || !std::isfinite(message.raceTime))
        return;
    for (ProgressEntry& entry : m_entries) {
        if (entry.playerKey == senderPlayerKey) {
            entry.bestLapTime = message.bestLapTime;
            entry.raceTime = message.raceTime;
            entry.reportedLaps = message.lapsCompleted;
            return;
        }
    }
}

std::string RunReportDriverName(const CarBody& car)
{
    // Matches by body address. Failing that, the name is "car " plus the id as eight hex digits,
    // which fits in the 16-byte buffer.
    if (const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)))
        for (const ProgressEntry& entry : progress->Entries())
            if (entry.car.get() == &car)
                return RunReportText(entry.playerName);
    char id[16];
    std::snprintf(id, sizeof id, "car %08x", unsigned(car.Id()));
    return id;
}
