/*
 * Registers the effect template classes with the reflection system and declares the named,
 * editable properties of the effect template, its items wrapper, the item templates and their
 * components. An effect template's duration is the longest duration among its enabled item
 * templates. Each item template answers 0 unless its kind overrides GetDuration. Initialising an
 * item template builds its display material, and Validate checks that material and the texture
 * only for kinds whose UsesDisplay answers true.
 */
#include "engine/effects/effect_base.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_vector.h"
#include "engine/core/resources/package_descriptor.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(ecEffectOptimizeType);
BRISOLT_REGISTER_CLASS(ecEffectThrowType);
BRISOLT_REGISTER_CLASS(cEffectBaseItemsWrapper);
BRISOLT_REGISTER_CLASS(cEffectBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEffectItemBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEffectItemBaseComponent);

// The names follow the order of kEffectStrict, kEffectNormal and kEffectLazy (0, 1, 2).
void ecEffectOptimizeType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Strict (precise update every frame)",
                                                 u"Normal (loose update every frame)",
                                                 u"Lazy (update when visible)"};
    FillEnumeration(*this, kNames, 3);
}

// The names follow the order of kEffectThrowNone, kEffectThrowWeak and kEffectThrowStrong (0, 1,
// 2).
void ecEffectThrowType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"None (not affected by throw)",
                                                 u"Weak (may be thrown by near effects)",
                                                 u"Strong (don't throw but throw others near)"};
    FillEnumeration(*this, kNames, 3);
}

void cEffectBaseItemsWrapper::DeclareProperties(cClassRecord& record)
{
    using C = cEffectBaseItemsWrapper;
    cPropertyDeclaration declare(record.Properties());
    // The array holds owned pointers, and the class attribute limits its entries to
    // cEffectItemBase and its kinds.
    declare.Add<cPropertyMPtrArray>("Items", &C::Items)
        .Attribute<cAttributeClass>("cEffectItemBase", kPropAttrReferencedClass);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

void cEffectBase::DeclareProperties(cClassRecord& record)
{
    using C = cEffectBase;
    cPropertyDeclaration declare(record.Properties());
    // ItemsWrapper is an embedded member object; the template reaches its items only through it.
    declare.Add<cPropertyMObj>("ItemsWrapper", &C::ItemsWrapper).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyFloat>("Radius", &C::Radius)
        .Help("Radius of bounding sphere centered on BoundingOffset")
        .Range(0, 10000);
    declare.Add<cPropertyFloat3>("BoundingOffset", &C::BoundingOffset).Help("Offset of centre of bounding sphere");
    declare.Add<cPropertyEnum>("OptimizeType", &C::OptimizeType)
        .Attribute<cAttributeEnumItemByName>("ecEffectOptimizeType")
        .Help("Optimization model of this effect (strict update means worse performance, but needed for effects "
              "that are eg. parented on a moving unit in the front of the camera)");
    declare.Add<cPropertyEnum>("ThrowType", &C::ThrowType)
        .Attribute<cAttributeEnumItemByName>("ecEffectThrowType")
        .Help("Throw effect if many are present, to avoid performance drop in effect-intensive situations");
    declare.Add<cPropertyFloat>("NormalStrength", &C::NormalStrength)
        .Help("Strength of particle normal shading")
        .Range(0, 1);
    declare.Add<cPropertyFloat>("SoftDelta", &C::SoftDelta)
        .Help("Z-depth factor of fading of soft particles")
        .Precision(4)
        .Scale(0.025f)
        .Range(0, 1);
    declare.Add<cPropertyBool>("HalfFPS", &C::HalfFPS).Help("Run at half frame rate to save performance");
    declare.Add<cPropertyInt>("Importance", &C::Importance).Help("0 is the least important");
}

// Starts at 0, so an empty list or only disabled or null entries gives 0. For example, enabled
// items answering 2.5 and 4 and a disabled one answering 100 give 4.
float cEffectBase::GetDuration(bool preview) const
{
    float duration = 0.0f;
    for (int32_t i = 0; i < Items().Count(); ++i) {
        const cEffectItemBase* item = Items()[i];
        if (item != nullptr && item->Enabled) {
            duration = std::max(duration, item->GetDuration(preview));
        }
    }
    return duration;
}

void cEffectItemBase::DeclareProperties(cClassRecord& record)
{
    using C = cEffectItemBase;
    cPropertyDeclaration declare(record.Properties());
    // Name replaces the property inherited from the base class.
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrReplacesInherited);
    declare.Add<cPropertyBool>("Enabled", &C::Enabled).Attribute<cAttributeEnumItemByName>("cBoolEnableDisableEnum");
    declare.Add<cPropertyMObj>("DisplayWrapper", &C::DisplayWrapper).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
}

// The material is built after the common initialisation, from the display flags the template holds
// at that point.
void cEffectItemBase::Init()
{
    cBase::Init();
    DisplayWrapper.BuildMaterial();
}

// Items that do not draw always pass. A drawn item reports only its first missing piece, so a
// missing material hides a missing texture. Text is appended and never cleared, so one string can
// gather the problems of several items.
bool cEffectItemBase::Validate(cString& problems) const
{
    if (!UsesDisplay()) {
        return true;
    }
    if (!DisplayWrapper.HasMaterial()) {
        problems.AppendCStr("no shader set. ");
        return false;
    }
    if (!DisplayWrapper.HasTexture()) {
        problems.AppendCStr("no texture set. ");
        return false;
    }
    return true;
}

// The base kind adds nothing to its effect's duration, since cEffectBase::GetDuration takes the
// maximum starting from 0.
float cEffectItemBase::GetDuration(bool) const
{
    return 0.0f;
}

void cEffectItemBaseComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &cEffectItemBaseComponent::Owner).Flag(kPropAttrOwnerPointer);
}
