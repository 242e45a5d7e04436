#pragma once
// cEntityBase: the design-time template of an entity, read from a ".base" file: its model and
// physics resources, physics type, collision group and category, placement flags and its list
// of component templates. Every entity made from it (cEntity) shares its three tables:
//
// - the component slot map: component key (class index of a run-time component class minus
//   that of cComponent) to the component's index in the entity's list, -1 when no component or
//   more than one has that class (or intermediate base class);
// - the message-handler table, 7 buckets of handler records (bucket key.Hash() mod 7, records
//   in registration order): messages reach the handlers of their key in that order, each on the
//   entity (key -1) or on its component of the key's slot, and then the message server's
//   subscribers. A handler may add or remove registrations during a dispatch, nested dispatches
//   included: the table's iterators neither skip nor repeat a record (hash_map.h);
// - the per-phase update table (entity_phase_table.h), one phase per tick of the scheduler's
//   second.
//
// Component templates register their handlers and callbacks in their Start, which StartAll runs
// once per template. Main thread only.

#include "engine/core/object/base.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/containers/hash_map.h"
#include "engine/world/entity/entity_update_callback.h"
#include "engine/world/entity/entity_phase_table.h"

#include <cstdint>

class cComponentBase;
class cEntity;
class cResource;

// Object flags of a template (above the object header's).
enum : uint32_t {
    kEntityBaseEditorFixed = 0x400,
    kEntityBaseTerrainRelative = 0x800,
    kEntityBaseAlignToTerrain = 0x1000,
    kEntityBaseFreezed = 0x2000,
    kEntityBasePaintable = 0x4000,
    kEntityBaseScalable = 0x8000,
    kEntityBaseStarted = 0x10000,
};

// Physics types (cPhysxTypeEnum).
enum : int32_t { kPhysxNone = 0, kPhysxStatic = 1, kPhysxKinematic = 2, kPhysxDynamic = 3 };

inline constexpr int32_t kEntityHandlerBuckets = 7;

class cEntityBase : public cBase {
    BRISOLT_CLASS(cEntityBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Flags TerrainRelative and Freezed; PhType 2, PhCollisionGroup 2, Category 1; the phase
    // table sized from the scheduler's Frequency (60 without a scheduler).
    cEntityBase();
    ~cEntityBase() override;

    // Global id, the common Init, StartAll when the game object is initialised, then the
    // checksum of the template and everything it references.
    void Init() override;

    // The Model resource, null when none.
    virtual cResource* GetModelResource() const;
    // Derived templates start here; nothing for the base.
    virtual void Start();
    // 0 clears TerrainRelative and AlignToTerrain, 1 sets TerrainRelative only, 2 sets
    // AlignToTerrain only; other values change nothing.
    virtual void SetSnapType(int32_t type);
    // 2 with AlignToTerrain, else 1 with TerrainRelative, else 0.
    int32_t GetSnapType() const;

    // Once: sets Started and runs Start, then starts each component template whose started flag
    // is clear.
    void StartAll();

    // Appends a handler record of the key; the caller stores component key and handler. Null
    // when the table cannot grow.
    EntityMessageHandler* AddMessageHandler(cMessageType key);
    template <typename C>
    bool AddMessageHandler(cMessageType key, int32_t componentKey, void (C::*handler)(const EntityMessage*))
    {
        EntityMessageHandler* record = AddMessageHandler(key);
        if (record == nullptr) {
            return false;
        }
        record->componentKey = componentKey;
        record->handler = AsMessageMethod(handler);
        return true;
    }
    // Delivers a message to the handlers of the entity's key (entity or component), then to the
    // message server. A handler record whose component key maps to no component is removed.
    void DispatchMessage(cEntity* entity, cObject* sender, cMessageType key, cObject* payload);
    // Removes the component's records of the key with this handler (a null component: the
    // entity's own records).
    void RemoveMessageHandler(const cComponentBase* component, cMessageType key, cEntityMessageMethod handler);

    // Enters a filled record (component key and callback set, from the game object's pool) in
    // the phase lists of its period.
    bool AddUpdateCallback(int32_t period, EntityUpdateCallback* record);
    // A record from the game object's pool with component key and callback set, entered with
    // its period; false without a game object or when the pool or table cannot grow.
    template <typename C>
    bool AddUpdateCallback(int32_t period, int32_t componentKey, void (C::*callback)(float))
    {
        return AddPooledUpdateCallback(period, componentKey, AsUpdateMethod(callback));
    }
    // Runs phase q's callbacks on the entity; each gets its period times dt. Records whose key
    // maps to no component are skipped.
    void RunUpdatePhase(int32_t q, cEntity* entity, float dt);
    void RemoveUpdateCallback(const cComponentBase* component, cEntityUpdateMethod callback);

    // Key of a component template's run-time class; -1 for a template without one.
    int32_t ComponentKeyOf(const cComponentBase* component) const;
    // The component slot of a key, -1 when none.
    int32_t SlotOfKey(int32_t key) const;

    cResource* Model() const;
    cResource* Physics() const;
    int32_t PhType = kPhysxKinematic;
    int32_t PhCollisionGroup = 2;
    int32_t Category = 1;
    uint32_t ContentChecksum = 0;
    int32_t ComponentClassBase = 0;

    const cMPtrArray<cComponentBase>& Components() const { return m_components; }
    // The Components property's accessor: array operations that keep the slot map current.
    int32_t AccessComponents(int32_t op, int32_t index, cObject** slot);
    const cArray<int32_t>& ComponentSlotMap() const { return m_slotMap; }
    const cHashMap<EntityMessageHandler>& MessageHandlers() const { return m_handlers; }
    const cEntityPhaseTable& UpdatePhases() const { return m_phases; }

private:
    bool AddPooledUpdateCallback(int32_t period, int32_t componentKey, cEntityUpdateMethod callback);
    // The object a record of the key runs on: the entity (-1), its component of the key's slot,
    // or null.
    cObject* ReceiverOf(cEntity* entity, int32_t componentKey) const;
    void EnterInSlotMap(const cComponentBase* component, int32_t index);
    void LeaveSlotMap(const cComponentBase* component);
    uint32_t ComputeContentChecksum();

    bool GetEditorFixed() const { return HasFlags(kEntityBaseEditorFixed); }
    void SetEditorFixed(bool on) { SetFlag(kEntityBaseEditorFixed, on); }
    bool GetScalable() const { return HasFlags(kEntityBaseScalable); }
    void SetScalable(bool on) { SetFlag(kEntityBaseScalable, on); }
    bool GetTerrainRelative() const { return HasFlags(kEntityBaseTerrainRelative); }
    void SetTerrainRelative(bool on) { SetFlag(kEntityBaseTerrainRelative, on); }
    bool GetAlignToTerrain() const { return HasFlags(kEntityBaseAlignToTerrain); }
    void SetAlignToTerrain(bool on) { SetFlag(kEntityBaseAlignToTerrain, on); }
    bool GetFreezed() const { return HasFlags(kEntityBaseFreezed); }
    void SetFreezed(bool on) { SetFlag(kEntityBaseFreezed, on); }
    bool GetPaintable() const { return HasFlags(kEntityBasePaintable); }
    void SetPaintable(bool on) { SetFlag(kEntityBasePaintable, on); }
    int32_t GetCategory() const { return Category; }
    void SetCategory(int32_t category) { Category = category; }
    void SetFlag(uint32_t flag, bool on) { on ? SetFlags(flag) : ClearFlags(flag); }

    cGlobalRef m_model;
    cGlobalRef m_physics;
    cMPtrArray<cComponentBase> m_components;
    cArray<int32_t> m_slotMap;
    cHashMap<EntityMessageHandler> m_handlers;
    cEntityPhaseTable m_phases;
};
