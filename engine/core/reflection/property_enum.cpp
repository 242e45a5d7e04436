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

void cPropertyEnum::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    Set(owner, IntFromText(text));
}

cStringW cPropertyEnum::ToString(const cObject* owner, int32_t) const
{
    const int32_t value = Get(owner);
    cStringW text;
    IntsToText(text, 1, &value);
    return text;
}

void cBoolEnum::Fill(cObject*)
{
    AppendPair(*this, u"False", u"True");
}

void cBoolEnableDisableEnum::Fill(cObject*)
{
    AppendPair(*this, u"Disabled", u"Enabled");
}
