#pragma once
// Attributes: small reflected objects that tune how the engine treats a class or a property,
// held by id in an attribute set (attribute_set.h). Ids below 64 are flags and have no object.
//
// Attributes live in static storage, built once by the property declarations of a class and
// shared by its subclasses' sets. Build them as function-local statics of DeclareProperties so
// that each is constructed before its set first reads it:
//
//     static cAttributeInt order(kClassAttrInitOrder, 8000);
//     record.Attributes().Insert(&order);
//
// Every kind is a registered class below cAttribute, none with a factory.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cClassRecord;

// Ids of class attributes that the program reads.
enum : int32_t {
    kClassAttrTransient = 5,            // flag: skipped by the stub content load and profile save
    kClassAttrLoadNotifyOnly = 6,       // flag: the stub content load only calls OnLoad(1), OnLoad(0)
    kClassAttrCreateByReference = 7,    // flag: loads and deep copies create through a held reference
    kClassAttrInstantiateBase = 15,     // flag: the loader reads Base ahead and instantiates it
    kClassAttrIndexPriority = 64,       // Int: numbered first at finalisation, highest first
    kClassAttrInitOrder = 65,           // Int: Init and server order, highest first
    kClassAttrOrderList = 66,           // StringList: names that get 65 = 8000 - position
    kClassAttrNamingProperty = 68,      // String: the property that names an object ("Name" of cNamedObject)
    kClassAttrCompanionClass = 85,      // Class: the run-time class a template instantiates
    kClassAttrIdealProcessor = 96,      // Int: a thread class's processor, -1 none
    kClassAttrFileExtensions = 98,      // String: a resource kind's file extensions, ";" between
};

// Ids of property attributes that the program reads, and those that only tools read.
enum : int32_t {
    kPropAttrIdentifying = 3,           // flag: an identifying property (Name, Base, GlobalID); tools only
    kPropAttrHidden = 6,                // flag: hidden from the editing tools; tools only
    kPropAttrOwnerPointer = 16,         // flag: the member's pointer to its owner
    kPropAttrReplacesInherited = 17,    // flag: replaces the inherited property of the same name
    kPropAttrMemberObject = 18,         // flag: set up together with its owner
    kPropAttrNotStored = 19,            // flag: neither stored nor loaded
    kPropAttrKeepArrayCount = 20,       // flag: reading an array keeps its element count
    kPropAttrMatchByName = 21,          // flag: loaded elements matched by name, not class
    kPropAttrCreateMissing = 22,        // flag: the load creates the member when none matches
    kPropAttrReadAhead = 23,            // flag: the value is read ahead of the object
    kPropAttrIgnoreNullInsert = 24,     // flag: inserting null into a pointer array does nothing
    kPropAttrUnsharedText = 25,         // flag: texts bypass the loader's text pool
    kPropAttrRelinkAtInit = 26,         // flag: early global references kept as ids until Init
    kPropAttrCopyOnRequest = 28,        // flag: skipped by a deep copy unless asked for
    kPropAttrCopyIntoExisting = 29,     // flag: a deep copy fills the target's existing members
    kPropAttrSharedReference = 30,      // flag: a deep copy shares the object
    kPropAttrInitSkipInitialised = 31,  // flag: Init skips members already initialised
    kPropAttrInitLeaveAlone = 32,       // flag: Init leaves the members alone
    kPropAttrTablePlacement = 33,       // flag: with 16 or 19, still folded into the checksum
    kPropAttrTablePlacement2 = 34,      // flag: further class-table placement
    kPropAttrReadIntoScratch = 35,      // flag: the load reads into scratch storage
    kPropAttrBoolean = 37,              // flag: a boolean value, shown with its enumeration; tools only
    kPropAttrResourceByName = 43,       // flag: a global reference names a resource by CRC-32
    kPropAttrClampRange = 64,           // Vec2: clamp range {low, high}
    kPropAttrWrapRange = 65,            // Vec2: wrap range {low, high}, before the clamp range
    kPropAttrPrecision = 66,            // Int: decimals of float text, default 2
    kPropAttrScale = 67,                // Float: text value = stored value / scale
    kPropAttrReferencedClass = 68,      // Class: the class that a reference or an array's elements name
    kPropAttrEnumItem = 69,             // EnumItem: the enumeration's values and names
    kPropAttrEnumObject = 70,           // EnumObject: the enumerated objects and their texts
    kPropAttrHelp = 73,                 // String: help text, tools only
    kPropAttrFileFilter = 94,           // String: "description|pattern" for the file picker, tools only
    kPropAttrObjectOrder = 95,          // Int: order among object properties, highest first
    kPropAttrOwnerClass = 96,           // Class: the class an owner must be or derive from
    kPropAttrTemplateLink = 97,         // String: the template property a member comes from
    kPropAttrScriptAccess = 98,         // Int: bits Lua must share with its access mask and 5
};

class cAttribute : public cObject {
    BRISOLT_CLASS(cAttribute, cObject);

public:
    explicit cAttribute(int32_t id) : m_id(id) {}

    int32_t Id() const { return m_id; }
    // Run once per attribute when the class registry is finalised.
    virtual void Resolve() {}

private:
    int32_t m_id;
};

class cAttributeInt : public cAttribute {
    BRISOLT_CLASS(cAttributeInt, cAttribute);

public:
    cAttributeInt(int32_t id, int32_t value) : cAttribute(id), m_value(value) {}
    int32_t Value() const { return m_value; }

private:
    int32_t m_value;
};

class cAttributeFloat : public cAttribute {
    BRISOLT_CLASS(cAttributeFloat, cAttribute);

public:
    cAttributeFloat(int32_t id, float value) : cAttribute(id), m_value(value) {}
    float Value() const { return m_value; }

private:
    float m_value;
};

// A pair {first, second}, held both as integers and as floats. The integers are truncated
// towards 0 and saturate at the 64-bit limits; NaN gives 0.
class cAttributeVec2 : public cAttribute {
    BRISOLT_CLASS(cAttributeVec2, cAttribute);

public:
    cAttributeVec2(int32_t id, double first, double second);
    int64_t First() const { return m_first; }
    int64_t Second() const { return m_second; }
    float FirstFloat() const { return m_firstFloat; }
    float SecondFloat() const { return m_secondFloat; }

private:
    int64_t m_first;
    int64_t m_second;
    float m_firstFloat;
    float m_secondFloat;
};

class cAttributeString : public cAttribute {
    BRISOLT_CLASS(cAttributeString, cAttribute);

public:
    // The text is viewed, not copied: pass a literal.
    cAttributeString(const char* text, int32_t id) : cAttribute(id) { m_value.SetLiteral(text); }
    const cString& Value() const { return m_value; }

private:
    cString m_value;
};

struct cAttributeStringListEntry {
    cString name;
    cAttribute* payload;
};

// An ordered list of names, each with an optional payload attribute.
class cAttributeStringList : public cAttribute {
    BRISOLT_CLASS(cAttributeStringList, cAttribute);

public:
    explicit cAttributeStringList(int32_t id) : cAttribute(id) {}

    // The name is viewed, not copied: pass a literal.
    bool Add(const char* name, cAttribute* payload = nullptr);
    const cArray<cAttributeStringListEntry>& Entries() const { return m_entries; }
    // Position of the name in the list, -1 when absent.
    int32_t IndexOf(const char* name) const;

private:
    cArray<cAttributeStringListEntry> m_entries;
};

// Registered only: no instance exists.
class cAttributeMemberObject : public cAttribute {
    BRISOLT_CLASS(cAttributeMemberObject, cAttribute);
};

// A class named by text, resolved to its record by Resolve (null while unresolved or unknown).
class cAttributeClass : public cAttribute {
    BRISOLT_CLASS(cAttributeClass, cAttribute);

public:
    // The name is viewed, not copied: pass a literal.
    cAttributeClass(const char* className, int32_t id) : cAttribute(id) { m_className.SetLiteral(className); }

    void Resolve() override;
    const cClassRecord* Record() const { return m_record; }
    const cString& ClassName() const { return m_className; }
    // Exact: the class itself is required, not a class derived from it.
    bool IsExact() const { return m_exact; }
    void SetExact(bool exact) { m_exact = exact; }

private:
    const cClassRecord* m_record = nullptr;
    bool m_exact = false;
    cString m_className;
};

// A class named by text and a callback bound to it.
class cAttributeFunction : public cAttribute {
    BRISOLT_CLASS(cAttributeFunction, cAttribute);

public:
    using Callback = int32_t (*)();

    cAttributeFunction(int32_t id, const char* className, Callback function, intptr_t extra = 0)
        : cAttribute(id), m_function(function), m_extra(extra)
    {
        m_className.SetLiteral(className);
    }

    void Resolve() override;
    const cClassRecord* Record() const { return m_record; }
    const cString& ClassName() const { return m_className; }
    Callback Function() const { return m_function; }
    intptr_t Extra() const { return m_extra; }

private:
    const cClassRecord* m_record = nullptr;
    cString m_className;
    Callback m_function;
    intptr_t m_extra;
};

class cAttributePropertyObject : public cAttribute {
    BRISOLT_CLASS(cAttributePropertyObject, cAttribute);

public:
    cAttributePropertyObject(int32_t id, int32_t first, int32_t second)
        : cAttribute(id), m_first(first), m_second(second)
    {
    }
    void GetValues(int32_t& first, int32_t& second) const
    {
        first = m_first;
        second = m_second;
    }

private:
    int32_t m_first;
    int32_t m_second;
};
