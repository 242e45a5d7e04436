/*
 * Runs a hot-spot race: spots taken from track positions open one at a time, each for
 * kSpotSeconds, and players score more the sooner they reach the open spot. Begin places the first
 * spot. Each Tick counts the spot's timer down, turns arrivals of this machine's local players
 * into HotSpotUpdate messages sent through Route, and closes the spot once no driving player is
 * still counted or the timer runs out. ApplyUpdate takes updates by endpoint id, scores a spot or
 * records a final result, and rebuilds the result rows; OnPlayerLeft marks leavers the same way.
 * Rows sort by score and then session player id, and playlist points are awarded once, when the
 * rows are complete.
 */
#include "game/states/race_rules/hot_spot.h"

#include "engine/core/math/mat4x4.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/race/car_body.h"
#include "game/session/game/player_messages.h"
#include "game/session/message_routing.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_race.h"
#include "game/states/race_rules/standard_results.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr uint32_t kHotSpotActor = StringHash("HOT_SPOT");

bool IsLocal(const HotSpotPlayer& player)
{
    return player.car != nullptr && player.car->player != nullptr && player.car->player->IsLocal();
}

// The player's result is in: a final update came, or it reached the last spot; a player who leaves
// the session afterwards keeps it.
bool HasResult(const HotSpotPlayer& player, int32_t spots)
{
    return player.status == HotSpotPlayer::kFinished || player.status == HotSpotPlayer::kNoSpot ||
           player.spotsReached == spots;
}

// The progress copy that a result row takes its key and names from.
RaceProgressRecord RecordOf(const HotSpotPlayer& player)
{
    RaceProgressRecord record;
    record.carId = record.playerKey = player.playerKey;
    record.displayName = player.displayName;
    record.carName = player.carName;
    return record;
}

// The session's id of the player's endpoint, which every machine gives the player alike.
int32_t SessionPlayerId(const HotSpotPlayer& player)
{
    // A player without a car or session player gets INT32_MAX, so among equal scores it sorts
    // last.
    return player.car != nullptr && player.car->player != nullptr ? player.car->player->endpointId_ : INT32_MAX;
}

// The highest score first; equal scores in the order of the players' session ids, so that every
// machine lists them alike, whatever order it made the cars in.
void SortByScore(std::vector<const HotSpotPlayer*>& players)
{
    std::stable_sort(players.begin(), players.end(), [](const HotSpotPlayer* a, const HotSpotPlayer* b) {
        if (a->totalScore != b->totalScore)
            return a->totalScore > b->totalScore;
        return SessionPlayerId(*a) < SessionPlayerId(*b);
    });
}

}  // namespace

int32_t HotSpot::SpotScore(float secondsLeft)
{
    // Seconds left are clamped to 0..kSpotSeconds and rounded half up, then multiplied: 7.6 s left
    // gives trunc(8.1) = 8, so 8 * kPointsPerSecond; a late arrival with a negative timer scores
    // 0.
    return kPointsPerSecond * int32_t(std::trunc(std::clamp(secondsLeft, 0.0f, kSpotSeconds) + 0.5f));
}

HotSpotTask::HotSpotTask(GameState& state, const std::vector<float3>& trackPositions)
    : RaceRulesTask(state, false), m_rules(*state.GetRaceData())
{
    m_rules.Begin(trackPositions);
}

void HotSpot::Begin(const std::vector<float3>& trackPositions)
{
    GetHotSpotPositionMessageQueue();
    GetHotSpotGraphicPositionMessageQueue();
    GetHotSpotMessageQueue();
    m_data.hotSpotPositions.clear();
    // The last track index is -1 when the track gives no positions.
    m_data.lastTrackHotSpot = int32_t(trackPositions.size()) - 1;
    if (!trackPositions.empty()) {
        for (const int32_t index : m_data.hotSpotIndexes) {
            const bool known = index >= 0 && std::size_t(index) < trackPositions.size();
            // An index outside the track's positions falls back to the track's last position, so
            // there is one spot per entry of hotSpotIndexes.
            m_data.hotSpotPositions.push_back(known ? trackPositions[std::size_t(index)] : trackPositions.back());
        }
    }
    m_data.hotSpotCount = int32_t(m_data.hotSpotPositions.size());
    for (HotSpotPlayer& player : m_data.hotSpotPlayers)
        player.spotScores.assign(m_data.hotSpotPositions.size(), 0);
    // With no spots nobody can score, so every player is marked kNoSpot and the race ends at once,
    // before any spot is placed.
    if (m_data.hotSpotPositions.empty()) {
        for (HotSpotPlayer& player : m_data.hotSpotPlayers)
            player.status = HotSpotPlayer::kNoSpot;
        EndRace();
        return;
    }
    PlaceSpot(0);
}

void HotSpot::Tick(float dt)
{
    m_data.hotSpotTimer -= dt;
    // Arrivals are drained before the close check, so an arrival in the tick the timer runs out is
    // still sent, with a score of 0.
    DrainArrivals();
    if (m_data.playersToReach == 0 || m_data.hotSpotTimer <= 0.0f)
        CloseSpot();
}

void HotSpot::DrainArrivals()
{
    MessageQueue<HotSpotMessage> arrivals = OpenHotSpotMessageQueue();
    while (const std::shared_ptr<HotSpotMessage> arrival = arrivals.Pop()) {
        const auto scorer = std::find_if(m_data.hotSpotPlayers.begin(), m_data.hotSpotPlayers.end(), [&](const HotSpotPlayer& player) {
            // Only local players are taken, and only while they have not reached the open spot,
            // whose 1-based number is currentHotSpot + 1.
            return player.playerKey == arrival->carId && IsLocal(player) &&
                   player.spotsReached <= int32_t(m_data.currentHotSpot);
        });
        if (scorer == m_data.hotSpotPlayers.end())
            continue;
        Player& session = *scorer->car->player;
        HotSpotUpdate update;
        update.endpointId = session.endpointId_;
        update.number = int32_t(m_data.currentHotSpot) + 1;
        // The arrival is not scored here; the score from the remaining time is sent as an update
        // for the open spot's 1-based number.
        update.points = SpotScore(m_data.hotSpotTimer);
        Route(session, update);
    }
}

void HotSpot::CloseSpot()
{
    const std::size_t closed = m_data.currentHotSpot;
    m_data.currentHotSpot += 1;
    if (m_data.currentHotSpot >= m_data.hotSpotPositions.size()) {
        // After the last spot closes its marker is hidden and the race ends; currentHotSpot is
        // left at the spot count.
        PostMarker(closed, 0);
        EndRace();
        return;
    }
    const int32_t opened = int32_t(m_data.currentHotSpot) + 1;
    // Players whose update for the newly opened spot already came are not counted: with
    // currentHotSpot now 1, opened is 2, and a driving player with spotsReached 2 is left out.
    m_data.playersToReach = int32_t(std::count_if(m_data.hotSpotPlayers.begin(), m_data.hotSpotPlayers.end(), [&](const HotSpotPlayer& player) {
        return player.status == HotSpotPlayer::kDriving && player.spotsReached != opened;
    }));
    m_data.hotSpotTimer = kSpotSeconds;
    PlaceSpot(m_data.currentHotSpot);
}

void HotSpot::PlaceSpot(std::size_t spot)
{
    const float3& at = m_data.hotSpotPositions[spot];
    PostMessage(GetHotSpotPositionMessageQueue(), std::make_shared<HotSpotPositionMessage>(kHotSpotActor, at.x, at.y, at.z));
    PostMarker(spot, 1);
    ReportRun("race hot spot %zu of %zu", spot + 1, m_data.hotSpotPositions.size());
}

void HotSpot::PostMarker(std::size_t spot, uint8_t visible)
{
    const float3& at = m_data.hotSpotPositions[spot];
    // The position is placed in the last column as a translation, with no rotation.
    auto transform = std::make_shared<mat4x4>(mat4x4{{{1, 0, 0, at.x}, {0, 1, 0, at.y}, {0, 0, 1, at.z}, {0, 0, 0, 1}}});
    PostMessage(GetHotSpotGraphicPositionMessageQueue(),
                std::make_shared<HotSpotGraphicPositionMessage>(std::move(transform), kMarkerScale, visible));
}

HotSpotPlayer* HotSpot::FindPlayer(int16_t endpointId)
{
    for (HotSpotPlayer& player : m_data.hotSpotPlayers) {
        if (player.car != nullptr && player.car->player != nullptr && player.car->player->endpointId_ == endpointId)
            return &player;
    }
    return nullptr;
}

void HotSpot::ApplyUpdate(const HotSpotUpdate& message)
{
    const int64_t spots = int64_t(m_data.hotSpotPositions.size());
    const bool final = message.flag != 0;
    const int64_t spot = message.number;
    // Bounds use 64 bits so the product cannot overflow; a final update may carry the total of all
    // spots, a normal one only one spot's maximum.
    const int64_t maxScore = int64_t(kPointsPerSecond) * int64_t(kSpotSeconds) * (final ? std::max<int64_t>(spots, 1) : 1);
    // Normal updates must name spot 1..spots; a final one may name 0, meaning no spot was reached.
    if (spot < (final ? 0 : 1) || spot > spots || message.points < 0 || message.points > maxScore)
        return;
    if (HotSpotPlayer* player = FindPlayer(message.endpointId)) {
        if (!final) {
            Score(*player, uint32_t(spot), message.points);
            // Only an update for the open spot lowers the count Tick waits on; one for another
            // spot is scored but leaves the count alone.
            if (spot == int64_t(m_data.currentHotSpot) + 1)
                m_data.playersToReach -= 1;
        } else if (spot != 0) {
            player->status = HotSpotPlayer::kFinished;
            // If the named spot is already scored, the final update only confirms it; otherwise
            // its points are scored at that spot.
            if (player->spotScores[std::size_t(spot - 1)] != 0)
                player->spotsReached = int32_t(spot);
            else
                Score(*player, uint32_t(spot), message.points);
        } else {
            player->status = HotSpotPlayer::kNoSpot;
        }
    }
    // Results are rebuilt even when no player has the endpoint id.
    BuildResults();
}

void HotSpot::Score(HotSpotPlayer& player, uint32_t spot, int32_t score)
{
    // Spot numbers are 1-based; the list grows if a spot lies beyond it.
    if (player.spotScores.size() < spot)
        player.spotScores.resize(spot, 0);
    player.spotScores[spot - 1] = score;
    player.totalScore += score;
    player.spotsReached = int32_t(spot);
    ReportRun("race hot spot: %s reached spot %u for %d", RunReportText(player.displayName).c_str(), spot, score);
}

void HotSpot::OnPlayerLeft(const Player& player)
{
    if (OnlineSessionGone())
        return;
    for (HotSpotPlayer& racer : m_data.hotSpotPlayers) {
        if (racer.car == nullptr || racer.car->player.get() != &player)
            continue;
        // The human count drops for every leaving human, but the status changes only for a player
        // whose result is not yet in.
        if (IsHumanDriven(*racer.car))
            m_data.activeHumans -= 1;
        if (!HasResult(racer, m_data.hotSpotCount))
            racer.status = HotSpotPlayer::kLeftSession;
    }
    BuildResults();
}

void HotSpot::EndRace()
{
    // Ending twice does nothing; raceFinished is set only after the results are built.
    if (m_data.raceFinished != 0)
        return;
    AnnounceRaceEnd();
    for (HotSpotPlayer& player : m_data.hotSpotPlayers) {
        // Final updates go only to local players still in the session who reached fewer spots than
        // the closed count; when Begin found no spots, currentHotSpot is 0 and none is sent.
        if (!IsLocal(player) || player.status == HotSpotPlayer::kLeftSession ||
            player.spotsReached >= int32_t(m_data.currentHotSpot))
            continue;
        HotSpotUpdate update;
        update.endpointId = player.car->player->endpointId_;
        update.number = player.spotsReached;
        update.points = player.totalScore;
        update.flag = 1;
        Route(*player.car->player, update);
    }
    BuildResults();
    m_data.raceFinished = 1;
}

void HotSpot::BuildResults()
{
    // Once points are awarded the rows stay as they were.
    if (m_pointsAwarded)
        return;
    std::vector<const HotSpotPlayer*> scored, left, noSpot;
    // Players still driving without a result get no row yet.
    for (const HotSpotPlayer& player : m_data.hotSpotPlayers) {
        if (player.status == HotSpotPlayer::kLeftSession)
            left.push_back(&player);
        else if (player.status == HotSpotPlayer::kNoSpot)
            noSpot.push_back(&player);
        else if (player.status == HotSpotPlayer::kFinished || player.spotsReached == m_data.hotSpotCount)
            scored.push_back(&player);
    }
    SortByScore(scored);
    SortByScore(left);
    SortByScore(noSpot);
    m_data.resultRows.clear();
    uint32_t place = 1;
    for (const HotSpotPlayer* player : scored) {
        // The value is the score, and the gap is to the leader: a leader on 900 and a player on
        // 600 give 300.
        m_data.resultRows.emplace_back(RecordOf(*player), place, m_data.PointsForPlace(place), float(player->totalScore),
                                       float(scored.front()->totalScore) - float(player->totalScore), 0.0f,
                                       RaceResultRow::kFinished, 0.0f);
        ++place;
    }
    // Leavers and then players with no spot follow the scored rows, with place 0 and no points.
    for (const auto& [list, status] : {std::pair{&left, RaceResultRow::kLeftSession}, std::pair{&noSpot, RaceResultRow::kDidNotFinish}}) {
        for (const HotSpotPlayer* player : *list)
            m_data.resultRows.emplace_back(RecordOf(*player), 0, 0, 0.0f, 0.0f, 0.0f, status, 0.0f);
    }
    if (m_data.playerCount <= 0 || !m_data.ResultsComplete())
        return;
    m_pointsAwarded = true;
    // Scored rows come first, so awarding stops at the first row that is not kFinished.
    for (const RaceResultRow& row : m_data.resultRows) {
        if (row.status != RaceResultRow::kFinished)
            break;
        AwardPlaylistPoints(row);
    }
    SortPlaylistPlayers();
    ReportResultRows(m_data.resultRows, ResultValue::kScore);
    CloseRaceStatistics();
    GameStatsRecorder::Get().FinishRace();
}
