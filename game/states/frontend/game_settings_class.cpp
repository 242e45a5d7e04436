/*
 * Provides the "GameSettings" Lua class that the menus use to read and change audio, gamma,
 * display, camera and controller settings. Setters write the value into the current profile's
 * settings component, request a delayed save and add a run-report line. Some setters also apply
 * the value at once, through the volume functions, the render queue's gamma, the
 * GameSettingsSystem, the camera parameters or the display modes. Getters return defaults when the
 * profile, system, camera or display modes are missing. Volumes are exchanged with Lua as whole
 * levels from 0 to kMaxVolumeLevel, in steps of 0.1.
 */
#include "game/states/frontend/game_settings_class.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "game/app/display_modes.h"
#include "game/app/pr_game.h"
#include "game/app/profile_settings.h"
#include "game/app/user_settings.h"
#include "game/frontend/game_settings_system.h"
#include "game/race/camera_parameters.h"
#include "game/states/game_state.h"
#include "game/ui/game_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cmath>

namespace {

using Values = ScriptValueList;

// Passed to GammaOfStep as the fallback; getting it back means the step has no gamma, and SetGamma
// then changes nothing.
constexpr float kNoGamma = -1.0f;
// The delay given to RequestSave for every stored setting.
constexpr float kSettingsSaveDelay = 1.0f;

// Returns null when there is no profile system or no current profile.
cPlayerProfile* CurrentProfile()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    return profiles != nullptr ? profiles->CurrentProfile() : nullptr;
}

cUserSettings* CurrentUserSettings()
{
    cPlayerProfile* profile = CurrentProfile();
    return profile != nullptr ? profile->Find<cUserSettings>() : nullptr;
}

// Stores the value into the profile's settings component, when it has one, and arms its save;
// the run report names the setting and its value as the menus show it.
template <class Settings, class T>
void StoreProfileSetting(T Settings::*member, T value, const char* name, int32_t shown)
{
    // Without a profile or the requested settings component, nothing is stored, saved or reported.
    cPlayerProfile* profile = CurrentProfile();
    Settings* settings = profile != nullptr ? profile->Find<Settings>() : nullptr;
    if (settings == nullptr)
        return;
    settings->*member = value;
    profile->RequestSave(kSettingsSaveDelay);
    ReportRun("setting %s saved %d", name, shown);
}

int32_t LevelOfVolume(float volume)
{
    // Rounds instead of truncating, so a stored 0.3f, whose product can come out just above or
    // below 3, gives level 3. Halves round away from zero, so 0.25 gives 3.
    return int32_t(std::lround(volume * 10.0f));
}

int32_t VolumeLevel(float cUserSettings::*member)
{
    const cUserSettings* settings = CurrentUserSettings();
    // Reports level 0 when there are no user settings.
    return settings != nullptr ? LevelOfVolume(settings->*member) : 0;
}

float VolumeOfLevel(int32_t level)
{
    // Out-of-range levels are clamped first: 7 gives 0.7, and -3 gives 0.0.
    return float(std::clamp(level, 0, GameSettingsClass::kMaxVolumeLevel) * 0.1);
}

void PlayTestSound(int32_t sound)
{
    if (cPRGame* game = cPRGame::Instance())
        game->UISounds().Play(sound);
}

bool RaceRunning()
{
    // A race counts as running when the current state's id equals the hash of GameState's name.
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr && game->States().GetCurrentStateId() == StringHash(GameState::kName);
}

void SetGamma(int32_t index)
{
    // The profile stores the step index, not the gamma value; the render queue receives the gamma
    // value.
    const float gamma = GammaOfStep(index, kNoGamma);
    if (gamma == kNoGamma)
        return;
    StoreProfileSetting(&cUserSettings::Gamma, index, "gamma", index);
    // The profile is updated even when there is no current render queue; only the queued gamma
    // change is skipped then.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetGamma(*queue, gamma);
}

// A setting of the GameSettingsSystem that the profile keeps: its Lua functions, its name in the
// run report, the number of values the menus offer, where the system and the profile hold it.
struct SystemSetting {
    const char* setter;
    const char* getter;
    const char* name;
    // Valid values are 0 to count - 1.
    int32_t count;
    int32_t& (*field)(GameSettingsSystem&);
    void (*store)(int32_t value, const char* name);
};

// BindDisplayMethods binds a setter and a getter for each entry.
const SystemSetting kSystemSettings[] = {
    {"setScreenBrightness", "getScreenBrightness", "brightness", GameSettingsSystem::kBrightnessValues,
     [](GameSettingsSystem& s) -> int32_t& { return s.Brightness(); },
     [](int32_t value, const char* name) { StoreProfileSetting(&cVideoUserSettings::ScreenBrightness, value, name, value); }},
    {"setScreenRatio", "getScreenRatio", "screen ratio", GameSettingsSystem::kScreenRatios,
     [](GameSettingsSystem& s) -> int32_t& { return s.ScreenRatio; },
     [](int32_t value, const char* name) { StoreProfileSetting(&cVideoUserSettings::ScreenRatio, value, name, value); }},
    {"setControllerConfig", "getControllerConfig", "controller layout", GameSettingsSystem::kControllerConfigs,
     [](GameSettingsSystem& s) -> int32_t& { return s.ControllerConfig; },
     [](int32_t value, const char* name) { StoreProfileSetting(&cUserSettings::ControllerConfig, value, name, value); }},
};

// A value the menus offer goes to the system and the profile; any other changes nothing.
void SetSystemValue(const SystemSetting& setting, int32_t value)
{
    // With a count of 3, the values 0, 1 and 2 are accepted, and 3 or -1 changes neither the
    // system nor the profile.
    if (value < 0 || value >= setting.count)
        return;
    // The profile is updated even when there is no GameSettingsSystem.
    if (GameSettingsSystem* settings = GameSettingsSystem::Instance())
        setting.field(*settings) = value;
    setting.store(value, setting.name);
}

// The system's value; the value it starts with when there is none.
int32_t SystemValue(const SystemSetting& setting)
{
    GameSettingsSystem* settings = GameSettingsSystem::Instance();
    // When there is no system, a default-constructed one supplies the starting value. The value is
    // copied out before this local is destroyed.
    GameSettingsSystem initial;
    return setting.field(settings != nullptr ? *settings : initial);
}

}  // namespace

bool GameSettingsClass::Bind(lua_State* L)
{
    // If registration fails, false is returned before any method is added and EndRegistration is
    // not called.
    if (!Register(L, *this, kName))
        return false;
    // The display methods are skipped if an audio method fails. EndRegistration still runs after
    // either outcome.
    const bool bound = BindAudioMethods() && BindDisplayMethods();
    EndRegistration();
    return bound;
}

bool GameSettingsClass::BindAudioMethods()
{
    // Each later AddMethod runs only while every earlier one has succeeded.
    bool bound = AddMethod(
        "setMusicVolume",
        [](Values& a, Values&) {
            const float volume = VolumeOfLevel(a.IntAt(0));
            // The clamped value is what gets stored and reported: a level of 15 is reported as
            // kMaxVolumeLevel.
            StoreProfileSetting(&cUserSettings::VolumeMusic, volume, "music volume", LevelOfVolume(volume));
            SetMusicVolume(volume);
            // The music test sound plays only during a race, whereas the effects setter always
            // plays its test sound.
            if (RaceRunning())
                PlayTestSound(cUISounds::kMusicTest);
        },
        Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setSfxVolume",
                         [](Values& a, Values&) {
                             const float volume = VolumeOfLevel(a.IntAt(0));
                             StoreProfileSetting(&cUserSettings::VolumeSFX, volume, "effects volume", LevelOfVolume(volume));
                             SetSfxVolume(volume);
                             PlayTestSound(cUISounds::kSfxTest);
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "getMusicVolume",
                         [](Values&, Values& r) {
                             const int32_t level = VolumeLevel(&cUserSettings::VolumeMusic);
                             r.SetInt(&level);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getSfxVolume",
                         [](Values&, Values& r) {
                             const int32_t level = VolumeLevel(&cUserSettings::VolumeSFX);
                             r.SetInt(&level);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod("setGamma", [](Values& a, Values&) { SetGamma(a.IntAt(0)); }, Values::Of("i"), {});
    bound = bound && AddMethod(
                         "getGamma",
                         [](Values&, Values& r) {
                             const cUserSettings* settings = CurrentUserSettings();
                             // Returns -1 when there are no user settings.
                             const int32_t gamma = settings != nullptr ? settings->Gamma : -1;
                             r.SetInt(&gamma);
                         },
                         {}, Values::Of("i"));
    return bound;
}

bool GameSettingsClass::BindDisplayMethods()
{
    bool bound = true;
    for (const SystemSetting& setting : kSystemSettings) {
        // The lambdas capture a reference to an element of the static table, which stays valid for
        // as long as the program runs.
        bound = bound && AddMethod(setting.setter, [&setting](Values& a, Values&) { SetSystemValue(setting, a.IntAt(0)); },
                                   Values::Of("i"), {});
        bound = bound && AddMethod(
                             setting.getter,
                             [&setting](Values&, Values& r) {
                                 const int32_t value = SystemValue(setting);
                                 r.SetInt(&value);
                             },
                             {}, Values::Of("i"));
    }
    bound = bound && AddMethod(
                         "setCameraFollow",
                         [](Values& a, Values&) {
                             if (cCameraParameters* camera = cCameraParameters::Instance())
                                 camera->alternateViewPlayer0 = !a.BoolAt(0);
                         },
                         Values::Of("b"), {});
    bound = bound && AddMethod(
                         "getCameraFollow",
                         [](Values&, Values& r) {
                             const cCameraParameters* camera = cCameraParameters::Instance();
                             // Reports following when there are no camera parameters.
                             const bool follow = camera == nullptr || !camera->alternateViewPlayer0;
                             r.SetBool(&follow);
                         },
                         {}, Values::Of("b"));
    bound = bound && AddMethod(
                         "changeResolution",
                         [](Values& a, Values&) {
                             if (DisplayModes* modes = DisplayModes::Current())
                                 modes->TryDisplayMode(a.IntAt(0));
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "getResolutionTextNum",
                         [](Values&, Values& r) {
                             const DisplayModes* modes = DisplayModes::Current();
                             // Returns 0 when there are no display modes.
                             const int32_t count = modes != nullptr ? modes->Count() : 0;
                             r.SetInt(&count);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getResolutionText",
                         [](Values& a, Values& r) {
                             const DisplayModes* modes = DisplayModes::Current();
                             const int32_t index = a.IntAt(0);
                             // An index outside 0 to Count() - 1, or missing display modes, gives
                             // an empty string.
                             const bool listed = modes != nullptr && index >= 0 && index < modes->Count();
                             r.SetString(listed ? std::string(modes->Name(index).CStr()) : std::string());
                         },
                         Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod(
                         "getCurrentResolutionIndex",
                         [](Values&, Values& r) {
                             const DisplayModes* modes = DisplayModes::Current();
                             // Returns -1 when there are no display modes.
                             const int32_t index = modes != nullptr ? modes->SelectedIndex() : -1;
                             r.SetInt(&index);
                         },
                         {}, Values::Of("i"));
    return bound;
}
