/*
 * Implements the "atmosphere" file resource. It registers the class, declares the file extension
 * and one owned-pointer property for its settings object, and manages that object's lifetime. Load
 * always starts with CreateDefault, so a fresh default object, owned by and pointing back at the
 * resource, exists before the loader fills it. Unload destroys the held object, and the destructor
 * calls Unload.
 */
#include "engine/scene/atmosphere/atmosphere_resource.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/serialization/object_loader.h"

BRISOLT_REGISTER_CLASS(cAtmosphereResource);

namespace {

constexpr int kSettingsPool = 5;

}  // namespace

void cAtmosphereResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("atmosphere", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("AtmosphereSettings", &cAtmosphereResource::m_settings);
}

cAtmosphereResource::cAtmosphereResource()
{
    SetFlags(kResourceStreamed);
}

cAtmosphereResource::~cAtmosphereResource()
{
    Unload();
}

void cAtmosphereResource::CreateDefault()
{
    auto* settings = static_cast<cAtmosphereSettings*>(
        cClassRecord::CreateInstance(cAtmosphereSettings::Class(), kSettingsPool));
    if (settings == nullptr) {
        return;
    }
    // Unload runs only after the new instance exists, so a failed CreateInstance leaves the old
    // settings held.
    Unload();
    settings->MarkMemberOwned();
    // SetOwner is what makes the settings' Resource() return this resource; the loaded file does
    // not supply it.
    cObject::SetOwner(settings, this);
    m_settings = settings;
}

bool cAtmosphereResource::Load(cStream& stream)
{
    CreateDefault();
    if (m_settings == nullptr) {
        return false;
    }
    cObjectLoader loader;
    cObject* root = loader.LoadFromStream(kSettingsPool, stream, m_settings);
    // The loader must hand back the passed object as its root; any other root or any error fails
    // Load, yet the fresh object stays held.
    if (root != m_settings || loader.HasError()) {
        return false;
    }
    // Init runs only after a successful read.
    m_settings->Init();
    return true;
}

void cAtmosphereResource::Unload()
{
    if (m_settings != nullptr) {
        m_settings->Destroy();
        m_settings = nullptr;
    }
}
