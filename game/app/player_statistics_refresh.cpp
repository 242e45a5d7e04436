/*
 * Reloads the player statistics when the statistics system exists; otherwise does nothing.
 */
#include "game/app/player_statistics_refresh.h"

#include "game/frontend/player_statistics_system.h"

void RefreshPlayerStatistics()
{
    if (PlayerStatisticsSystem* statistics = PlayerStatisticsSystem::Instance())
        statistics->Load();
}
