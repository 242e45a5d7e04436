/*
 * Text conversion for enumeration properties. FilledEnumeration clears and refills the property's
 * enumeration attribute for the given owner before each use. FromString then maps a value name to
 * its value text, and ToDisplayString maps a value back to its name; both fall back to plain
 * integers. The two boolean enumerations fill the values 0 and 1 with their own pair of names.
 */
#include "engine/core/reflection/property_enum.h"

#include "engine/core/text/value_text.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cBoolEnum);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cBoolEnableDisableEnum);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyEnum);

namespace {

void AppendPair(cAttributeEnumItem& item, const char16_t* falseName, const char16_t* trueName)
{
    item.AddValue(0);
    item.AddName(cStringW(falseName));
    item.AddValue(1);
    item.AddName(cStringW(trueName));
}

}  // namespace

cAttributeEnumItem* cPropertyEnum::FilledEnumeration(const cObject* owner) const
{
    auto* enumeration = dynamic_cast<cAttributeEnumItem*>(Attributes().Find(kPropAttrEnumItem));
    if (enumeration != nullptr) {
        // Clearing first keeps repeated fills from appending the same values and names again.
        enumeration->Clear();
        // Fill may read the owner; it changes nothing in it.
        enumeration->Fill(const_cast<cObject*>(owner));
    }
    return enumeration;
}

void cPropertyEnum::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    if (const cAttributeEnumItem* enumeration = FilledEnumeration(owner)) {
        const int32_t index = enumeration->Names().IndexOf(text);
        // The index is also checked against the value list, because names and values are separate
        // lists that may differ in length.
        if (index >= 0 && index < enumeration->ValueTexts().Count()) {
            Set(owner, IntFromText(enumeration->ValueTexts()[index]));
            return;
        }
    }
    Set(owner, IntFromText(text));
}

cStringW cPropertyEnum::ToString(const cObject* owner, int32_t) const
{
    const int32_t value = Get(owner);
    cStringW text;
    IntsToText(text, 1, &value);
    return text;
}

cStringW cPropertyEnum::ToDisplayString(const cObject* owner, int32_t index) const
{
    if (const cAttributeEnumItem* enumeration = FilledEnumeration(owner)) {
        const int32_t value = Get(owner);
        const cArray<cStringW>& texts = enumeration->ValueTexts();
        // The first matching value wins. With the enable pair and value 7, no text matches, so the
        // number is shown instead.
        for (int32_t i = 0; i < texts.Count() && i < enumeration->Names().Count(); ++i) {
            if (IntFromText(texts[i]) == value) {
                return enumeration->Names()[i];
            }
        }
    }
    return ToString(owner, index);
}

void cBoolEnum::Fill(cObject*)
{
    AppendPair(*this, u"False", u"True");
}

void cBoolEnableDisableEnum::Fill(cObject*)
{
    AppendPair(*this, u"Disabled", u"Enabled");
}
