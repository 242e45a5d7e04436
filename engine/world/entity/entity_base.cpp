/*
 * Implements entity templates: property declarations, start-up, and the three tables shared by
 * every entity made from a template. Insertions and removals through AccessComponents keep the
 * component slot map current. DispatchMessage and RunUpdatePhase use ReceiverOf to turn each
 * record's component key into the entity or one of its components. StartAll must run before
 * entities can rely on handlers or callbacks, because component templates register them in their
 * Start. Init takes the content checksum last, after any start-up.
 */
#include "engine/world/entity/entity_base.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/object/global_object.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/object_checksum.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/resources/resource.h"
#include "engine/physics/collision_group.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/game/game.h"

BRISOLT_REGISTER_CLASS(cEntityBase);

namespace {

// Phase count for a new template is one phase per scheduler tick of a second, so a Frequency of 30
// gives 30 phases. It falls back to 60 when there is no scheduler.
int32_t PhaseCountFromScheduler()
{
    const cScheduler* scheduler = cScheduler::Instance();
    return scheduler != nullptr ? static_cast<int32_t>(scheduler->Frequency) : 60;
}

}  // namespace

void cEntityBase::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The inherited name identifies the template.
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyGPtr>("Model", &cEntityBase::m_model)
        .FileFilter("Model files (mds)|*.mds")
        .Attribute<cAttributeClass>("cModelResource", kPropAttrReferencedClass)
        .Flag(kPropAttrResourceByName);
    declare.Add<cPropertyGPtr>("Physics", &cEntityBase::m_physics)
        .FileFilter("PhysX files (nxb)|*.nxb")
        .Attribute<cAttributeClass>("cPHResource", kPropAttrReferencedClass)
        .Flag(kPropAttrResourceByName);
    // EditorFixed and Scalable map straight to template flags that InitFromBase copies to each
    // entity.
    declare.Add<cPropertyBool>("EditorFixed", &cEntityBase::GetEditorFixed, &cEntityBase::SetEditorFixed);
    declare.Add<cPropertyBool>("Scalable", &cEntityBase::GetScalable, &cEntityBase::SetScalable);
    // TerrainRelative and AlignToTerrain are hidden in the editor. SnapType, a view of the same
    // two flags, edits them instead.
    declare.Add<cPropertyBool>("TerrainRelative", &cEntityBase::GetTerrainRelative, &cEntityBase::SetTerrainRelative)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("AlignToTerrain", &cEntityBase::GetAlignToTerrain, &cEntityBase::SetAlignToTerrain)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("Freezed", &cEntityBase::GetFreezed, &cEntityBase::SetFreezed)
        .Help("The entities of this template go into the scene's spatial tree for faster visibility "
              "culling. Set it on every object that is not moved during play.");
    declare.Add<cPropertyBool>("Paintable", &cEntityBase::GetPaintable, &cEntityBase::SetPaintable);
    declare.Add<cPropertyEnum>("SnapType", &cEntityBase::GetSnapType, &cEntityBase::SetSnapType).Attribute<ecSnapType>();
    // Components go through AccessComponents rather than direct storage, so every insert and
    // remove also updates the slot map.
    declare.Add<cPropertyMPtrArray>("Components", &cEntityBase::AccessComponents)
        .Attribute<cAttributeClass>("cComponentBase", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrCreateMissing);
    declare.Add<cPropertyEnum>("PhType", &cEntityBase::PhType).Attribute<cPhysxTypeEnum>();
    declare.Add<cPropertyEnum>("PhCollisionGroup", &cEntityBase::PhCollisionGroup).Attribute<ecPHColisionGroup>();
    declare.Add<cPropertyEnum>("Category", &cEntityBase::GetCategory, &cEntityBase::SetCategory)
        .Attribute<cEntityCategoryEnum>();
}

cEntityBase::cEntityBase()
    : m_handlers(kEntityHandlerBuckets, cMemoryManager::GetPool(0)), m_phases(PhaseCountFromScheduler())
{
    // A new template snaps to terrain (snap type 1) and is frozen by default.
    SetFlags(kEntityBaseTerrainRelative | kEntityBaseFreezed);
    // Component keys are run-time class indices minus this base, so they start near zero and can
    // index the slot map.
    ComponentClassBase = cComponent::Class()->Index();
}

cEntityBase::~cEntityBase() = default;

void cEntityBase::Init()
{
    cBase::Init();
    // Templates loaded after the game object is initialised start here. Earlier ones wait for an
    // explicit StartAll. The Started flag keeps a second Init from starting anything twice.
    if (cGame::IsInitialised()) {
        StartAll();
    }
    // Taken after StartAll, so the checksum covers whatever Start changed.
    ContentChecksum = ComputeContentChecksum();
}

uint32_t cEntityBase::ComputeContentChecksum()
{
    cObjectChecksum checksum;
    checksum.MarkMemberOwned();
    checksum.AddRecursive(this);
    return checksum.Compute(this);
}

cResource* cEntityBase::GetModelResource() const
{
    return Model();
}

cResource* cEntityBase::Model() const
{
    cObject* model = static_cast<cObject*>(m_model.object);
    // A referenced object that is not a resource reads as none, so callers need only check for
    // null.
    return model != nullptr && model->IsA(cResource::Class()) ? static_cast<cResource*>(model) : nullptr;
}

cResource* cEntityBase::Physics() const
{
    cObject* physics = static_cast<cObject*>(m_physics.object);
    return physics != nullptr && physics->IsA(cResource::Class()) ? static_cast<cResource*>(physics) : nullptr;
}

void cEntityBase::Start() {}

void cEntityBase::SetSnapType(int32_t type)
{
    switch (type) {
    case 0:
        ClearFlags(kEntityBaseTerrainRelative | kEntityBaseAlignToTerrain);
        break;
    case 1:
        SetFlags(kEntityBaseTerrainRelative);
        ClearFlags(kEntityBaseAlignToTerrain);
        break;
    case 2:
        SetFlags(kEntityBaseAlignToTerrain);
        ClearFlags(kEntityBaseTerrainRelative);
        break;
    // Unknown values leave both flags as they are, so setting 5 after 2 still reads 2.
    default:
        break;
    }
}

int32_t cEntityBase::GetSnapType() const
{
    // AlignToTerrain wins when both flags are set, which only the hidden TerrainRelative property
    // can bring about.
    if (HasFlags(kEntityBaseAlignToTerrain)) {
        return 2;
    }
    return HasFlags(kEntityBaseTerrainRelative) ? 1 : 0;
}

void cEntityBase::StartAll()
{
    if (HasFlags(kEntityBaseStarted)) {
        return;
    }
    SetFlags(kEntityBaseStarted);
    Start();
    for (int32_t i = 0; i < m_components.Count(); ++i) {
        cComponentBase* component = m_components[i];
        // Each component template's own started flag keeps Start from running on it again. Null
        // entries are skipped.
        if (component != nullptr && !component->HasFlags(kComponentBaseStarted)) {
            component->SetFlags(kComponentBaseStarted);
            component->Start();
        }
    }
}

EntityMessageHandler* cEntityBase::AddMessageHandler(cMessageType key)
{
    // The record starts as the entity's own (key -1) with no handler; the templated overload fills
    // in both. Appending keeps registration order within the bucket, and that order is the
    // dispatch order.
    return m_handlers.Append({key.Hash(), key, kEntityComponentKey, nullptr});
}

void cEntityBase::DispatchMessage(cEntity* entity, cObject* sender, cMessageType key, cObject* payload)
{
    // One message object is handed to every handler of this dispatch and then to the server.
    EntityMessage message{cWPtr(sender), key, cWPtr(payload)};
    for (cHashMapIterator<EntityMessageHandler> it(m_handlers, m_handlers.BucketOf(key.Hash())); it.Next();) {
        // The record is copied before the call, so a handler that removes or moves records cannot
        // change the one being run.
        const EntityMessageHandler record = it.Current();
        // A bucket holds every key whose hash gives the same remainder mod 7, so records of other
        // keys are passed over.
        if (record.key != key) {
            continue;
        }
        cObject* receiver = ReceiverOf(entity, record.componentKey);
        // No receiver means the key has no usable component slot, for example when two components
        // share the class. Such a record can never run, so it is dropped.
        if (receiver == nullptr) {
            it.RemoveCurrent();
            continue;
        }
        (receiver->*(record.handler))(&message);
    }
    // Subscribers hear the message after the handlers, even when the template has no handlers at
    // all.
    if (cMessageServer* server = cMessageServer::Instance()) {
        server->Send(message.payload.Get(), message.sender.Get(), key);
    }
}

void cEntityBase::RemoveMessageHandler(const cComponentBase* component, cMessageType key, cEntityMessageMethod handler)
{
    // A null component gives key -1, the entity's own key, so the entity's own records of this key
    // and handler are removed.
    const int32_t componentKey = ComponentKeyOf(component);
    for (cHashMapIterator<EntityMessageHandler> it(m_handlers, m_handlers.BucketOf(key.Hash())); it.Next();) {
        const EntityMessageHandler& record = it.Current();
        // Key, component and handler must all match. The same handler registered for another key
        // or component stays.
        if (record.key == key && record.componentKey == componentKey && record.handler == handler) {
            it.RemoveCurrent();
        }
    }
}

bool cEntityBase::AddUpdateCallback(int32_t period, EntityUpdateCallback* record)
{
    return m_phases.Add(record, period);
}

bool cEntityBase::AddPooledUpdateCallback(int32_t period, int32_t componentKey, cEntityUpdateMethod callback)
{
    cGame* game = cGame::Instance();
    if (game == nullptr) {
        return false;
    }
    // Records come from the game object's pool and carry a pointer to that pool in their last
    // field.
    auto* record = static_cast<EntityUpdateCallback*>(game->UpdateRecordPool().Alloc());
    if (record == nullptr) {
        return false;
    }
    *record = {componentKey, callback, 0, 0, &game->UpdateRecordPool()};
    // If the table failed to grow after the record had already been entered in some phase lists,
    // the record stays there. Only a record that is in no list is freed.
    if (!AddUpdateCallback(period, record) && record->useCount == 0) {
        game->UpdateRecordPool().Free(record);
        return false;
    }
    return true;
}

void cEntityBase::RunUpdatePhase(int32_t q, cEntity* entity, float dt)
{
    // Each callback receives the time between its runs. Example: period 7 with dt 1/60 passes
    // 7/60, about 0.1167.
    for (EntityUpdateCallback* record : m_phases.Phase(q)) {
        // Records whose key has no component slot are skipped but kept, unlike message records,
        // which are removed.
        if (cObject* receiver = ReceiverOf(entity, record->componentKey)) {
            (receiver->*(record->callback))(static_cast<float>(record->period) * dt);
        }
    }
}

void cEntityBase::RemoveUpdateCallback(const cComponentBase* component, cEntityUpdateMethod callback)
{
    m_phases.Remove(ComponentKeyOf(component), callback);
}

cObject* cEntityBase::ReceiverOf(cEntity* entity, int32_t componentKey) const
{
    if (componentKey == kEntityComponentKey) {
        return entity;
    }
    const int32_t slot = SlotOfKey(componentKey);
    // The entity may hold fewer components than the template's slots, so the slot is also checked
    // against the entity's count.
    if (slot == -1 || slot >= entity->ComponentCount()) {
        return nullptr;
    }
    return entity->ComponentAt(slot);
}

int32_t cEntityBase::ComponentKeyOf(const cComponentBase* component) const
{
    // The key comes from the template's run-time companion class. A null template, or one without
    // a companion, gives -1.
    const cClassRecord* runtime = component != nullptr ? component->Companion() : nullptr;
    return runtime != nullptr ? runtime->Index() - ComponentClassBase : -1;
}

int32_t cEntityBase::SlotOfKey(int32_t key) const
{
    // Keys beyond the map, which drops trailing empty entries, read as no slot.
    return key >= 0 && key < m_slotMap.Count() ? m_slotMap[key] : -1;
}

int32_t cEntityBase::AccessComponents(int32_t op, int32_t index, cObject** slot)
{
    if (op == kArrayOpInsert) {
        // A null or non-component object is refused with -1, and the array is left unchanged.
        if (slot == nullptr || *slot == nullptr || !(*slot)->IsA(cComponentBase::Class())) {
            return -1;
        }
        const int32_t inserted = MPtrArrayAccessor(op, slot, m_components, index);
        if (inserted >= 0) {
            // Only after a successful insert does the template take ownership and map the
            // component's classes to the new index.
            SetOwner(*slot, this);
            EnterInSlotMap(static_cast<const cComponentBase*>(*slot), inserted);
        }
        return inserted;
    }
    if (op == kArrayOpRemove && index >= 0 && index < m_components.Count()) {
        // The slot map is cleared while the component can still be read, before the array drops
        // it.
        LeaveSlotMap(m_components[index]);
    }
    return MPtrArrayAccessor(op, slot, m_components, index);
}

// Every class from the component's run-time class up to, not including, cComponent.
template <typename Visit>
static void ForEachComponentClass(const cComponentBase* component, Visit visit)
{
    // Intermediate base classes are visited too, so each of them gets its own key and slot entry.
    for (const cClassRecord* cls = component->Companion(); cls != nullptr && cls != cComponent::Class();
         cls = cls->Parent()) {
        visit(cls);
    }
}

void cEntityBase::EnterInSlotMap(const cComponentBase* component, int32_t index)
{
    ForEachComponentClass(component, [&](const cClassRecord* cls) {
        const int32_t key = cls->Index() - ComponentClassBase;
        if (key < 0) {
            return;
        }
        while (m_slotMap.Count() <= key) {
            m_slotMap.PushBack(-1);
        }
        // The entry toggles: the first component of a class takes it, a second makes it -1, and a
        // third takes it again. Example: components of one class at 0 and 1 give -1; one more at 3
        // gives 3.
        m_slotMap[key] = m_slotMap[key] == -1 ? index : -1;
    });
}

void cEntityBase::LeaveSlotMap(const cComponentBase* component)
{
    ForEachComponentClass(component, [&](const cClassRecord* cls) {
        const int32_t key = cls->Index() - ComponentClassBase;
        if (key > 0 && key < m_slotMap.Count()) {
            m_slotMap[key] = -1;
        }
    });
    // Trailing -1 entries are dropped, so removing the only component leaves an empty map.
    while (m_slotMap.Count() > 0 && m_slotMap[m_slotMap.Count() - 1] == -1) {
        m_slotMap.RemoveAt(m_slotMap.Count() - 1);
    }
}
