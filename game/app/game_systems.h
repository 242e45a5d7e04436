#pragma once
// The twenty application game systems, made by the game application's Init in this order, each
// by its creator with the string id of its name, and written to the run report: MaterialManager,
// TextureManager, MessageSystem, ScriptSystem, GameSystem, PlaylistSystem, CameraManager,
// PlayerSettingsSystem, GameContentSystem, AchievementManager, PlayerStatisticsSystem,
// GameSettingsSystem, LoadingQueue, EntityDatabase, ComponentDatabase, GameSessionManager,
// GameStatsManager, GameStatsRecorder, SessionManager, SaveDataManager. They are never
// destroyed; a creator called again returns the system it made first.

#include <cstdint>

class GameSystemBase;

inline constexpr int32_t kApplicationGameSystemCount = 20;

struct ApplicationGameSystem {
    const char* name;
    // The creator: the system of the name, made on the first call with the id.
    GameSystemBase* (*create)(uint32_t id);
};

// In creation order.
extern const ApplicationGameSystem kApplicationGameSystems[kApplicationGameSystemCount];

void CreateGameSystems();
