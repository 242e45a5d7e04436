#pragma once
// Component classes of the entity tests. Every call lands in one journal as "<who>:<what>".
// cJournalComponentBase registers, in Start, a handler for Collide (5) and an update callback of
// the template's period; cOtherComponentBase is a second class with no registrations.

#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_update_callback.h"
#include "engine/core/resources/resource.h"
#include "engine/scene/node/three_d_node.h"

#include <functional>
#include <string>
#include <vector>

std::vector<std::string>& Journal();

class cJournalComponentBase : public cComponentBase {
    BRISOLT_CLASS(cJournalComponentBase, cComponentBase);

public:
    void Start() override;

    int32_t period = 1;
    int32_t starts = 0;
};

class cJournalComponent : public cComponent {
    BRISOLT_CLASS(cJournalComponent, cComponent);

public:
    void OnCollide(const EntityMessage* message);
    void OnUpdate(float seconds);

    std::string label = "component";
};

class cOtherComponentBase : public cComponentBase {
    BRISOLT_CLASS(cOtherComponentBase, cComponentBase);
};

class cOtherComponent : public cComponent {
    BRISOLT_CLASS(cOtherComponent, cComponent);
};

// A template whose Start registers the entity's own Collide handler and period-1 update.
class cJournalEntityBase : public cEntityBase {
    BRISOLT_CLASS(cJournalEntityBase, cEntityBase);

public:
    void Start() override;
};

// An entity class whose handler and update journal as "entity".
class cJournalEntity : public cEntity {
    BRISOLT_CLASS(cJournalEntity, cEntity);

public:
    void OnCollide(const EntityMessage* message);
    void OnUpdate(float seconds);

    // Runs inside OnUpdate when set.
    static inline std::function<void(cJournalEntity*)> duringUpdate;
};

// A template whose Start registers four Collide handlers A, B, C, D on the entity; B runs
// `duringB` (a removal under test).
class cRemovalEntityBase : public cEntityBase {
    BRISOLT_CLASS(cRemovalEntityBase, cEntityBase);

public:
    void Start() override;
};

class cRemovalEntity : public cEntity {
    BRISOLT_CLASS(cRemovalEntity, cEntity);

public:
    void A(const EntityMessage*) { Journal().push_back("A"); }
    void B(const EntityMessage*);
    void C(const EntityMessage*) { Journal().push_back("C"); }
    void D(const EntityMessage*) { Journal().push_back("D"); }

    static inline std::function<void(cRemovalEntity*)> duringB;
};

// A model resource whose content is a node with one child, named "root" and "child".
class cTestModelResource : public cResource {
    BRISOLT_CLASS(cTestModelResource, cResource);

public:
    cTestModelResource();
    ~cTestModelResource() override;
    cObject* GetContent() override { return m_root; }

private:
    c3DNode* m_root;
};
