#pragma once
// cEntityWPtr: a reference to an entity by its unique name, resolved lazily through the
// current world's name map. Once linked it keeps its entity (a rename of the entity does not
// matter) until the entity dies; the next use then resolves the name again, possibly to a new
// entity of that name. Empty name, unknown name or no world: null.

#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"

class cEntity;

class cEntityWPtr : public cNamedObject {
    BRISOLT_CLASS(cEntityWPtr, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // A new name unlinks; an initialised pointer resolves the name at once.
    void SetName(const cString& name) override;
    // The entity, resolving the name when unlinked.
    cEntity* GetEntity() const;

private:
    void Resolve() const;
    void SetEntity(cEntity*) {}

    mutable cWPtr m_entity;
};
