/*
 * Holds one counted reference to its texture, from construction or SetTexture until destruction,
 * and exposes its coordinates to reflection as Coords.
 */
#include "engine/scene/resources/atlas_element.h"

#include "engine/core/object/counted_slot.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"

BRISOLT_REGISTER_CLASS(c3DAtlasElement);

void c3DAtlasElement::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat4>("Coords", &c3DAtlasElement::m_coordinates);
}

c3DAtlasElement::c3DAtlasElement(const cString& name)
{
    cNamedObject::SetName(name);
}

c3DAtlasElement::c3DAtlasElement(const cString& name, c3DTexture* texture, const float4& coordinates)
    : m_texture(texture), m_coordinates(coordinates)
{
    cNamedObject::SetName(name);
    // The element takes its own reference; the caller keeps theirs.
    if (m_texture != nullptr)
        m_texture->AddRef();
}

void c3DAtlasElement::SetTexture(c3DTexture* texture)
{
    // As the tests check, setting the held texture again takes no second reference, and a
    // different texture releases the old one.
    ReplaceCounted(m_texture, texture);
}

c3DAtlasElement::~c3DAtlasElement()
{
    if (m_texture != nullptr)
        m_texture->Release();
}
