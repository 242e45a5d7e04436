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
// The world links the scene its nodes live in (the 3D engine's current scene when it was made)
// and sets that scene's atmosphere; its Lua state runs the level's mission scripts with the
// world's Lua functions (engine/world/lua). It has an engine physics scene only while the physics
// server has a default scene (never at run time): that scene is stepped in timer group 2 around
// the world's update (results fetched at order 4, the next step started at order 12), stops with
// the world and leaves the server when the world is destroyed. The current world is set by the
// constructor and cleared by the destructor; there is never more than one. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/world/entity/entity_name_index.h"

#include <cstdint>

class c3DAtmosphere;
class c3DScene;
class cAtmosphereResource;
class cEntity;
class cEntityBase;
class cInputHub;
class cLuaGroups;
class cLuaMessageHelper;
class cLuaState;
class cLuaTimerHelper;
class cPHScene;
class cRandom;
class cWorldForceHideGroup;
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
    // The 3D engine's current scene, which a new world links; null while there is none.
    using cSceneSource = c3DScene* (*)();
    static void SetSceneSource(cSceneSource source) { s_sceneSource = source; }
    // The game object's player hub 0, which the gamepad callback listens to; null while there
    // is none.
    using cPlayerHubSource = cInputHub* (*)();
    static void SetPlayerHubSource(cPlayerHubSource source) { s_playerHubSource = source; }
    static cInputHub* PlayerHub() { return s_playerHubSource != nullptr ? s_playerHubSource() : nullptr; }

    cWorld();
    ~cWorld() override;

    // Null while none exists.
    static cWorld* Instance() { return s_instance; }

    // Links the main target to the random generator, the 3D graphs and the terrain UV scaler;
    // the common Init; the Lua functions; the calls in timer group 2 (with a physics scene its
    // results fetched every tick at order 4; Update every tick, order 7; OnSlowTick every 30
    // ticks; with a physics scene its next step every tick at order 12); then Revive.
    void Init() override;
    // Before a save the terrain UV scaler takes the main target's value.
    void OnSave(bool begin, cObjectSaver* saver) override;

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
    // Calls the Lua global "Entity_Destroyed" with the entity (game mode, not while the world
    // is being destroyed), stops it when running, destroys it and posts Entity_Destroyed;
    // nothing for an entity that is not in the world.
    virtual void DestroyEntity(cEntity* entity);

    // Runs every entity's update phase (group-2 tick count mod Frequency) with the tick
    // length, then drops the null entries.
    virtual void Update(float step);
    virtual void OnSlowTick(float) {}
    // The seconds since the game object's previous frame; nothing in the base.
    virtual void OnFrameTime(float) {}

    // Game start (once: skipped while Started).
    void StartGameGroup();
    virtual void PreStartGame();
    // Started; the random generator reseeded from the local time; the mission scripts and the
    // Lua "Init" with the world, unless both MissionID and LuaFileOverride are empty; every
    // entity's OnGameStart.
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

    // Marks the Lua state as the world's (report channel 8) and registers the world's Lua
    // functions.
    virtual void RegisterLuaFunctions();
    // Runs "game/script/common/autoinit.lua", then, when that exists, the mission script.
    void ReloadMissionScript();

    // With a resource: keeps it and its content (the settings) and has the 3D engine make a
    // scene atmosphere object from those settings (none without settings or an engine); with
    // null: drops the atmosphere object. Either way the scene gets the result.
    virtual void SetAtmosphere(cAtmosphereResource* resource);
    cAtmosphereResource* Atmosphere() const;
    cObject* AtmosphereContent() const { return m_atmosphereContent.Get(); }
    c3DAtmosphere* AtmosphereObject() const { return m_atmosphereObject; }
    virtual void SetGlobalTerrainMeshUvScaler(float scaler) { m_terrainUvScaler = scaler; }
    float GlobalTerrainMeshUvScaler() const { return m_terrainUvScaler; }

    // Set by the game object before it tears the world down: destroyed entities are not
    // reported to Lua any more.
    void SetDestroying(bool destroying) { m_destroying = destroying; }
    bool Destroying() const { return m_destroying; }

    // The gamepad callback: the Lua function's name, and listening to player hub 0 when it exists.
    virtual void RegisterGamepadCallback(const cString& function);
    virtual void UnregisterGamepadCallback();
    // The keyboard callback: the Lua function's name, and listening to the main window's hub.
    void RegisterKeyboardCallback(const cString& function);
    void UnregisterKeyboardCallback();
    const cString& KeyboardCallback() const { return m_keyboardCallback; }
    const cString& GamepadCallback() const { return m_gamepadCallback; }

    bool Started() const { return m_started; }
    bool Running() const { return m_running; }
    void SetLocalTimeSource(cLocalTimeSource source) { m_localTime = source; }

    cRandom* Random() const { return m_random; }
    cLuaGroups* ScriptGroups() const { return m_scriptGroups; }
    cLuaState* Lua() const { return m_lua; }
    c3DScene* Scene() const;
    // The engine physics scene entities make their physics objects in; null without one.
    cPHScene* PhysicsScene() const;
    const cString& MissionID() const { return m_missionId; }
    const cString& LuaFolderOverride() const { return m_luaFolderOverride; }
    const cString& LuaFileOverride() const { return m_luaFileOverride; }
    cMPtrArray<cLuaTimerHelper>& LuaTimerHelpers() { return m_luaTimers; }
    cMPtrArray<cLuaMessageHelper>& LuaMessageHelpers() { return m_luaMessages; }
    cEntityNameIndex& NameIndex() { return m_nameIndex; }
    const cMPtrArray<cEntity>& Entities() const { return m_entities; }
    cMPtrArray<cObject>& Splines() { return m_splines; }
    cSPtrArray<cObject>& Graphs() { return m_graphs; }

private:
    void Post(int32_t code);
    int32_t CurrentPhase() const;
    void RemoveNullEntities();

    void ReleaseAtmosphereObject();
    void FetchPhysicsResults(float);
    void SimulatePhysics(float elapsed);
    void RemovePhysicsScene();
    void ListenToPlayerHub(bool listen);

    static inline cWorld* s_instance = nullptr;
    static inline cSceneSource s_sceneSource = nullptr;
    static inline cPlayerHubSource s_playerHubSource = nullptr;

    cRandom* m_random = nullptr;
    cMPtrArray<cObject> m_splines;
    cLuaGroups* m_scriptGroups = nullptr;
    cMPtrArray<cEntity> m_entities;
    cSPtrArray<cObject> m_graphs;
    bool m_started = false;
    cString m_missionId;
    cString m_luaFolderOverride;
    cString m_luaFileOverride;
    cLuaState* m_lua = nullptr;
    cMPtrArray<cLuaTimerHelper> m_luaTimers;
    cMPtrArray<cLuaMessageHelper> m_luaMessages;
    float m_terrainUvScaler = 0.0f;
    cString m_soundListDir;
    cMPtrArray<cWorldForceHideGroup> m_forceHideGroups;
    cWPtr m_scene;
    cWPtr m_physicsScene;
    cEntityNameIndex m_nameIndex;
    bool m_running = false;
    bool m_destroying = false;
    cWPtr m_atmosphereResource;
    cWPtr m_atmosphereContent;
    c3DAtmosphere* m_atmosphereObject = nullptr;   // one reference held
    cString m_keyboardCallback;
    cString m_gamepadCallback;
    cLocalTimeSource m_localTime;
};
