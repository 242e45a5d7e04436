/*
 * Registers the four integer vector kinds and defines their text forms for every width from one
 * template. FromString parses the text, applies the record's range attributes and writes all
 * components at once. ToString reads all components and formats them. The instantiations at the
 * end supply the bodies that the header's extern declarations refer to.
 */
#include "engine/core/reflection/property_int.h"

#include "engine/core/reflection/attribute_range.h"
#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyInt);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyInt2);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyInt3);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyInt4);

template <typename Value, uint32_t Flags>
void cPropertyIntVector<Value, Flags>::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    int32_t components[Base::kComponents];
    // if constexpr keeps only the branch for each width: one component goes through the 64-bit
    // parse and range, more go component by component.
    if constexpr (Base::kComponents == 1) {
        const int64_t value = ApplyRange(this->Attributes(), static_cast<int64_t>(IntFromText(text)));
        components[0] = static_cast<int32_t>(value);
    } else {
        ParseIntegers(Base::kComponents, components, text);
        ApplyRange(this->Attributes(), components, Base::kComponents);
    }
    // The element index is ignored; these kinds hold one value of one to four components.
    this->SetComponents(owner, components);
}

template <typename Value, uint32_t Flags>
cStringW cPropertyIntVector<Value, Flags>::ToString(const cObject* owner, int32_t) const
{
    int32_t components[Base::kComponents];
    this->GetComponents(owner, components);
    cStringW text;
    IntsToText(text, Base::kComponents, components);
    return text;
}

// These match the header's extern declarations, so the member bodies are compiled here only.
template class cPropertyIntVector<int32_t, kPropertyNumeric | kPropertyDefault>;
template class cPropertyIntVector<int2, kPropertyNumeric>;
template class cPropertyIntVector<int3, kPropertyNumeric>;
template class cPropertyIntVector<int4, kPropertyNumeric>;
