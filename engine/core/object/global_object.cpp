#include "engine/core/object/global_object.h"

#include "engine/core/object/global_object_manager.h"

BRISOLT_REGISTER_CLASS(cGlobalObject);
BRISOLT_REGISTER_CLASS(cGlobalObjectID);

// The GlobalID property (kind cPropertyU32; attributes 3, 23, 28; read through GetGlobalID,
// written through SetGlobalID; a plain member on cGlobalObjectID) is declared with that kind.

cGlobalObject::~cGlobalObject()
{
    if (m_globalId != 0 && cGlobalObjectManager::Instance() != nullptr) {
        cGlobalObjectManager::Instance()->RemoveObject(m_globalId, this);
    }
}

void cGlobalObject::Init()
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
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
    if (id != 0 && manager != nullptr) {
        manager->AddObject(id, this);
    }
}

cGlobalObjectID::~cGlobalObjectID()
{
    m_globalId = 0;
}

void cGlobalObjectID::Init()
{
    cObject::Init();
}

void cGlobalObjectID::SetGlobalID(uint32_t id)
{
    m_globalId = id;
}
