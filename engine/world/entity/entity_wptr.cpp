/*
 * Registers cEntityWPtr and implements its lookup by name. The Entity property reads through
 * GetEntity, which resolves only while unlinked. A rename drops the link and, once the object is
 * initialised, resolves again at once against the current world's name index.
 */
#include "engine/world/entity/entity_wptr.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/world.h"

BRISOLT_REGISTER_CLASS(cEntityWPtr);

void cEntityWPtr::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInherited>("Name", &record);
    // The setter ignores its argument, so loading or editing Entity never links anything; only the
    // name decides.
    declare.Add<cPropertyWPtr>("Entity", &cEntityWPtr::GetEntity, &cEntityWPtr::SetEntity)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrNotStored);
}

void cEntityWPtr::SetName(const cString& name)
{
    if (name == GetName()) {
        return;
    }
    cNamedObject::SetName(name);
    m_entity = nullptr;
    if (HasFlags(kObjectInitialised)) {
        Resolve();
    }
}

cEntity* cEntityWPtr::GetEntity() const
{
    if (!m_entity) {
        Resolve();
    }
    return static_cast<cEntity*>(m_entity.Get());
}

void cEntityWPtr::Resolve() const
{
    cWorld* world = cWorld::Instance();
    // With no world or an empty name the link stays as it was, which is null after SetName or
    // after the entity dies.
    if (world != nullptr && !GetName().IsEmpty()) {
        m_entity = world->NameIndex().Find(GetName());
    }
}
