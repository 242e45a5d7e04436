#pragma once
// Components: each kind exists as a template (cComponentBase subclass, in an entity template's
// Components list) and as a run-time component (cComponent subclass, one per template in every
// entity made from that entity template). The run-time class of a template is its class name
// without "Base".
//
// A component template registers the component's message handlers and update callbacks on its
// entity template in Start, which runs once: from Init when the game object is already
// initialised, else from the entity template's StartAll. A component whose class occurs twice
// in its entity template registers nothing.

#include "engine/core/object/base.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cEntity;
class cEntityBase;

// Object flag of a component template: Start has run.
inline constexpr uint32_t kComponentBaseStarted = 0x400;

class cComponentBase : public cBase {
    BRISOLT_CLASS(cComponentBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Global id and the common Init; then Start, once, when the game object is initialised.
    void Init() override;
    // Registers the component's handlers and callbacks; nothing for the base.
    virtual void Start();
    virtual cObject* GetModelResource() const { return nullptr; }

    // The entity template whose Components list holds this one (its owner property).
    cEntityBase* EntityBase() const;
    // This component's key in its entity template; -1 without one or without a slot of its own.
    int32_t SlotKey() const;

private:
    cWPtr m_entityBase;
};

class cComponent : public cDeed {
    BRISOLT_CLASS(cComponent, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    // Called by the owning entity; nothing in the engine's components.
    virtual void OnGameStart() {}
    virtual void OnStartRunning() {}
    virtual void OnStopRunning() {}
    // The two kind-specific operations: the vehicle code calls Suspend on every component of a
    // car that it takes out of the race; Resume undoes it. Nothing in the engine's components.
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual void SetEntity(cEntity* entity) { m_entity = entity; }
    cEntity* GetEntity() const { return m_entity; }

private:
    cEntity* m_entity = nullptr;    // the owner, not counted
};
