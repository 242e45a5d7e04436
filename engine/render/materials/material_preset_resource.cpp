#include "engine/render/materials/material_preset_resource.h"

#include "engine/core/memory/memory_pools.h"

BRISOLT_REGISTER_CLASS(cMaterialPresetResource);

cMaterialPresetResource::~cMaterialPresetResource()
{
    for (cRIMaterialPreset* preset : m_presets)
        preset->Release();
    for (cRIPresetValue* value : m_values)
        delete value;
}

cRIMaterialPreset* cMaterialPresetResource::AddPreset(const cString& name, const cRIPresetValue* values, int32_t count)
{
    SetCurrentPoolIndex(5);
    auto* preset = new (5) cRIMaterialPreset(name);
    if (preset == nullptr)
        return nullptr;
    preset->AddRef();
    for (int32_t i = 0; i < count; ++i) {
        auto* value = new cRIPresetValue(values[i]);
        m_values.PushBack(value);
        preset->AddValue(value);
    }
    m_presets.PushBack(preset);
    return preset;
}

cRIMaterialPreset* cMaterialPresetResource::FindPreset(const cString& name) const
{
    for (cRIMaterialPreset* preset : m_presets) {
        if (preset->GetName() == name)
            return preset;
    }
    return nullptr;
}
