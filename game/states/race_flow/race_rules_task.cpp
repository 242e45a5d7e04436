#include "game/states/race_flow/race_rules_task.h"

#include "engine/platform/string_hash.h"
#include "game/app/pr_game.h"
#include "game/race/systems/progress_system.h"
#include "game/states/game_state.h"
#include "game/states/state_frame_time.h"
#include "game/ui/game_system.h"

RaceRulesTask::RaceRulesTask(GameState& state, bool setsRaceRunning) : m_state(state), m_setsRaceRunning(setsRaceRunning)
{
    cPRGame* game = cPRGame::Instance();
    if (m_setsRaceRunning && game != nullptr)
        game->RaceRunning = true;
}

RaceRulesTask::~RaceRulesTask()
{
    cPRGame* game = cPRGame::Instance();
    if (m_setsRaceRunning && game != nullptr)
        game->RaceRunning = false;
}

uint32_t RaceRulesTask::Execute()
{
    const float dt = StateFrameTime();
    const cPRGame* game = cPRGame::Instance();
    const bool leaderboardError = game != nullptr && game->LeaderboardError;
    if (!m_state.GetRaceData()->RunFinishCountdown(dt, leaderboardError))
        return kTaskGoOn;
    if (const auto progress = GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)))
        progress->Update();
    RunRules(dt);
    return kTaskGoOn;
}
