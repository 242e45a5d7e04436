#pragma once
// cReverbPreset: the settings of one reverb environment, owned by the sound system's
// configuration. `Preset` names one of the 27 standard environments (ecSNDSYS_ENV_PRESETS);
// choosing it has the sound system overwrite every other field with that environment's values.
// The other 31 fields are the device's reverb record, field for field in its order. The back
// end accepts only its own subclass (cReverbPreset_FMOD).

#include "engine/core/object/global_object.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

// The standard environments: 0 "OFF", 1 "Generic", ... 26 "Psychotic".
class ecSNDSYS_ENV_PRESETS : public cAttributeEnumItem {
    BRISOLT_CLASS(ecSNDSYS_ENV_PRESETS, cAttributeEnumItem);

public:
    static constexpr int32_t kCount = 27;
    void Fill(cObject* owner) override;
};

class cReverbPreset : public cGlobalObject {
    BRISOLT_CLASS(cReverbPreset, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    int32_t GetPreset() const { return m_preset; }
    // Stores the environment and has the sound system apply it.
    void SetPreset(int32_t preset);

    int32_t EnvInstance = 0;
    int32_t Environment = -1;
    float EnvSize = 7.5f;
    float EnvDiffusion = 1.0f;
    int32_t Room = -1000;
    int32_t RoomHF = -100;
    int32_t RoomLF = 0;
    float DecayTime = 1.49f;
    float DecayHFRatio = 0.83f;
    float DecayLFRatio = 1.0f;
    int32_t Reflections = -2602;
    float ReflectionsDelay = 0.007f;
    float ReflectionsPan1 = 0.0f;
    float ReflectionsPan2 = 0.0f;
    float ReflectionsPan3 = 0.0f;
    int32_t Reverb = 200;
    float ReverbDelay = 0.011f;
    float ReverbPan1 = 0.0f;
    float ReverbPan2 = 0.0f;
    float ReverbPan3 = 0.0f;
    float EchoTime = 0.25f;
    float EchoDepth = 0.0f;
    float ModulationTime = 0.25f;
    float ModulationDepth = 0.0f;
    float AirAbsorptionHF = -5.0f;
    float HFReference = 5000.0f;
    float LFReference = 250.0f;
    float RoomRolloffFactor = 0.0f;
    float Diffusion = 100.0f;
    float Density = 100.0f;
    int32_t Flags = 31;

private:
    int32_t m_preset = 0;    // "OFF"; the fields keep their defaults until one is chosen
};
