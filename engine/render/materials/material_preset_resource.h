#pragma once
// cMaterialPresetResource: a material's ".psts" file: an object file holding one preset
// container, whose presets draws bind by name. Loading replaces the container (a damaged file
// keeps the old one) and builds every preset's render preset.
//
// The container's classes live above the render side; they hand their operations over once
// (SetPresetContainerOperations) when their library is linked. Presets added by hand
// (AddPreset) serve resources without a file.

#include "engine/core/containers/array.h"
#include "engine/core/resources/resource.h"
#include "engine/render/materials/ri_material_preset.h"

// What the resource needs of a loaded container.
struct cPresetContainerOperations {
    const cClassRecord* (*containerClass)();
    void (*buildRenderPresets)(cObject* container);
    // The render preset of the preset of exactly that name, or null.
    cRIMaterialPreset* (*findRenderPreset)(const cObject* container, const cString& name);
};
void SetPresetContainerOperations(const cPresetContainerOperations& operations);

class cMaterialPresetResource : public cFileResource {
    BRISOLT_CLASS(cMaterialPresetResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    ~cMaterialPresetResource() override;

    bool Load(cStream& stream) override;
    void Unload() override;
    // The loaded container (owned), or null.
    cObject* Container() const { return m_container; }

    // A new preset of that name with these values; the resource keeps the values.
    cRIMaterialPreset* AddPreset(const cString& name, const cRIPresetValue* values, int32_t count);
    // The render preset of exactly that name, from the container first, or null.
    cRIMaterialPreset* FindPreset(const cString& name) const;

private:
    cObject* m_container = nullptr;         // owned
    cArray<cRIMaterialPreset*> m_presets;   // counted
    cArray<cRIPresetValue*> m_values;
};
