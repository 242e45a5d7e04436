#pragma once
// Elimination: the rules of an elimination race (mode 1) on the race record. The cars first drive
// warm-up laps; once the leader has completed them this machine tells the session's host, every
// tick, until the host's StartElimination starts the elimination phase. Then the car in last
// place (online: last by the lap reports) drops out 10 s after the phase started and after every
// 10 s plus a 2 s pause, until the race has run its eliminations. One machine decides which car
// drops out: offline this one, in a session its host, which tells the others each car it
// eliminates (EliminateCar); a joining machine eliminates only the cars the host names, as the
// host's word arrives, so every machine drops the same cars in the same order whatever its own
// standings and lap reports say. The race ends offline when no human is left or one car is;
// online when one human is left; and when the warm-up runs out of time (every car then counts as
// not finished). Only the host tells its session that the warm-up is over, when a car has
// completed the warm-up laps: a car of this machine by its own count, another machine's by its
// lap reports. The car that is to go fades out over the second before its elimination (the race
// record names it to the cars' visual components): where this machine decides, the car that is
// last now, which is the car eliminated when the second is over; on the host the car is named to
// the others (FadeCar) as its fade begins and whenever it changes, and a machine that follows
// the host fades the car named, over the seconds the host gave, until the host's EliminateCar.
// A car of another machine that drops out, or is placed at the race's end, takes this machine's
// race clock as its race time. The results are final once they hold a row for
// every player: points and statistics go to the players then, and a later leave or lap report
// changes nothing. Main thread only.

#include "game/states/game_state.h"
#include "game/states/race_flow/race_rules_task.h"

#include "game/states/race_rules/messages/eliminate_car.h"
#include "game/states/race_rules/messages/fade_car.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

class PeerSession;
class ProgressSystem;
struct ProgressEntry;

class Elimination {
public:
    static constexpr float kEliminationSeconds = 10.0f;
    static constexpr float kPauseSeconds = 2.0f;
    // The car in last place fades out over this last stretch before its elimination.
    static constexpr float kFadeSeconds = 1.0f;
    // A clock within this of 0 has run out: a count of ticks of 1/60 s leaves a rounding residue
    // of a few millionths of a second, which would otherwise cost a round a whole tick.
    static constexpr float kClockResidue = 1e-4f;
    static constexpr int32_t kLastRoundsMusic = 7;     // "Elimination Last 2 Rounds"

    // Hands a car this machine eliminated, or the car that fades before its elimination, to the
    // other machines.
    using Announce = std::function<void(const EliminateCar&)>;
    using AnnounceFade = std::function<void(const FadeCar&)>;

    explicit Elimination(RaceData& data) : m_data(data) {}

    // This machine decides the eliminations (as it does unless told otherwise) and announces each,
    // and each car that fades before its elimination.
    void DecideHere(Announce announce, AnnounceFade announceFade = nullptr)
    {
        m_decides = true;
        m_announce = std::move(announce);
        m_announceFade = std::move(announceFade);
    }
    // The session's host decides them: a due elimination waits for the host's EliminateCar, and
    // a car fades when the host's FadeCar names it.
    void FollowHost()
    {
        m_decides = false;
        m_announce = nullptr;
        m_announceFade = nullptr;
    }

    // One tick while the race runs, after the progress system's update.
    void Tick(float dt);
    // The host started the elimination phase.
    void Start();
    // A lap report: a human's session best that beats the profile's best time is announced.
    void OnLapInfo(const LapReport& report);
    void OnPlayerLeft(const Player& player);
    // The host eliminated a car: on a machine that follows the host, the car drops out at the
    // next tick of the elimination phase, with the best lap the host gave it.
    void OnEliminateCar(const EliminateCar& message);
    // The host named the car that fades before its next elimination: on a machine that follows
    // the host, that car fades from the next tick over the seconds left (the host's words are
    // taken in the order they came).
    void OnFadeCar(const FadeCar& message);
    void EndRace();
    void BuildResults();

private:
    // What every machine learns of a car's progress from its lap reports: the laps completed and
    // the race time at which the last of them was.
    struct LapMark {
        int32_t laps = 0;
        float raceTime = 0.0f;
    };

    // On the host: the warm-up is over once a car completed its laps.
    void ReportWarmUpFinished();
    LapMark LapMarkOf(const ProgressEntry& entry) const;
    // The car that drops out: the standings' last. Online, where each machine's standings place
    // the other machines' cars from samples a moment old, the car furthest behind by the lap
    // reports, which every machine receives alike: the fewest laps, and of those the one that
    // completed its last lap latest (the standings' order among cars that reported alike).
    const ProgressEntry& LastCar(const ProgressSystem& progress) const;
    // The car to drop out this tick, null for none: on the deciding machine the last car once an
    // elimination is due, elsewhere the next car the host named (the host's fade words before it
    // are taken on the way). `bestLap` gets the best lap to list it with: the car's own on the
    // deciding machine, the host's elsewhere.
    const ProgressEntry* CarToEliminate(ProgressSystem& progress, float& bestLap);
    void Eliminate(const ProgressEntry& entry, float bestLap);
    bool RaceEnds() const;
    // Names the car that fades in the race record, with its opacity: on the deciding machine the
    // last car over the last second before a due elimination (announced when it changes),
    // elsewhere the car the host named, over the seconds it gave.
    void UpdateFade(float dt);
    const ProgressEntry* DecidedFade(ProgressSystem& progress, float& opacity);
    const ProgressEntry* HostFade(ProgressSystem& progress, float dt, float& opacity);
    void ClearFade();
    // Points, statistics and standings of the complete table, once.
    void Finalise();
    // The record of a car still running. A car of another machine has the race time of its last
    // lap report only: it takes this machine's race clock, as this machine's own cars do.
    RaceProgressRecord RecordOfRunningCar(const ProgressEntry& entry) const;

    RaceData& m_data;
    // Seconds since the elimination phase started, for the run report.
    float m_phaseTime = 0.0f;
    // Seconds of race run on this machine.
    float m_raceClock = 0.0f;
    // The lap reports so far, by player key.
    std::unordered_map<int32_t, LapMark> m_lapMarks;
    bool m_decides = true;
    Announce m_announce;
    AnnounceFade m_announceFade;
    // On the deciding machine: the session player last announced as fading, -1 for none.
    int32_t m_announcedFade = -1;
    // The host's words not yet taken, in the order they came.
    std::deque<std::variant<EliminateCar, FadeCar>> m_hostWords;
    // The host's fade being shown, its seconds left counting down.
    std::optional<FadeCar> m_hostFade;
};

// Hands the host's EliminateCar and FadeCar to the rules of the elimination race that runs here.
struct TakeHostWords {
    std::function<void(const EliminateCar&)> eliminate;
    std::function<void(const FadeCar&)> fade;
};

// The rules' part in this machine's session: without a session, or on its host, they decide, and
// on the host they announce each elimination and each fading car to the other machines from the
// host's peer. On a joining machine they follow the host: its copy of the host's peer hands each
// EliminateCar and FadeCar that comes to `take`, through handlers that the copy keeps for later
// races (the first ones given stay).
void TakePartInSession(Elimination& rules, const std::shared_ptr<PeerSession>& session, TakeHostWords take);
// From a race's grid on, a joining machine's copy of the host's peer hands the host's
// EliminateCar and FadeCar to DispatchEliminateCar and DispatchFadeCar (the handlers of
// TakePartInSession), so that a word that comes before this machine's race starts is kept for it.
// Nothing without a session or on its host.
void TakeHostWordsFromTheGrid(const std::shared_ptr<PeerSession>& session);

class EliminationTask final : public RaceRulesTask {
public:
    // In a session the rules decide on the host, and follow it elsewhere.
    explicit EliminationTask(GameState& state);

    void OnLapCompleted(const LapReport& report) override { m_rules.OnLapInfo(report); }
    void OnPlayerLeft(const Player& player) override { m_rules.OnPlayerLeft(player); }
    void OnStartElimination() override { m_rules.Start(); }
    void OnEliminateCar(const EliminateCar& message) override { m_rules.OnEliminateCar(message); }
    void OnFadeCar(const FadeCar& message) override { m_rules.OnFadeCar(message); }

    Elimination& Rules() { return m_rules; }

private:
    void RunRules(float dt) override { m_rules.Tick(dt); }

    Elimination m_rules;
};
