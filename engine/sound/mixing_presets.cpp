/*
 * Registers the audio ducking and low-pass filter preset classes along with their name classes,
 * and declares each preset's editable properties. The help texts state constraints for whoever
 * edits the values. Range bounds QValue to 1 to 10 and the cutoff curve to 0 to 22000.
 */
#include "engine/sound/mixing_presets.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_spline_array.h"

BRISOLT_REGISTER_CLASS(cAudioDuckingPreset);
BRISOLT_REGISTER_CLASS(cLowPassFilterPreset);
BRISOLT_REGISTER_CLASS(ecAudioDuckingPresetNames);
BRISOLT_REGISTER_CLASS(ecLowPassFilterPresetNames);

void cAudioDuckingPreset::DeclareProperties(cClassRecord& record)
{
    using C = cAudioDuckingPreset;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySplineArrayFloat>("VolumeModifierCurve", &C::VolumeModifierCurve)
        .Help("At least 3 values required, first and last must be 1");
    // Per its help text, a higher value means a lower priority.
    declare.Add<cPropertyInt>("Priority", &C::Priority).Help("Higher Value -> Lower Priority");
}

void cLowPassFilterPreset::DeclareProperties(cClassRecord& record)
{
    using C = cLowPassFilterPreset;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("QValue", &C::QValue).Help("1 - 10").Range(1, 10);
    declare.Add<cPropertySplineArrayFloat>("CutOffFrequencyModifierCurve", &C::CutOffFrequencyModifierCurve)
        .Help("At least 3 values required, first and last must be 22000.f")
        .Range(0, 22000);
}
