/*
 * Implements global ids on objects. cGlobalObject goes through the manager whenever one exists: it
 * registers on set, removes its own entry on change or destruction, and generates an id in Init.
 * cGlobalObjectID only stores the value.
 */
#include "engine/core/object/global_object.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(cGlobalObject);
BRISOLT_REGISTER_CLASS(cGlobalObjectID);

void cGlobalObject::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Declared through the getter and setter, so a loaded id reaches the manager's table.
    declare.Add<cPropertyU32>("GlobalID", &cGlobalObject::GetGlobalID, &cGlobalObject::SetGlobalID)
        .Flag(kPropAttrIdentifying).Flag(kPropAttrReadAhead).Flag(kPropAttrCopyOnRequest);
}

void cGlobalObjectID::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Bound straight to the member, and it replaces the inherited record instead of sitting beside
    // it.
    declare.Add<cPropertyU32>("GlobalID", &cGlobalObjectID::m_globalId)
        .Flag(kPropAttrIdentifying).Flag(kPropAttrReadAhead).Flag(kPropAttrCopyOnRequest)
        .Flag(kPropAttrReplacesInherited);
}

cGlobalObject::~cGlobalObject()
{
    if (m_globalId != 0 && cGlobalObjectManager::Instance() != nullptr) {
        cGlobalObjectManager::Instance()->RemoveObject(m_globalId, this);
    }
}

void cGlobalObject::Init()
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    // The id is made before cNamedObject::Init runs, and only when none was set and a manager
    // exists.
    if (m_globalId == 0 && manager != nullptr) {
        SetGlobalID(manager->GenerateID());
    }
    cNamedObject::Init();
}

uint32_t cGlobalObject::GetGlobalID() const
{
    return m_globalId;
}

void cGlobalObject::SetGlobalID(uint32_t id)
{
    if (id == m_globalId) {
        return;
    }
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    if (m_globalId != 0 && manager != nullptr) {
        manager->RemoveObject(m_globalId, this);
    }
    m_globalId = id;
    // Id 0 is never entered, so setting 0 only removes the entry.
    if (id != 0 && manager != nullptr) {
        manager->AddObject(id, this);
    }
}

cGlobalObjectID::~cGlobalObjectID()
{
    // Zeroing the id before ~cGlobalObject runs makes it skip the manager, since this object's id
    // was never entered.
    m_globalId = 0;
}

void cGlobalObjectID::Init()
{
    // Skips cGlobalObject::Init, so no id is generated and the counter is untouched.
    cObject::Init();
}

void cGlobalObjectID::SetGlobalID(uint32_t id)
{
    m_globalId = id;
}
