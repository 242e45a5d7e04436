/*
 * Runs material scripts through a loader hook set from outside and makes engine materials through
 * a maker hook. After a successful load it syncs the paired presets container with the material's
 * parameters. Both hooks are plain function pointers that stay null until set: with no loader
 * every Load fails, and with no maker GetMaterial returns null.
 */
#include "engine/scene/presets/material_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/materials/material_preset_resource.h"
#include "engine/scene/presets/material_preset.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cMaterialResource);

namespace {

cMaterialScriptLoader s_scriptLoader = nullptr;
cMaterialMaker s_materialMaker = nullptr;

}  // namespace

void SetMaterialScriptLoader(cMaterialScriptLoader loader)
{
    s_scriptLoader = loader;
}

void SetMaterialMaker(cMaterialMaker maker)
{
    s_materialMaker = maker;
}

cString PresetFileNameOf(const cString& materialName)
{
    cString name = materialName;
    name.ToLower();
    // The test runs on the lower-cased copy, so "Car.MAT" matches too. The length check keeps the
    // memcmp inside the text; names shorter than four characters just get ".psts" appended.
    constexpr int32_t kSuffix = 4;   // ".mat"
    if (name.Length() >= kSuffix && std::memcmp(name.Text() + name.Length() - kSuffix, ".mat", kSuffix) == 0)
        name = cString(name.Text(), name.Length() - kSuffix);
    name.AppendCStr(".psts");
    name.ReplaceChar('\\', '/');
    return name;
}

void cMaterialResource::DeclareProperties(cClassRecord& record)
{
    // Static so the attribute outlives the class record that keeps its address.
    static cAttributeString extensions("mat", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

bool cMaterialResource::Load(cStream& stream)
{
    cString name = GetName();
    // Only the copy passed to the loader is lower-cased; the resource's own name keeps its case.
    name.ToLower();
    if (s_scriptLoader == nullptr || !s_scriptLoader(name, stream, m_desc))
        return false;
    // Reached only when the script ran, so a failed load leaves the paired presets as they were.
    BindPresets();
    return true;
}

cObject* cMaterialResource::GetMaterial()
{
    return s_materialMaker != nullptr ? s_materialMaker(GetName()) : nullptr;
}

void cMaterialResource::Unload()
{
    m_desc = c3DMaterialDesc();
}

void cMaterialResource::BindPresets()
{
    cResourceManager* manager = cResourceManager::Instance();
    if (m_desc.parameters.Count() == 0 || manager == nullptr)
        return;
    cResource* resource = manager->FindResource(PresetFileNameOf(GetName()));
    // The IsA check guards the static_cast. A resource of another class under the presets file
    // name is ignored.
    if (resource == nullptr || !resource->IsA(cMaterialPresetResource::Class()))
        return;
    if (cObject* container = static_cast<cMaterialPresetResource*>(resource)->Container())
        static_cast<cMaterialPresetContainer*>(container)->SyncWithParameters(m_desc.parameters);
}
