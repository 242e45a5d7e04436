/*
 * Registers cKeyedFloat and declares its three members as named properties: Keys as a
 * shared-pointer array, Color as a colour and Infinite as a bool.
 */
#include "engine/core/object/keyed_float.h"

#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cKeyedFloat);

void cKeyedFloat::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySPtrArray>("Keys", &cKeyedFloat::Keys);
    declare.Add<cPropertyColor>("Color", &cKeyedFloat::Color);
    declare.Add<cPropertyBool>("Infinite", &cKeyedFloat::Infinite);
}
