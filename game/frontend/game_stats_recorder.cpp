#include "game/frontend/game_stats_recorder.h"

#include "engine/platform/string_hash.h"

GameStatsRecorder& GameStatsRecorder::Get()
{
    return *Create(StringHash(kName));
}

PlayerStatsRecord& GameStatsRecorder::AddPlayer(uint32_t carId)
{
    PlayerStatsRecord& player = m_players[carId];
    player.carId = carId;
    return player;
}

PlayerStatsRecord* GameStatsRecorder::FindPlayerRecord(uint32_t carId)
{
    const auto found = m_players.find(carId);
    return found != m_players.end() ? &found->second : nullptr;
}

void GameStatsRecorder::RecordBarrelHit(uint32_t barrelId, uint32_t barrelGroup, PlayerStatsRecord& player)
{
    if (player.barrelHits > 0 && player.lastBarrelId == barrelId)
        return;
    ++player.barrelHits;
    player.lastBarrelId = barrelId;
    player.lastBarrelGroup = barrelGroup;
}
