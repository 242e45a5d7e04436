/*
 * Ties an atlas descriptor to a texture resource by global reference. SetAtlasTextureResource
 * records the object and its id, and Load resolves that reference and takes the texture it holds.
 * Unload drops the elements and the texture, and the destructor does the same.
 */
#include "engine/scene/resources/atlas_resource.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/scene/texture/texture_resource.h"

BRISOLT_REGISTER_CLASS(cAtlasResource);

void cAtlasResource::DeclareProperties(cClassRecord& record)
{
    // Static, since the record receives the attribute's address.
    static cAttributeString extensions("atlas", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("AtlasTextureResource", &cAtlasResource::m_atlasTextureResource);
    declare.Add<cPropertySPtrArray>("Elements", &cAtlasResource::m_elements);
    declare.Add<cPropertySPtr>("Texture", &cAtlasResource::m_texture);
}

cAtlasResource::~cAtlasResource()
{
    Unload();
}

void cAtlasResource::SetAtlasTextureResource(cGlobalObject* resource)
{
    m_atlasTextureResource.object = resource;
    // A null resource stores id 0, which Load treats as no reference.
    m_atlasTextureResource.id = resource != nullptr ? resource->GetGlobalID() : 0;
}

bool cAtlasResource::Load(cStream&)
{
    cGlobalObject* resource = m_atlasTextureResource.object;
    // A linked object wins; only when none is linked and an id is stored is the global manager
    // asked, and only if one exists.
    if (resource == nullptr && m_atlasTextureResource.id != 0 && cGlobalObjectManager::Instance() != nullptr)
        resource = cGlobalObjectManager::Instance()->FindObject(m_atlasTextureResource.id);
    // A resource that is not a texture resource, or is not found, leaves the current texture as it
    // is; the stream is never read, and the load still succeeds.
    if (resource != nullptr && resource->IsA(cTextureResource::Class()))
        SetTexture(static_cast<cTextureResource*>(resource)->Texture());
    return true;
}

void cAtlasResource::Unload()
{
    while (m_elements.Count() > 0)
        m_elements.RemoveAt(m_elements.Count() - 1);
    SetTexture(nullptr);
}

void cAtlasResource::SetTexture(c3DTexture* texture)
{
    ReplaceCounted(m_texture, texture);
}
