/*
 * Registers the engine's built-in component pairs and implements their template-side Init and
 * run-time Take hooks. cContainerComponent::Init calls Self::Take only while it holds nothing and
 * passes the result to Hold, which records it, marks it member-owned and makes the container its
 * owner. The graph and spline containers take the last element out of the current world's lists.
 * The QTE-events and race-graph containers create a fresh object by class name in kLevelPool and
 * initialise it. The physics template marks its entity template dynamic, and the test template
 * registers empty handlers under its slot key.
 */
#include "engine/world/entity/engine_components.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world.h"

BRISOLT_REGISTER_CLASS(cPhysxComponentBase);
BRISOLT_REGISTER_CLASS(cPhysxComponent);
BRISOLT_REGISTER_CLASS(cTestComponentBase);
BRISOLT_REGISTER_CLASS(cTestComponent);
BRISOLT_REGISTER_CLASS(c3DGraphContainerComponentBase);
BRISOLT_REGISTER_CLASS(c3DGraphContainerComponent);
BRISOLT_REGISTER_CLASS(c3dSplineContainerComponentBase);
BRISOLT_REGISTER_CLASS(c3dSplineContainerComponent);
BRISOLT_REGISTER_CLASS(cQTEEventsContainerComponentBase);
BRISOLT_REGISTER_CLASS(cQTEEventsContainerComponent);
BRISOLT_REGISTER_CLASS(cRaceGraphContainerComponentBase);
BRISOLT_REGISTER_CLASS(cRaceGraphContainerComponent);

namespace {

// The last element of a world list, taken out of it without being destroyed or released.
template <typename Array>
cObject* TakeLast(Array& list)
{
    // Count() - 1 is reached only when Count() is above zero, so an empty list gives null rather
    // than index -1.
    return list.Count() > 0 ? list.TakeOutAt(list.Count() - 1) : nullptr;
}

// A new object of the named class in the level pool, set up; null without such a class or
// factory.
cObject* Create(const char* className)
{
    const cClassRecord* record = cClassRegistry::Global().FindClass(className);
    // CreateInstance is called only for a found record; an unknown class name returns null.
    return record != nullptr ? cClassRecord::CreateInstance(record, kLevelPool) : nullptr;
}

}  // namespace

template <typename Self>
void cContainerComponent<Self>::Hold(cObject* object)
{
    // m_held is assigned even for null, so a failed Take leaves the container empty and a later
    // Init, which tests m_held, tries again.
    m_held = object;
    if (object != nullptr) {
        // Only a real object is marked member-owned and given this container as owner; the
        // container's destructor destroys it.
        object->MarkMemberOwned();
        SetOwner(object, this);
    }
}

void cPhysxComponentBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGPtr>("Physx", &cPhysxComponentBase::m_physx).Flag(kPropAttrResourceByName);
}

void cPhysxComponentBase::Init()
{
    cComponentBase::Init();
    if (cEntityBase* base = EntityBase()) {
        // cEntity::CreatePHActor starts each entity's physics state from PhType, so entities of
        // this template begin dynamic unless their physics object fails to be created. A template
        // with no entity template owner changes nothing.
        base->PhType = kPhysxDynamic;
    }
}

void cTestComponentBase::Init()
{
    cComponentBase::Init();
    cEntityBase* base = EntityBase();
    const int32_t key = SlotKey();
    // Without an owner, or with key -1 (no slot of its own), nothing is registered.
    if (base == nullptr || key == -1) {
        return;
    }
    // The handler is keyed on cEntity's class index with kEntityRelocate, the same pair
    // cEntity::SendEntityMessage builds when SetMatrix moves an entity.
    base->AddMessageHandler({cEntity::Class()->Index(), kEntityRelocate}, key, &cTestComponent::OnRelocate);
    base->AddUpdateCallback(1, key, &cTestComponent::OnUpdate);
}

void c3DGraphContainerComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Exposes m_held, the same pointer Init fills, as the 3DGraph member pointer property.
    declare.Add<cPropertyMPtr>("3DGraph", &c3DGraphContainerComponent::m_held);
}

cObject* c3DGraphContainerComponent::Take(cObject&)
{
    cWorld* world = cWorld::Instance();
    // The owner is unused. Without a world there is nothing to take and the container stays empty.
    return world != nullptr ? TakeLast(world->Graphs()) : nullptr;
}

void c3dSplineContainerComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("3DSpline", &c3dSplineContainerComponent::m_held);
}

cObject* c3dSplineContainerComponent::Take(cObject&)
{
    cWorld* world = cWorld::Instance();
    return world != nullptr ? TakeLast(world->Splines()) : nullptr;
}

void cQTEEventsContainerComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("QTEEvents", &cQTEEventsContainerComponent::m_held);
}

// The container is the new object's owner before the object initialises.
cObject* cQTEEventsContainerComponent::Take(cObject& owner)
{
    // The class is looked up by name at run time, so a missing class yields null and the container
    // stays empty until a later Init.
    cObject* events = Create("cQTEEventsContainer");
    if (events != nullptr) {
        // The owner here is the component itself, since Init passes *this to Take.
        SetOwner(events, &owner);
        events->Init();
    }
    return events;
}

void cRaceGraphContainerComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("RaceGraph", &cRaceGraphContainerComponent::m_held);
}

cObject* cRaceGraphContainerComponent::Take(cObject&)
{
    cObject* graph = Create("cRaceGraph");
    if (graph != nullptr) {
        // Unlike the QTE container, no owner is set before Init; Hold makes the container the
        // owner only afterwards.
        graph->Init();
    }
    return graph;
}
