#pragma once
// TimeTrialRaceClockTask: the rules task of a time trial in the race runner's list. It sets the
// game's race-running flag and hands every tick and race event to its TimeTrialRace.

#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/time_trial_race.h"

class TimeTrialRaceClockTask final : public RaceRulesTask {
public:
    explicit TimeTrialRaceClockTask(GameState& state) : RaceRulesTask(state, true), m_race(*state.GetRaceData()) {}

    void OnLapCompleted(const LapReport& report) override { m_race.OnLapCompleted(report); }
    void OnRaceOver(const RaceOver& message) override { m_race.OnRaceOver(message); }
    void OnPlayerLeft(const Player& player) override { m_race.OnPlayerLeft(player); }

    TimeTrialRace& Race() { return m_race; }

private:
    void RunRules(float dt) override { m_race.Tick(dt); }

    TimeTrialRace m_race;
};
