#include "engine/core/object/base.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/text/string.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cDeed);
BRISOLT_REGISTER_CLASS(cBase);

// cDeed's Base property (a global-object reference, attributes 3 and 23, read through Base,
// written through InitFromBase) is declared with the property kinds; so are cBase's inheriting
// Name and GlobalID (attribute 6).

cBase* cDeed::Base() const
{
    return static_cast<cBase*>(m_base.Get());
}

void cDeed::InitFromBase(cBase* base)
{
    m_base = base;
    SetFlags(kObjectMarked);
}

// Every template class inherits the companion cDeed unless it names its own.
void cBase::DeclareProperties(cClassRecord& record)
{
    static cAttributeClass companion("cDeed", kClassAttrCompanionClass);
    record.Attributes().Insert(&companion);
}

void cBase::SetupProperties(int flag)
{
    cGlobalObject::SetupProperties(flag);
    m_companion = FindCompanion(GetClass());
}

const cClassRecord* cBase::FindCompanion(const cClassRecord* record)
{
    const auto* own = record->Attributes().FindAs<cAttributeClass>(kClassAttrCompanionClass);
    const cClassRecord* parent = record->Parent();
    if (own != nullptr && (parent == nullptr || parent->Attributes().Find(kClassAttrCompanionClass) != own)) {
        return own->Record();
    }
    const char* name = record->Name();
    const size_t length = std::strlen(name);
    if (length <= 4 || std::strcmp(name + length - 4, "Base") != 0) {
        return nullptr;
    }
    const cString companionName(name, static_cast<int32_t>(length - 4));
    return cClassRegistry::Global().FindClass(companionName.CStr());
}

cDeed* cBase::Instantiate(int pool)
{
    if (m_companion == nullptr || !cClassRecord::IsA(cDeed::Class(), m_companion)) {
        return nullptr;
    }
    cObject* instance = cClassRecord::CreateInstance(m_companion, pool == -1 ? PoolIndex() : pool);
    if (instance == nullptr) {
        return nullptr;
    }
    cDeed* deed = static_cast<cDeed*>(instance);
    deed->InitFromBase(this);
    return deed;
}
