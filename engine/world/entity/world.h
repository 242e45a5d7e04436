#pragma once
// cWorld: the level at run time. It owns the level's entities and makes, names and destroys
// them, runs their per-phase updates once per scheduler tick, and drives the game-start,
// start-running and stop-running phases, announcing each with its world message (sender the
// world, no payload):
//   0 Revive (end of Init), 1 PreStartGame, 2 PostStartGame, 3 PreStartRunning,
//   4 PostStartRunning, 5 PreStopRunning, 6 PostStopRunning, 7 Entity_Created,
//   8 Entity_Destroyed.
// The game start runs once per level: Started stays true, also across saves.
//
// Entities: creation order in Entities. An entity destroyed during the update pass leaves a
// null entry that the same pass removes at its end; the others keep their order.
//
// So far without the scene, the atmosphere, the Lua state and mission scripts, the main target's
// links and the engine physics scene. The current world is set by the constructor and cleared
// by the destructor; there is never more than one. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/world/entity/entity_name_index.h"

#include <cstdint>

class cEntity;
class cEntityBase;
class cLuaGroups;
class cRandom;
struct float3;

enum : int32_t {
    kWorldRevive = 0,
    kWorldPreStartGame = 1,
    kWorldPostStartGame = 2,
    kWorldPreStartRunning = 3,
    kWorldPostStartRunning = 4,
    kWorldPreStopRunning = 5,
    kWorldPostStopRunning = 6,
    kWorldEntityCreated = 7,
    kWorldEntityDestroyed = 8,
};

class cWorld : public cObject {
    BRISOLT_CLASS(cWorld, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // The packed local time (low word hour << 24 | minute << 18 | second << 12) that StartGame
    // seeds the random generator from; tests install their own.
    using cLocalTimeSource = uint64_t (*)();

    cWorld();
    ~cWorld() override;

    // Null while none exists.
    static cWorld* Instance() { return s_instance; }

    // The common Init, the update calls in timer group 2 (Update every tick, order 7;
    // OnSlowTick every 30 ticks), then Revive.
    void Init() override;

    // An entity of the template's run-time class, made from the template, named uniquely and
    // appended; Entity_Created is posted. Not initialised yet. Null without a run-time class.
    cEntity* CreateEntity(cEntityBase* base, const cString& name);
    // CreateEntity with the content of the entity resource of the path ('\' as '/', lower
    // case); null when the resource or its template is missing.
    cEntity* CreateEntityFromResource(const cString& path, const cString& name);
    // CreateEntityFromResource, placed at the position (identity rotation) and initialised.
    cEntity* PlaceEntity(const cString& path, const float3& position, const cString& name);
    // The first live entity of the name; names containing " - " are never found.
    cEntity* FindEntity(const cString& name);
    // The first entity, in order, whose name contains the text.
    cEntity* FindEntityContaining(const cString& text) const;
    // Stops it when running, destroys it and posts Entity_Destroyed; nothing for an entity
    // that is not in the world.
    virtual void DestroyEntity(cEntity* entity);

    // Runs every entity's update phase (group-2 tick count mod Frequency) with the tick
    // length, then drops the null entries.
    virtual void Update(float step);
    virtual void OnSlowTick(float) {}

    // Game start (once: skipped while Started).
    void StartGameGroup();
    virtual void PreStartGame();
    // Started; the random generator reseeded from the local time; every entity's OnGameStart.
    virtual void StartGame();
    virtual void PostStartGame();
    void StartRunningGroup();
    virtual void PreStartRunning();
    virtual void StartRunning();
    virtual void PostStartRunning();
    void StopRunningGroup();
    virtual void PreStopRunning();
    virtual void StopRunning();
    virtual void PostStopRunning();

    // On: every entity's model node is frozen when its template is Freezed, else thawed. Off:
    // every entity's model node is thawed. Flags are marked changed.
    void SetGameVisibility(bool on);

    bool Started() const { return m_started; }
    bool Running() const { return m_running; }
    void SetLocalTimeSource(cLocalTimeSource source) { m_localTime = source; }

    cRandom* Random() const { return m_random; }
    cLuaGroups* ScriptGroups() const { return m_scriptGroups; }
    cEntityNameIndex& NameIndex() { return m_nameIndex; }
    const cMPtrArray<cEntity>& Entities() const { return m_entities; }
    cMPtrArray<cObject>& Splines() { return m_splines; }
    cSPtrArray<cObject>& Graphs() { return m_graphs; }

private:
    void Post(int32_t code);
    int32_t CurrentPhase() const;
    void RemoveNullEntities();

    static inline cWorld* s_instance = nullptr;

    cRandom* m_random = nullptr;
    cMPtrArray<cObject> m_splines;
    cLuaGroups* m_scriptGroups = nullptr;
    cMPtrArray<cEntity> m_entities;
    cSPtrArray<cObject> m_graphs;
    bool m_started = false;
    cString m_missionId;
    cString m_luaFolderOverride;
    cString m_luaFileOverride;
    cString m_soundListDir;
    cEntityNameIndex m_nameIndex;
    bool m_running = false;
    cLocalTimeSource m_localTime;
};
