/*
 * Fills the loader's scratch class with one property per kind, each flagged
 * kPropAttrReadIntoScratch, and lets loaders find the property for a kind by name. KindShortName
 * cuts the "cProperty" prefix off a kind's class name. FindPropertyOfKind looks that short name up
 * among a holder's properties and keeps the hit only if it is of that very kind. FindTemplate runs
 * that lookup on this class. The destructor lets go of the single owned and single shared object
 * that reading into scratch can leave in its pointer fields.
 */
#include "engine/core/serialization/property_all.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_class.h"
#include "engine/core/reflection/property_class_array.h"
#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_event.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_float_array.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_global_ptr_array.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/reflection/property_string.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cPropertyAll);

// Each name must be exactly the kind's class name without "cProperty", because FindTemplate finds
// a template only by that name. A misspelt or renamed entry leaves its kind without a template,
// and stored values of that kind can then no longer be skipped. Each entry also carries
// kPropAttrReadIntoScratch.
void cPropertyAll::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Int", &cPropertyAll::m_int).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyInt2>("Int2", &cPropertyAll::m_int2).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyInt3>("Int3", &cPropertyAll::m_int3).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyInt4>("Int4", &cPropertyAll::m_int4).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyBool>("Bool", &cPropertyAll::m_bool).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyU32>("U32", &cPropertyAll::m_u32).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyS64>("S64", &cPropertyAll::m_s64).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyEnum>("Enum", &cPropertyAll::m_enum).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat>("Float", &cPropertyAll::m_float).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat2>("Float2", &cPropertyAll::m_float2).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat3>("Float3", &cPropertyAll::m_float3).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat4>("Float4", &cPropertyAll::m_float4).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyColor>("Color", &cPropertyAll::m_color).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyString>("String", &cPropertyAll::m_string).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyStringW>("StringW", &cPropertyAll::m_stringW).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyU32Array>("U32Array", &cPropertyAll::m_u32Array).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyS32Array>("S32Array", &cPropertyAll::m_s32Array).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloatArray>("FloatArray", &cPropertyAll::m_floatArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat2Array>("Float2Array", &cPropertyAll::m_float2Array).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat3Array>("Float3Array", &cPropertyAll::m_float3Array).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyFloat4Array>("Float4Array", &cPropertyAll::m_float4Array).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyMat4x3>("Mat4x3", &cPropertyAll::m_mat4x3).Flag(kPropAttrReadIntoScratch);
    // "Mat4x4" is declared over a mat4x3 field, as the header notes for this kind.
    declare.Add<cPropertyMat4x4>("Mat4x4", &cPropertyAll::m_mat4x4).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyAABox>("AABox", &cPropertyAll::m_box).Flag(kPropAttrReadIntoScratch);
    // MObj is bound to an embedded cObject rather than a pointer, so reading into it fills that
    // member in place.
    declare.Add<cPropertyMObj>("MObj", &cPropertyAll::m_member).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyMPtr>("MPtr", &cPropertyAll::m_owned).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySPtr>("SPtr", &cPropertyAll::m_shared).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyWPtr>("WPtr", &cPropertyAll::m_weak).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyGPtr>("GPtr", &cPropertyAll::m_global).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyMPtrArray>("MPtrArray", &cPropertyAll::m_ownedArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySPtrArray>("SPtrArray", &cPropertyAll::m_sharedArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyGPtrArray>("GPtrArray", &cPropertyAll::m_globalArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyStringArray>("StringArray", &cPropertyAll::m_stringArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyStringWArray>("StringWArray", &cPropertyAll::m_stringWArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySplineArrayFloat>("SplineArrayFloat", &cPropertyAll::m_splineFloat).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySplineArrayFloat2>("SplineArrayFloat2", &cPropertyAll::m_splineFloat2).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySplineArrayFloat3>("SplineArrayFloat3", &cPropertyAll::m_splineFloat3).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySplineArrayFloat4>("SplineArrayFloat4", &cPropertyAll::m_splineFloat4).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertySplineArrayColor>("SplineArrayColor", &cPropertyAll::m_splineColor).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyClass>("Class", &cPropertyAll::m_class).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyClassArray>("ClassArray", &cPropertyAll::m_classArray).Flag(kPropAttrReadIntoScratch);
    declare.Add<cPropertyMessageType>("MessageType", &cPropertyAll::m_message).Flag(kPropAttrReadIntoScratch);
    // The event kind is bound to OnEvent, which ignores its argument, so a stored event value is
    // read and then dropped.
    declare.Add<cPropertyEvent>("Event", &cPropertyAll::OnEvent).Flag(kPropAttrReadIntoScratch);
}

// Reading values into scratch can leave m_owned pointing at an object it owns and m_shared at one
// it holds a count on. The owned one is destroyed and the shared one released, so neither outlives
// the scratch instance.
cPropertyAll::~cPropertyAll()
{
    if (m_owned != nullptr) {
        m_owned->Destroy();
    }
    if (m_shared != nullptr) {
        m_shared->Release();
    }
}

// Returns a pointer into the kind's own name, not a copy, so it is only valid while that name is.
// For example, "cPropertyFloat3" gives "Float3", "cProperty" alone gives null, and "cObject" gives
// null.
const char* KindShortName(const cClassRecord* kind)
{
    static constexpr char kPrefix[] = "cProperty";
    // sizeof counts the terminating zero, so the prefix length is 9.
    constexpr std::size_t kPrefixLength = sizeof(kPrefix) - 1;
    const char* name = kind->Name();
    // name[kPrefixLength] is read only after all nine prefix characters matched, so the name has
    // at least that many characters before its terminator. The check rejects a name that is the
    // bare prefix.
    const bool prefixed = std::strncmp(name, kPrefix, kPrefixLength) == 0 && name[kPrefixLength] != '\0';
    return prefixed ? name + kPrefixLength : nullptr;
}

// A property found by name is accepted only if its class is the kind itself, so a property of some
// other kind that happens to share the name gives null.
const cProperty* FindPropertyOfKind(const cClassRecord* holder, const cClassRecord* kind)
{
    const char* name = KindShortName(kind);
    if (name == nullptr) {
        return nullptr;
    }
    const cProperty* property = holder->Properties().FindProperty(name);
    return property != nullptr && property->GetClass() == kind ? property : nullptr;
}

// Searches cPropertyAll's own class record, the properties declared above.
const cProperty* cPropertyAll::FindTemplate(const cClassRecord* kind)
{
    return FindPropertyOfKind(Class(), kind);
}
