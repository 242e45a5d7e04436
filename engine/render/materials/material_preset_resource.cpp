/*
 * Loads preset containers through function pointers that the container's library registers at run
 * time, and looks presets up in the loaded container before those added by hand with AddPreset.
 */
#include "engine/render/materials/material_preset_resource.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"

BRISOLT_REGISTER_CLASS(cMaterialPresetResource);

namespace {

// Zero until SetPresetContainerOperations runs; Load fails while containerClass is null.
cPresetContainerOperations s_operations{};

}  // namespace

void SetPresetContainerOperations(const cPresetContainerOperations& operations)
{
    s_operations = operations;
}

void cMaterialPresetResource::DeclareProperties(cClassRecord& record)
{
    // Static so the attribute object outlives the class record that points to it.
    static cAttributeString extensions("psts", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cMaterialPresetResource::~cMaterialPresetResource()
{
    // The container goes first; the presets are then released and the values they were given are
    // deleted.
    Unload();
    for (cRIMaterialPreset* preset : m_presets)
        preset->Release();
    for (cRIPresetValue* value : m_values)
        delete value;
}

bool cMaterialPresetResource::Load(cStream& stream)
{
    if (s_operations.containerClass == nullptr)
        return false;
    cObject* container = cClassRecord::CreateInstance(s_operations.containerClass(), 5);
    if (container == nullptr)
        return false;
    container->AddRef();
    container->SetupProperties(0);
    cObjectLoader loader;
    cObject* loaded = loader.LoadFromStream(5, stream, container);
    // A load that yields another object or reports an error drops the new container and keeps the
    // old one.
    if (loaded != container || loader.HasError()) {
        container->Release();
        return false;
    }
    // The old container is released only once the new one has loaded successfully.
    Unload();
    m_container = container;
    s_operations.buildRenderPresets(m_container);
    return true;
}

void cMaterialPresetResource::Unload()
{
    if (m_container != nullptr)
        m_container->Release();
    m_container = nullptr;
}

cRIMaterialPreset* cMaterialPresetResource::AddPreset(const cString& name, const cRIPresetValue* values, int32_t count)
{
    SetCurrentPoolIndex(5);
    // A null allocation returns null with nothing recorded; the resource holds the reference taken
    // next until its destructor.
    auto* preset = new (5) cRIMaterialPreset(name);
    if (preset == nullptr)
        return nullptr;
    preset->AddRef();
    for (int32_t i = 0; i < count; ++i) {
        // Each value is copied to the heap and owned by m_values, which the destructor deletes.
        auto* value = new cRIPresetValue(values[i]);
        m_values.PushBack(value);
        preset->AddValue(value);
    }
    m_presets.PushBack(preset);
    return preset;
}

cRIMaterialPreset* cMaterialPresetResource::FindPreset(const cString& name) const
{
    // A name missing from the container, or no container, falls back to the hand-added presets.
    if (m_container != nullptr && s_operations.findRenderPreset != nullptr) {
        if (cRIMaterialPreset* preset = s_operations.findRenderPreset(m_container, name))
            return preset;
    }
    for (cRIMaterialPreset* preset : m_presets) {
        if (preset->GetName() == name)
            return preset;
    }
    return nullptr;
}
