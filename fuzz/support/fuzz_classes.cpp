/*
 * Registers four fuzz classes with the class registry and declares their properties, so that the
 * object loader can fill them by property name. cFuzzPart is the small element type that the
 * record's pointer fields and part arrays hold. cFuzzRecord declares one property per kind, with
 * range, wrap, precision, scale and attribute settings on some of them. cFuzzDerivedRecord
 * declares Weight again through cPropertyInherited with a narrower range. The destructors give
 * back what the Next, Owned, Child and Shared pointers hold after a load.
 */
#include "fuzz/support/fuzz_classes.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_box.h"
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
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"

// cFuzzHeldPart and cFuzzDerivedRecord derive from classes registered alongside them, and
// FuzzClassesReady finalises the hierarchy built from these records.
BRISOLT_REGISTER_CLASS(cFuzzPart);
BRISOLT_REGISTER_CLASS(cFuzzHeldPart);
BRISOLT_REGISTER_CLASS(cFuzzRecord);
BRISOLT_REGISTER_CLASS(cFuzzDerivedRecord);

void cFuzzPart::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Weight", &cFuzzPart::weight);
    declare.Add<cPropertyString>("Name", &cFuzzPart::name);
    // Next is a shared pointer, which the destructor releases; Link is weak, and the destructor
    // leaves it alone.
    declare.Add<cPropertySPtr>("Next", &cFuzzPart::next);
    declare.Add<cPropertyWPtr>("Link", &cFuzzPart::link);
}

cFuzzPart::~cFuzzPart()
{
    // Next stays null when the loaded data sets none, so the release is guarded.
    if (next != nullptr) {
        next->Release();
    }
}

void cFuzzHeldPart::DeclareProperties(cClassRecord& record)
{
    // No properties are declared here; the only change is the create-by-reference class attribute.
    record.Attributes().Set(kClassAttrCreateByReference);
}

void cFuzzRecord::DeclareProperties(cClassRecord& record)
{
    using C = cFuzzRecord;
    cPropertyDeclaration declare(record.Properties());
    // Id is read ahead of the rest of the object (attribute 23).
    declare.Add<cPropertyU32>("Id", &C::id).Flag(kPropAttrReadAhead);
    declare.Add<cPropertyInt>("S32", &C::s32).Range(-1000, 1000);
    declare.Add<cPropertyInt2>("Int2", &C::i2);
    declare.Add<cPropertyInt3>("Int3", &C::i3);
    declare.Add<cPropertyInt4>("Int4", &C::i4);
    declare.Add<cPropertyBool>("Flag", &C::flag);
    declare.Add<cPropertyU8>("U8", &C::u8);
    // U32 gets a wrapping range from 0 to 360, unlike S32, which gets a plain Range.
    declare.Add<cPropertyU32>("U32", &C::u32).Wrap(0, 360);
    declare.Add<cPropertyU64>("U64", &C::u64);
    declare.Add<cPropertyS64>("S64", &C::s64);
    // The value is stored as int32_t, and the eResourceExportType attribute gives the property its
    // enum type.
    declare.Add<cPropertyEnum>("ExportType", &C::exportType).Attribute<eResourceExportType>();
    // Range, precision and scale are set together here; cFuzzDerivedRecord declares Weight again
    // with its own range of -5 to 5.
    declare.Add<cPropertyFloat>("Weight", &C::weight).Range(0, 100).Precision(3).Scale(0.5f);
    declare.Add<cPropertyFloat2>("Float2", &C::f2).Wrap(-180, 180);
    declare.Add<cPropertyFloat3>("Float3", &C::f3);
    declare.Add<cPropertyFloat4>("Float4", &C::f4);
    declare.Add<cPropertyColor>("Color", &C::color);
    declare.Add<cPropertyString>("Name", &C::name);
    // Text and Title are both wide strings and differ only by this flag, so a load goes through
    // both the pooled path and the unpooled path.
    declare.Add<cPropertyStringW>("Text", &C::text).Flag(kPropAttrUnsharedText);
    declare.Add<cPropertyStringW>("Title", &C::title);
    declare.Add<cPropertyStringArray>("Names", &C::names);
    declare.Add<cPropertyStringWArray>("Texts", &C::texts);
    declare.Add<cPropertyU32Array>("U32s", &C::u32s);
    declare.Add<cPropertyS32Array>("S32s", &C::s32s);
    declare.Add<cPropertyFloatArray>("Floats", &C::floats);
    declare.Add<cPropertyFloat2Array>("Float2s", &C::float2s);
    declare.Add<cPropertyFloat3Array>("Float3s", &C::float3s);
    declare.Add<cPropertyFloat4Array>("Float4s", &C::float4s);
    declare.Add<cPropertyMat4x3>("Transform", &C::transform);
    declare.Add<cPropertyMat4x4>("Projection", &C::projection);
    declare.Add<cPropertyAABox>("Bounds", &C::bounds);
    // Member is embedded in the record, Owned is destroyed by the destructor, Shared is released
    // by it, and Weak and Global are left alone.
    declare.Add<cPropertyMObj>("Member", &C::member);
    declare.Add<cPropertyMPtr>("Owned", &C::owned);
    declare.Add<cPropertySPtr>("Shared", &C::shared);
    declare.Add<cPropertyWPtr>("Weak", &C::weak);
    declare.Add<cPropertyGPtr>("Global", &C::global);
    // Parts both keeps its count and makes missing elements; Extras only keeps its count, so it
    // can read only into the parts the constructor puts there.
    declare.Add<cPropertyMPtrArray>("Parts", &C::parts).Flag(kPropAttrKeepArrayCount).Flag(kPropAttrCreateMissing);
    declare.Add<cPropertyMPtrArray>("Extras", &C::extras).Flag(kPropAttrKeepArrayCount);
    declare.Add<cPropertySPtrArray>("SharedParts", &C::sharedParts);
    declare.Add<cPropertyGPtrArray>("Globals", &C::globals);
    declare.Add<cPropertySplineArrayFloat>("SplineFloat", &C::splineFloat);
    declare.Add<cPropertySplineArrayFloat2>("SplineFloat2", &C::splineFloat2);
    declare.Add<cPropertySplineArrayFloat3>("SplineFloat3", &C::splineFloat3);
    declare.Add<cPropertySplineArrayFloat4>("SplineFloat4", &C::splineFloat4);
    declare.Add<cPropertySplineArrayColor>("SplineColor", &C::splineColor);
    // Kind and Kinds hold class record pointers, not objects.
    declare.Add<cPropertyClass>("Kind", &C::kind);
    declare.Add<cPropertyClassArray>("Kinds", &C::kinds);
    declare.Add<cPropertyMessageType>("Message", &C::message);
    // Event binds the private OnEvent, which ignores its argument.
    declare.Add<cPropertyEvent>("Event", &C::OnEvent);
    // Child is owned like Owned but typed cFuzzRecord*, so records can nest; the destructor
    // destroys it.
    declare.Add<cPropertyMPtr>("Child", &C::child);
}

cFuzzRecord::cFuzzRecord()
{
    // Two parts held already: a load with attribute 20 reads into them.
    for (int i = 0; i < 2; ++i) {
        // CreateInstance can return null, and only non-null parts are pushed, so Extras may start
        // with fewer than two.
        if (auto* part = static_cast<cFuzzPart*>(cClassRecord::CreateInstance(cFuzzPart::Class(), 0))) {
            extras.PushBack(part);
        }
    }
}

cFuzzRecord::~cFuzzRecord()
{
    // Owned and Child are destroyed outright, while Shared only gives back its reference.
    if (owned != nullptr) {
        owned->Destroy();
    }
    if (child != nullptr) {
        child->Destroy();
    }
    if (shared != nullptr) {
        shared->Release();
    }
}

void cFuzzDerivedRecord::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The inherited Weight keeps the base property and narrows its range to -5 to 5.
    declare.Add<cPropertyInherited>("Weight", &record).Range(-5, 5);
}
