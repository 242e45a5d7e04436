#include "game/states/frontend/game_settings_class.h"

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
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

constexpr float kNoGamma = -1.0f;
constexpr float kSettingsSaveDelay = 1.0f;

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

// Stores the value into the profile's user settings, when it has them, and arms its save; the
// run report names the setting and its value as the menus show it.
template <class T>
void StoreUserSetting(T cUserSettings::*member, T value, const char* name, int32_t shown)
{
    if (cUserSettings* settings = CurrentUserSettings()) {
        settings->*member = value;
        CurrentProfile()->RequestSave(kSettingsSaveDelay);
        ReportRun("setting %s saved %d", name, shown);
    }
}

int32_t LevelOfVolume(float volume)
{
    return int32_t(std::lround(volume * 10.0f));
}

int32_t VolumeLevel(float cUserSettings::*member)
{
    const cUserSettings* settings = CurrentUserSettings();
    return settings != nullptr ? LevelOfVolume(settings->*member) : 0;
}

float VolumeOfLevel(int32_t level)
{
    return float(std::clamp(level, 0, GameSettingsClass::kMaxVolumeLevel) * 0.1);
}

void PlayTestSound(int32_t sound)
{
    if (cPRGame* game = cPRGame::Instance())
        game->UISounds().Play(sound);
}

bool RaceRunning()
{
    const GameSystem* game = GameSystem::Instance();
    return game != nullptr && game->States().GetCurrentStateId() == StringHash(GameState::kName);
}

void SetGamma(int32_t index)
{
    const float gamma = GammaOfStep(index, kNoGamma);
    if (gamma == kNoGamma)
        return;
    StoreUserSetting(&cUserSettings::Gamma, index, "gamma", index);
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        EnqueueSetGamma(*queue, gamma);
}

DisplayModes* GameDisplayModes()
{
    cPRGame* game = cPRGame::Instance();
    return game != nullptr ? &game->GetDisplayModes() : nullptr;
}

void SetSystemValue(int32_t& (*field)(GameSettingsSystem&), int32_t value)
{
    if (GameSettingsSystem* settings = GameSettingsSystem::Instance())
        field(*settings) = value;
}

}  // namespace

bool GameSettingsClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    const bool bound = BindAudioMethods() && BindDisplayMethods();
    EndRegistration();
    return bound;
}

bool GameSettingsClass::BindAudioMethods()
{
    bool bound = AddMethod(
        "setMusicVolume",
        [](Values& a, Values&) {
            const float volume = VolumeOfLevel(a.IntAt(0));
            StoreUserSetting(&cUserSettings::VolumeMusic, volume, "music volume", LevelOfVolume(volume));
            SetMusicVolume(volume);
            if (RaceRunning())
                PlayTestSound(cUISounds::kMusicTest);
        },
        Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setSfxVolume",
                         [](Values& a, Values&) {
                             const float volume = VolumeOfLevel(a.IntAt(0));
                             StoreUserSetting(&cUserSettings::VolumeSFX, volume, "effects volume", LevelOfVolume(volume));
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
                             const int32_t gamma = settings != nullptr ? settings->Gamma : -1;
                             r.SetInt(&gamma);
                         },
                         {}, Values::Of("i"));
    return bound;
}

bool GameSettingsClass::BindDisplayMethods()
{
    bool bound = AddMethod(
        "setScreenBrightness",
        [](Values& a, Values&) { SetSystemValue([](GameSettingsSystem& s) -> int32_t& { return s.Brightness(); }, a.IntAt(0)); },
        Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setScreenRatio",
                         [](Values& a, Values&) {
                             SetSystemValue([](GameSettingsSystem& s) -> int32_t& { return s.ScreenRatio; }, a.IntAt(0));
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "setControllerConfig",
                         [](Values& a, Values&) {
                             SetSystemValue([](GameSettingsSystem& s) -> int32_t& { return s.ControllerConfig; },
                                            a.IntAt(0));
                         },
                         Values::Of("i"), {});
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
                             const bool follow = camera == nullptr || !camera->alternateViewPlayer0;
                             r.SetBool(&follow);
                         },
                         {}, Values::Of("b"));
    bound = bound && AddMethod(
                         "changeResolution",
                         [](Values& a, Values&) {
                             if (DisplayModes* modes = GameDisplayModes())
                                 modes->TryDisplayMode(a.IntAt(0));
                         },
                         Values::Of("i"), {});
    bound = bound && AddMethod(
                         "getResolutionTextNum",
                         [](Values&, Values& r) {
                             const DisplayModes* modes = GameDisplayModes();
                             const int32_t count = modes != nullptr ? modes->Count() : 0;
                             r.SetInt(&count);
                         },
                         {}, Values::Of("i"));
    bound = bound && AddMethod(
                         "getResolutionText",
                         [](Values& a, Values& r) {
                             const DisplayModes* modes = GameDisplayModes();
                             const int32_t index = a.IntAt(0);
                             const bool listed = modes != nullptr && index >= 0 && index < modes->Count();
                             r.SetString(listed ? std::string(modes->Name(index).CStr()) : std::string());
                         },
                         Values::Of("i"), Values::Of("s"));
    bound = bound && AddMethod(
                         "getCurrentResolutionIndex",
                         [](Values&, Values& r) {
                             const DisplayModes* modes = GameDisplayModes();
                             const int32_t index = modes != nullptr ? modes->SelectedIndex() : -1;
                             r.SetInt(&index);
                         },
                         {}, Values::Of("i"));
    return bound;
}
