#pragma once
// The sound system's ducking and low-pass presets: a volume curve with a priority, and a filter
// quality with a cut-off curve. They are stored, loaded and saved; a system that ducks or
// filters drives the channel groups' DuckingVolume, DuckingVolumeModifier, Cutoff and
// Resonance from them.

#include "engine/core/math/spline_array.h"
#include "engine/core/object/global_object.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

class cAudioDuckingPreset : public cGlobalObject {
    BRISOLT_CLASS(cAudioDuckingPreset, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cSplineArrayFloat VolumeModifierCurve;
    int32_t Priority = 0;    // a higher value is a lower priority
};

class cLowPassFilterPreset : public cGlobalObject {
    BRISOLT_CLASS(cLowPassFilterPreset, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float QValue = 1.0f;
    cSplineArrayFloat CutOffFrequencyModifierCurve;    // Hz
};

// Enumerations of the preset names, registered without values.
class ecAudioDuckingPresetNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecAudioDuckingPresetNames, cAttributeEnumItem);
};

class ecLowPassFilterPresetNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecLowPassFilterPresetNames, cAttributeEnumItem);
};
