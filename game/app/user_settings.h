#pragma once
// A player's audio, control and video choices: two profile components, created for a profile
// when its save data has loaded and stored with its other components.

#include "engine/online/player_profile_component.h"

#include <cstdint>

class cUserSettings : public cPlayerProfileComponent {
    BRISOLT_CLASS(cUserSettings, cPlayerProfileComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    float VolumeMaster = 1.0f;
    float VolumeMusic = 0.8f;
    float VolumeSFX = 0.8f;
    float VolumeVoiceOver = 0.8f;
    int32_t Gamma = 3;
    bool InvertedPitch = false;
    bool VibrationEnabled = true;
    int32_t ControllerConfig = 0;     // the GameSettingsSystem's controller configuration
};

class cVideoUserSettings : public cPlayerProfileComponent {
    BRISOLT_CLASS(cVideoUserSettings, cPlayerProfileComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    uint32_t ShadowQuality = 3;
    uint32_t LodQuality = 2;
    uint32_t TextureQuality = 2;
    uint32_t ParticleQuality = 1;
    int32_t ResolutionWidth = -1;     // -1: not chosen
    int32_t ResolutionHeight = -1;
    int32_t ScreenBrightness = 10;    // the GameSettingsSystem's brightness and screen ratio
    int32_t ScreenRatio = 0;
};
