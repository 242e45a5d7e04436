#pragma once
// Enumeration attributes: the names of the values of an enumeration property (id 69) or the
// objects an object property may name (id 70), built by a subclass's Fill for tools and text.
// Subclasses are registered enumeration classes (cBoolEnum, ecLanguages, ...).

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute.h"

// Two parallel lists: value texts (decimal values, or "class:code" for message types) and names.
class cAttributeEnumItem : public cAttribute {
    BRISOLT_CLASS(cAttributeEnumItem, cAttribute);

public:
    explicit cAttributeEnumItem(int32_t value = 0, const cObject* enumeration = nullptr)
        : cAttribute(kPropAttrEnumItem), m_enumeration(enumeration), m_value(value)
    {
    }

    // Empties both lists.
    virtual void Clear();
    // Builds both lists for an owner object; the base lists nothing.
    virtual void Fill(cObject* owner);

    // Appends the value's decimal text to the value texts.
    bool AddValue(int32_t value);
    // Appends the 8-bit text, widened, to the value texts.
    bool AddValueText(const char* text);
    bool AddValueText(const cStringW& text) { return m_valueTexts.PushBack(text); }
    bool AddName(const cStringW& name) { return m_names.PushBack(name); }

    const cObject* Enumeration() const { return m_enumeration; }
    int32_t Value() const { return m_value; }
    const cArray<cStringW>& ValueTexts() const { return m_valueTexts; }
    const cArray<cStringW>& Names() const { return m_names; }

private:
    const cObject* m_enumeration;
    cArray<cStringW> m_valueTexts;
    cArray<cStringW> m_names;
    int32_t m_value;
};

// The enumeration attribute of a declaration that sits in a library below its enumeration
// class: it names the class, Resolve (when the class registry is finalised) makes one instance
// of it, and Fill lists that instance's values and names. Lists nothing while the class is
// unknown or not an enumeration.
class cAttributeEnumItemByName : public cAttributeEnumItem {
    BRISOLT_CLASS(cAttributeEnumItemByName, cAttributeEnumItem);

public:
    // The name is viewed, not copied: pass a literal.
    explicit cAttributeEnumItemByName(const char* className) { m_className.SetLiteral(className); }
    ~cAttributeEnumItemByName() override;

    void Resolve() override;
    void Fill(cObject* owner) override;

    // The enumeration the name resolved to, null before or without one.
    const cAttributeEnumItem* Resolved() const { return m_resolved; }

private:
    cString m_className;
    cAttributeEnumItem* m_resolved = nullptr;   // one reference held
};

// Two parallel lists: weak pointers to the enumerated objects and their display texts.
class cAttributeEnumObject : public cAttribute {
    BRISOLT_CLASS(cAttributeEnumObject, cAttribute);

public:
    explicit cAttributeEnumObject(int32_t value = 0, cObject* enumeration = nullptr)
        : cAttribute(kPropAttrEnumObject), m_enumeration(enumeration), m_value(value)
    {
    }

    // Empties both lists.
    virtual void Clear();
    // Builds both lists for an owner object; the base lists nothing.
    virtual void Fill(cObject* owner);

    bool AddEntry(cObject* object, const cStringW& text);

    cObject* Enumeration() const { return m_enumeration; }
    int32_t Value() const { return m_value; }
    const cWPtrArray& Objects() const { return m_objects; }
    const cArray<cStringW>& Texts() const { return m_texts; }

private:
    cObject* m_enumeration;
    cWPtrArray m_objects;
    cArray<cStringW> m_texts;
    int32_t m_value;
};
