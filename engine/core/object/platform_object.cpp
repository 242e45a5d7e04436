/*
 * Registers cPlatformObject with two properties: its gamma values, carrying a tool pair attribute,
 * and a Name resolved through the class's own record. The constructor fills the gamma values with
 * seven defaults from pool 5.
 */
#include "engine/core/object/platform_object.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_inherited.h"

BRISOLT_REGISTER_CLASS(cPlatformObject);

namespace {

constexpr int32_t kPropAttrToolPair = 90;   // Vec2: a pair carried for tools

}  // namespace

void cPlatformObject::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The pair 0.0 and 2.0 is stored as attribute 90 on the property.
    declare.Add<cPropertyFloatArray>("GammaValues", &cPlatformObject::GammaValues).Attribute<cAttributeVec2>(kPropAttrToolPair, 0.0, 2.0);
    // Passing the record lets Name resolve to the ancestor's Name property.
    declare.Add<cPropertyInherited>("Name", &record);
}

cPlatformObject::cPlatformObject() : GammaValues(cMemoryManager::GetPool(5))
{
    // There are seven values at steps of about 0.0667, with 1.0 fourth.
    static constexpr float kDefaults[] = {0.8f, 0.8666667f, 0.93333334f, 1.0f, 1.0666667f, 1.1333333f, 1.2f};
    // Reserving first lets the seven pushes fit without the array growing.
    GammaValues.Reserve(7);
    for (float value : kDefaults) {
        GammaValues.PushBack(value);
    }
}
