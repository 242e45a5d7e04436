#pragma once
// ProgressSystem: the race system that knows, for every car still in the race, where it is on
// the lap (race-line tracking), how many laps it has completed, its lap and race times and its
// race position. The race start makes it (filed under "ProgressSystem") once the track and the
// cars are loaded, then calls PlaceCars; it runs once per game tick. The entries are kept in race
// order, the leader first; RecordFinish takes a finished car out, so positions count on from the
// finished cars.
//
// Laps are counted in race-line terms: a place on a shortcut maps onto the stretch it bypasses,
// so a shortcut across the start line counts its crossing like the race line does, also in the
// tick the car joins or leaves the shortcut. The order compares laps, then the distance along
// the lap from the line, then the finer tie rules.
//
// A car's times run only while its session player is local to this machine; a local car that
// completes a lap routes LapInfo through its player, and a peer's LapInfo updates a remote car's
// times. Main thread only.

#include "engine/core/math/vector.h"
#include "game/app/component_system_base.h"
#include "game/race/race_line_tracking.h"

#include <cfloat>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct CarBody;
struct LapInfo;
struct RaceSettings;

struct ProgressEntry {
    std::shared_ptr<CarBody> car;
    int32_t playerKey = 0;   // the car's entity id, the key of its player
    std::u16string playerName;
    std::string recordName;   // the car name of the player's record
    int32_t lapsCompleted = 0;
    int32_t reportedLaps = 0;   // as the owning peer last reported
    int32_t lap = -1;   // forward line crossings minus backward ones, minus one
    TrackPlace place;
    uint32_t position = 0;   // race position from 0
    float lapTime = 0.0f;
    float bestLapTime = FLT_MAX;
    float previousBestLapTime = FLT_MAX;
    float lastLapTime = FLT_MAX;
    float raceTime = 0.0f;
    float distanceDriven = 0.0f;   // metres
    int32_t lapsWithinBronzeTime = 0;
    int32_t lapsWithinSilverTime = 0;
    int32_t lapsWithinGoldTime = 0;
    bool drivingBackwards = false;
    float3 lastPosition = {};
    float backwardsDistance = 0.0f;
    uint32_t worstPosition = 0;
};

// The time-trial reference times of a race, in seconds; a time of 0 or less is off.
struct LapReferenceTimes {
    float gold = 0.0f;
    float silver = 0.0f;
    float bronze = 0.0f;
};

class ProgressSystem : public ComponentSystemBase {
public:
    static constexpr const char* kName = "ProgressSystem";
    // Race and lap times stop here.
    static constexpr float kMaxTime = 86400.0f;

    // The race line and the shortcuts of the TrackManagementSystem's track (none without one),
    // and one entry per car of the EntityDatabase.
    ProgressSystem();
    // The same on the given race line and shortcuts.
    ProgressSystem(std::vector<float3> raceLine, std::span<const std::vector<float3>> shortcuts);

    // First placement, ordering and catch-up groups.
    void PlaceCars();
    void Update() override;
    void Reset() override {}

    // Takes the finished car's entry out, recording the current player's result with the
    // campaign first.
    void RecordFinish(const CarBody& car);
    // A peer's lap report for the car of the sender's player key. Dropped when the time is not a
    // finite number or no entry has the key.
    void OnLapInfo(const LapInfo& message, int32_t senderPlayerKey);

    bool IsAhead(const ProgressEntry& a, const ProgressEntry& b) const;
    float DistanceToRejoin(const ProgressEntry& entry) const { return m_tracking.DistanceToRejoin(entry.place); }
    void SortEntries();

    void LocateCar(const float3& P, TrackPlace& place) const { m_tracking.LocateCar(P, place); }
    void LocateCarFull(const float3& P, TrackPlace& place) const { m_tracking.LocateCarFull(P, place); }

    const std::vector<ProgressEntry>& Entries() const { return m_entries; }
    std::vector<ProgressEntry>& Entries() { return m_entries; }
    const RaceLineTracking& Tracking() const { return m_tracking; }
    int32_t StepCount() const { return m_tracking.StepCount(); }

    // The medal times of the race's track and class (the defaults for indices out of range),
    // replaced by the GameState's time-trial target when it has one.
    static LapReferenceTimes ReferenceTimes(const RaceSettings& race);

private:
    void AddCars();
    // One entry's tick (steps 1 to 12); true when a local car completed a lap.
    void UpdateEntry(ProgressEntry& entry, float dt, const RaceSettings* race);
    void CompleteLap(ProgressEntry& entry, const RaceSettings* race);
    void AssignPositions(uint32_t first);

    RaceLineTracking m_tracking;
    std::vector<ProgressEntry> m_entries;
    // While Update walks the entries, a car that finishes (its lap event reaches RecordFinish)
    // leaves them only after the walk, so no entry moves under it.
    bool m_updating = false;
    std::vector<int32_t> m_finishedDuringUpdate;
};

// The run report's name of the car: its driver's, as the race's progress system lists it, else
// "car <id in hex>".
std::string RunReportDriverName(const CarBody& car);
