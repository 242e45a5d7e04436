#pragma once
// Elimination races of scripted standings for the rules' tests: one machine's race, and one
// machine of an online race of three humans that takes lap reports and the host's words at set
// times of its own clock.

#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/elimination.h"
#include "game/states/race_rules/race_rules_test_support.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

namespace elimination_test {

constexpr float kTick = 1.0f / 60.0f;

// An elimination race of scripted standings: the test orders the progress entries.
struct EliminationRun : rules_test::RulesRace {
    EliminationRun() { GetCarDeleteMessageQueue().clear(); }
    ~EliminationRun()
    {
        GetHudStatusDisplayMessageQueue().clear();
        GetCarDeleteMessageQueue().clear();
    }

    void StartElimination(int humans, int computers, uint32_t gameType = kGameTypeSingle, float warmUpTime = 300.0f)
    {
        Start(kRaceModeElimination, humans, computers, 1, warmUpTime, gameType);
    }
    // The standings, the leader first, as car indexes.
    void Order(const std::vector<int>& order)
    {
        std::vector<ProgressEntry>& entries = progress->Entries();
        std::stable_sort(entries.begin(), entries.end(), [&](const ProgressEntry& a, const ProgressEntry& b) {
            return Rank(order, a) < Rank(order, b);
        });
    }
    std::size_t Rank(const std::vector<int>& order, const ProgressEntry& entry) const
    {
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (entry.car.get() == cars[std::size_t(order[i])])
                return i;
        }
        return order.size();
    }
    // Ticks until the race finishes or `seconds` pass; the phase time of each elimination.
    std::vector<float> Run(float seconds)
    {
        std::vector<float> times;
        float now = 0.0f;
        for (; now < seconds && data.raceFinished == 0; now += kTick) {
            const int32_t before = data.eliminatedCount;
            rules.Tick(kTick);
            if (data.eliminatedCount != before)
                times.push_back(now + kTick);
        }
        return times;
    }
    int CarOfRow(std::size_t row) const
    {
        for (std::size_t car = 0; car < cars.size(); ++car) {
            if (data.resultRows[row].playerKey == cars[car]->Id())
                return int(car);
        }
        return -1;
    }

    Elimination rules{data};
};

// Online the session's host decides every elimination and names the car to the other machines;
// a joining machine drops only the cars the host names, when the host's word comes.
struct LapArrival {
    float at;   // phase seconds on the machine's clock when it takes the report (negative: warm-up)
    int car;
    int32_t laps;
    float crossed;   // the race time the report gives
    float bestLap;
};

// What a machine eliminated: the cars as indexes, in order, with their listed best laps, and the
// cars of its result rows.
struct Outcome {
    std::vector<int> cars;
    std::vector<float> bestLaps;
    std::vector<int> rows;
};

// A word of the host on an elimination.
using HostWord = std::variant<EliminateCar, FadeCar>;

// The fade that ran up to an elimination: the cars it named (each once, in order), its length in
// ticks and its lowest opacity.
struct FadeBefore {
    std::vector<int> cars;
    int ticks = 0;
    float faintest = 1.0f;
};

// One machine of an online race of three humans, whose own car is `own`; the others' players are
// remote. Every machine gives player i the session player id 10 + i.
struct MachineRun : EliminationRun {
    explicit MachineRun(int own)
    {
        StartElimination(3, 0, kGameTypeOnline);
        for (int car = 0; car < 3; ++car) {
            if (car != own)
                race.GivePlayer(*cars[std::size_t(car)], false);
            cars[std::size_t(car)]->player->endpointId_ = int16_t(10 + car);
        }
        Order({0, 1, 2});
    }
    int CarOfKey(uint32_t key) const
    {
        for (std::size_t car = 0; car < cars.size(); ++car) {
            if (cars[car]->Id() == key)
                return int(car);
        }
        return -1;
    }
    Outcome Result() const
    {
        Outcome outcome;
        for (const RaceProgressRecord& out : data.eliminatedCars) {
            outcome.cars.push_back(CarOfKey(out.playerKey));
            outcome.bestLaps.push_back(out.bestLapTime);
        }
        for (std::size_t row = 0; row < data.resultRows.size(); ++row)
            outcome.rows.push_back(CarOfRow(row));
        return outcome;
    }
    // Ticks from 5 s before the phase starts (at 0 on this machine's clock) until the race
    // finishes, taking the lap reports and the host's words (their arrival times and messages) as
    // their times come.
    void Play(std::vector<LapArrival> laps, std::vector<std::pair<float, HostWord>> words = {})
    {
        for (now = -5.0f; now < 60.0f && data.raceFinished == 0; now += kTick) {
            if (now >= 0.0f && data.eliminationActive == 0)
                rules.Start();
            for (auto lap = laps.begin(); lap != laps.end();) {
                if (lap->at > now) {
                    ++lap;
                    continue;
                }
                if (ProgressEntry* entry = Entry(lap->car)) {
                    entry->raceTime = lap->crossed;
                    entry->bestLapTime = lap->bestLap;
                    rules.OnLapInfo({Key(lap->car), lap->laps});
                }
                lap = laps.erase(lap);
            }
            for (auto word = words.begin(); word != words.end();) {
                if (word->first > now) {
                    ++word;
                    continue;
                }
                if (const auto* fade = std::get_if<FadeCar>(&word->second))
                    rules.OnFadeCar(*fade);
                else
                    rules.OnEliminateCar(std::get<EliminateCar>(word->second));
                word = words.erase(word);
            }
            const int32_t eliminated = data.eliminatedCount;
            rules.Tick(kTick);
            NoteFade(eliminated);
        }
    }
    // The fade of this tick, and the end of the fade at an elimination.
    void NoteFade(int32_t eliminatedBefore)
    {
        if (data.eliminatedCount != eliminatedBefore) {
            fades.push_back(fading);
            fading = {};
        }
        faintest = std::min(faintest, data.eliminationFraction);
        if (data.eliminationFraction >= 1.0f)
            return;
        const int car = CarOfKey(data.eliminationFadingCar);
        if (fading.cars.empty() || fading.cars.back() != car)
            fading.cars.push_back(car);
        fading.ticks += 1;
        fading.faintest = std::min(fading.faintest, data.eliminationFraction);
    }

    float now = 0.0f;
    // The lowest opacity of a fading car during the play.
    float faintest = 1.0f;
    // The fade before each elimination, and the one running.
    std::vector<FadeBefore> fades;
    FadeBefore fading;
};

// Cars 1 and 2 cross the line 0.01 s apart on their first lap, cars 0 and 1 on their second: the
// lap reports as the host takes them, each before the elimination it decides is due. The host
// eliminates car 2 and then car 1.
inline std::vector<LapArrival> HostLaps()
{
    return {
        {-3.0f, 0, 1, 28.0f, 28.0f},  {-1.0f, 1, 1, 30.28f, 30.28f}, {-1.0f, 2, 1, 30.29f, 30.29f},
        {20.0f, 0, 2, 58.0f, 28.0f}, {21.0f, 1, 2, 58.01f, 27.73f},
    };
}

// The same laps as joining machines take them, and when the host's word reaches them.
struct JoinerView {
    std::vector<LapArrival> laps;
    float hostWordDelay;   // on this machine's phase clock
    const char* why;
};

// Views whose own decisions would differ from the host's: each would eliminate another car, or
// none, at its own clock's elimination.
inline std::vector<JoinerView> JoinerViews()
{
    return {
        {{{-3.0f, 0, 1, 28.0f, 28.0f}, {-0.5f, 2, 1, 30.29f, 30.29f}, {10.3f, 1, 1, 30.28f, 30.28f},
          {21.9f, 1, 2, 58.01f, 27.73f}, {22.3f, 0, 2, 58.0f, 28.0f}},
         0.25f, "car 1's first lap after this clock ran out, the second laps in the other order"},
        {{{-3.0f, 0, 1, 28.0f, 28.0f}, {-0.9f, 1, 1, 30.28f, 30.28f}, {11.0f, 2, 1, 30.29f, 30.29f},
          {20.5f, 0, 2, 58.0f, 28.0f}, {23.0f, 1, 2, 58.01f, 27.73f}},
         -0.4f, "car 2's first lap late, car 1's second after the host's word, which comes early here"},
        {{{-3.0f, 0, 1, 28.0f, 28.0f}, {-1.0f, 1, 1, 30.28f, 30.28f}, {-1.0f, 2, 1, 30.29f, 30.29f},
          {22.5f, 0, 2, 58.0f, 28.0f}},
         2.0f, "no second lap before the host's word, which comes 2 s late"},
    };
}

}  // namespace elimination_test
