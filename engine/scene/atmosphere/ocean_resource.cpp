/*
 * Implements the "ocean" file resource and the enum that lists ocean preset names. The resource
 * follows the atmosphere pattern: each Load first creates a fresh default cOceanSettings, then
 * fills it from the stream. Unlike the atmosphere resource, it sets no owner on the settings and
 * calls no Init. cEnumOceanPresets rebuilds its items on every Fill from the presets file, if that
 * file is loaded.
 */
#include "engine/scene/atmosphere/ocean_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_record.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/object/named_object.h"
#include "engine/render/materials/material_preset_resource.h"

BRISOLT_REGISTER_CLASS(cOceanSettings);
BRISOLT_REGISTER_CLASS(cOceanResource);
BRISOLT_REGISTER_CLASS(cEnumOceanPresets);

namespace {

constexpr int kOceanSettingsPool = 5;
constexpr const char* kOceanPresetsFile = "common/render/materials/system/ocean.psts";

// The ocean's presets file, when it is loaded.
const cMaterialPresetResource* OceanPresetsFile()
{
    cResourceManager* resources = cResourceManager::Instance();
    // Returns null when there is no resource manager, when the file is not loaded, or when it is
    // not a material preset resource.
    cResource* file = resources != nullptr ? resources->FindResourceByPath(cString(kOceanPresetsFile)) : nullptr;
    return file != nullptr && file->IsA(cMaterialPresetResource::Class()) ? static_cast<cMaterialPresetResource*>(file)
                                                                          : nullptr;
}

}  // namespace

void cOceanResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("ocean", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("OceanSettings", &cOceanResource::m_settings);
}

cOceanResource::cOceanResource()
{
    SetFlags(kResourceStreamed);
}

cOceanResource::~cOceanResource()
{
    Unload();
}

void cOceanResource::CreateDefault()
{
    cObject* made = cClassRecord::CreateInstance(cOceanSettings::Class(), kOceanSettingsPool);
    if (made == nullptr) {
        return;
    }
    // The old settings are destroyed only once the new instance exists.
    Unload();
    made->MarkMemberOwned();
    m_settings = static_cast<cOceanSettings*>(made);
}

bool cOceanResource::Load(cStream& stream)
{
    CreateDefault();
    if (m_settings == nullptr) {
        return false;
    }
    cObjectLoader loader;
    // Fails if the root is not the fresh object or the loader reports an error. The fresh object
    // stays held either way.
    return loader.LoadFromStream(kOceanSettingsPool, stream, m_settings) == m_settings && !loader.HasError();
}

void cOceanResource::Unload()
{
    if (m_settings != nullptr) {
        m_settings->Destroy();
        m_settings = nullptr;
    }
}

void cEnumOceanPresets::Fill(cObject*)
{
    // The list is cleared first, so repeated Fill calls never add duplicate entries.
    Clear();
    const cMaterialPresetResource* file = OceanPresetsFile();
    // Without the file, the single item is "DefaultPreset", the name a fresh cAtmosphereSettings
    // starts with.
    if (file == nullptr) {
        AddValueText(cStringW(u"DefaultPreset"));
        AddName(cStringW(u"DefaultPreset"));
        return;
    }
    // The container's presets, read through its reflected MaterialPresets array.
    const cObject* container = file->Container();
    const cProperty* presets = container != nullptr ? container->GetClass()->Properties().FindProperty("MaterialPresets") : nullptr;
    // A missing container or MarkPresets property ends the loop at once. The count is read again
    // on every pass.
    for (int32_t i = 0; presets != nullptr && i < presets->GetCount(container); ++i) {
        const cObject* preset = presets->GetObject(container, i);
        // Null entries and entries that are not named objects are skipped, so an unnamed preset
        // never appears.
        if (preset == nullptr || !preset->IsA(cNamedObject::Class())) {
            continue;
        }
        cStringW name;
        static_cast<const cNamedObject*>(preset)->GetName().ToWide(name);
        // The preset's name serves as both the stored value text and the shown name.
        AddValueText(name);
        AddName(name);
    }
}
