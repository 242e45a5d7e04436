#pragma once
// The engine's own components: the PhysX component, the test component and the containers,
// whose run-time half holds one object that other subsystems use.
//
// A container holds its object as an owned member and destroys it with itself. Its Init (after
// the common Init, when it holds nothing yet) takes the object: the 3D graph and spline
// containers take the last element of the current world's 3DGraphs or 3dSplines list out of
// it (nothing when the list is empty or there is no world); the QTE-events and race-graph
// containers create a new object of their class in pool 8 (nothing while the class has no
// factory).

#include "engine/world/entity/component.h"
#include "engine/world/entity/entity_update_callback.h"

#include "engine/core/object/global_ref.h"

// Its Init makes the owning entity template's physics type Dynamic (3).
class cPhysxComponentBase : public cComponentBase {
    BRISOLT_CLASS(cPhysxComponentBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);
    void Init() override;

private:
    cGlobalRef m_physx;
};

class cPhysxComponent : public cComponent {
    BRISOLT_CLASS(cPhysxComponent, cComponent);

public:
    // Nothing: the component only marks its template dynamic.
    void Init() override {}
};

// Its Init registers, when its key has a slot, a Relocate handler and a period-1 update that do
// nothing.
class cTestComponentBase : public cComponentBase {
    BRISOLT_CLASS(cTestComponentBase, cComponentBase);

public:
    void Init() override;
};

class cTestComponent : public cComponent {
    BRISOLT_CLASS(cTestComponent, cComponent);

public:
    void OnRelocate(const EntityMessage*) {}
    void OnUpdate(float) {}
};

// What the containers share: the held object, destroyed with the component, and an Init that
// fills an empty container through Self::Take().
template <typename Self>
class cContainerComponent : public cComponent {
public:
    ~cContainerComponent() override
    {
        if (m_held != nullptr) {
            m_held->Destroy();
        }
    }
    void Init() override
    {
        cComponent::Init();
        if (m_held == nullptr) {
            Hold(Self::Take(*this));
        }
    }
    cObject* Held() const { return m_held; }

protected:
    void Hold(cObject* object);

    cObject* m_held = nullptr;
};

class c3DGraphContainerComponentBase : public cComponentBase {
    BRISOLT_CLASS(c3DGraphContainerComponentBase, cComponentBase);
};

class c3DGraphContainerComponent : public cContainerComponent<c3DGraphContainerComponent> {
    BRISOLT_CLASS(c3DGraphContainerComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);
    static cObject* Take(cObject& owner);
};

class c3dSplineContainerComponentBase : public cComponentBase {
    BRISOLT_CLASS(c3dSplineContainerComponentBase, cComponentBase);
};

class c3dSplineContainerComponent : public cContainerComponent<c3dSplineContainerComponent> {
    BRISOLT_CLASS(c3dSplineContainerComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);
    static cObject* Take(cObject& owner);
};

class cQTEEventsContainerComponentBase : public cComponentBase {
    BRISOLT_CLASS(cQTEEventsContainerComponentBase, cComponentBase);
};

class cQTEEventsContainerComponent : public cContainerComponent<cQTEEventsContainerComponent> {
    BRISOLT_CLASS(cQTEEventsContainerComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);
    static cObject* Take(cObject& owner);
};

class cRaceGraphContainerComponentBase : public cComponentBase {
    BRISOLT_CLASS(cRaceGraphContainerComponentBase, cComponentBase);
};

class cRaceGraphContainerComponent : public cContainerComponent<cRaceGraphContainerComponent> {
    BRISOLT_CLASS(cRaceGraphContainerComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);
    static cObject* Take(cObject& owner);
};
