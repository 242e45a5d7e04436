/*
 * Registers the enumeration attribute kinds and implements their lists: the item kind keeps value
 * texts and names as wide strings, the by-name kind turns a class name into one held instance at
 * registry finalisation and copies that instance's lists on Fill, and the object kind appends a
 * weak pointer and a text in pairs.
 */
#include "engine/core/reflection/attribute_enum.h"

#include "engine/core/reflection/class_registry.h"

#include <cstdio>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumItem);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumItemByName);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumObject);

namespace {

// Walks the parents: the registry's is-a codes are made only after the attributes resolve.
bool DerivesFrom(const cClassRecord* cls, const cClassRecord* base)
{
    // A null class, as from an unknown name, ends the walk at once and returns false.
    for (; cls != nullptr; cls = cls->Parent()) {
        if (cls == base) {
            return true;
        }
    }
    return false;
}

}  // namespace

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
    // Sixteen bytes fit any int32 in decimal: at most eleven characters with the sign, plus the
    // terminator.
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

cAttributeEnumItemByName::~cAttributeEnumItemByName()
{
    // Drops the one reference taken in Resolve.
    if (m_resolved != nullptr) {
        m_resolved->Release();
    }
}

void cAttributeEnumItemByName::Resolve()
{
    const cClassRecord* cls = cClassRegistry::Global().FindClass(m_className.CStr());
    // Returning when already resolved keeps a second Resolve from creating and holding another
    // instance; an unknown class or one outside the item kinds also leaves it unresolved.
    if (m_resolved != nullptr || !DerivesFrom(cls, cAttributeEnumItem::Class())) {
        return;
    }
    // The static cast relies on the DerivesFrom check just made.
    m_resolved = static_cast<cAttributeEnumItem*>(cClassRecord::CreateInstance(cls, 0));
    if (m_resolved != nullptr) {
        m_resolved->AddRef();
    }
}

void cAttributeEnumItemByName::Fill(cObject* owner)
{
    if (m_resolved == nullptr) {
        return;
    }
    // The instance is cleared before its Fill so it holds only this owner's entries; this
    // attribute's own lists are not cleared here, so the copied entries append to whatever they
    // already hold.
    m_resolved->Clear();
    m_resolved->Fill(owner);
    for (const cStringW& text : m_resolved->ValueTexts()) {
        AddValueText(text);
    }
    for (const cStringW& name : m_resolved->Names()) {
        AddName(name);
    }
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
    // The object goes in first; if the text cannot follow, the object is popped so both lists keep
    // the same length and stay index-aligned.
    if (m_objects.EmplaceBack(object) == nullptr) {
        return false;
    }
    if (!m_texts.PushBack(text)) {
        m_objects.PopBack();
        return false;
    }
    return true;
}
