#pragma once
// cMaterialPresetResource: a material's ".psts" file: its presets by name, each with the
// render-side preset made from it. The resource owns the presets and their values.

#include "engine/core/containers/array.h"
#include "engine/core/resources/resource.h"
#include "engine/render/materials/ri_material_preset.h"

class cMaterialPresetResource : public cFileResource {
    BRISOLT_CLASS(cMaterialPresetResource, cFileResource);

public:
    ~cMaterialPresetResource() override;

    // A new preset of that name with these values; the resource keeps the values.
    cRIMaterialPreset* AddPreset(const cString& name, const cRIPresetValue* values, int32_t count);
    // The preset of exactly that name, or null.
    cRIMaterialPreset* FindPreset(const cString& name) const;

private:
    cArray<cRIMaterialPreset*> m_presets;   // counted
    cArray<cRIPresetValue*> m_values;
};
