/*
 * Builds the creation table of the application game systems from each class's kName and creator.
 * CreateGameSystems walks it in order, making each system with the string hash of its name and
 * writing each one made to the run report.
 */
#include "game/app/game_systems.h"

#include "engine/platform/string_hash.h"
#include "game/app/achievement_manager.h"
#include "game/app/component_database.h"
#include "game/app/entity_database.h"
#include "game/app/game_content_system.h"
#include "game/app/material_manager.h"
#include "game/app/texture_manager.h"
#include "game/frontend/game_settings_system.h"
#include "game/frontend/game_stats_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/frontend/player_statistics_system.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/save_data_manager.h"
#include "game/race/camera_manager.h"
#include "game/session/game_session_manager.h"
#include "game/session/session_manager.h"
#include "game/ui/game_system.h"
#include "game/ui/loading_queue.h"
#include "game/ui/message_system.h"
#include "game/ui/script_system.h"
#include "game/ui/state/run_report.h"

namespace {

// Adapts T::Create, which returns a T*, to the table's creator signature returning the base
// pointer.
template <class T>
GameSystemBase* Create(uint32_t id)
{
    return T::Create(id);
}

template <class T>
constexpr ApplicationGameSystem Row()
{
    // Name and creator come from the same class, so the id hashed at creation always matches the
    // row's name.
    return {T::kName, &Create<T>};
}

}  // namespace

const ApplicationGameSystem kApplicationGameSystems[kApplicationGameSystemCount] = {
    Row<MaterialManager>(),
    Row<TextureManager>(),
    Row<MessageSystem>(),
    Row<ScriptSystem>(),
    Row<GameSystem>(),
    Row<PlaylistSystem>(),
    Row<CameraManager>(),
    Row<PlayerSettingsSystem>(),
    Row<GameContentSystem>(),
    Row<AchievementManager>(),
    Row<PlayerStatisticsSystem>(),
    Row<GameSettingsSystem>(),
    Row<LoadingQueue>(),
    Row<EntityDatabase>(),
    Row<ComponentDatabase>(),
    Row<GameSessionManager>(),
    Row<GameStatsManager>(),
    Row<GameStatsRecorder>(),
    Row<SessionManager>(),
    Row<SaveDataManager>(),
};

void CreateGameSystems()
{
    for (int32_t i = 0; i < kApplicationGameSystemCount; ++i) {
        const ApplicationGameSystem& row = kApplicationGameSystems[i];
        // A creator that returns null is skipped without a report line. Numbering is one-based and
        // padded to two places, e.g. the fourth row is reported as " 4" with the id in eight hex
        // digits.
        const GameSystemBase* system = row.create(StringHash(row.name));
        if (system != nullptr)
            ReportRun("game system %2d %s 0x%08x", i + 1, row.name, static_cast<unsigned>(system->Id()));
    }
}
