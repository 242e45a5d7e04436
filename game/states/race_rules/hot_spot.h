#pragma once
// HotSpot: the rules of a hot-spot race (mode 3) on the race record. The cars drive to the race's
// spots one at a time; a local car that reaches the open spot scores 33 points per second left
// on the spot's 30-second clock (rounded to the nearest second) and tells every machine in a
// HotSpotUpdate through its session player, so that all apply the same scores. A spot closes
// when every player counted for it has reached it or its clock runs out, and the next opens: the
// first spot counts every player of the race (also one who left before the start), a later one
// the players still racing that have not reached it yet, and a player who leaves while a spot is
// open stays counted for that spot, which then waits its full time. After the last spot the race
// ends, and each local player that missed spots sends its final update (spot 0: it reached none).
// A race without spots ends at once, every player without a spot. A player who leaves the
// session counts as left unless its result is already in (a final update, or the last spot
// reached), and is no longer among the race's active humans; the players that a lost session
// takes with it have not left (OnlineSessionGone). The results rank by total score; once they
// hold every player their points go to the standings once. Main thread only.

#include "engine/core/math/vector.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/race_rules_task.h"

#include <vector>

struct HotSpotUpdate;

class HotSpot {
public:
    static constexpr float kSpotSeconds = 30.0f;
    static constexpr int32_t kPointsPerSecond = 33;
    static constexpr float kMarkerScale = 5.0f;

    explicit HotSpot(RaceData& data) : m_data(data) {}

    // The score of an arrival with the seconds left: 33 x trunc(t + 0.5).
    static int32_t SpotScore(float secondsLeft);

    // The race's spots from the track's positions (an index past them takes the last); the
    // trigger and the marker go to the first, or without one the race ends.
    void Begin(const std::vector<float3>& trackPositions);
    // One tick while the race runs, after the progress system's update.
    void Tick(float dt);
    // A HotSpotUpdate delivered on this machine: spots 1 to the race's count (0 only in a final
    // update) for a known player; others change nothing.
    void ApplyUpdate(const HotSpotUpdate& message);
    void OnPlayerLeft(const Player& player);
    void EndRace();
    void BuildResults();

private:
    void DrainArrivals();
    void CloseSpot();
    // The trigger and the visible marker at the spot.
    void PlaceSpot(std::size_t spot);
    void PostMarker(std::size_t spot, uint8_t visible);
    HotSpotPlayer* FindPlayer(int16_t endpointId);
    void Score(HotSpotPlayer& player, uint32_t spot, int32_t score);

    RaceData& m_data;
    bool m_pointsAwarded = false;
};

class HotSpotTask final : public RaceRulesTask {
public:
    // The race's spots over the track's positions (see HotSpot::Begin).
    HotSpotTask(GameState& state, const std::vector<float3>& trackPositions);

    void OnPlayerLeft(const Player& player) override { m_rules.OnPlayerLeft(player); }
    void OnHotSpotUpdate(const HotSpotUpdate& message) override { m_rules.ApplyUpdate(message); }

    HotSpot& Rules() { return m_rules; }

private:
    void RunRules(float dt) override { m_rules.Tick(dt); }

    HotSpot m_rules;
};
