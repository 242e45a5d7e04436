#pragma once
// The class-reference kinds: cPropertyClass here, cPropertyClassArray (property_class_array.h)
// and cPropertyMessageType (property_message_type.h) refer to class records, so they carry
// flag 0x8: the saver enters the classes they refer to in the file's class table, and the
// loader translates the stored class ids back through it.
//
// Stored forms hold a class's number (its index in the registry, 1 upwards; 0 for no class).
// Texts name the class: the name widened, "cUnknown" for no class; parsing narrows the text to
// Latin-1 and finds the class by name in the global registry (null, without failure, when none
// has that name).
//
// cPropertyClass: one class-record pointer in the owner (a member, or a getter and a setter).
// Binary form: the class number as a big-endian 16-bit word.
//
// Declared one line each: declare.Add<cPropertyClass>("Companion", &cFoo::m_companion).

#include "engine/core/reflection/property.h"

#include <cstdint>

class cClassRecord;
class cStream;

// What the class-reference kinds ask of a file's class table when they are read: the object
// loader implements it.
class cClassIdTranslator {
public:
    // The class a stored id stands for: id 0 gives null and succeeds; false for an id the
    // table cannot translate.
    virtual bool TranslateClassId(uint32_t id, const cClassRecord*& cls) = 0;

protected:
    ~cClassIdTranslator() = default;
};

// What they ask of it when they are saved: the object saver implements it.
class cClassCollector {
public:
    // Enters a class (never null) in the file's class table under its class number.
    virtual void CollectClass(const cClassRecord* cls) = 0;

protected:
    ~cClassCollector() = default;
};

// The class of that name in the global registry, or null.
const cClassRecord* FindClassByText(const cStringW& text);
// The class's name widened, or "cUnknown" for null.
cStringW ClassNameText(const cClassRecord* cls);
// The class number of a stored form: the class's index, 0 for null.
uint16_t StoredClassNumber(const cClassRecord* cls);

class cPropertyClass : public cProperty {
    BRISOLT_CLASS(cPropertyClass, cProperty);

public:
    template <typename... Location>
    explicit cPropertyClass(const char* name, Location... location) : cProperty(name), m_location(location...)
    {
        SetFlags(kPropertyClasses);
    }

    void FromString(cObject* owner, int32_t index, const cStringW& text) const override;
    cStringW ToString(const cObject* owner, int32_t index) const override;
    // The binary form through the saver's and loader's streams; class ids are translated
    // through the loader's class table, and the saver's table gets the classes named.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    void CollectClasses(const cObject* owner, cObjectSaver& saver) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;

    bool WriteBinary(const cObject* owner, cStream& stream) const;
    // A short read or an id the table cannot translate leaves the value and gives false.
    bool ReadBinary(cObject* owner, cStream& stream, cClassIdTranslator& classes) const;
    // Enters the class, when there is one.
    void EnterClasses(const cObject* owner, cClassCollector& collector) const;

private:
    cValueLocation<const cClassRecord*> m_location;
};
