/*
 * Registers cUnifiedPtr and declares its single property, Object, as a weak reference over
 * m_object.
 */
#include "engine/core/serialization/unified_ptr.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"

BRISOLT_REGISTER_CLASS(cUnifiedPtr);

void cUnifiedPtr::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Object", &cUnifiedPtr::m_object);
}
