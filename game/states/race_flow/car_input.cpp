/*
 * Turns one car's input context into CarInputs: brake, boost, accelerator, steering and an
 * optional drive demand. Each value is picked from different actions depending on whether the car
 * is human, whether several local players share the machine and which control scheme they use. A
 * null context reads every action as 0. Helpers look up the local player count and a slot's
 * control scheme in the player settings, toggle camera views on a fresh camera press and give the
 * split-screen effects volume.
 */
#include "game/states/race_flow/car_input.h"

#include "engine/platform/input_context.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/player_settings_system.h"
#include "game/race/camera_parameters.h"
#include "game/race/car_body.h"
#include "game/ui/base/game_input_names.h"

#include <algorithm>

namespace {

// A full accelerator with no brake gives a drive demand of 900.
constexpr float kDriveDemandScale = 900.0f;

// The control values of one context, 0 without it.
class Controls {
public:
    explicit Controls(const InputContext* context) : m_context(context) {}

    // Actions are looked up by name hash, and a missing context yields 0 for every action.
    float operator()(const char* action) const
    {
        return m_context != nullptr ? m_context->GetActionValue(StringHash(action)) : 0.0f;
    }
    bool Down(const char* action) const { return (*this)(action) != 0.0f; }

private:
    const InputContext* m_context;
};

// Caps only from above, so two buttons held together (1 + 1) give 1, while negative values pass
// unchanged.
float Capped(float value)
{
    return std::min(1.0f, value);
}

// With several players the scheme picks one action; alone, BRAKE wins when it is down or the car
// is not human, else BRAKE_PAD is read, so a human with BRAKE at 0 and BRAKE_PAD at 0.6 brakes at
// 0.6.
float Brake(const Controls& in, bool human, bool several, uint32_t scheme)
{
    if (several)
        return in(scheme == kAlternativeControlScheme ? "BRAKE_PAD" : "BRAKE");
    if (in.Down("BRAKE") || !human)
        return in("BRAKE");
    return in("BRAKE_PAD");
}

// A non-human car reads BOOST alone; the alternative scheme under several players reads only
// BOOST_SPACE; otherwise the boost buttons are summed and capped at 1.
float Boost(const Controls& in, bool human, bool several, uint32_t scheme)
{
    if (!human)
        return in("BOOST");
    if (several)
        return scheme == kAlternativeControlScheme ? in("BOOST_SPACE") : Capped(in("BOOST_RB") + in("BOOST"));
    return Capped(in("BOOST_RB") + in("BOOST") + in("BOOST_SPACE"));
}

// The direction buttons of a human car, the right side before the left; 0 when none is down.
float DirectionButtons(const Controls& in, bool several, uint32_t scheme)
{
    // Only the alternative scheme with several players limits the car to the ALT steering actions;
    // a lone player may use either set.
    const bool alternative = several && scheme == kAlternativeControlScheme;
    const bool left = alternative ? in.Down("STEERING_LEFT_ALT")
                                  : in.Down("STEERING_LEFT") || (!several && in.Down("STEERING_LEFT_ALT"));
    const bool right = alternative ? in.Down("STEERING_RIGHT_ALT")
                                   : in.Down("STEERING_RIGHT") || (!several && in.Down("STEERING_RIGHT_ALT"));
    return right ? 1.0f : left ? -1.0f : 0.0f;
}

// With several players the demand comes from the accelerator and brake already picked, e.g. 1 and
// 0.25 give 0.75 * 900 = 675. Alone, the primary pair is used when either is down, else the
// secondary accelerators against BRAKE_PAD; nullopt when nothing is pressed.
std::optional<float> DriveDemand(const Controls& in, bool several, float accelerate, float brake)
{
    if (several) {
        if (accelerate != 0.0f || brake != 0.0f)
            return (accelerate - brake) * kDriveDemandScale;
        return std::nullopt;
    }
    if (in.Down("ACCELERATE") || in.Down("BRAKE"))
        return (in("ACCELERATE") - in("BRAKE")) * kDriveDemandScale;
    const float secondary = Capped(in("ACCELERATE_SECONDARY") + in("ACCELERATE_KEY_SECONDARY"));
    if (secondary != 0.0f || in.Down("BRAKE_PAD"))
        return (secondary - in("BRAKE_PAD")) * kDriveDemandScale;
    return std::nullopt;
}

}  // namespace

// Picks the accelerator like Brake picks the brake: several players choose by scheme, while alone
// ACCELERATE wins when down or for a non-human car, else the two secondary accelerators are summed
// and capped.
float AcceleratorValue(const InputContext* context, bool human, bool severalPlayers, uint32_t scheme)
{
    const Controls in(context);
    if (severalPlayers)
        return scheme == kAlternativeControlScheme ? in("ACCELERATE_KEY_SECONDARY")
                                                   : Capped(in("ACCELERATE") + in("ACCELERATE_SECONDARY"));
    if (in.Down("ACCELERATE") || !human)
        return in("ACCELERATE");
    return Capped(in("ACCELERATE_SECONDARY") + in("ACCELERATE_KEY_SECONDARY"));
}

CarInputs ReadCarInputs(const InputContext* context, bool human, bool severalPlayers, uint32_t scheme,
                        bool steeringLocked)
{
    const Controls in(context);
    CarInputs inputs;
    // driveDemand is computed last because with several players it is built from the brake and
    // accelerator set here.
    inputs.brake = Brake(in, human, severalPlayers, scheme);
    inputs.boost = Boost(in, human, severalPlayers, scheme);
    inputs.accelerate = AcceleratorValue(context, human, severalPlayers, scheme);
    // A human car with locked steering skips this block, so its steering keeps the value CarInputs
    // starts with.
    if (!human || !steeringLocked) {
        float steering = in("STEERING");
        if (human) {
            // Any held direction button overrides the stick with a full 1 or -1.
            if (const float buttons = DirectionButtons(in, severalPlayers, scheme); buttons != 0.0f)
                steering = buttons;
        }
        // Squares the value but keeps its sign, so small stick moves steer less: 0.5 gives 0.25
        // and -0.5 gives -0.25, while buttons stay at 1 and -1.
        inputs.steering = steering * std::abs(steering);
    }
    inputs.driveDemand = DriveDemand(in, severalPlayers, inputs.accelerate, inputs.brake);
    return inputs;
}

int32_t LocalPlayerCount()
{
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    // 0 when the player settings system does not exist.
    return settings != nullptr ? int32_t(settings->Slots.size()) : 0;
}

uint32_t ControlSchemeOfSlot(int32_t controllerSlot)
{
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    // Without settings or slots the scheme is 0; a slot with no match falls back to the first
    // slot's scheme.
    if (settings == nullptr || settings->Slots.empty())
        return 0;
    const auto found = std::ranges::find_if(settings->Slots, [controllerSlot](const PlayerSlot& slot) {
        return slot.controllerSlot == controllerSlot;
    });
    return (found != settings->Slots.end() ? *found : settings->Slots.front()).controlScheme;
}

void SwitchCameraOnPress(const InputContext* context, const CarBody& car)
{
    // Acts only on the update where the camera action is down and has just changed, so holding it
    // toggles once.
    if (context == nullptr || !context->IsActionDown(input_name::kSwitchCamera) ||
        !context->HasActionChanged(input_name::kSwitchCamera))
        return;
    const PlayerSettingsSystem* settings = PlayerSettingsSystem::Instance();
    if (settings != nullptr && !settings->Slots.empty()) {
        // The view to toggle belongs to the slot whose playerKey is this car's id, else to the
        // first slot; indices at or past kPlayers toggle nothing.
        const auto found = std::ranges::find_if(settings->Slots, [&](const PlayerSlot& slot) { return slot.playerKey == car.Id(); });
        const uint8_t view = (found != settings->Slots.end() ? *found : settings->Slots.front()).localPlayerIndex;
        if (view < cCameraParameters::kPlayers)
            cCameraParameters::AlternateViewSwitches()[view] = !cCameraParameters::AlternateViewSwitches()[view];
    }
    GameStatsRecorder* recorder = GameStatsRecorder::Instance();
    const PlayerStatsRecord* current = recorder != nullptr ? recorder->GetCurrentPlayerRecord() : nullptr;
    cCameraParameters* parameters = cCameraParameters::Instance();
    // Independently of the view switch above, the player 0 alternate view also flips when the
    // current stats record belongs to this car, so one press can toggle both.
    if (parameters != nullptr && current != nullptr && current->playerId == car.Id())
        parameters->alternateViewPlayer0 = !parameters->alternateViewPlayer0;
}

std::optional<float> SplitScreenSfxVolume(int32_t localPlayers)
{
    // Two to four local players each get roughly 1 / n of the volume; any other count, one player
    // included, gives nullopt.
    switch (localPlayers) {
    case 2: return 0.5f;
    case 3: return 0.33f;
    case 4: return 0.25f;
    default: return std::nullopt;
    }
}
