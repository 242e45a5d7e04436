#pragma once
// GameStatsRecorder: the game system of the players' race statistics. So far the barrel hits (a
// player's hit of a barrel counts once, until the player hits another barrel) and the pit stops.

#include "game/app/game_system_base.h"

#include <cstdint>
#include <map>

struct PlayerStatsRecord {
    uint32_t carId = 0;
    int32_t barrelHits = 0;
    uint32_t lastBarrelId = 0;
    uint32_t lastBarrelGroup = 0;
    uint32_t pitStops = 0;
};

class GameStatsRecorder : public SingleGameSystem<GameStatsRecorder> {
public:
    static constexpr const char* kName = "GameStatsRecorder";

    // The instance, made by its creator on first use.
    static GameStatsRecorder& Get();

    PlayerStatsRecord& AddPlayer(uint32_t carId);
    // The player's record of that car, null when none.
    PlayerStatsRecord* FindPlayerRecord(uint32_t carId);
    // The record of the current profile's player: until profiles have ids, the first record
    // (lowest car key); null when there is none.
    PlayerStatsRecord* GetCurrentPlayerRecord() { return m_players.empty() ? nullptr : &m_players.begin()->second; }
    void RecordBarrelHit(uint32_t barrelId, uint32_t barrelGroup, PlayerStatsRecord& player);
    void Clear() { m_players.clear(); }

private:
    std::map<uint32_t, PlayerStatsRecord> m_players;
};
