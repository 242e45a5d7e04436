/*
 * Loads a race in task steps: the physics is suspended, LevelPreloadStep loads the track and then
 * the level, CreateCarsStep builds one car per session player from its record, and StartLineStep
 * restarts the physics, shows the start objects, waits for every machine and swaps to the fly-by
 * runner. The steps share the current race, the current race session and the track management
 * system rather than passing data to each other, so they rely on running in that order. A failure
 * leads away from the race through AbandonRaceToFrontend, LeaveRaceWithoutSession or
 * QuitForMissingData.
 */
#include "game/states/race_flow/race_loading_steps.h"

#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/string_hash.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "game/app/entity_database.h"
#include "game/app/events_wrapper.h"
#include "game/app/id_text.h"
#include "game/app/pr_game.h"
#include "game/app/pr_world.h"
#include "game/app/record_fields.h"
#include "game/app/required_package.h"
#include "game/app/track_management_system.h"
#include "game/frontend/current_race.h"
#include "game/frontend/error_popup_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/car_body.h"
#include "game/race/entities/car_assembly.h"
#include "game/race/entities/car_race_ai.h"
#include "game/race/entities/vehicle_management_system.h"
#include "game/race/systems/race_ai_component_system.h"
#include "game/race/systems/race_ai_records.h"
#include "game/session/message_routing.h"
#include "game/session/peer_session.h"
#include "game/session/sync_point.h"
#include "game/states/frontend/session_lost_popup.h"
#include "game/states/game_state.h"
#include "game/states/logo_steps.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_grid.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_flow/race_session_watch_step.h"
#include "game/states/race_rules/race_rules_support.h"
#include "game/states/setup_messages/setup_messages.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kRaceAiSystem = "RaceAiComponentSystem";
// The error popup of a race that did not load: "#failed to load|".
constexpr int32_t kLoadFailedError = 8;

// The level package that the first race of a run loads.
void LoadLevelPreloadPackageOnce()
{
    // The flag lasts for the process, so the package is requested at most once; it is set before
    // the load, so a failed load is not retried, while a missing resource manager leaves it unset
    // for a later call.
    static bool loaded = false;
    cResourceManager* resources = cResourceManager::Instance();
    if (loaded || resources == nullptr)
        return;
    loaded = true;
    resources->LoadPackage(cString(kLevelPreloadPackage), 0);
}

// The effect templates that the race's events play: their package (loaded already when the
// start-up screens ran), then the event effects look their templates up again.
void LoadRaceEffects()
{
    if (cResourceManager* resources = cResourceManager::Instance())
        resources->LoadPackage(cString(LogoScreenStep::kEffectsPackage), 0);
    // The effects package is requested first so that the templates the event effects look up are
    // loaded when they resolve.
    cZNTEventsWrapper::Get().ResolveEffects();
}

void SetPhysicsSimulating(bool simulating)
{
    // Without a physics component system this does nothing.
    if (const auto physics = RaceSystem<PhysXComponentSystem>())
        physics->SetSimulating(simulating);
}

// The node of the world object named by the name's string id in lower-case hex gets flag 0x1000.
void MarkStartObject(cWorld& world, const char* name)
{
    char hex[16];
    // The entity is found by the name's hash in lower-case hex, e.g. a hash of 0x1a2b is looked up
    // as "1a2b"; a missing entity or model node leaves the world unchanged.
    std::snprintf(hex, sizeof hex, "%x", StringHash(name));
    cEntity* entity = world.FindEntity(cString(hex));
    c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr;
    if (node == nullptr)
        return;
    // The node's state is changed, then marked with k3DNodeFlagsChanged so that the change is
    // picked up.
    node->SetState(k3DNodeHidden, true);
    node->MarkDirty(k3DNodeFlagsChanged);
}

}  // namespace

std::string LevelPathOfTrack(const std::string& trackName)
{
    // Anything that could leave the levels folder is refused: "/", "\\", ":" or "..". For example
    // "oval" gives "game/levels/oval/oval.lvl" and "../oval" gives an empty path, which LoadLevel
    // treats as a refused level.
    if (trackName.empty() || trackName.find_first_of("/\\:") != std::string::npos ||
        trackName.find("..") != std::string::npos)
        return {};
    return "game/levels/" + trackName + "/" + trackName + ".lvl";
}

std::vector<int32_t> DrawHotSpotIndexes(int32_t positions, int32_t count)
{
    std::vector<int32_t> indexes;
    if (positions <= 0 || count <= 0)
        return indexes;
    // Indexes wrap at positions - 1, kept at least 1 so the modulo never divides by zero.
    const int32_t wrap = std::max(positions - 1, 1);
    // Worked case with 5 positions: the first range is 0 to max(-11, 0), so index 0; wrap is 4,
    // then from = 10 % 4 = 2 and to = max(4 + 2 - 10, 2) = 2, so each further spot is 2 % 4 = 2.
    int32_t index = RandomIntInRange(0, std::max(positions - 16, 0));
    indexes.push_back(index);
    for (int32_t k = 1; k < count; ++k) {
        const int32_t from = (index + 10) % wrap;
        const int32_t to = std::max(positions - 1 + from - 10, from);
        // The draw runs from 10 past the last index up to positions - 11 past it, and the modulo
        // brings it back onto the track; for 40 positions after index 5 it draws from 15 to 44,
        // and 44 wraps to 5.
        index = RandomIntInRange(from, to) % wrap;
        indexes.push_back(index);
    }
    return indexes;
}

void SendHotSpotList(PeerSession& session, int32_t positions, int32_t count)
{
    const std::shared_ptr<Peer> host = session.GetHostPeer();
    // Only the host draws, so every machine gets the same spots through the routed list; a client,
    // or a session without a host, sends nothing.
    if (host == nullptr || host != session.GetLocalPeer())
        return;
    HotSpotList list;
    list.indexes = DrawHotSpotIndexes(positions, std::min<int32_t>(count, HotSpotList::kMaxHotSpots));
    Route(*host, list);
}

uint32_t SuspendPhysicsStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    SetPhysicsSimulating(false);
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t LevelPreloadStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    const PlaylistRace* race = CurrentRace();
    const auto track = RaceSystem<TrackManagementSystem>();
    // Without a current race or a track system the race cannot load, so it is abandoned for the
    // frontend.
    if (race == nullptr || track == nullptr) {
        SetStatus(kTaskStop);
        AbandonRaceToFrontend();
        return kTaskStop;
    }
    // Phase 1 only starts the track load and stops the list for this tick; later ticks go on to
    // poll it.
    if (m_phase == 1) {
        track->LoadTrack(race->trackName);
        m_phase = 2;
        return kTaskStop;
    }
    if (m_phase == 3) {
        // The failed load's popup has been answered (its list ran in place of this one).
        SetStatus(kTaskStop);
        AbandonRaceToFrontend();
        return kTaskStop;
    }
    // The track is still loading: the list stops for this tick and the poll is repeated on the
    // next.
    if (!track->PollTrackLoad())
        return kTaskStop;
    if (!LoadLevel()) {
        // An online race leaves at once; other machines would otherwise wait at the all-loaded
        // sync point while this one's popup waits for an answer.
        if (PlaylistGameType() == kGameTypeOnline) {
            // Every other machine waits for this one's players at the all-loaded sync point: they
            // leave the session before the popup is up, so that no machine waits for its answer.
            ReportRun("race left: its level did not load");
            SetStatus(kTaskStop);
            AbandonRaceToFrontend();
            RaiseErrorPopupInMenus(kLoadFailedError);
            return kTaskStop;
        }
        // Offline, the popup shows over the loading race, and phase 3 makes the next Execute,
        // after the answer, abandon the race.
        ErrorPopupManager::GetInstance().ShowError(kLoadFailedError);
        m_phase = 3;
        return kTaskStop;
    }
    SetStatus(kTaskDone);
    return kTaskDone;
}

bool LevelPreloadStep::LoadLevel()
{
    cGame* game = cGame::Instance();
    const PlaylistRace* race = CurrentRace();
    // CurrentRace is not checked here: Execute has already stopped on a null race before calling
    // this.
    const std::string path = LevelPathOfTrack(race->trackName);
    if (game == nullptr || path.empty()) {
        ReportRun("race level \"%s\" refused", race->trackName.c_str());
        return false;
    }
    LoadRaceEffects();
    // The render thread runs only while the packages load and is stopped on both success and
    // failure; the texture package is loaded only when the level package loaded.
    game->StartRenderThread(0);
    LoadLevelPreloadPackageOnce();
    const bool loaded = game->LoadLevelPackage(cString(path.c_str()));
    if (loaded)
        game->LoadTexturePackage(cString(path.c_str()));
    game->StopRenderThread();
    if (!loaded) {
        ReportRun("race level %s did not load", path.c_str());
        return false;
    }
    // The free-play difficulty is applied only when the loaded world is a cPRWorld.
    if (const cWorld* world = game->World(); world != nullptr && world->IsA(cPRWorld::Class()))
        ApplyFreePlayDifficulty(*static_cast<const cPRWorld*>(world));
    // The track system is not checked here either, since Execute has already required it.
    const auto track = RaceSystem<TrackManagementSystem>();
    track->CollectRaceGraphs();
    track->CollectShortcutSplines();
    // Cameras are built only when the track does not already have them.
    if (!track->CamerasBuilt())
        track->BuildRaceCameras();
    EntityDatabase::Get().ResolveLinks();
    // The race AI system is added only when none is registered, and takes the track's race line
    // and its graph, so the race graphs must be collected first.
    if (!HasGameSystem(StringHash(kRaceAiSystem)))
        AddGameSystem(StringHash(kRaceAiSystem),
                      std::make_shared<RaceAiComponentSystem>(track->RaceLine(), track->RaceLineGraph()));
    ReportRun("race level %s loaded", race->trackName.c_str());
    return true;
}

uint32_t CreateCarsStep::Execute()
{
    if (GetStatus() == kTaskDone)
        return kTaskDone;
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    const auto vehicles = RaceSystem<VehicleManagementSystem>();
    // Without a session the race is left through LeaveRaceWithoutSession; without a vehicle system
    // it is abandoned for the frontend.
    if (session == nullptr) {
        SetStatus(kTaskStop);
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    if (vehicles == nullptr) {
        SetStatus(kTaskStop);
        AbandonRaceToFrontend();
        return kTaskStop;
    }
    // Counts only cars that loaded; once eight are made the inner break ends each peer's loop at
    // its first player, so no further cars load.
    int32_t made = 0;
    for (const std::shared_ptr<Peer>& peer : session->peers_) {
        for (const std::shared_ptr<Player>& player : peer->players_) {
            if (made == kGridSlotCount)
                break;
            const PlayerRecord& record = *player->record;
            const std::shared_ptr<GameEntity> car =
                vehicles->LoadCar(record.carName, record.playerId, IdText(record.playerId), record.skin);
            // A quit requested during a car load stops the step before the rest of the cars and
            // the set-up after them.
            if (IsQuitRequested()) {
                SetStatus(kTaskStop);
                return kTaskStop;
            }
            if (car == nullptr) {
                // The race cannot be driven (nor end) without a local player's car; it goes on
                // without any other.
                const std::string file = PackageExportFile(LogoScreenStep::kCarDataPackage);
                // A local human's missing car ends the game for missing data; a computer's or a
                // remote player's missing car is only reported and the race goes on without it.
                if (player->IsLocal() && player->entry_.type_ != PlayerEntry::kComputerType) {
                    QuitForMissingData(("car " + record.carName + " (" + file + ")").c_str());
                    SetStatus(kTaskStop);
                    return kTaskStop;
                }
                ReportRun("race car %s for slot %d left out (%s)", record.carName.c_str(), record.controllerSlot, file.c_str());
                continue;
            }
            ++made;
            CarBody& body = car->BodyAs<CarBody>();
            SpawnCar(body, player);
            // A car comes with its race AI bound. A computer driver's car keeps it, and so does a
            // local player's when the local setting lets the race AI race for them (as their player
            // would: not as a car handed over after its race); it drives through the CAR_CONTROL
            // context of the driver's own slot.
            if (player->IsLocal() && (player->entry_.type_ == PlayerEntry::kComputerType || RaceAiDrivesLocalPlayers())) {
                // The driver's controller slot is written into the car's race AI record, so the AI
                // drives through that slot's CAR_CONTROL context.
                if (body.raceAiRecord != nullptr)
                    WriteRecordU32(body.raceAiRecord + RaceAiRecord::kControllerSlotOffset, uint32_t(record.controllerSlot));
            }
            else if (ComponentStore* raceAi = GetCarComponentStore(body, StringHash("RaceAiComponentData"));
                     raceAi != nullptr && !raceAi->Bound().empty())
                ReleaseRaceAiComponent(body, raceAi->Bound().front());
            ReportRun("race car %s created for slot %d", record.carName.c_str(), record.controllerSlot);
        }
    }
    // Links and statistics records are built only after every car exists.
    EntityDatabase::Get().ResolveLinks();
    GameStatsRecorder::Get().BuildRecords();
    const PlaylistRace* race = CurrentRace();
    const auto track = RaceSystem<TrackManagementSystem>();
    // In a hot-spot race the spot count is the race's lap count, and the host sends the drawn
    // list.
    if (race != nullptr && race->settings.raceMode == kRaceModeHotSpot && track != nullptr)
        SendHotSpotList(*session, int32_t(track->HotSpotPositions.size()), int32_t(race->settings.lapCount));
    if (cPRGame* game = cPRGame::Instance())
        game->PrepareRaceCars();
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t StartLineStep::Execute()
{
    // Restarts the physics suspended by SuspendPhysicsStep.
    SetPhysicsSimulating(true);
    cGame* game = cGame::Instance();
    if (game != nullptr && game->World() != nullptr) {
        const PlaylistRace* race = CurrentRace();
        // A race with reverse 0, or no current race, uses the forward line and lights.
        const bool forward = race == nullptr || race->settings.reverse == 0;
        MarkStartObject(*game->World(), forward ? "start_line_forward" : "start_line_reverse");
        MarkStartObject(*game->World(), forward ? "start_lights_forward" : "start_lights_reverse");
        game->StartWorldIfLoaded();
    }
    const std::shared_ptr<PeerSession> session = CurrentRaceSession();
    // The list stops whatever happens next: with no session the race is left, otherwise this
    // machine waits for every machine.
    SetStatus(kTaskStop);
    if (session == nullptr) {
        LeaveRaceWithoutSession(nullptr);
        return kTaskStop;
    }
    // Every machine waits here until all have loaded before the runners change.
    WaitAtSyncPoint(*session, *session->GetSyncPoint(StringHash(kSyncAllPlayersLoaded)));
    // The loading runner's list is popped before the fly-by runner is pushed, so the fly-by runner
    // replaces it.
    m_state.PopTaskList();
    PushFlyByRunner(m_state);
    return kTaskStop;
}
