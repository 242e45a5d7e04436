/*
 * Runs the elimination race rules. After the warm-up, the last car is removed each time the
 * elimination timer runs out. A pause follows each removal, and the doomed car fades in the
 * seconds before it goes. When the host is on this machine, it decides each elimination and fade
 * and sends it to the host peer; other machines queue the host's words and apply them in Tick.
 * Every removal or departure rebuilds the results, and complete results are turned into points,
 * statistics and standings.
 */
#include "game/states/race_rules/elimination.h"

#include "engine/core/math/mat4x3.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/world/entity/entity.h"
#include "game/app/events_wrapper.h"
#include "game/app/pr_game.h"
#include "game/app/spatial_record.h"
#include "game/app/ui_sounds.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_current_race.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/systems/car_component.h"
#include "game/race/systems/progress_system.h"
#include "game/session/game/peer_messages.h"
#include "game/session/message_routing.h"
#include "game/session/peer.h"
#include "game/session/peer_session.h"
#include "game/session/player.h"
#include "game/states/race_flow/race_bookkeeping.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/championship_points.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/race_rules/standard_race.h"
#include "game/states/race_rules/standard_results.h"
#include "game/states/race_set/local_car_controls.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The car's visual component stops raising its game events.
void DisableCarComponent(const CarBody& car)
{
    const cEntity* entity = car.EngineEntity();
    // Every component of the engine entity is checked and only car components are disabled; a car
    // without an engine entity is skipped.
    for (int32_t slot = 0; entity != nullptr && slot < entity->ComponentCount(); ++slot) {
        if (auto* component = dynamic_cast<cZNTCarComponent*>(entity->ComponentAt(slot)))
            component->SetDisabled(true);
    }
}

// The human's controller lets go of the car: no input, no rumble, and in split screen the HUD is
// told that the player is out.
void ReleaseHumanCar(CarBody& car)
{
    car.inputOff = 1;
    GameSystem* system = GameSystem::Instance();
    if (system != nullptr && system->Controllers() != nullptr) {
        if (const auto context = system->Controllers()->FindContext(CarControllerSlot(car), input_name::kCarControl)) {
            context->SetOutputValue(input_name::kRumbleLow, 0.0f);
            context->SetOutputValue(input_name::kRumbleHigh, 0.0f);
        }
    }
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    const PlayerSlot* slot = settings != nullptr ? settings->FindPlayerSlot(car.Id()) : nullptr;
    ScriptSystem* scripts = ScriptSystem::Instance();
    if (slot == nullptr || settings->Slots.size() < 2 || scripts == nullptr)
        return;
    ScriptValueList arguments;
    arguments.AddInt(slot->localPlayerIndex);
    arguments.AddInt(int32_t(settings->Slots.size()));
    scripts->CallGlobal(kFrontendId, "playerFinished", arguments, nullptr);
}

void PlayEliminationPoof(const CarBody& car)
{
    if (car.spatialRecord == nullptr)
        return;
    const mat4x4 transform = SpatialRecordTransform(car.spatialRecord);
    mat4x3 matrix;
    // The effect takes the top three rows of the 4x4 transform, all four columns, as its 4x3
    // matrix.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            matrix.m[row][column] = transform.m[row][column];
    }
    cZNTEventsWrapper::Get().Play(cZNTEventsWrapper::kEliminationPoof, matrix);
}

void PostEliminatedText(const std::u16string& name)
{
    PostHudStatus(u"S_ELIMINATION_ELIMINATED|# " + name);
}

// A car whose session player another machine carries.
bool OfAnotherMachine(const CarBody& car)
{
    return car.player != nullptr && !car.player->IsLocal();
}

template <typename T>
void KeepFirstHandler(HandlerMap& handlers, std::function<void(const T&)> handler)
{
    // A handler already registered for this message type is kept, so repeated registrations never
    // stack a second one.
    if (FindHandlerList<T>(handlers) == nullptr)
        AddHandler<T>(handlers, std::move(handler));
}

// On a joining machine, the copy of the host's peer hands the host's EliminateCar and FadeCar on.
// Only the host speaks for its own peer: the host passes on no message addressed to it, and its
// server relays nothing that a joining machine sends in the host's name.
void TakeHostWordsAt(Peer& host, TakeHostWords take)
{
    // The host peer's policy is made on first need and reused by later registrations.
    if (host.gamePolicy_ == nullptr)
        host.gamePolicy_ = std::make_shared<MessagePolicy>(&host);
    HandlerMap& handlers = host.gamePolicy_->handlers_;
    KeepFirstHandler(handlers, std::move(take.eliminate));
    KeepFirstHandler(handlers, std::move(take.fade));
}

// The host's words go to the rules of the race that runs, or are kept for its start.
TakeHostWords DispatchedHostWords()
{
    return {DispatchEliminateCar, DispatchFadeCar};
}

}  // namespace

void TakePartInSession(Elimination& rules, const std::shared_ptr<PeerSession>& session, TakeHostWords take)
{
    const std::shared_ptr<Peer> host = session != nullptr ? session->GetHostPeer() : nullptr;
    if (host == nullptr)
        return;
    // A remote host makes this machine a follower that takes the host's words through the host
    // peer's policy. A local host decides here, and its callbacks send each elimination and fade
    // to the host peer.
    if (!host->IsLocal()) {
        rules.FollowHost();
        TakeHostWordsAt(*host, std::move(take));
        return;
    }
    // The callbacks hold only a weak pointer: once the peer is gone, their messages are dropped.
    const std::weak_ptr<Peer> from = host;
    rules.DecideHere(
        [from](const EliminateCar& message) {
            if (const std::shared_ptr<Peer> peer = from.lock())
                SendRemote(*peer, message);
        },
        [from](const FadeCar& message) {
            if (const std::shared_ptr<Peer> peer = from.lock())
                SendRemote(*peer, message);
        });
}

void TakeHostWordsFromTheGrid(const std::shared_ptr<PeerSession>& session)
{
    const std::shared_ptr<Peer> host = session != nullptr ? session->GetHostPeer() : nullptr;
    // Only a joining machine registers; when the host is local, nothing happens.
    if (host != nullptr && !host->IsLocal())
        TakeHostWordsAt(*host, DispatchedHostWords());
}

EliminationTask::EliminationTask(GameState& state) : RaceRulesTask(state, true), m_rules(*state.GetRaceData())
{
    TakePartInSession(m_rules, CurrentRaceSession(), DispatchedHostWords());
}

void Elimination::Tick(float dt)
{
    m_raceClock += dt;
    // Before elimination starts, the warm-up clock counts down and the host checks the warm-up
    // laps. Once elimination is active, the elimination timer runs, or the pause timer runs
    // instead while paused.
    if (m_data.eliminationActive == 0) {
        ReportWarmUpFinished();
        m_data.timeLeft -= dt;
    } else {
        m_phaseTime += dt;
        if (m_data.eliminationPaused == 0)
            m_data.eliminationTimer -= dt;
        else
            m_data.eliminationPauseTimer -= dt;
        ProgressSystem* progress = Progress();
        float bestLap = 0.0f;
        const ProgressEntry* out = progress != nullptr ? CarToEliminate(*progress, bestLap) : nullptr;
        if (out == nullptr) {
            // With no car to remove, a spent pause ends and the pause timer is refilled for the
            // next one.
            if (m_data.eliminationPauseTimer <= kClockResidue) {
                m_data.eliminationPaused = 0;
                m_data.eliminationPauseTimer = kPauseSeconds;
            }
        } else {
            // After each removal the elimination timer restarts and a pause begins;
            // nextElimination counts up toward eliminationsToRun.
            Eliminate(*out, bestLap);
            m_data.eliminatedCount += 1;
            m_data.nextElimination += 1;
            m_data.eliminationTimer = kEliminationSeconds;
            m_data.eliminationPaused = 1;
            m_data.eliminationPauseTimer = kPauseSeconds;
        }
    }
    UpdateFade(dt);
    if (RaceEnds())
        EndRace();
}

const ProgressEntry* Elimination::CarToEliminate(ProgressSystem& progress, float& bestLap)
{
    if (m_decides) {
        // A removal is due only once the timer is spent and eliminations remain. With fewer than
        // two cars in the standings, nobody is removed.
        const bool due = m_data.eliminationTimer <= kClockResidue && m_data.nextElimination <= m_data.eliminationsToRun;
        if (!due || progress.Entries().size() < 2)
            return nullptr;
        const ProgressEntry& last = LastCar(progress);
        bestLap = last.bestLapTime;
        return &last;
    }
    // Words are taken in arrival order. A fade replaces the current host fade. The first
    // elimination that names a running car is returned and clears the fade; elimination words
    // naming no running car are dropped.
    while (!m_hostWords.empty()) {
        const std::variant<EliminateCar, FadeCar> word = m_hostWords.front();
        m_hostWords.pop_front();
        if (const FadeCar* fade = std::get_if<FadeCar>(&word)) {
            m_hostFade = *fade;
            continue;
        }
        const EliminateCar& named = std::get<EliminateCar>(word);
        // A car that has left already, or that no player of the race drives, is passed over; a
        // best lap that no lap can have leaves the car its own.
        const ProgressEntry* entry = FindRunningEntryOfSessionPlayer(progress, named.sessionPlayerId);
        if (entry != nullptr) {
            // A best lap of NaN, infinity, 0 or a negative value is replaced by the entry's own
            // best lap.
            bestLap = std::isfinite(named.bestLap) && named.bestLap > 0.0f ? named.bestLap : entry->bestLapTime;
            m_hostFade.reset();
            return entry;
        }
    }
    return nullptr;
}

void Elimination::ReportWarmUpFinished()
{
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    const std::shared_ptr<Peer> host = session != nullptr ? session->GetHostPeer() : nullptr;
    ProgressSystem* progress = Progress();
    // Only the machine holding the host reports the warm-up's end.
    if (host == nullptr || !host->IsLocal() || progress == nullptr)
        return;
    for (const ProgressEntry& entry : progress->Entries()) {
        // Cars of other machines are judged by their last lap report, local cars by their progress
        // entry. The report is routed on each tick, while elimination is not active, that some car
        // has reached warmUpLaps.
        const int32_t laps = OfAnotherMachine(*entry.car) ? LapMarkOf(entry).laps : entry.lapsCompleted;
        if (laps >= m_data.warmUpLaps) {
            Route(*host, FinishedEliminationWarmUps{});
            return;
        }
    }
}

Elimination::LapMark Elimination::LapMarkOf(const ProgressEntry& entry) const
{
    const auto found = m_lapMarks.find(entry.playerKey);
    // A car with no lap report yet counts as a default LapMark.
    return found != m_lapMarks.end() ? found->second : LapMark{};
}

const ProgressEntry& Elimination::LastCar(const ProgressSystem& progress) const
{
    const std::vector<ProgressEntry>& entries = progress.Entries();
    // Outside online play, the last entry in the standings is the one removed.
    if (PlaylistGameType() != kGameTypeOnline)
        return entries.back();
    // The last of the standings among the cars furthest behind by their lap reports.
    auto last = entries.begin();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        const LapMark a = LapMarkOf(*entry), b = LapMarkOf(*last);
        // Fewer laps makes a car the last; at equal laps, an equal or later race time does, so a
        // tie goes to the later entry. With marks {3, 90.0} and {3, 95.5}, the second car is
        // removed.
        if (a.laps < b.laps || (a.laps == b.laps && a.raceTime >= b.raceTime))
            last = entry;
    }
    return *last;
}

void Elimination::Eliminate(const ProgressEntry& entry, float bestLap)
{
    ProgressSystem* progress = Progress();
    // The decider announces the car's session endpoint along with the best lap used. A car without
    // a session player is not announced.
    if (m_announce && entry.car->player != nullptr)
        m_announce(EliminateCar{uint16_t(entry.car->player->endpointId_), bestLap});
    const std::shared_ptr<CarBody> car = entry.car;
    DisableCarComponent(*car);
    if (IsHumanDriven(*car)) {
        m_data.activeHumans -= 1;
        ReleaseHumanCar(*car);
    }
    // The record keeps the best lap passed in, which on a follower can be the host's value.
    RaceProgressRecord record = RecordOfRunningCar(entry);
    record.bestLapTime = bestLap;
    m_data.eliminatedCars.push_back(record);
    ReportRun("race elimination: %s %s at %.2f s", RunReportText(entry.playerName).c_str(), entry.recordName.c_str(),
              double(m_phaseTime));
    PlayEliminationPoof(*car);
    PostEliminatedText(entry.playerName);
    cPRGame* game = cPRGame::Instance();
    if (game != nullptr)
        game->UISounds().Play(cUISounds::kElimination);
    // Deletion is only queued here, so RecordFinish below can still use the car.
    OpenCarDeleteMessageQueue().Post(std::make_shared<CarDeleteMessage>(car->Id()));
    progress->RecordFinish(*car);
    // The last-rounds music is requested when humans are still racing and the standings hold three
    // entries after this finish, and only if that cue is neither playing nor pending.
    if (m_data.activeHumans != 0 && progress->Entries().size() == 3 && game != nullptr &&
        game->CurrentMusicCue() != kLastRoundsMusic && game->PendingMusicCue() != kLastRoundsMusic)
        game->RequestMusicCue(kLastRoundsMusic, true);
    BuildResults();
}

RaceProgressRecord Elimination::RecordOfRunningCar(const ProgressEntry& entry) const
{
    RaceProgressRecord record = RecordOfEntry(entry);
    // For a car of another machine, the race time is the local race clock.
    if (OfAnotherMachine(*entry.car))
        record.raceTime = m_raceClock;
    return record;
}

void Elimination::UpdateFade(float dt)
{
    ProgressSystem* progress = Progress();
    float opacity = 1.0f;
    const ProgressEntry* fading = nullptr;
    if (progress != nullptr)
        fading = m_decides ? DecidedFade(*progress, opacity) : HostFade(*progress, dt, opacity);
    m_data.eliminationFraction = fading != nullptr ? opacity : 1.0f;
    // With no fading car, opacity is full and the fading car id is 0.
    m_data.eliminationFadingCar = fading != nullptr ? fading->car->Id() : 0;
}

const ProgressEntry* Elimination::DecidedFade(ProgressSystem& progress, float& opacity)
{
    // A fade runs only in the last kFadeSeconds of the timer, and only while not paused, with
    // eliminations left and at least two cars.
    const bool fades = m_data.eliminationActive != 0 && m_data.eliminationPaused == 0 &&
                       m_data.nextElimination <= m_data.eliminationsToRun && m_data.eliminationTimer < kFadeSeconds &&
                       progress.Entries().size() >= 2;
    if (!fades) {
        m_announcedFade = -1;
        return nullptr;
    }
    const ProgressEntry& last = LastCar(progress);
    // Opacity is the share of the fade time left: half of kFadeSeconds remaining gives 0.5.
    opacity = std::clamp(m_data.eliminationTimer / kFadeSeconds, 0.0f, 1.0f);
    const std::shared_ptr<Player>& player = last.car->player;
    // Each car's fade is announced once. m_announcedFade holds the last endpoint announced and
    // goes back to -1 when no fade runs.
    if (player != nullptr && player->endpointId_ != m_announcedFade) {
        m_announcedFade = player->endpointId_;
        if (m_announceFade)
            m_announceFade(FadeCar{uint16_t(player->endpointId_), std::max(m_data.eliminationTimer, 0.0f)});
    }
    return &last;
}

const ProgressEntry* Elimination::HostFade(ProgressSystem& progress, float dt, float& opacity)
{
    if (!m_hostFade)
        return nullptr;
    // A time that no fade can have makes it a whole fade.
    float& left = m_hostFade->secondsLeft;
    // The host's seconds count down locally each tick and are clamped to 0..kFadeSeconds.
    left = std::isfinite(left) ? std::clamp(left - dt, 0.0f, kFadeSeconds) : kFadeSeconds;
    opacity = left / kFadeSeconds;
    // If the named car has left, this returns null and UpdateFade shows no fade.
    return FindRunningEntryOfSessionPlayer(progress, m_hostFade->sessionPlayerId);
}

void Elimination::ClearFade()
{
    m_hostFade.reset();
    m_hostWords.clear();
    m_data.eliminationFraction = 1.0f;
    m_data.eliminationFadingCar = 0;
}

bool Elimination::RaceEnds() const
{
    const bool online = PlaylistGameType() == kGameTypeOnline;
    const ProgressSystem* progress = Progress();
    const std::size_t standings = progress != nullptr ? progress->Entries().size() : 0;
    // Outside online play, the race ends when no humans remain or one car is left; online, it ends
    // when one human remains. In either mode it also ends when the time runs out before
    // elimination starts.
    return (!online && m_data.activeHumans == 0) || (!online && standings == 1) ||
           (online && m_data.activeHumans == 1) || (m_data.eliminationActive == 0 && m_data.timeLeft <= 0.0f);
}

void Elimination::Start()
{
    // Only the first Start shows the HUD line, plays the sound and reports; later calls only keep
    // elimination active.
    if (m_data.eliminationActive == 0) {
        PostHudStatus("S_ELIMINATIONACTIVE_HUD");
        if (cPRGame* game = cPRGame::Instance())
            game->UISounds().Play(cUISounds::kEliminationStart);
        ReportRun("race elimination start");
    }
    m_data.eliminationActive = 1;
}

void Elimination::OnLapInfo(const LapReport& report)
{
    ProgressSystem* progress = Progress();
    const ProgressEntry* entry = progress != nullptr ? FindRunningEntry(*progress, report.playerKey) : nullptr;
    if (entry == nullptr)
        return;
    // The progress system has just taken the report: the entry's race time is the report's.
    m_lapMarks[report.playerKey] = LapMark{report.lapsDone, entry->raceTime};
    if (!IsHumanDriven(*entry->car))
        return;
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    const bool personalBest = current == nullptr || current->IsNewBestTime(entry->bestLapTime);
    const float lap = entry->lastLapTime;
    // A lap is scored only if it is a personal best on record, equals the entry's best lap and
    // beats the previous best. With a previous best of 61.2, a lap of 60.8 that is also the best
    // lap scores; a lap of 61.0 does not.
    if (!personalBest || entry->bestLapTime != lap || !(lap < entry->previousBestLapTime))
        return;
    if (PlayerStatsRecord* record = GameStatsRecorder::Get().FindPlayerRecord(uint32_t(entry->playerKey)))
        ScoreTimeTrialLap(*record, lap);
    PostHudStatus(TextWithLapTime("S_TIME_TRIAL_PERSONAL", lap));
}

void Elimination::OnPlayerLeft(const Player& player)
{
    if (OnlineSessionGone())
        return;
    ProgressSystem* progress = Progress();
    const ProgressEntry* entry = progress != nullptr ? FindRunningEntryOf(*progress, player) : nullptr;
    if (entry == nullptr)
        return;
    const std::shared_ptr<CarBody> car = entry->car;
    if (IsHumanDriven(*car))
        m_data.activeHumans -= 1;
    m_data.leftCars.push_back(RecordOfRunningCar(*entry));
    progress->RecordFinish(*car);
    // Each car that leaves removes one planned elimination from eliminationsToRun.
    m_data.eliminationsToRun -= 1;
    BuildResults();
}

void Elimination::OnEliminateCar(const EliminateCar& message)
{
    // Only a follower queues the host's words, and only until the race has finished.
    if (!m_decides && m_data.raceFinished == 0)
        m_hostWords.emplace_back(message);
}

void Elimination::OnFadeCar(const FadeCar& message)
{
    if (!m_decides && m_data.raceFinished == 0)
        m_hostWords.emplace_back(message);
}

void Elimination::EndRace()
{
    // Tick keeps calling EndRace after the end; raceFinished makes every call after the first
    // return at once.
    if (m_data.raceFinished != 0)
        return;
    AnnounceRaceEnd();
    if (ProgressSystem* progress = Progress()) {
        for (const ProgressEntry& entry : progress->Entries()) {
            // Local human cars are handed to the race AI for the rest of the run.
            if (IsLocalPlayerCar(*entry.car) && IsHumanDriven(*entry.car))
                GiveCarRaceAi(*entry.car);
        }
    }
    m_data.raceFinished = 1;
    // Queued host words and any fade are dropped, so no car is removed or faded after the end.
    ClearFade();
    BuildResults();
}

void Elimination::BuildResults()
{
    // Once the results are final, they are never rebuilt.
    if (m_data.resultsFinal != 0)
        return;
    // When the time runs out before elimination starts, nobody is placed: running cars go in as
    // did-not-finish, with place and points 0.
    const bool timedOut = m_data.eliminationActive == 0 && m_data.timeLeft <= 0.0f;
    m_data.resultRows.clear();
    SortByProgress(m_data.didNotFinishCars);
    SortByProgress(m_data.leftCars);
    uint32_t place = 1;
    const ProgressSystem* progress = Progress();
    // Cars still running take the top places, in standings order, but only once the race has
    // finished.
    if (m_data.raceFinished != 0 && progress != nullptr) {
        for (const ProgressEntry& entry : progress->Entries()) {
            const RaceProgressRecord record = RecordOfRunningCar(entry);
            if (timedOut)
                m_data.resultRows.emplace_back(record, 0, 0, record.raceTime, 0.0f, record.bestLapTime,
                                               RaceResultRow::kDidNotFinish, record.distanceDriven);
            else
                m_data.resultRows.emplace_back(record, place, m_data.PointsForPlace(place), record.raceTime, 0.0f,
                                               record.bestLapTime, RaceResultRow::kFinished, record.distanceDriven);
            ++place;
        }
    }
    // Eliminated cars follow in reverse order of removal. With two cars running and A then B
    // eliminated, the running cars take places 1 and 2, B takes 3 and A takes 4.
    for (auto out = m_data.eliminatedCars.rbegin(); out != m_data.eliminatedCars.rend(); ++out) {
        m_data.resultRows.emplace_back(*out, place, m_data.PointsForPlace(place), out->raceTime, 0.0f, out->bestLapTime,
                                       RaceResultRow::kFinished, out->distanceDriven);
        ++place;
    }
    AppendUnplacedRows(m_data, m_data.leftCars, RaceResultRow::kLeftSession);
    AppendUnplacedRows(m_data, m_data.didNotFinishCars, RaceResultRow::kDidNotFinish);
    // Finalise runs once the results are complete. Because it sets resultsFinal, any later
    // BuildResults call returns at once.
    if (m_data.playerCount > 0 && m_data.ResultsComplete())
        Finalise();
}

void Elimination::Finalise()
{
    const PlayerStatsRecord* current = GameStatsRecorder::Get().GetCurrentPlayerRecord();
    for (RaceResultRow& row : m_data.resultRows) {
        AwardPlaylistPoints(row);
        // Only the current player's finished row is passed to the campaign.
        if (row.status == RaceResultRow::kFinished && current != nullptr && current->playerId == row.playerKey) {
            if (cCampaignManager* campaign = cCampaignManager::Instance())
                campaign->OnRaceFinished(int32_t(row.place), row.raceValue);
        }
        ApplyRowStatistics(row);
    }
    // Sorting comes after every row is awarded, so SettleStandings reports the final order.
    SortPlaylistPlayers();
    m_data.resultsFinal = 1;
    ReportResultRows(m_data.resultRows);
    SettleStandings(m_data.resultRows);
    CloseRaceStatistics();
    GameStatsRecorder::Get().FinishRace();
}
