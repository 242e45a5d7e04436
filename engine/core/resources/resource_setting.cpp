/*
 * Registers cResourceSetting and cResourceComputer with the class registry and declares their
 * stored properties. Every declared property is flagged identifying, and the computer's ID is also
 * flagged read-ahead.
 */
#include "engine/core/resources/resource_setting.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"

BRISOLT_REGISTER_CLASS(cResourceSetting);
BRISOLT_REGISTER_CLASS(cResourceComputer);

void cResourceSetting::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyString>("Path", &cResourceSetting::Path).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyInt>("CategoryEnum", &cResourceSetting::CategoryEnum).Flag(kPropAttrIdentifying);
}

void cResourceComputer::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Name is a member of the base cNamedObject, so it is declared through the record rather than
    // by member pointer, and it is flagged identifying here.
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyU32>("ID", &cResourceComputer::ID).Flag(kPropAttrIdentifying).Flag(kPropAttrReadAhead);
}
