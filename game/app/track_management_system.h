#pragma once
// TrackManagementSystem: the race system of the race's track. It takes the track's name and the
// layout of the playlist's current race, registers the surface materials with the race's
// physics, collects the race graphs of the loaded level (z negated into the race frame), the
// AI race line and the AI shortcut splines, gives each grid slot its start placement, registers
// the track as an owner of placement records and writes the time-trial medal limits into the
// race data. GameState's entry makes one per race; its exit unloads it. Main thread only.
//
// Indices of the current race (its track and class), which may come from a host, are checked:
// a race whose indices have no best-times entry keeps the default medal times of a fresh entry.

#include "engine/core/math/vector.h"
#include "engine/platform/string_hash.h"
#include "game/app/component_system_base.h"
#include "game/app/race_graph_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cRaceGraph;

class TrackManagementSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "TrackManagementSystem";
    static constexpr const char* kNoTrack = "INVALID_TRACK_NAME";
    static constexpr std::size_t kPropRecordSize = 20;   // the two record keys a prop body reads
    static constexpr int kMaxShortcuts = 20;

    // The eight entity-type caches, empty.
    TrackManagementSystem();
    ~TrackManagementSystem() override;

    // The system filed under its name in GameSystem's system map; empty when there is none.
    static std::shared_ptr<TrackManagementSystem> Current();

    void Update() override {}
    // Unloads the eight entity-type caches.
    void Reset() override;

    // Takes the track's name and id and chooses the AI race line of the current race.
    void LoadTrack(const std::string& name);
    // Registers the surface materials once; in a hot-spot race makes the hot-spot actor. True
    // once the track is loaded (the first call loads it).
    bool PollTrackLoad();
    // The race graphs of the main target named "racegraph_<name>", by name, and the hot-spot
    // positions from the graph "hot_spots"; returns the race line.
    const RaceGraphTable::Points& CollectRaceGraphs();
    // The points of the first race graph of the name; an empty list when none.
    const RaceGraphTable::Points& FindRaceGraph(const std::string& name) const;
    // The AI shortcut splines of the current layout, up to the first missing index, at most 20.
    void CollectShortcutSplines();
    // The start position of grid slot 0..7 in the race frame and, when wanted, its heading;
    // (0, 0, 0) and no heading when the level has no node for the slot.
    float3 GetGridPlacement(int32_t slot, float3& position, float* heading = nullptr) const;
    // Adds the track as an owner of the placement records, with room for one per entity of the
    // level.
    void RegisterSpatialData();
    // The current track and class's medal times into the race data.
    void SetTimeTrialLimits();
    // Files the race's cameras from the race graphs in the CameraManager, unless they are built;
    // nothing while the application is quitting.
    void BuildRaceCameras();
    // Releases what the track holds (the race's cameras among it); nothing when it is not loaded.
    void UnloadTrack();

    const std::string& TrackName() const { return m_trackName; }
    uint32_t TrackId() const { return m_trackId; }
    bool Loaded() const { return m_loaded; }
    const std::string& RaceLineName() const { return m_raceLineName; }
    const RaceGraphTable::Points& RaceLine() const { return *m_raceLine; }
    cRaceGraph* RaceLineGraph() const { return m_raceLineGraph; }
    const std::vector<std::string>& ShortcutNames() const { return m_shortcutNames; }
    bool SpatialRegistered() const { return m_spatialRegistered; }
    bool CamerasBuilt() const { return m_camerasBuilt; }
    bool LimitsSet() const { return m_limitsSet; }

    // The track's hot-spot positions, which a hot-spot race visits in the order its host drew:
    // the points of the level's race graph "hot_spots" in the race's frame (z mirrored against
    // the level), which the physics shares and where it places the hot-spot trigger; empty
    // without the graph.
    std::vector<float3> HotSpotPositions;

private:
    RaceGraphTable m_raceGraphs;
    const RaceGraphTable::Points* m_raceLine;
    cRaceGraph* m_raceLineGraph = nullptr;
    std::string m_trackName = kNoTrack;
    uint32_t m_trackId = 0;
    bool m_loaded = false;
    uint8_t m_loadState = 0;
    bool m_spatialRegistered = false;
    bool m_camerasBuilt = false;
    bool m_limitsSet = false;
    std::string m_raceLineName;
    std::vector<std::string> m_shortcutNames;
};
