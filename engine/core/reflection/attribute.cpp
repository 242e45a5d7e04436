/*
 * Registers every attribute kind with the class registry without a factory and implements their
 * out-of-line parts: the saturating double-to-integer conversion behind cAttributeVec2, the string
 * list's append and lookup, and the resolution of class names to their records.
 */
#include "engine/core/reflection/attribute.h"

#include "engine/core/reflection/class_registry.h"

#include <cmath>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttribute);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeInt);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeFloat);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeVec2);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeString);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeStringList);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeMemberObject);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeClass);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeFunction);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributePropertyObject);

namespace {

int64_t SaturatedInt64(double value)
{
    // 2^63 is exactly representable as a double while INT64_MAX is not, so anything at or above it
    // saturates; -2^63 itself converts exactly, and only values below it saturate to INT64_MIN.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kLimit) {
        return INT64_MAX;
    }
    if (value < -kLimit) {
        return INT64_MIN;
    }
    // In range the cast truncates toward zero: -3.7 gives -3, 1e19 has already given INT64_MAX.
    return static_cast<int64_t>(value);
}

}  // namespace

cAttributeVec2::cAttributeVec2(int32_t id, double first, double second)
    : cAttribute(id),
      m_first(SaturatedInt64(first)),
      m_second(SaturatedInt64(second)),
      m_firstFloat(static_cast<float>(first)),
      m_secondFloat(static_cast<float>(second))
{
}

bool cAttributeStringList::Add(const char* name, cAttribute* payload)
{
    cAttributeStringListEntry* entry = m_entries.EmplaceBack();
    // When the array cannot grow nothing is added and false is returned.
    if (entry == nullptr) {
        return false;
    }
    entry->name.SetLiteral(name);
    entry->payload = payload;
    return true;
}

int32_t cAttributeStringList::IndexOf(const char* name) const
{
    // Linear scan where the first match wins, so a duplicated name reports its earliest position.
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i].name.EqualsCStr(name)) {
            return i;
        }
    }
    return -1;
}

void cAttributeClass::Resolve()
{
    // The lookup result is stored as is, so an unknown name leaves the record null.
    m_record = cClassRegistry::Global().FindClass(m_className.CStr());
}

void cAttributeFunction::Resolve()
{
    m_record = cClassRegistry::Global().FindClass(m_className.CStr());
}
