/*
 * Builds a class's property table in two phases. First, declarations add records, functions and
 * message names; then Complete derives every list once the parent's table is complete. Complete
 * resolves each declared record's attributes, copies the parent's lists through Inherit, and
 * passes each declared record to Enter. Enter reads the record's attributes to choose its lists,
 * to replace an inherited record, or to make it the owner pointer. Records are held by pointer,
 * and the table frees only its declared records' attribute storage and the objects handed to
 * Adopt.
 */
#include "engine/core/reflection/class_property_table.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/function.h"
#include "engine/core/reflection/property.h"

#include <cstring>

// The parent is not owned. Inherit reads its lists, so it must be completed before this table's
// Complete runs.
cClassPropertyTable::cClassPropertyTable(const cClassPropertyTable* parent) : m_parent(parent) {}

cClassPropertyTable::~cClassPropertyTable()
{
    // Only declared records are freed here; the inherited entries in m_all and the other lists
    // belong to the ancestors' tables.
    for (cProperty* property : m_declared) {
        property->FreeAttributes();
    }
    for (cObject* object : m_adopted) {
        delete object;
    }
}

int32_t cClassPropertyTable::AddProperty(cProperty* property)
{
    const cString& name = property->Name();
    // The duplicate check looks only at this class's declarations, so a name an ancestor already
    // has is accepted. The returned count is the record's 1-based position, which leaves 0 free to
    // mean rejected.
    if (FindPropertyIn(m_declared, name.Text(), name.Length()) != nullptr || !m_declared.PushBack(property)) {
        return 0;
    }
    return m_declared.Count();
}

bool cClassPropertyTable::AddFunction(cFunction* function)
{
    for (const cFunction* declared : m_declaredFunctions) {
        // Compares the name together with its precomputed hash; as with properties, only this
        // class's own functions are checked.
        if (declared->HasName(function->Name(), function->NameHash())) {
            return false;
        }
    }
    return m_declaredFunctions.PushBack(function);
}

void cClassPropertyTable::AddMessageTypeName(int32_t code, const char16_t* name)
{
    cString codeText;
    // The code becomes signed decimal text, so -3 gives "-3". Each call appends one entry to each
    // array, which keeps the two arrays index-aligned.
    codeText.Format("%d", code);
    cStringW nameText;
    nameText.AssignLiteral(name);
    m_messageTypeCodes.PushBack(codeText);
    m_messageTypeNames.PushBack(nameText);
}

void cClassPropertyTable::Adopt(cObject* object)
{
    m_adopted.PushBack(object);
}

void cClassPropertyTable::Complete()
{
    // Attributes are resolved before Enter reads them. Inherit runs before Enter so that this
    // class's records land after the inherited ones, and so that overrides find the inherited
    // record to replace.
    for (cProperty* property : m_declared) {
        property->ResolveAttributes();
    }
    Inherit();
    for (cProperty* property : m_declared) {
        Enter(property);
    }
}

// The lists start as copies of the parent's (empty for the root); this class's functions follow
// the inherited ones.
void cClassPropertyTable::Inherit()
{
    static const cPropertyList none;
    static const cFunctionList noFunctions;
    // Picks the same member list from the parent through a pointer to member, or the empty static
    // list for the root.
    auto from = [&](cPropertyList cClassPropertyTable::*list) -> const cPropertyList& {
        return m_parent != nullptr ? m_parent->*list : none;
    };
    m_all.Assign(from(&cClassPropertyTable::m_all));
    m_stored.Assign(from(&cClassPropertyTable::m_stored));
    m_checksumOnly.Assign(from(&cClassPropertyTable::m_checksumOnly));
    m_objectProperties.Assign(from(&cClassPropertyTable::m_objectProperties));
    m_memberObjects.Assign(from(&cClassPropertyTable::m_memberObjects));
    m_templateLinked.Assign(from(&cClassPropertyTable::m_templateLinked));
    m_ownerPointer = m_parent != nullptr ? m_parent->m_ownerPointer : nullptr;
    m_allFunctions.Assign(m_parent != nullptr ? m_parent->m_allFunctions : noFunctions);
    for (cFunction* function : m_declaredFunctions) {
        m_allFunctions.PushBack(function);
    }
}

void cClassPropertyTable::Enter(cProperty* property)
{
    const cAttributeSet& attributes = property->Attributes();
    bool overrides = attributes.Has(kPropAttrReplacesInherited);
    bool ownerPointer = attributes.Has(kPropAttrOwnerPointer);
    // An override whose name matches the inherited owner pointer leaves m_ownerPointer on the
    // inherited record. Any other record with attribute 16 becomes the owner pointer, and the
    // latest such record wins.
    bool keepsOwnerPointer = overrides && m_ownerPointer != nullptr && m_ownerPointer->Name() == property->Name();
    if (!keepsOwnerPointer && ownerPointer) {
        m_ownerPointer = property;
    }
    if (overrides) {
        // An override only swaps its entry in m_all and is entered in no other list, so Stored,
        // ObjectProperties and the rest keep the inherited record.
        Replace(property);
        return;
    }
    if (attributes.Has(kPropAttrMemberObject) && (property->Flags() & kPropertyObject) != 0) {
        m_memberObjects.PushBack(property);
    }
    // The else branch is reached for owner pointers and not-stored records; only those that also
    // carry the table-placement attribute go to the checksum-only list.
    if (!ownerPointer && !attributes.Has(kPropAttrNotStored)) {
        m_stored.PushBack(property);
    } else if (attributes.Has(kPropAttrTablePlacement)) {
        m_checksumOnly.PushBack(property);
    }
    if (property->HoldsObject() && attributes.Find(kPropAttrTemplateLink) != nullptr) {
        m_templateLinked.PushBack(property);
    }
    if (property->HoldsObject() && !ownerPointer) {
        InsertObjectProperty(property);
    }
    m_all.PushBack(property);
}

// Before the first entry of lower attribute 95, so equal values keep declaration order.
void cClassPropertyTable::InsertObjectProperty(cProperty* property)
{
    // Example: with [Body 5, Parts 0], Wheels with order 5 passes Body and stops before Parts,
    // giving [Body, Wheels, Parts]. Engine with order 9 then stops at position 0. The >= keeps
    // equal values in arrival order.
    int32_t order = property->Attributes().GetValue(kPropAttrObjectOrder, 0);
    int32_t position = 0;
    while (position < m_objectProperties.Count() &&
           m_objectProperties[position]->Attributes().GetValue(kPropAttrObjectOrder, 0) >= order) {
        ++position;
    }
    m_objectProperties.Insert(position, property);
}

// The inherited record of the same name gives way; without one the record is entered nowhere.
void cClassPropertyTable::Replace(cProperty* property)
{
    // The loop takes a reference to the list slot, so the override is written in place. The hash
    // comparison runs before the string comparison.
    for (cProperty*& entry : m_all) {
        if (entry->NameHash() == property->NameHash() && entry->Name() == property->Name()) {
            entry = property;
            return;
        }
    }
}

const cProperty* cClassPropertyTable::FindProperty(const char* name) const
{
    // The name must be a nul-terminated C string, since its length comes from strlen.
    return FindPropertyIn(m_all, name, static_cast<int32_t>(std::strlen(name)));
}

const cProperty* cClassPropertyTable::FindProperty(const cString& name) const
{
    return FindPropertyIn(m_all, name.Text(), name.Length());
}

const cProperty* cClassPropertyTable::FindPropertyIn(const cPropertyList& list, const char* name, int32_t length)
{
    // The hash is computed once and passed to each HasName check; the first match wins, so list
    // order decides which record is found.
    uint32_t hash = cString::HashChars(name, length);
    for (const cProperty* property : list) {
        if (property->HasName(name, length, hash)) {
            return property;
        }
    }
    return nullptr;
}
