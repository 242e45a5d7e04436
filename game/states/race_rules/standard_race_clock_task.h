#pragma once
// StandardRaceClockTask: the rules task of a standard race in the race runner's list. It sets
// the game's race-running flag and hands every tick and race event to its StandardRace.

#include "game/states/race_flow/race_rules_task.h"
#include "game/states/race_rules/standard_race.h"

class StandardRaceClockTask final : public RaceRulesTask {
public:
    explicit StandardRaceClockTask(GameState& state);

    void OnLapCompleted(const LapReport& report) override { m_race.OnLapCompleted(report); }
    void OnRaceOver(const RaceOver& message) override { m_race.OnRaceOver(message); }
    void OnPlayerLeft(const Player& player) override { m_race.OnPlayerLeft(player); }
    void AwardPoints() override { m_race.AwardPoints(); }

    StandardRace& Race() { return m_race; }

private:
    void RunRules(float dt) override { m_race.Tick(dt); }

    StandardRace m_race;
};
