/*
 * Carries one race's track through its load. LoadTrack records the name and picks the AI race-line
 * name from the current race's layout. PollTrackLoad registers the surface materials and, in a
 * hot-spot race, makes the hot-spot actor. CollectRaceGraphs files every level race graph by name,
 * then resolves the race line and the hot-spot positions from that table. Grid placement, shortcut
 * splines, spatial records, medal limits and cameras are handled by separate calls, and each one
 * that registers something leaves a flag that UnloadTrack checks.
 */
#include "game/app/track_management_system.h"

#include "engine/core/math/mat4x3.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"
#include "engine/world/race_graph/race_graph.h"
#include "game/app/component_data_cache.h"
#include "game/app/component_database.h"
#include "game/app/pr_game.h"
#include "game/app/race_physics.h"
#include "game/app/time_trial_best_times.h"
#include "game/frontend/current_race.h"
#include "game/frontend/race_settings.h"
#include "game/race/build_race_cameras.h"
#include "game/race/camera_manager.h"
#include "game/states/game_state.h"
#include "game/ui/base/game_names.h"
#include "game/ui/game_system.h"
#include "game/ui/base/string_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace {

// Each entity type here gets a cache of kPropRecordSize-byte records, keyed by the hash of its
// name; the constructor creates these eight caches and Reset unloads them.
constexpr const char* kEntityTypeCaches[] = {
    "FurnitureEntityType",     "OilBarrelEntityType", "ExplodingBarrelEntityType", "WaterBarrelEntityType",
    "PlasticBarrierEntityType", "TyreEntityType",     "TyreStackEntityType",       "ConeEntityType",
};
// A main-target graph named racegraph_ai_long is filed under ai_long; names without this prefix
// are skipped.
constexpr std::string_view kRaceGraphPrefix = "racegraph_";
// The race graph whose points are the track's hot-spot positions.
constexpr const char* kHotSpotGraphName = "hot_spots";

// A shared empty list, returned for any unknown graph name, so RaceLine and FindRaceGraph give a
// valid reference from construction on.
const RaceGraphTable::Points kNoPoints;

std::string_view View(const cString& text)
{
    return {text.Text(), size_t(text.Length())};
}

// The game application's best-times entry of the race's track and class; null when the indices
// have none.
const cTimeTrialBestTimes_* BestTimesOf(const RaceSettings* race)
{
    // Null when there is no race or no game application; otherwise FindTimeTrialBestTimes returns
    // null for a track or class index with no entry.
    cPRGame* game = cPRGame::Instance();
    if (race == nullptr || game == nullptr)
        return nullptr;
    return FindTimeTrialBestTimes(game->TimeTrialBestTimesTracks(), int32_t(race->trackIndex), int32_t(race->carClass));
}

}  // namespace

TrackManagementSystem::TrackManagementSystem() : m_raceLine(&kNoPoints)
{
    for (const char* type : kEntityTypeCaches)
        EntityTypeCaches()[StringHash(type)] = std::make_shared<ComponentDataCache>(kPropRecordSize);
}

TrackManagementSystem::~TrackManagementSystem()
{
    // Unloading first releases the cameras and the spatial store while the loaded flag still
    // allows it; the entity-type caches are unloaded after.
    UnloadTrack();
    Reset();
}

std::shared_ptr<TrackManagementSystem> TrackManagementSystem::Current()
{
    return GetGameSystemAs<TrackManagementSystem>(StringHash(kName));
}

void TrackManagementSystem::Reset()
{
    for (const char* type : kEntityTypeCaches)
        if (const auto found = EntityTypeCaches().find(StringHash(type)); found != EntityTypeCaches().end())
            found->second->UnloadAll();
}

void TrackManagementSystem::LoadTrack(const std::string& name)
{
    m_trackName = name;
    m_trackId = StringHash(name);
    const RaceSettings* race = CurrentRaceSettings();
    const bool shortLayout = race != nullptr && race->shortLayout != 0;
    const bool reverse = race != nullptr && race->reverse == 1;
    // Example: a short, reversed race gives ai_short_reverse, and a long forward one gives
    // ai_long; only reverse equal to 1 counts as reversed here.
    m_raceLineName = std::string(shortLayout ? "ai_short" : "ai_long") + (reverse ? "_reverse" : "");
}

bool TrackManagementSystem::PollTrackLoad()
{
    const auto physics = RacePhysics::Find();
    // Step 0 runs once: the materials are registered when physics exists, and the state advances
    // even without physics.
    if (m_loadState == 0) {
        if (physics != nullptr)
            physics->RegisterSurfaceMaterials();
        m_loadState = 1;
    }
    // The first call that reaches this marks the track loaded, so the hot-spot actor is made at
    // most once per load; later calls just return true.
    if (m_loadState == 1 && !m_loaded) {
        m_loaded = true;
        const RaceSettings* race = CurrentRaceSettings();
        if (race != nullptr && race->raceMode == kRaceModeHotSpot && physics != nullptr)
            physics->CreateHotSpotActor();
    }
    return m_loaded;
}

const RaceGraphTable::Points& TrackManagementSystem::CollectRaceGraphs()
{
    if (cMainTarget* target = cMainTarget::Instance()) {
        cMainTargetList& graphs = target->RaceGraphs();
        for (int32_t i = 0; i < graphs.Count(); ++i) {
            // Only race graphs list themselves there.
            auto* graph = static_cast<cRaceGraph*>(graphs.At(i));
            if (graph == nullptr)
                continue;
            const std::string_view name = View(graph->GetName());
            if (!name.starts_with(kRaceGraphPrefix))
                continue;
            const std::string_view graphName = name.substr(kRaceGraphPrefix.size());
            if (graphName == m_raceLineName)
                m_raceLineGraph = graph;
            // Insert makes the entry for the stripped name, and Find gives its list, to which each
            // waypoint of each non-null segment is appended in order.
            m_raceGraphs.Insert(graphName);
            RaceGraphTable::Points& points = *m_raceGraphs.Find(graphName);
            for (int32_t s = 0; s < graph->Segments.Count(); ++s) {
                if (const cRaceSegment* segment = graph->Segments[s])
                    for (int32_t w = 0; w < segment->Waypoints.Count(); ++w) {
                        const float3& p = segment->Waypoints[w];
                        // A waypoint (1, 2, 3) is stored as (1, 2, -3).
                        points.push_back({p.x, p.y, -p.z});
                    }
            }
        }
    }
    // Resolved after the loop, so the race line points into the filled table, or at the empty list
    // when the level has no such graph.
    m_raceLine = &FindRaceGraph(m_raceLineName);
    // The hot-spot trigger and its marker stand in the physics, which shares the race frame.
    HotSpotPositions = FindRaceGraph(kHotSpotGraphName);
    return *m_raceLine;
}

const RaceGraphTable::Points& TrackManagementSystem::FindRaceGraph(const std::string& name) const
{
    const RaceGraphTable::Points* points = m_raceGraphs.Find(name);
    return points != nullptr ? *points : kNoPoints;
}

void TrackManagementSystem::CollectShortcutSplines()
{
    const RaceSettings* race = CurrentRaceSettings();
    const bool shortLayout = race != nullptr && race->shortLayout != 0;
    const bool reverse = race != nullptr && race->reverse == 1;
    const std::string prefix =
        std::string(shortLayout ? "ai_short_shortcuts_" : "ai_long_shortcuts_") + (reverse ? "reverse_" : "");
    cMainTarget* target = cMainTarget::Instance();
    // Indices are tried from 0, and the first missing spline ends the search: with splines 0, 1
    // and 3 only 0 and 1 are kept, under names such as ai_long_shortcuts_reverse_0.
    for (int i = 0; i < kMaxShortcuts && target != nullptr; ++i) {
        const std::string name = prefix + std::to_string(i);
        if (target->FindSpline(cString(name.c_str())) == nullptr)
            break;
        m_shortcutNames.push_back(name);
    }
}

float3 TrackManagementSystem::GetGridPlacement(int32_t slot, float3& position, float* heading) const
{
    const RaceSettings* race = CurrentRaceSettings();
    const bool reverse = race != nullptr && race->reverse != 0;
    char name[32];
    // Reverse grids count slots from the far end: forward slot 2 reads forward_position002, and
    // reverse slot 2 reads reverse_position005.
    std::snprintf(name, sizeof name, "%s_position%03d", reverse ? "reverse" : "forward", reverse ? 7 - slot : slot);
    cWorld* world = cWorld::Instance();
    const cEntity* node = world != nullptr ? world->FindEntity(cString(name)) : nullptr;
    if (node == nullptr) {
        position = {};
        return position;
    }
    const mat4x3& matrix = node->GetWorldMatrix();
    // The translation is the matrix's fourth column, with z negated like the race-graph points.
    position = {matrix.m[0][3], matrix.m[1][3], -matrix.m[2][3]};
    if (heading != nullptr)
        *heading = -std::atan2(matrix.m[0][2], matrix.m[2][2]);
    return position;
}

void TrackManagementSystem::RegisterSpatialData()
{
    // The store is created only when absent, so a second registration reuses it.
    if (ComponentDatabase* components = ComponentDatabase::Instance(); components != nullptr && !components->HasStore(kSpatialComponentDataId))
        components->CreateStore(kSpatialComponentDataId);
    if (const auto spatial = GetGameSystem(kSpatialComponentSystemId)) {
        const auto cache = spatial->ComponentDataCaches().find(kSpatialComponentDataId);
        if (cache != spatial->ComponentDataCaches().end()) {
            const cWorld* world = cWorld::Instance();
            // Example: 500 entities with 16-byte records reserve 8000 bytes; the buffer is handed
            // to Add empty, with that room reserved, under the track id.
            const std::size_t room = world != nullptr ? std::size_t(world->Entities().Count()) : 0;
            GameVector<uint8_t> records;
            records.Reserve(room * cache->second->Records().RecordSize());
            cache->second->Add(m_trackId, records, {});
        }
    }
    m_spatialRegistered = true;
}

void TrackManagementSystem::SetTimeTrialLimits()
{
    const RaceSettings* race = CurrentRaceSettings();
    const bool shortLayout = race != nullptr && race->shortLayout != 0;
    // A fresh entry's times, for a race whose indices have none.
    float limits[3] = {shortLayout ? 60.0f : 120.0f, shortLayout ? 80.0f : 150.0f, shortLayout ? 100.0f : 180.0f};
    if (const cTimeTrialBestTimes_* times = BestTimesOf(race)) {
        limits[0] = shortLayout ? times->TimeTrialShortGoldTime : times->TimeTrialLongGoldTime;
        limits[1] = shortLayout ? times->TimeTrialShortSilverTime : times->TimeTrialLongSilverTime;
        limits[2] = shortLayout ? times->TimeTrialShortBronzeTime : times->TimeTrialLongBronzeTime;
    }
    GameSystem* system = GameSystem::Instance();
    const auto state = system != nullptr
                           ? std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName)))
                           : nullptr;
    if (state != nullptr)
        std::copy(std::begin(limits), std::end(limits), state->GetRaceData()->timeTrialLimits);
    m_limitsSet = true;
}

void TrackManagementSystem::BuildRaceCameras()
{
    CameraManager* cameras = CameraManager::Instance();
    if (m_camerasBuilt || cameras == nullptr)
        return;
    // The result is kept, so a failed build is tried again on the next call; the lambda returns
    // references into this system's graph table.
    m_camerasBuilt = ::BuildRaceCameras(
        *cameras, [this](const std::string& name) -> const RaceGraphTable::Points& { return FindRaceGraph(name); });
}

void TrackManagementSystem::UnloadTrack()
{
    if (!m_loaded)
        return;
    if (CameraManager* cameras = CameraManager::Instance(); cameras != nullptr && m_camerasBuilt)
        cameras->Clear();
    m_camerasBuilt = false;
    if (m_spatialRegistered) {
        if (ComponentDatabase* components = ComponentDatabase::Instance())
            components->EmptyStore(kSpatialComponentDataId);
        if (const auto spatial = GetGameSystem(kSpatialComponentSystemId))
            spatial->Reset();
    }
    m_trackName = kNoTrack;
    m_loaded = false;
}
