#include "game/app/profile_settings.h"

#include "engine/core/localization/localization_server.h"
#include "engine/core/object/platform_object.h"
#include "engine/online/profile_system.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/sound/sound_groups.h"
#include "engine/sound/sound_system.h"
#include "game/app/user_settings.h"

#include <cstring>

namespace {

constexpr float kNoGamma = -1.0f;

template <class Matches>
void SetChannelGroupVolumes(float volume, Matches matches)
{
    cSoundSystem* sound = cSoundSystem::Instance();
    if (sound == nullptr)
        return;
    for (int32_t i = 0; i < sound->ChannelGroups.Count(); ++i) {
        cSoundSystemChannelGroup* group = sound->ChannelGroups[i];
        if (group != nullptr && matches(group->GetName().CStr()))
            group->SetVolume(volume);
    }
}

}  // namespace

void SetMusicVolume(float volume)
{
    SetChannelGroupVolumes(volume, [](const char* name) { return std::strcmp(name, "music") == 0; });
}

void SetSfxVolume(float volume)
{
    SetChannelGroupVolumes(volume, [](const char* name) { return std::strstr(name, "sfx") != nullptr; });
}

float GammaOfStep(int32_t step, float current)
{
    const cLocalizationServer* localization = cLocalizationServer::Instance();
    const cPlatformObject* platform = localization != nullptr ? localization->GetPlatformObject() : nullptr;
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
    if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr && gamma != kNoGamma)
        EnqueueSetGamma(*queue, gamma);
}
