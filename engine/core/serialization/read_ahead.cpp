/*
 * Declares the few kinds whose values can be read before their object exists, resets them between
 * objects, and finds the holder for a kind by its short name through FindPropertyOfKind.
 */
#include "engine/core/serialization/read_ahead.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/serialization/property_all.h"


BRISOLT_REGISTER_CLASS(cReadAhead);

// Names must match the kinds' short names, since FindDescriptor looks them up that way. Only these
// seven kinds can be read ahead.
void cReadAhead::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("GPtr", &cReadAhead::m_global);
    declare.Add<cPropertyString>("String", &cReadAhead::m_string);
    declare.Add<cPropertyU32>("U32", &cReadAhead::m_u32);
    declare.Add<cPropertyFloat>("Float", &cReadAhead::m_float);
    declare.Add<cPropertyFloat2>("Float2", &cReadAhead::m_float2);
    declare.Add<cPropertyFloat3>("Float3", &cReadAhead::m_float3);
    declare.Add<cPropertyFloat4>("Float4", &cReadAhead::m_float4);
}

// Clears every value so nothing read ahead for one object carries over to the next.
void cReadAhead::Reset()
{
    m_global = cGlobalRef{};
    m_string.Clear();
    m_u32 = 0;
    m_float = 0.0f;
    m_float2 = float2{};
    m_float3 = float3{};
    m_float4 = float4{};
}

const cProperty* cReadAhead::FindDescriptor(const cClassRecord* kind)
{
    return FindPropertyOfKind(Class(), kind);
}
