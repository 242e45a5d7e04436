#pragma once
// The property table of a class record: the properties and reflected functions the class
// declares, and the lists that loading, saving, checksums, deep copy, initialisation and Lua
// walk, completed from the parent's table when the class tree is finalised.
//
// A table is filled by its class's property declarations (property_declaration.h) during
// registration, completed once (parents before children) and read-only afterwards. Lists hold
// records by pointer; the records a declaration made are owned by the table that made them and
// destroyed with it. Every list grows by 4 entries when full.

#include "engine/core/containers/array.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cFunction;
class cObject;
class cProperty;

using cPropertyList = cArray<cProperty*, cArrayGrowth::ByFour>;
using cFunctionList = cArray<cFunction*, cArrayGrowth::ByFour>;

class cClassPropertyTable {
public:
    // `parent` is the parent class's table, null for the root class.
    explicit cClassPropertyTable(const cClassPropertyTable* parent);
    // Frees the attribute storage of every declared property and the records the table made.
    ~cClassPropertyTable();
    cClassPropertyTable(const cClassPropertyTable&) = delete;
    cClassPropertyTable& operator=(const cClassPropertyTable&) = delete;

    // Appends the record unless one of the same name is declared already. The new count of
    // declared properties, or 0 when nothing was added.
    int32_t AddProperty(cProperty* property);
    // Appends the function unless one of the same name is declared already; true when added.
    bool AddFunction(cFunction* function);
    // Appends the code's decimal text and a view of the constant name (Message codes 0 "Revive",
    // 1 "PreStartGame", ...).
    void AddMessageTypeName(int32_t code, const char16_t* name);
    // The table destroys the object (a record or an attribute a declaration made) when it goes.
    void Adopt(cObject* object);

    // Builds the lists from the parent's completed lists and this class's declarations.
    void Complete();

    // The first record of that name in the all-properties list, or null.
    const cProperty* FindProperty(const char* name) const;
    const cProperty* FindProperty(const cString& name) const;
    // The same search over any list (an ancestor's declared list, for example).
    static const cProperty* FindPropertyIn(const cPropertyList& list, const char* name, int32_t length);

    const cClassPropertyTable* Parent() const { return m_parent; }
    // This class's records, in declaration order.
    const cPropertyList& Declared() const { return m_declared; }
    // The parent's list followed by this class's; a record with attribute 17 takes the place of
    // the inherited record of the same name.
    const cPropertyList& All() const { return m_all; }
    // Written by the saver and folded by the checksum: no attribute 16 or 19.
    const cPropertyList& Stored() const { return m_stored; }
    // Attribute 16 or 19 with attribute 33: folded into the checksum after the stored ones.
    const cPropertyList& ChecksumOnly() const { return m_checksumOnly; }
    // Owned or shared object properties without attribute 16, higher attribute 95 first (absent
    // 0; equal values in declaration order). Init walks it.
    const cPropertyList& ObjectProperties() const { return m_objectProperties; }
    // Object properties with attribute 18: set up with their owner.
    const cPropertyList& MemberObjects() const { return m_memberObjects; }
    // Owned or shared object properties with attribute 97: instantiated from a template.
    const cPropertyList& TemplateLinked() const { return m_templateLinked; }
    // The member's pointer back to its owner (attribute 16): the latest declared, else inherited.
    const cProperty* OwnerPointer() const { return m_ownerPointer; }
    // This class's functions, in declaration order.
    const cFunctionList& DeclaredFunctions() const { return m_declaredFunctions; }
    // The parent's list followed by this class's.
    const cFunctionList& AllFunctions() const { return m_allFunctions; }
    const cArray<cString>& MessageTypeCodes() const { return m_messageTypeCodes; }
    const cArray<cStringW>& MessageTypeNames() const { return m_messageTypeNames; }

private:
    void Inherit();
    void Enter(cProperty* property);
    void InsertObjectProperty(cProperty* property);
    void Replace(cProperty* property);

    const cClassPropertyTable* m_parent;
    cPropertyList m_declared;
    cPropertyList m_all;
    cPropertyList m_stored;
    cPropertyList m_checksumOnly;
    cPropertyList m_objectProperties;
    cPropertyList m_memberObjects;
    cPropertyList m_templateLinked;
    cProperty* m_ownerPointer = nullptr;
    cFunctionList m_declaredFunctions;
    cFunctionList m_allFunctions;
    cArray<cString> m_messageTypeCodes;
    cArray<cStringW> m_messageTypeNames;
    cArray<cObject*> m_adopted;
};
