/*
 * Runs the countdown: StartLights turns the game clock into light changes and camera switches,
 * CountdownStep posts them and draws each tick, and RaceStartStep swaps in the race runner. The
 * two steps share the CountdownRunner: CountdownStep writes its cameraId and sets its finished
 * flag, and RaceStartStep waits on that flag. PreStartRevStep revs the engines meanwhile and
 * watches the lead player's PAUSE.
 */
#include "game/states/race_flow/countdown_steps.h"

#include "engine/core/app/synchronised_clock.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/world/game/game.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/app/profile_settings.h"
#include "game/race/camera_manager.h"
#include "game/race/car_body.h"
#include "game/race/game_events.h"
#include "game/race/path_camera.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/session/player.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/game_state.h"
#include "game/states/race_flow/car_input.h"
#include "game/states/race_flow/race_control.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_flow/race_runners.h"
#include "game/states/race_flow/race_steps.h"
#include "game/states/race_set/local_car_controls.h"
#include "game/states/race_messages.h"
#include "game/ui/state/run_report.h"

#include <cmath>
#include <optional>

namespace {

constexpr float kStageSeconds = 1.0f;
// The clock's ticks are summed in floats: a stage's second has passed half a tick early.
constexpr float kHalfTick = 0.5f / 60.0f;

bool IsFirstCountdownCamera(uint32_t camera)
{
    return camera == kCountDown3ForwardCameraId || camera == kCountDown3ReverseCameraId;
}

// Example: a deadline of 1.0 counts as passed at now 0.992 (0.992 + 0.0083 ≥ 1.0) but not at 0.98,
// so a second summed from 60 float ticks that falls just short still ends on its 60th tick.
bool Passed(float now, float deadline)
{
    return now + kHalfTick >= deadline;
}

// The countdown camera of the id drives the race view from its start.
void ShowCountdownCamera(uint32_t camera)
{
    CameraManager* cameras = CameraManager::Instance();
    const auto graphics = RaceSystem<GraphicComponentSystem>();
    if (cameras == nullptr || graphics == nullptr || cameras->FindView(camera) == nullptr)
        return;
    // Only a path camera is unfrozen; any other controller is just made the current view.
    if (auto* path = dynamic_cast<PathCamera*>(cameras->FindController(camera)))
        path->Unfreeze();
    graphics->currentView = camera;
}

// The halved draw is folded into least to least + spread - 1 milliseconds: RevDelay(1401, 600)
// gives 600 to 2000, RevDelay(1001, 1000) gives 1000 to 2000; without a game the delay is exactly
// least.
uint64_t RevDelay(uint32_t spread, uint32_t least)
{
    cGame* game = cGame::Instance();
    const uint32_t draw = game != nullptr ? game->Random().Next() / 2 : 0;
    return draw % spread + least;
}

}  // namespace

// Trace from a first countdown camera at t = 0: the first light with a beep, deadline 1; near t =
// 1 the second camera and the second light, deadline 2; near t = 2 green; near t = 3 finished. Any
// other camera starts with kNoCountdownCamera and goes green a second later.
std::vector<StartLights::Change> StartLights::Update(float now, uint32_t& camera)
{
    std::vector<Change> changes;
    if (m_finished)
        return changes;
    if (m_newStage) {
        m_newStage = false;
        if (IsFirstCountdownCamera(camera))
            changes.push_back({kFirstLight, true});
        else if (camera == kCountDown2CameraId)
            changes.push_back({kSecondLight, true});
        else
            changes.push_back({kNoCountdownCamera, false});
        m_deadline = now + kStageSeconds;
    }
    if (!m_green && Passed(now, m_deadline)) {
        if (IsFirstCountdownCamera(camera)) {
            camera = kCountDown2CameraId;
            m_newStage = true;
            // The recursion goes one level at most because the camera is now the second; this call
            // has pushed nothing, since a stage never ends on the call that starts it.
            return Update(now, camera);
        }
        m_green = true;
        m_goTime = now;
        changes.push_back({kGreenLight, true});
    }
    // Green sets m_goTime to now, so finishing comes a second later at the earliest; once
    // finished, every call returns no changes.
    if (m_green && Passed(now, m_goTime + kStageSeconds))
        m_finished = true;
    return changes;
}

uint32_t CountdownStep::Execute()
{
    const bool firstRun = GetStatus() != kTaskDone;
    if (firstRun)
        StepPhysicsBeforeFirstFrame();
    // The lights may switch the camera, so the camera is shown again only on the first tick or
    // when it changed.
    const uint32_t shown = m_runner.cameraId;
    const std::vector<StartLights::Change> changes = m_lights.Update(GameClockSeconds(), m_runner.cameraId);
    if (firstRun || m_runner.cameraId != shown)
        ShowCountdownCamera(m_runner.cameraId);
    cPRGame* game = cPRGame::Instance();
    for (const StartLights::Change& change : changes) {
        PostMessage(GetStartLightChangeMessageQueue(), std::make_shared<StartLightChangeMessage>(change.light));
        if (change.beep && game != nullptr)
            game->UISounds().Play(cUISounds::kBeep);
        ReportRun("race start light %d", change.light);
    }
    if (m_lights.Finished())
        m_runner.finished = true;
    SetMainCameraBlur(1.0f);
    if (const auto graphics = RaceSystem<GraphicComponentSystem>()) {
        graphics->RenderViewports();
        DrawRaceFrame(*graphics);
    }
    if (firstRun)
        ShowCarsAfterFirstFrame();
    SetStatus(kTaskDone);
    return kTaskDone;
}

uint32_t RaceStartStep::Execute()
{
    if (!m_runner.finished)
        return kTaskGoOn;
    RaceData& race = *m_state.GetRaceData();
    m_state.PopTaskList();
    PushRaceRunner(m_state);
    race.raceOver = 0;
    race.countdownRunning = 0;
    if (GameSystem* system = GameSystem::Instance())
        system->RaceStartTime = cPRGame::GetGameTime();
    ReportRun("race start");
    // This tick's controller update is the race's first: the race runner's own update on the
    // next tick would replace a press made in it before anything read it.
    HandleRaceControlActions(m_state);
    return kTaskStop;
}

// Examples: from 0.1 to 0.6 the jump of 0.5 forces a start; from 0.9 to 0.3 the jump of 0.6 forces
// a stop though the pedal is still down; from 0.2 to 0.5 it is on, not forced; 0 is always off.
PreStartRevStep::Rev PreStartRevStep::HumanRev(float value, float previous)
{
    if (value == 0.0f)
        return {false, false};
    if (std::fabs(value - previous) > kForcedJump)
        return {value >= previous, true};
    return {true, false};
}

PreStartRevStep::PreStartRevStep(GameState& state) : m_state(state)
{
    const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    if (cars == nullptr)
        return;
    // A computer car's first toggle comes 600 to 2000 ms from now; a human car's nextEvent is
    // never read.
    const uint64_t now = GetSynchronisedTime();
    for (const auto& entity : cars->Active()) {
        CarBody& car = entity->BodyAs<CarBody>();
        const bool computer = AnyRaceAiComponents(car);
        m_cars.push_back({entity->GetId(), computer ? now + RevDelay(1401, 600) : 0, false});
        SendGameEvent(car.EngineEntity(), GameEvent::kStartEngine);
    }
}

uint32_t PreStartRevStep::Execute()
{
    const EntityDatabase& entities = EntityDatabase::Get();
    const ControllerManager* controllers = GameControllers();
    const bool many = LocalPlayerCount() > 1;
    const uint64_t now = GetSynchronisedTime();
    for (CarRev& rev : m_cars) {
        const auto entity = entities.FindEntity(CarBody::kTypeId, rev.carId);
        if (entity == nullptr)
            continue;
        CarBody& car = entity->BodyAs<CarBody>();
        const int32_t slot = CarControllerSlot(car);
        const std::shared_ptr<InputContext> context =
            controllers != nullptr ? controllers->FindContext(slot, input_name::kCarControl) : nullptr;
        if (!AnyRaceAiComponents(car)) {
            const float value = AcceleratorValue(context.get(), true, many, ControlSchemeOfSlot(slot));
            const Rev next = HumanRev(value, m_previous);
            m_previous = value;
            // An event goes out only when revving changes or a jump forces one, so a steadily held
            // pedal sends nothing.
            if (next.revving != rev.revving || next.forced) {
                rev.revving = next.revving;
                SendGameEvent(car.EngineEntity(), next.revving ? GameEvent::kStartRaceAccelerate : GameEvent::kStopRaceAccelerate);
            }
        } else if (now >= rev.nextEvent) {
            SendGameEvent(car.EngineEntity(), rev.revving ? GameEvent::kStopRaceAccelerate : GameEvent::kStartRaceAccelerate);
            // After a start the car revs for 1000 to 2000 ms, after a stop it idles for 600 to
            // 2000 ms; the flag flips only after the delay is chosen.
            rev.nextEvent = now + (rev.revving ? RevDelay(1401, 600) : RevDelay(1001, 1000));
            rev.revving = !rev.revving;
        }
        // Only the lead controller's slot pauses; returning skips the remaining cars and this
        // tick's volume change.
        if (slot == LeadControllerSlot() && context != nullptr && WasActionPressed(*context, input_name::kPause)) {
            m_state.PushPauseSubState();
            return kTaskStop;
        }
    }
    // With 0, 1 or more than 4 local players the settings' volume is left as it is.
    if (const std::optional<float> volume = SplitScreenSfxVolume(LocalPlayerCount()))
        SetSfxVolume(*volume);
    return kTaskGoOn;
}
