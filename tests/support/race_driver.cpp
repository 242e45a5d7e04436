/*
 * Runs a race from the main thread by calling into the game's systems in a fixed order. The order
 * is FillPlaylist, EnterGameState, LoadTrack, SetUpRace, StartRunning, then RunCountdown,
 * StartRace, and Tick with Frame, then FinishCars and LeaveGameState. Systems are looked up by the
 * hash of their kName, and most steps return early or report false when theirs is not filed.
 * m_ticks is shared by RunCountdown and Tick, so game time keeps rising across the countdown and
 * the race. m_cars and m_players are parallel: the car and player at one index share a controller
 * slot and a grid slot.
 */
#include "tests/support/race_driver.h"

#include "engine/core/resources/application_hooks.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "engine/world/game/game.h"
#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/id_text.h"
#include "game/app/pr_game.h"
#include "game/app/pr_world.h"
#include "game/app/record_fields.h"
#include "game/app/track_management_system.h"
#include "game/frontend/playlist_system.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/camera_manager.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/race/game_events.h"
#include "game/race/path_camera.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_component_system.h"
#include "game/race/systems/race_ai_records.h"
#include "game/session/player.h"
#include "game/states/game_state.h"
#include "game/states/race_set/race_running_tasks.h"
#include "game/states/race_set/race_system_set.h"
#include "game/ui/game_system.h"
#include "game/ui/state/state_machine.h"
#include "game/ui/user_interface_system.h"

namespace {

// The filed system registered under the hash of T::kName; callers treat null as the system not
// being filed.
template <class T>
std::shared_ptr<T> System()
{
    return GetGameSystemAs<T>(StringHash(T::kName));
}

// Each byte becomes one UTF-16 unit of the same value, with no UTF-8 decoding.
cStringW Wide(const cString& text)
{
    std::u16string wide;
    for (int32_t i = 0; i < text.Length(); ++i)
        wide.push_back(char16_t(uint8_t(text.Text()[i])));
    return cStringW(wide.data(), int32_t(wide.size()));
}

}  // namespace

RaceDriver::RaceDriver(cGame& game) : m_game(game), m_userInterface(std::make_unique<UserInterfaceSystem>()) {}

// Cars are released before players, the reverse of the order in which member destruction alone
// would release them.
RaceDriver::~RaceDriver()
{
    m_cars.clear();
    m_players.clear();
}

void RaceDriver::FillPlaylist(const RaceSettings& settings, const std::string& track, uint32_t trackIndex)
{
    PlaylistSystem* playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
    playlist->Clear();
    playlist->AddRace(settings, track, trackIndex);
    m_track = track;
}

// The race system set is installed before the change is requested, so it is in place when the
// update enters GameState.
bool RaceDriver::EnterGameState()
{
    GameSystem* system = GameSystem::Create(StringHash(GameSystem::kName));
    if (system == nullptr)
        return false;
    InstallRaceSystemSet();
    system->States().Requests().PushBack({StateRequest::kChange, StringHash(GameState::kName), 0.0f});
    system->Update();
    return system->States().GetCurrentStateId() == StringHash(GameState::kName);
}

bool RaceDriver::LoadTrack()
{
    const auto track = System<TrackManagementSystem>();
    if (track == nullptr)
        return false;
    track->LoadTrack(m_track);
    // Blocks until the track load reports done; there is no limit on the number of polls.
    while (!track->PollTrackLoad()) {
    }
    // For track "harbour" the level is "game/levels/harbour/harbour.lvl"; the texture package is
    // loaded from the same path and its result is not checked.
    const std::string level = "game/levels/" + m_track + "/" + m_track + ".lvl";
    if (!m_game.LoadLevelPackage(cString(level.c_str())))
        return false;
    m_game.LoadTexturePackage(cString(level.c_str()));
    m_game.StopRenderThread();
    // The free-play difficulty applies only when the loaded world is a cPRWorld.
    if (const cWorld* world = m_game.World(); world != nullptr && world->IsA(cPRWorld::Class()))
        ApplyFreePlayDifficulty(*static_cast<const cPRWorld*>(world));
    track->CollectRaceGraphs();
    track->CollectShortcutSplines();
    track->BuildRaceCameras();
    if (!HasGameSystem(StringHash(RaceAiComponentSystem::kName)))
        AddGameSystem(StringHash(RaceAiComponentSystem::kName), std::make_shared<RaceAiComponentSystem>());
    EntityDatabase::Get().ResolveLinks();
    return true;
}

int RaceDriver::SetUpRace(const std::vector<std::string>& carNames, int humans)
{
    const auto vehicles = System<VehicleManagementSystem>();
    if (vehicles == nullptr)
        return 0;
    m_cars.clear();
    m_players.clear();
    cZNTEventsWrapper::Get().ResolveEffects();
    // Keys count every name tried, so a failed load leaves a gap: names A, B and C with B failing
    // give cars keyed 1 and 3.
    uint32_t key = 1;
    std::vector<std::string> loadedNames;
    for (const std::string& name : carNames) {
        // The cap is checked before loading, so at most kMaxCars cars are made and any later names
        // are ignored.
        if (m_cars.size() == kMaxCars)
            break;
        const uint32_t carKey = key++;
        if (auto car = vehicles->LoadCar(name, carKey, IdText(carKey), 0)) {
            m_cars.push_back(std::move(car));
            // loadedNames stays parallel to m_cars, so the slot loop below can index both.
            loadedNames.push_back(name);
        }
        if (IsQuitRequested())
            break;
    }

    cZNTCarGlobalParameters& globals = cZNTCarGlobalParameters::Get();
    if (PlaylistSystem* playlist = PlaylistSystem::Instance(); playlist != nullptr && playlist->GetCurrentRace() != nullptr)
        globals.SetCurrentAISpeedMul(int32_t(playlist->GetCurrentRace()->settings.carClass));
    cZNTEventsWrapper::Get().ClearFireworks();
    globals.PickBotNames();
    const GameSystem* system = GameSystem::Instance();
    ControllerManager* controllers = system != nullptr ? system->Controllers().get() : nullptr;
    int bot = 0;
    // Slots below `humans` are human players; with humans 1 and four cars, slot 0 is human and
    // slots 1 to 3 are computer drivers.
    for (std::size_t slot = 0; slot < m_cars.size(); ++slot) {
        const bool local = int(slot) < humans;
        cStringW name;
        if (!local) {
            const cArray<cString>& names = globals.PickedBotNames;
            // The bot counter counts only computer cars, so the first computer car takes picked
            // name 0 whatever the number of humans. Once the picked names run out, the fallback
            // name is used.
            name = Wide(bot < names.Count() ? names[bot] : cString(cZNTCarGlobalParameters::kFallbackBotName));
            ++bot;
        }
        // Offline this machine hosts the session, so the computer drivers are local too: each
        // car drives through the CAR_CONTROL context of its own controller slot.
        const PlayerEntry entry("", name, local ? PlayerEntry::kPublicType : PlayerEntry::kComputerType, int16_t(slot + 1));
        auto player = std::make_shared<Player>(Endpoint::IS_LOCAL, entry);
        player->record->controllerSlot = int32_t(slot);
        if (controllers != nullptr)
            controllers->AddContext(MakeCarControlContext(), input_name::kControllers[slot]);
        player->record->carName = loadedNames[slot];
        player->record->gridSlot = uint8_t(slot);
        CarBody& car = m_cars[slot]->BodyAs<CarBody>();
        SpawnCar(car, player);
        // A human car gives up a race AI component already bound to it, and a computer car is
        // given race AI. Only computer cars with an AI record have their controller slot written
        // into it.
        ComponentStore* raceAi = GetCarComponentStore(car, StringHash("RaceAiComponentData"));
        if (local && raceAi != nullptr && !raceAi->Bound().empty())
            ReleaseRaceAiComponent(car, raceAi->Bound().front());
        else if (!local)
            GiveCarRaceAi(car);
        if (!local && car.raceAiRecord != nullptr)
            WriteRecordU32(car.raceAiRecord + RaceAiRecord::kControllerSlotOffset, uint32_t(slot));
        m_players.push_back(std::move(player));
    }
    // The links are resolved again so that they cover the cars just spawned.
    EntityDatabase::Get().ResolveLinks();
    if (cPRGame* game = cPRGame::Instance()) {
        game->PrepareRaceCars();
        game->RaceRunning = true;
    }
    return int(m_cars.size());
}

void RaceDriver::StartRunning()
{
    m_game.StartWorld();
}

void RaceDriver::RunPhysics(int ticks)
{
    const auto physics = System<PhysXComponentSystem>();
    if (physics == nullptr)
        return;
    for (int t = 0; t < ticks; ++t) {
        physics->Update();
        physics->UpdateCarWheelVisuals();
    }
}

void RaceDriver::StartRace()
{
    // A ProgressSystem filed earlier is reused; otherwise a new one is filed before the cars are
    // placed.
    if (!HasGameSystem(StringHash(ProgressSystem::kName)))
        AddGameSystem(StringHash(ProgressSystem::kName), std::make_shared<ProgressSystem>());
    System<ProgressSystem>()->PlaceCars();
    cZNTEventsWrapper::Get().ClearFireworks();
    for (const auto& car : m_cars)
        SendGameEvent(car->BodyAs<CarBody>().EngineEntity(), GameEvent::kStartEngine);
    // The race start time is the game time at this call, which RunCountdown's ticks have already
    // advanced.
    if (GameSystem* system = GameSystem::Instance())
        system->RaceStartTime = cPRGame::GetGameTime();
}

void RaceDriver::Tick()
{
    // The running tasks are added once, on the first tick that finds the list empty.
    if (m_running.Tasks().empty())
        AddRaceRunningTasks(m_running);
    cPRGame::SetTickTime(1.0f / 60.0f);
    // Game time is computed from the tick count rather than summed, so tick 60 gives exactly 1.0
    // s.
    cPRGame::SetGameTime(float(++m_ticks) / 60.0f);
    m_running.Run();
}

void RaceDriver::Frame()
{
    const auto graphics = System<GraphicComponentSystem>();
    if (graphics == nullptr)
        return;
    graphics->RenderViewports();
    graphics->BeginFrame();
    graphics->Update();
    // A skipped frame returns before the user interface is drawn and before EndFrame.
    if (graphics->SkipFrame())
        return;
    m_userInterface->Render();
    graphics->EndFrame();
}

void RaceDriver::RunCountdown(int ticks)
{
    CameraManager* cameras = CameraManager::Instance();
    const auto graphics = System<GraphicComponentSystem>();
    if (cameras != nullptr && graphics != nullptr) {
        // Only frozen path cameras are taken; each is unfrozen and given a view keyed by its id if
        // it has none. The first one becomes the current view only when no view is set yet.
        for (const RaceCameraSet::Controller& controller : cameras->Controllers()) {
            auto* path = dynamic_cast<PathCamera*>(controller.controller.get());
            if (path == nullptr || !path->Frozen())
                continue;
            path->Unfreeze();
            if (cameras->FindView(controller.id) == nullptr)
                cameras->AddView(controller.id, controller.id);
            if (graphics->currentView == 0)
                graphics->currentView = controller.id;
        }
    }
    // Countdown ticks advance m_ticks and the game time and run physics and a frame, but not the
    // race's running tasks.
    for (int t = 0; t < ticks; ++t) {
        cPRGame::SetGameTime(float(++m_ticks) / 60.0f);
        RunPhysics(1);
        Frame();
    }
    // After the countdown the view is always the single-player one, whichever camera the countdown
    // showed.
    if (graphics != nullptr)
        graphics->currentView = RaceCameraSet::kSinglePlayer;
}

std::vector<RaceDriver::Result> RaceDriver::FinishCars(int32_t laps)
{
    std::vector<Result> finished;
    const auto progress = System<ProgressSystem>();
    GameSystem* system = GameSystem::Instance();
    const auto state = system != nullptr ? std::dynamic_pointer_cast<GameState>(system->States().GetState(StringHash(GameState::kName))) : nullptr;
    if (progress == nullptr || state == nullptr)
        return finished;
    RaceData& race = *state->GetRaceData();
    std::vector<std::shared_ptr<CarBody>> done;
    // Places continue after earlier finishers: with two cars already finished, the next car to
    // finish gets place 3.
    for (const ProgressEntry& entry : progress->Entries()) {
        if (entry.lapsCompleted < laps)
            continue;
        race.finishedCars.push_back(uint32_t(entry.playerKey));
        finished.push_back({uint32_t(race.finishedCars.size()), entry.playerName, entry.raceTime, entry.bestLapTime});
        done.push_back(entry.car);
    }
    // Finishes are recorded after the walk, so the progress entries are not touched while they are
    // being iterated.
    for (const auto& car : done)
        progress->RecordFinish(*car);
    return finished;
}

bool RaceDriver::LeaveGameState()
{
    GameSystem* system = GameSystem::Instance();
    if (system == nullptr)
        return false;
    // Reports success only when "LogoState" is current after a single state-machine update.
    system->States().Requests().PushBack({StateRequest::kChange, StringHash("LogoState"), 0.0f});
    system->Update();
    return system->States().GetCurrentStateId() == StringHash("LogoState");
}

CarBody& RaceDriver::Car(std::size_t index) const
{
    // No bounds check is made; the index must be below Cars().size().
    return m_cars[index]->BodyAs<CarBody>();
}
