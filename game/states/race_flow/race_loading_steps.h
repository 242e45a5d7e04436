#pragma once
// The steps of the race loading runner that load the race: the track and its level, one car per
// session player, the start line, and the hand-over to the fly-by runner once every machine has
// loaded. Without a session the race is left for FrontendState, an online race telling its player
// why (LeaveRaceWithoutSession). Main thread only.

#include "game/ui/state/task.h"

#include <cstdint>
#include <string>
#include <vector>

class GameState;
class PeerSession;

inline constexpr const char* kSyncAllPlayersLoaded = "SYNC_ALL_PLAYERS_LOADED";
inline constexpr const char* kLevelPreloadPackage = "level_preload_once";

// "game/levels/<track>/<track>.lvl"; empty for a track name that is empty or holds a path
// separator or "..", which could name a file outside the levels.
std::string LevelPathOfTrack(const std::string& trackName);

// The hot-spot indexes a hot-spot race of `count` spots draws over `positions` track positions:
// the first from 0 to positions - 16, each further one at least 10 on from the last, wrapping.
// Ranges that a small track would turn negative are clamped; no track gives no spots.
std::vector<int32_t> DrawHotSpotIndexes(int32_t positions, int32_t count);
// The host sends itself the hot spots that it draws for a hot-spot race of `count` spots (at
// most HotSpotList::kMaxHotSpots) over the track's `positions`.
void SendHotSpotList(PeerSession& session, int32_t positions, int32_t count);

// Once: the physics stops stepping while the race loads; StartLineStep starts it again.
class SuspendPhysicsStep : public Task {
public:
    uint32_t Execute() override;
};

// Two phases: the track starts loading; once it has loaded, the level file, the playlist's
// difficulty, the track's race graphs, shortcut splines and cameras, and the race AI system.
// While the track loads it stops the list for the tick. A level that does not load shows the
// failed-load error popup over the loading race, and once it is answered, leaves the race; in an
// online race it leaves the race and its session at once, and the menus show the popup.
class LevelPreloadStep : public Task {
public:
    uint32_t Execute() override;

private:
    bool LoadLevel();

    uint32_t m_phase = 1;
};

// Once: one car per session player (at most eight in all) from the player's record, on its grid
// slot; computer drivers get the race AI, every other car loses it. Then the race's statistics
// records and, in a hot-spot race, the host's draw of its spots (as many as the race's laps) over
// the track's hot-spot positions.
class CreateCarsStep : public Task {
public:
    uint32_t Execute() override;
};

// Once: the physics steps again, the start line and lights of the race's direction show, every
// machine is waited for, then the fly-by runner replaces the loading runner. Stops the list.
class StartLineStep : public Task {
public:
    explicit StartLineStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};
