/*
 * Registers cWorldForceHideGroup and exposes m_entities to reflection as the managed-pointer-array
 * property "Entities", the name by which reflection reads and writes it.
 */
#include "engine/world/entity/world_force_hide_group.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"

BRISOLT_REGISTER_CLASS(cWorldForceHideGroup);

void cWorldForceHideGroup::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Entities", &cWorldForceHideGroup::m_entities);
}
