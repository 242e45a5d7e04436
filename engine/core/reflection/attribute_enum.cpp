#include "engine/core/reflection/attribute_enum.h"

#include "engine/core/reflection/class_registry.h"

#include <cstdio>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumItem);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumObject);

void cAttributeEnumItem::Clear()
{
    m_valueTexts.Clear();
    m_names.Clear();
}

void cAttributeEnumItem::Fill(cObject*)
{
}

bool cAttributeEnumItem::AddValue(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return AddValueText(text);
}

bool cAttributeEnumItem::AddValueText(const char* text)
{
    cStringW* wide = m_valueTexts.EmplaceBack();
    if (wide == nullptr) {
        return false;
    }
    cString(text).ToWide(*wide);
    return true;
}

void cAttributeEnumObject::Clear()
{
    m_objects.Clear();
    m_texts.Clear();
}

void cAttributeEnumObject::Fill(cObject*)
{
}

bool cAttributeEnumObject::AddEntry(cObject* object, const cStringW& text)
{
    if (m_objects.EmplaceBack(object) == nullptr) {
        return false;
    }
    if (!m_texts.PushBack(text)) {
        m_objects.PopBack();
        return false;
    }
    return true;
}
