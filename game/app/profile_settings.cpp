/*
 * Repairs and applies a profile's audio, display and controller settings.
 * ApplyProfileAudioSettings pushes the current profile's volumes to the sound system's master
 * volume and channel groups. It also queues the gamma of its gamma step on the render queue and
 * gives its brightness, screen ratio and controller layout to GameSettingsSystem.
 * CheckLoadedSettings creates any missing settings objects and replaces out-of-range values with
 * clamps or defaults, so later applies see only values the menus offer. Both use GammaOfStep,
 * which also decides whether a stored step is valid.
 */
#include "game/app/profile_settings.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/object/platform_object.h"
#include "engine/online/profile_system.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/sound/sound_groups.h"
#include "engine/sound/sound_system.h"
#include "game/app/user_settings.h"
#include "game/frontend/game_settings_system.h"
#include "game/ui/state/run_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Passed as the fallback to GammaOfStep, so a step outside the list comes back as -1 and can be
// detected.
constexpr float kNoGamma = -1.0f;

template <class Matches>
void SetChannelGroupVolumes(float volume, Matches matches)
{
    cSoundSystem* sound = cSoundSystem::Instance();
    if (sound == nullptr)
        return;
    for (int32_t i = 0; i < sound->ChannelGroups.Count(); ++i) {
        cSoundSystemChannelGroup* group = sound->ChannelGroups[i];
        // Every group the predicate accepts gets the volume and null groups are skipped; nothing
        // happens without a sound system.
        if (group != nullptr && matches(group->GetName().CStr()))
            group->SetVolume(volume);
    }
}

// A volume inside 0..1; not a number gives the default.
float SafeVolume(float volume, float fallback)
{
    // 7.5 gives 1, -2 gives 0, NaN gives the fallback. NaN is tested first because clamp would
    // return it unchanged.
    return std::isnan(volume) ? fallback : std::clamp(volume, 0.0f, 1.0f);
}

int32_t VolumeLevel(float volume)
{
    // The menus' 0..10 level: 0.3 gives 3, and 0.25 gives 3 because lround rounds halves away from
    // zero.
    return int32_t(std::lround(volume * 10.0f));
}

// Larger than any display: a size past it is no mode of one.
constexpr int32_t kLargestResolution = 16384;

bool IsResolution(int32_t width, int32_t height)
{
    // -1 by -1 means no resolution chosen and is kept; 0 by 720 or 1280 by 1<<30 is not a size.
    const bool unchosen = width == -1 && height == -1;
    return unchosen || (width > 0 && height > 0 && width <= kLargestResolution && height <= kLargestResolution);
}

// A value of one of the menus' choices, 0 to count - 1; any other the default.
int32_t OfferedChoice(int32_t value, int32_t count, int32_t fallback)
{
    // With count 3, 2 stays, while 3 or -1 become the fallback.
    return value >= 0 && value < count ? value : fallback;
}

void ApplyProfileGameSettings(const cPlayerProfile& profile)
{
    GameSettingsSystem* system = GameSettingsSystem::Instance();
    if (system == nullptr)
        return;
    // Each part is copied only when the profile holds that settings object.
    if (const cUserSettings* settings = profile.Find<cUserSettings>())
        system->ControllerConfig = settings->ControllerConfig;
    if (const cVideoUserSettings* video = profile.Find<cVideoUserSettings>()) {
        system->Brightness() = video->ScreenBrightness;
        system->ScreenRatio = video->ScreenRatio;
    }
}

}  // namespace

void SetMusicVolume(float volume)
{
    // Exact match: only groups named exactly "music".
    SetChannelGroupVolumes(volume, [](const char* name) { return std::strcmp(name, "music") == 0; });
}

void SetSfxVolume(float volume)
{
    // Substring match: any group whose name contains "sfx" anywhere.
    SetChannelGroupVolumes(volume, [](const char* name) { return std::strstr(name, "sfx") != nullptr; });
}

float GammaOfStep(int32_t step, float current)
{
    const cLocalizationServer* localization = cLocalizationServer::Instance();
    const cPlatformObject* platform = localization != nullptr ? localization->GetPlatformObject() : nullptr;
    // Steps index the platform object's GammaValues; with seven values, steps 0 to 6 are found,
    // while 7 or -3 return current.
    if (platform == nullptr || step < 0 || step >= platform->GammaValues.Count())
        return current;
    return platform->GammaValues[step];
}

void ApplyProfileAudioSettings()
{
    const cProfileSystem* profiles = cProfileSystem::Instance();
    const cPlayerProfile* profile = profiles != nullptr ? profiles->CurrentProfile() : nullptr;
    const cUserSettings* settings = profile != nullptr ? profile->Find<cUserSettings>() : nullptr;
    if (settings == nullptr)
        return;
    if (cSoundSystem* sound = cSoundSystem::Instance())
        sound->SetMasterVolume(settings->VolumeMaster);
    SetMusicVolume(settings->VolumeMusic);
    SetSfxVolume(settings->VolumeSFX);
    const float gamma = GammaOfStep(settings->Gamma, kNoGamma);
    // Gamma is queued only when a render queue exists and the step was in the list; otherwise the
    // display gamma is left as it is.
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && gamma != kNoGamma)
        EnqueueSetGamma(*queue, gamma);
    // profile is non-null here, since settings were found on it.
    ApplyProfileGameSettings(*profile);
}

void CheckLoadedSettings(cPlayerProfile& profile)
{
    // A default-constructed object supplies the replacement for each refused value.
    const cUserSettings defaults;
    // A profile without settings gets new ones, which then pass the same checks.
    cUserSettings* settings = profile.GetOrCreate<cUserSettings>();
    if (settings != nullptr) {
        settings->VolumeMaster = SafeVolume(settings->VolumeMaster, defaults.VolumeMaster);
        settings->VolumeMusic = SafeVolume(settings->VolumeMusic, defaults.VolumeMusic);
        settings->VolumeSFX = SafeVolume(settings->VolumeSFX, defaults.VolumeSFX);
        settings->VolumeVoiceOver = SafeVolume(settings->VolumeVoiceOver, defaults.VolumeVoiceOver);
        // A step GammaOfStep cannot find is replaced by the default step.
        if (GammaOfStep(settings->Gamma, kNoGamma) == kNoGamma)
            settings->Gamma = defaults.Gamma;
        // A controller layout outside GameSettingsSystem's offered count falls back to the
        // default.
        settings->ControllerConfig =
            OfferedChoice(settings->ControllerConfig, GameSettingsSystem::kControllerConfigs, defaults.ControllerConfig);
    }
    const cVideoUserSettings videoDefaults;
    cVideoUserSettings* video = profile.GetOrCreate<cVideoUserSettings>();
    if (video != nullptr) {
        // Both sides are reset together to the not-chosen pair, so a half-valid size is never
        // kept.
        if (!IsResolution(video->ResolutionWidth, video->ResolutionHeight)) {
            video->ResolutionWidth = -1;
            video->ResolutionHeight = -1;
        }
        // Brightness is clamped rather than reset: 11 gives the top value and -1 gives 0.
        video->ScreenBrightness = std::clamp(video->ScreenBrightness, 0, GameSettingsSystem::kBrightnessValues - 1);
        // Unlike brightness, a screen ratio outside the choices falls back to the default.
        video->ScreenRatio = OfferedChoice(video->ScreenRatio, GameSettingsSystem::kScreenRatios, videoDefaults.ScreenRatio);
    }
    // The report line needs both objects; volumes are shown as 0..10 levels.
    if (settings != nullptr && video != nullptr)
        ReportRun("settings loaded: music %d, effects %d, gamma %d, resolution %d X %d, brightness %d, screen ratio %d, "
                  "controller layout %d",
                  VolumeLevel(settings->VolumeMusic), VolumeLevel(settings->VolumeSFX), settings->Gamma,
                  video->ResolutionWidth, video->ResolutionHeight, video->ScreenBrightness, video->ScreenRatio,
                  settings->ControllerConfig);
}
