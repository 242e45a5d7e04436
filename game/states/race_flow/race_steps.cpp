/*
 * Runs the race's per-tick work: the AI update, each local car's controls with pad rumble, the
 * race systems, physics with the spatial system and effects, the race view, and the wheel visuals
 * with control actions. Helpers shared with the pre-race views find the main camera, draw one
 * frame and settle the cars around the first frame. Each race system is fetched every tick and
 * skipped when absent. CarInputStep's only state across ticks is a rumble end time per car id.
 */
#include "game/states/race_flow/race_steps.h"

#include "engine/effects/effect_server.h"
#include "engine/platform/controller_manager.h"
#include "engine/platform/input_context.h"
#include "engine/platform/input_names.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/commands/camera_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/camera/three_d_camera.h"
#include "game/app/entity_database.h"
#include "game/physics/system/physx_component_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/graphic_component_system.h"
#include "game/race/systems/race_ai_component_system.h"
#include "game/race/systems/race_tick_updates.h"
#include "game/race/systems/spatial_component_system.h"
#include "game/race/vehicle_component_data.h"
#include "game/session/player.h"
#include "game/states/frontend/ui_control_manager.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/hud/hud_control_manager.h"
#include "game/states/race_flow/car_input.h"
#include "game/states/race_flow/race_control.h"
#include "game/states/race_flow/race_flow_context.h"
#include "game/states/race_messages.h"
#include "game/states/race_set/local_car_controls.h"
#include "game/ui/user_interface_system.h"

namespace {

// Marks an entry whose rumble was already stopped, so the step does not stop it again on every
// later tick.
constexpr float kNoRumble = -1.0f;

bool IsLocalHumanCar(const CarBody& car)
{
    // A local human car is a local player's car that is not a computer entry and has no race AI
    // component; only these cars' pads rumble.
    return car.player != nullptr && car.player->IsLocal() && car.player->entry_.type_ != PlayerEntry::kComputerType &&
           !AnyRaceAiComponents(car);
}

std::shared_ptr<InputContext> CarControlOf(const CarBody& car)
{
    const ControllerManager* controllers = GameControllers();
    // This is null without a controller manager; CarControllerSlot chooses which slot's
    // CAR_CONTROL context belongs to the car.
    return controllers != nullptr ? controllers->FindContext(CarControllerSlot(car), input_name::kCarControl) : nullptr;
}

void SetRumble(InputContext& context, float low, float high)
{
    context.SetOutputValue(input_name::kRumbleLow, low);
    context.SetOutputValue(input_name::kRumbleHigh, high);
}

}  // namespace

c3DCamera* MainRaceCamera()
{
    const cMainTarget* target = cMainTarget::Instance();
    cObject* camera = target != nullptr ? target->PlayerCameras[0].Get() : nullptr;
    // Only the first player camera is looked at, and only a 3D camera counts; anything else reads
    // as no camera.
    return camera != nullptr && camera->IsA(c3DCamera::Class()) ? static_cast<c3DCamera*>(camera) : nullptr;
}

void SetMainCameraBlur(float weight)
{
    const c3DCamera* camera = MainRaceCamera();
    cRC3DToRI* queue = cRC3DToRI::Current();
    if (camera != nullptr && queue != nullptr && camera->RenderCell() != nullptr)
        EnqueueSetCameraBlurPercentW(*queue, camera->RenderCell(), weight);
}

void DrawRaceFrame(GraphicComponentSystem& graphics)
{
    graphics.BeginFrame();
    graphics.Render();
    // A skipped frame returns before the HUD and EndFrame, so the HUD is drawn only on frames that
    // are ended.
    if (graphics.SkipFrame())
        return;
    if (UserInterfaceSystem* hud = RaceHudInterface())
        hud->Render();
    graphics.EndFrame();
}

void StepPhysicsBeforeFirstFrame()
{
    if (const auto physics = RaceSystem<PhysXComponentSystem>())
        physics->Update();
}

void ShowCarsAfterFirstFrame()
{
    if (const auto physics = RaceSystem<PhysXComponentSystem>())
        physics->UpdateCarWheelVisuals();
    if (const auto lights = RaceSystem<CarLightComponentSystem>())
        lights->Update();
}

uint32_t RaceAiUpdateStep::Execute()
{
    if (const auto raceAi = RaceSystem<RaceAiComponentSystem>())
        raceAi->Update();
    return kTaskGoOn;
}

void CarInputStep::StartRumbles(float now)
{
    const EntityDatabase& entities = EntityDatabase::Get();
    MessageQueue<RumbleMessage> rumbles = OpenRumbleMessageQueue();
    // A message for an unknown car, or a car that is not a local human's, is dropped. Otherwise
    // the pad rumbles at once and the end is set to now plus the duration: at 10 s with 0.5 s the
    // end is 10.5. A later message for the same car restarts the rumble and moves its end.
    while (const std::shared_ptr<RumbleMessage> rumble = rumbles.Pop()) {
        const auto entity = entities.FindEntity(CarBody::kTypeId, rumble->carId);
        if (entity == nullptr || !IsLocalHumanCar(entity->BodyAs<CarBody>()))
            continue;
        if (const std::shared_ptr<InputContext> context = CarControlOf(entity->BodyAs<CarBody>())) {
            SetRumble(*context, rumble->low, rumble->high);
            m_rumbleEnds[rumble->carId] = now + rumble->duration;
        }
    }
}

uint32_t CarInputStep::Execute()
{
    const float now = GameClockSeconds();
    StartRumbles(now);
    const EntityStore* cars = EntityDatabase::Get().GetEntitiesOfType(CarBody::kTypeId);
    if (cars == nullptr)
        return kTaskGoOn;
    const bool several = LocalPlayerCount() > 1;
    for (const auto& entity : cars->Active()) {
        CarBody& car = entity->BodyAs<CarBody>();
        // Remote players' cars and cars with inputOff set are left with whatever control they
        // already hold.
        if (car.player == nullptr || !car.player->IsLocal() || car.inputOff != 0)
            continue;
        const std::shared_ptr<InputContext> context = CarControlOf(car);
        const bool human = !AnyRaceAiComponents(car);
        // Cars without race AI read their slot's scheme and the rest read scheme 0. `several`
        // (more than one local player) changes which controls are read.
        const uint32_t scheme = human ? ControlSchemeOfSlot(CarControllerSlot(car)) : 0;
        const CarInputs inputs = ReadCarInputs(context.get(), human, several, scheme, m_steeringLocked);
        car.control.steering = inputs.steering;
        car.control.brake = inputs.brake;
        car.control.accelerate = inputs.accelerate;
        car.control.boost = inputs.boost;
        if (VehicleComponentData* vehicle = car.vehicleRecord) {
            // Without a drive demand the motor input keeps its last value, while the brake input
            // is cleared every tick.
            if (inputs.driveDemand)
                vehicle->wheelMotorInput = *inputs.driveDemand;
            vehicle->wheelBrakeInput = 0.0f;
            // The steer input moves 60% of the way to the negated steering each tick. For a
            // steering of -1 from rest it goes 0.6, 0.84, 0.936.
            vehicle->steerInput += (-inputs.steering - vehicle->steerInput) * kSteeringSmoothing;
        }
        SwitchCameraOnPress(context.get(), car);
        const auto rumbleEnd = m_rumbleEnds.find(entity->GetId());
        // The rumble is stopped on the first tick at or past its end; the entry is kept and marked
        // kNoRumble instead of erased.
        if (rumbleEnd != m_rumbleEnds.end() && rumbleEnd->second != kNoRumble && now >= rumbleEnd->second) {
            if (context != nullptr)
                SetRumble(*context, 0.0f, 0.0f);
            rumbleEnd->second = kNoRumble;
        }
    }
    return kTaskGoOn;
}

uint32_t RaceSystemsUpdateTask::Execute()
{
    UpdateRaceTickSystems();
    return kTaskGoOn;
}

uint32_t PhysicsAndEffectsStep::Execute()
{
    if (const auto physics = RaceSystem<PhysXComponentSystem>())
        physics->Update();
    if (const auto spatial = RaceSystem<SpatialComponentSystem>())
        spatial->Update();
    if (cEffectServer* effects = cEffectServer::Instance())
        effects->Update();
    return kTaskDone;
}

uint32_t RaceRenderTask::Execute()
{
    const auto graphics = RaceSystem<GraphicComponentSystem>();
    // Without the graphics system nothing is drawn, but the step still goes on.
    if (graphics == nullptr)
        return kTaskGoOn;
    // The viewports take their cameras before the frame is drawn from them.
    graphics->RenderViewports();
    DrawRaceFrame(*graphics);
    return kTaskGoOn;
}

uint32_t CarVisualsStep::Execute()
{
    if (const auto physics = RaceSystem<PhysXComponentSystem>())
        physics->UpdateCarWheelVisuals();
    HandleRaceControlActions(m_state);
    return kTaskGoOn;
}
