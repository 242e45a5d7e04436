/*
 * Defines the per-tick tasks of a running race. Each Execute looks its systems up by name hash at
 * every call, updates whichever are filed and returns kTaskGoOn on every path. AddRaceRunningTasks
 * fixes the order in which they run.
 */
#include "game/states/race_set/race_running_tasks.h"

#include "engine/platform/string_hash.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_component_system.h"
#include "game/race/systems/race_tick_updates.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/states/race_set/local_car_controls.h"
#include "game/ui/game_system.h"

#include <memory>

namespace {

// Both ids are hashed once, at compile time.
constexpr uint32_t kPhysicsId = StringHash(PhysXComponentSystem::kName);
constexpr uint32_t kSpatialId = StringHash(SpatialComponentSystem::kName);

}  // namespace

uint32_t RacePhysicsTask::Execute()
{
    if (const auto physics = GetGameSystemAs<PhysXComponentSystem>(kPhysicsId)) {
        physics->Update();
        physics->UpdateCarWheelVisuals();
    }
    if (const auto spatial = GetGameSystem(kSpatialId))
        spatial->Update();
    return kTaskGoOn;
}

// Only the hash of the name is kept. The system is looked up anew on each Execute, so one filed
// after the task was made is still found.
RaceSystemTask::RaceSystemTask(const char* name) : m_id(StringHash(name)) {}

uint32_t RaceSystemTask::Execute()
{
    if (const auto system = GetGameSystem(m_id))
        system->Update();
    return kTaskGoOn;
}

uint32_t RaceTickTask::Execute()
{
    UpdateLocalCarControls();
    UpdateRaceTickSystems();
    return kTaskGoOn;
}

// The race AI runs before the race tick, so the contexts it writes are read into the cars in the
// same tick. Progress runs last, after the physics step and the tick systems.
void AddRaceRunningTasks(TaskList& list)
{
    list.Add(std::make_shared<RacePhysicsTask>());
    list.Add(std::make_shared<RaceSystemTask>(RaceAiComponentSystem::kName));
    list.Add(std::make_shared<RaceTickTask>());
    list.Add(std::make_shared<RaceSystemTask>(ProgressSystem::kName));
}
