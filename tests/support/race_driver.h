#pragma once
// RaceDriver: runs a race the way the race flow will, for tests: it fills the playlist with one
// race, has the state machine change to "GameState" (whose entry files the race systems), loads
// the track and its level (and then files the race AI), loads up to eight cars, gives each a
// session player (the first ones human, the others computer drivers with the picked bot names,
// an eighth computer driver taking the fallback name; offline every one is local to this
// machine, on its own controller slot with its own CAR_CONTROL context), spawns them on the grid
// and hands the computer cars to the race AI; it runs the countdown, starts the race (the
// progress system), runs its ticks and frames, finishes the cars that have driven the race's laps
// and leaves GameState. It stays test code until the race flow's runners take its place. Main
// thread only; the game object and the servers are the caller's.

#include "game/frontend/race_settings.h"
#include "game/ui/state/task_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameEntity;
class Player;
class UserInterfaceSystem;
class cGame;
struct CarBody;

class RaceDriver {
public:
    static constexpr int kMaxCars = 8;

    explicit RaceDriver(cGame& game);
    ~RaceDriver();

    // The playlist holds this one race, its current race.
    void FillPlaylist(const RaceSettings& settings, const std::string& track, uint32_t trackIndex);
    // Requests the change to "GameState" and runs the state machine once; false when the state
    // is not on top afterwards.
    bool EnterGameState();
    // The track task: LoadTrack and PollTrackLoad, the level "game/levels/<track>/<track>.lvl"
    // and its texture package, the free-play difficulty, the race graphs, the shortcut splines,
    // the race cameras and the RaceAiComponentSystem (unless one is filed), then the entity
    // links. False when the level does not load.
    bool LoadTrack();
    // The race set-up: the effect references resolved, LoadCar for each car (keys 1, 2, ...;
    // skin 0), players on controller and grid slots 0, 1, ... in car order (the first `humans`
    // human), SpawnCar, the race AI for the computer cars, CurrentAISpeedMul, the fireworks armed
    // and the bot names; the cars' links. Returns the cars made (a car whose pack is incomplete
    // is skipped).
    int SetUpRace(const std::vector<std::string>& carNames, int humans);
    // Starts the world running (the level nodes spawn their props) and runs the race's physics
    // for the ticks.
    void StartRunning();
    void RunPhysics(int ticks);
    // The race start: a ProgressSystem for the track and the cars, unless one is filed, and its
    // first placement; the fireworks armed, "Start Engine" on every car, the game time as the
    // race start time.
    void StartRace();
    // One race tick of 1/60 s: the game time, then the running race's tasks (race_running_tasks.h).
    void Tick();
    // Race ticks run by Tick.
    int Ticks() const { return m_ticks; }
    // One race frame: the camera controllers into the viewports, BeginFrame, the scene and, unless
    // the frame is skipped, the race's user interface (no pages yet, so it draws nothing) and
    // EndFrame.
    void Frame();
    // The countdown: the frozen countdown cameras unfrozen and the first of them shown while the
    // cars stand on the grid, a game tick and a frame each of `ticks`; then the follow camera's
    // view "SINGLE_PLAYER".
    void RunCountdown(int ticks);

    struct Result {
        uint32_t place;   // from 1
        std::u16string driver;
        float raceTime;
        float bestLapTime;
    };
    // The finish rule: each car still racing that has completed `laps` laps finishes, in race
    // order: it joins the race data's finished cars and leaves the progress system. The results
    // of the cars that finished now.
    std::vector<Result> FinishCars(int32_t laps);
    // Requests the change to "LogoState", which leaves the race, and runs the state machine once.
    bool LeaveGameState();

    const std::vector<std::shared_ptr<GameEntity>>& Cars() const { return m_cars; }
    const std::vector<std::shared_ptr<Player>>& Players() const { return m_players; }
    CarBody& Car(std::size_t index) const;

private:
    cGame& m_game;
    std::string m_track;
    int m_ticks = 0;
    TaskList m_running;
    std::unique_ptr<UserInterfaceSystem> m_userInterface;
    std::vector<std::shared_ptr<GameEntity>> m_cars;
    std::vector<std::shared_ptr<Player>> m_players;
};
