/*
 * Builds a property record that stands in for the same-named record of the nearest ancestor class
 * and hands every value operation to it. The constructor finds that ancestor record once and takes
 * its flags, fixed count, object target and attributes, then marks its own set as replacing an
 * inherited one. Each value operation afterwards forwards when the ancestor was found; otherwise
 * it does nothing or returns an empty string, 0, null or false. InsertObjectAt alone checks the
 * record's own attributes before forwarding.
 */
#include "engine/core/reflection/property_inherited.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_record.h"

cPropertyInherited::cPropertyInherited(const char* name, const cClassRecord* declaringClass)
    : cProperty(name), m_declaringClass(declaringClass)
{
    // The search starts at the parent, so the declaring class's own table is never searched. It
    // stops at the first hit, so the nearest ancestor wins. For a class under cRacer, "Speed"
    // resolves to cRacer's inherited record, not cVehicle's. A null declaring class searches
    // nothing.
    for (const cClassRecord* cls = declaringClass != nullptr ? declaringClass->Parent() : nullptr;
         cls != nullptr && m_ancestor == nullptr; cls = cls->Parent()) {
        // Only each class's declared table is searched, by name text and length, so classes that
        // declare nothing are passed over on the way up.
        m_ancestor = cClassPropertyTable::FindPropertyIn(cls->Properties().Declared(), Name().Text(), Name().Length());
    }
    // With no ancestor, flags and attributes stay at cProperty's defaults, and the
    // replaces-inherited flag is left unset.
    if (m_ancestor == nullptr) {
        return;
    }
    // These values are read from the ancestor here, once, at construction.
    SetFlags(m_ancestor->Flags());
    SetFixedCount(m_ancestor->FixedCount());
    SetObjectTarget(m_ancestor->ObjectTarget());
    // The flag is set after the copy, so copying the ancestor's set cannot clear it.
    Attributes().CopyFrom(m_ancestor->Attributes());
    Attributes().Set(kPropAttrReplacesInherited);
}

const cClassRecord* cPropertyInherited::GetClass() const
{
    // When the ancestor is itself an inherited record, this recurses up the chain. A record two
    // levels deep over cVehicle's float "Speed" still reports cPropertyFloat's class.
    return m_ancestor != nullptr ? m_ancestor->GetClass() : cProperty::Class();
}

int32_t cPropertyInherited::GetCount(const cObject* owner) const
{
    return m_ancestor != nullptr ? m_ancestor->GetCount(owner) : 0;
}

int32_t cPropertyInherited::GetCapacity(const cObject* owner) const
{
    return m_ancestor != nullptr ? m_ancestor->GetCapacity(owner) : 0;
}

void cPropertyInherited::Reserve(cObject* owner, int32_t count) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->Reserve(owner, count);
    }
}

void cPropertyInherited::Clear(cObject* owner) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->Clear(owner);
    }
}

void cPropertyInherited::FromString(cObject* owner, int32_t index, const cStringW& text) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->FromString(owner, index, text);
    }
}

void cPropertyInherited::InsertFromString(cObject* owner, int32_t index, const cStringW& text) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->InsertFromString(owner, index, text);
    }
}

cStringW cPropertyInherited::ToString(const cObject* owner, int32_t index) const
{
    return m_ancestor != nullptr ? m_ancestor->ToString(owner, index) : cStringW();
}

void cPropertyInherited::RemoveAt(cObject* owner, int32_t index) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->RemoveAt(owner, index);
    }
}

cObject* cPropertyInherited::GetObject(const cObject* owner, int32_t index) const
{
    return m_ancestor != nullptr ? m_ancestor->GetObject(owner, index) : nullptr;
}

void cPropertyInherited::SetObject(cObject* owner, int32_t index, cObject* object) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->SetObject(owner, index, object);
    }
}

void cPropertyInherited::InsertObjectAt(cObject* owner, int32_t index, cObject* object) const
{
    // The null check reads this record's own attribute set, so a null is dropped here even though
    // the ancestor record would store it. Non-null objects pass through whenever there is an
    // ancestor.
    if (object == nullptr && HasAttribute(kPropAttrIgnoreNullInsert)) {
        return;
    }
    if (m_ancestor != nullptr) {
        m_ancestor->InsertObjectAt(owner, index, object);
    }
}

void cPropertyInherited::FromElementTexts(cObject* owner, const cArray<cStringW>& texts) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->FromElementTexts(owner, texts);
    }
}

uint32_t cPropertyInherited::Checksum(const cObject* owner, cChecksummer& checksummer) const
{
    return m_ancestor != nullptr ? m_ancestor->Checksum(owner, checksummer) : 0;
}

bool cPropertyInherited::Write(const cObject* owner, cObjectSaver& saver) const
{
    // Short-circuits to false without an ancestor; otherwise gives the ancestor's result
    // unchanged.
    return m_ancestor != nullptr && m_ancestor->Write(owner, saver);
}

bool cPropertyInherited::Read(cObject* owner, cObjectLoader& loader) const
{
    return m_ancestor != nullptr && m_ancestor->Read(owner, loader);
}

bool cPropertyInherited::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return m_ancestor != nullptr && m_ancestor->ReadElement(owner, loader, element);
}

void cPropertyInherited::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->Copy(source, destination, context, pool);
    }
}

// sourceProperty is passed on as given. When it is itself an inherited record, the ancestor's
// CopyFrom receives that record, and the tests show nothing is copied.
void cPropertyInherited::CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->CopyFrom(destination, source, sourceProperty);
    }
}

void cPropertyInherited::InternText(cObjectLoader& loader, cObject* owner, int32_t index) const
{
    if (m_ancestor != nullptr) {
        m_ancestor->InternText(loader, owner, index);
    }
}
