/*
 * Registers the four float kinds and defines their text and copy operations for one to four
 * components. Each conversion goes through a local array of kComponents floats: text is parsed,
 * constrained and scaled into it and then stored, or the value is loaded into it and formatted.
 * The explicit instantiations at the end supply the four templates the header declares extern.
 */
#include "engine/core/reflection/property_float.h"

#include "engine/core/reflection/property_same_kind.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat2);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat3);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyFloat4);

template <typename Value, uint32_t Flags>
void cPropertyFloatVector<Value, Flags>::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    float components[Base::kComponents];
    // ParseFloats applies the range and scale per component before SetComponents stores them; with
    // scale 0.5, text "4" stores 2, and ToString shows it as 4 again.
    this->ParseFloats(text, components, Base::kComponents);
    this->SetComponents(owner, components);
}

template <typename Value, uint32_t Flags>
cStringW cPropertyFloatVector<Value, Flags>::ToString(const cObject* owner, int32_t) const
{
    float components[Base::kComponents];
    this->GetComponents(owner, components);
    return this->FloatsToString(components, Base::kComponents);
}

template <typename Value, uint32_t Flags>
cStringW cPropertyFloatVector<Value, Flags>::ToDisplayString(const cObject* owner, int32_t) const
{
    float components[Base::kComponents];
    this->GetComponents(owner, components);
    return this->FloatsToDisplayString(components, Base::kComponents);
}

template <typename Value, uint32_t Flags>
void cPropertyFloatVector<Value, Flags>::CopyFrom(cObject* destination, const cObject* source,
                                                  const cProperty& sourceProperty) const
{
    // SameKindRecord yields null for a source of another kind, leaving the destination unchanged;
    // the source record's own Location reads the value, since it may locate it differently from
    // this one.
    if (const auto* record = SameKindRecord<cPropertyFloatVector>(*this, sourceProperty)) {
        this->Location().Set(destination, record->Location().Get(source));
    }
}

// Each width has its own flags, and these four must match the extern declarations in the header.
template class cPropertyFloatVector<float, kPropertyNumeric | kPropertyDefault>;
template class cPropertyFloatVector<float2, kPropertyNumeric>;
template class cPropertyFloatVector<float3, kPropertyDefault>;
template class cPropertyFloatVector<float4, kPropertyNumeric>;
