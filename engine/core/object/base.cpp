/*
 * Links templates (cBase) to the objects made from them (cDeed). SetupProperties gives each
 * template a companion class, taken from its own class attribute or from its class name with the
 * "Base" suffix removed. Instantiate creates that companion in a pool and calls InitFromBase.
 * InitFromBase records the template and marks the object, then fills every template-linked member
 * from the template property its link names. Array elements are each instantiated and appended. A
 * single member either reinitialises an existing deed or gets a new instance, so nested templates
 * are instantiated recursively.
 */
#include "engine/core/object/base.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_object_location.h"
#include "engine/core/text/string.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cDeed);
BRISOLT_REGISTER_CLASS(cBase);

namespace {

// Stores a new instance in the member, or destroys it when the member cannot hold it.
void StoreInstance(const cProperty& member, cObject* owner, cDeed* instance, bool append)
{
    // A rejected instance is destroyed here, because nothing else would own it.
    if (!cObjectTargetClass::Accepts(member, instance)) {
        instance->Destroy();
    } else if (append) {
        member.InsertObjectAt(owner, -1, instance);
    } else {
        member.SetObject(owner, -1, instance);
    }
}

}  // namespace

void cDeed::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // InitFromBase is registered as the property's setter, so assigning Base runs the full
    // initialisation instead of only storing the pointer.
    declare.Add<cPropertyGPtr>("Base", &cDeed::Base, &cDeed::InitFromBase)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrReadAhead);
}

cBase* cDeed::Base() const
{
    return static_cast<cBase*>(m_base.Get());
}

void cDeed::InitFromBase(cBase* base)
{
    m_base = base;
    // The object is marked even when the base is null and nothing else happens.
    SetFlags(kObjectMarked);
    if (base == nullptr) {
        return;
    }
    for (const cProperty* member : GetClass()->Properties().TemplateLinked()) {
        const auto* link = member->Attributes().FindAs<cAttributeString>(kPropAttrTemplateLink);
        // The link's value names a property on the template's class. A member whose link or
        // property is missing is skipped.
        const cProperty* source = link != nullptr ? base->GetClass()->Properties().FindProperty(link->Value()) : nullptr;
        if (source == nullptr) {
            continue;
        }
        if (source->IsArray()) {
            AppendInstances(*member, *base, *source);
        } else {
            InitMemberFromBase(*member, source->GetObject(base, -1));
        }
    }
}

// Every element of the template's array that is a template is instantiated in this object's
// pool and appended to the member array.
void cDeed::AppendInstances(const cProperty& member, const cBase& base, const cProperty& source)
{
    const int32_t count = source.GetCount(&base);
    for (int32_t i = 0; i < count; ++i) {
        cObject* element = source.GetObject(&base, i);
        // Null elements and elements that are not templates are skipped, so the member can end up
        // with fewer elements than the source.
        if (element == nullptr || !element->IsA(cBase::Class())) {
            continue;
        }
        // Created in this object's pool. Instantiate returns null when the element has no usable
        // companion, and nothing is appended then.
        if (cDeed* instance = static_cast<cBase*>(element)->Instantiate(PoolIndex())) {
            StoreInstance(member, this, instance, true);
        }
    }
}

// An existing member is initialised from the template's member; without one, the template's
// member is instantiated in this object's pool and stored.
void cDeed::InitMemberFromBase(const cProperty& member, cObject* templateMember)
{
    if (templateMember == nullptr || !templateMember->IsA(cBase::Class())) {
        return;
    }
    auto* memberBase = static_cast<cBase*>(templateMember);
    // An existing member is never replaced: a deed is reinitialised from the template, and any
    // other object is left as it is.
    if (cObject* existing = member.GetObject(this, -1)) {
        if (existing->IsA(cDeed::Class())) {
            static_cast<cDeed*>(existing)->InitFromBase(memberBase);
        }
        return;
    }
    if (cDeed* instance = memberBase->Instantiate(PoolIndex())) {
        StoreInstance(member, this, instance, false);
    }
}

// Every template class inherits the companion cDeed unless it names its own. Name and GlobalID
// are re-declared hidden from the tools.
void cBase::DeclareProperties(cClassRecord& record)
{
    // A single static attribute is shared by every record it is inserted into.
    static cAttributeClass companion("cDeed", kClassAttrCompanionClass);
    record.Attributes().Insert(&companion);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrHidden);
    declare.Add<cPropertyInherited>("GlobalID", &record).Flag(kPropAttrHidden);
}

void cBase::SetupProperties(int flag)
{
    cGlobalObject::SetupProperties(flag);
    // The companion is resolved once, here, and cached for Instantiate.
    m_companion = FindCompanion(GetClass());
}

const cClassRecord* cBase::FindCompanion(const cClassRecord* record)
{
    const auto* own = record->Attributes().FindAs<cAttributeClass>(kClassAttrCompanionClass);
    const cClassRecord* parent = record->Parent();
    // An attribute counts as the class's own only when it differs from the parent's, so a subclass
    // that merely inherits one falls through to the name rule.
    if (own != nullptr && (parent == nullptr || parent->Attributes().Find(kClassAttrCompanionClass) != own)) {
        return own->Record();
    }
    const char* name = record->Name();
    const size_t length = std::strlen(name);
    // For example, "cDoorBase" (length 9) gives "cDoor", while a name that is just "Base" gives
    // null instead of an empty companion name.
    if (length <= 4 || std::strcmp(name + length - 4, "Base") != 0) {
        return nullptr;
    }
    const cString companionName(name, static_cast<int32_t>(length - 4));
    return cClassRegistry::Global().FindClass(companionName.CStr());
}

cDeed* cBase::Instantiate(int pool)
{
    // Returns null when there is no companion or when the cClassRecord::IsA check between cDeed
    // and the companion fails.
    if (m_companion == nullptr || !cClassRecord::IsA(cDeed::Class(), m_companion)) {
        return nullptr;
    }
    // A pool of -1 means this template's own pool.
    cObject* instance = cClassRecord::CreateInstance(m_companion, pool == -1 ? PoolIndex() : pool);
    if (instance == nullptr) {
        return nullptr;
    }
    cDeed* deed = static_cast<cDeed*>(instance);
    // Initialisation runs after creation, so members are filled from the template, and nested
    // templates are instantiated recursively.
    deed->InitFromBase(this);
    return deed;
}
