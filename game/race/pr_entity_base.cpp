/*
 * Declares the two editable properties of the level-node template and wraps its reference to a
 * collision mesh. PhysicsBin and SetPhysicsBin read and write the same cGlobalRef. The reader
 * returns the resource only when the referenced object is a cPHBResource.
 */
#include "game/race/pr_entity_base.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/physics/ph_resource.h"
#include "game/race/phb_material_enum.h"

BRISOLT_REGISTER_CLASS(cPREntityBase);

namespace {

}  // namespace

void cPREntityBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The mesh is picked from ".phb" files. Its referenced class is limited to cPHBResource, and
    // it is resolved by resource name.
    declare.Add<cPropertyGPtr>("PhysicsBin", &cPREntityBase::m_physicsBin)
        .FileFilter("PhysX binary files (phb)|*.phb")
        .Attribute<cAttributeClass>("cPHBResource", kPropAttrReferencedClass)
        .Flag(kPropAttrResourceByName);
    // PhysicsMaterial is an enum property whose choices come from cPHBMaterialEnum::Fill.
    declare.Add<cPropertyEnum>("PhysicsMaterial", &cPREntityBase::PhysicsMaterial).Attribute<cPHBMaterialEnum>();
}

cPHBResource* cPREntityBase::PhysicsBin() const
{
    cObject* object = static_cast<cObject*>(m_physicsBin.object);
    // A reference to an object of any other class reads as null, and so does an empty reference.
    return object != nullptr && object->IsA(cPHBResource::Class()) ? static_cast<cPHBResource*>(object) : nullptr;
}

void cPREntityBase::SetPhysicsBin(cPHBResource* resource)
{
    // A null resource stores id 0 together with the null pointer.
    m_physicsBin = {resource, resource != nullptr ? resource->GetGlobalID() : 0};
}
