#pragma once
// cGame: the engine game object, a server that owns the current world, the player input hubs,
// the game camera and the default scene, and loads, starts, stops, pauses and unloads levels.
// The game layer derives its application object from it; every operation reached through the
// virtual table runs the derived version where there is one.
//
// Messages {class index of cGame, code}, sender the game object, no payload:
//   0 LoadWorld: the old world is gone and the new, empty one exists; 4 right after 0;
//   6 the level's objects have been read; 1 the world has been initialised;
//   2 UnloadWorld: the world is stopped and marked destroying; 3 it is destroyed and the
//   level's resources released (those its level and texture packages entered); 8 SetPaused changed the paused state.
// Timer groups: group 2 (the world's) runs only while a world runs and the game is not paused;
// group 4 only while a world runs.
//
// A level package that does not read (a short or damaged file, a world object that does not
// load) fails the load: the new world is destroyed, no world is current and nothing is posted
// after 4. The current game object is set by the constructor and cleared by the destructor;
// there is never more than one. Main thread only, but for the loading-screen render thread.

#include "engine/core/containers/block_pool.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/random.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

#include <cstdint>

class c3DCamera;
class c3DScene;
class c3DTexture;
class cInputHub;
class cRenderThread;
class cStream;
class cTextureChangerPackageHandler;
class cWindow;
class cWorld;
struct cMessage;

enum : int32_t {
    kGameWorldCreated = 0,
    kGameWorldInitialised = 1,
    kGameWorldUnloading = 2,
    kGameWorldUnloaded = 3,
    kGameWorldLoading = 4,
    kGameWorldRead = 6,
    kGamePauseChanged = 8,
};

// The editor's enumeration of layout-scheme objects; registered with the game object, it lists
// nothing of its own.
class ecLayoutSchemeObjects : public cAttributeEnumObject {
    BRISOLT_CLASS(ecLayoutSchemeObjects, cAttributeEnumObject);
};

class cGame : public cStubContent {
    BRISOLT_CLASS(cGame, cStubContent);

public:
    static constexpr int32_t kPlayerHubCount = 4;
    static constexpr uint32_t kWorldGroup = 2;
    static constexpr uint32_t kWorldRunningGroup = 4;
    // The game object's pause reasons: no world runs (groups 2 and 4), the game is paused
    // (group 2).
    static constexpr uint32_t kPauseReasonNoWorld = 1;
    static constexpr uint32_t kPauseReasonPaused = 2;
    // StopRenderThread without a running thread.
    static constexpr int32_t kRenderThreadNotRunning = -1;

    static void DeclareProperties(cClassRecord& record);

    // The hubs "PlayerHUB_0".."3" and "KeyboardInputHUB" (given to the main target), the random
    // generator seeded from the packed local time; subscribes to the application mode. New
    // worlds link the game object's default scene and hear its player hub 0.
    cGame();
    ~cGame() override;

    // Null while none exists.
    static cGame* Instance() { return s_instance; }
    // True when a game object exists and its Init has run.
    static bool IsInitialised() { return s_instance != nullptr && s_instance->HasFlags(kObjectInitialised); }

    // The default scene (the 3D engine's main scene, renamed "DefaultScene"; none without an
    // engine) and the game camera on the main window, timer groups 2 and 4 paused, the input
    // configurations, then every loaded entity template started.
    void Init() override;
    // Before the main loop (the first call): OnEnterGameMode, then the profile system creates
    // its profiles, signed in and loaded. The call after the main loop does nothing.
    void OnRun(int mode, int argument) override;
    // Tells the world the seconds since the previous update (its OnFrameTime) and notes the
    // scheduler's clock.
    void Update() override;
    void Shutdown() override;

    // Reads the world from the rest of an open level stream, replacing the current one; false
    // when it does not read (no world is then current).
    virtual bool LoadWorld(cStream& stream);
    // The level's package "<name>_<platform>.exp" (lower case): its resources, then its world.
    // False when the file does not open or does not read.
    virtual bool LoadLevelPackage(const cString& levelPath, bool unused = false);
    // The textures of a level: the package file named after the world file with every '.' made
    // '_' and ".exp" appended ("game/levels/a/a.lvl" reads "game/levels/a/a_lvl.exp"). False
    // when the file does not open or does not read.
    virtual bool LoadTexturePackage(const cString& worldFileName);
    virtual void StartRenderThread(int32_t unused = 0);
    virtual bool HasNetworkClient() const;
    virtual void OnEnterGameMode() {}
    virtual void StartWorldIfLoaded();
    virtual void StopWorldIfLoaded();
    virtual void CreateInputConfigs();
    virtual void OnBeforeWorldLoad() {}
    virtual void OnWorldInitialised() {}
    // Stops the world in game mode, marks it destroying and ends the running effects.
    virtual void OnWorldUnloading();
    virtual void OnWorldUnloaded();

    // Unlinks the world's atmosphere from the scene, then unloads and destroys the world.
    void UnloadWorld();
    void StartWorld();
    void StopWorld();
    void SetPaused(bool paused);
    // The thread's result (2), or kRenderThreadNotRunning.
    int32_t StopRenderThread();
    void SetNearFarPlane(float nearPlane, float farPlane);
    // From 2 players on: hides the model node of every entity of the world that is invisible
    // from that many players (split-screen visibility 2 to the count) and marks its flags
    // changed. Fewer players change nothing; nothing is shown again here.
    void ApplySplitScreenVisibility(int32_t playerCount);

    cWorld* World() const { return m_world; }
    bool IsPaused() const { return m_paused; }
    bool IsLoading() const { return m_loading; }
    bool IsUnloading() const { return m_unloading; }
    bool IsShuttingDown() const { return m_shuttingDown; }
    bool IsRenderThreadRunning() const { return m_renderThreadRunning; }
    const float2& NearFarPlane() const { return m_nearFar; }
    cInputHub* PlayerHub(int32_t index) const;
    cInputHub* KeyboardHub() const { return m_keyboardHub; }
    c3DCamera* Camera() const { return m_camera; }
    c3DScene* Scene() const { return m_scene; }
    // The two default detail-object textures (shared references, none at first): batched detail
    // geometry binds them to a template sub-mesh that lacks texture 0 or 1.
    void SetDefaultDetailTextures(c3DTexture* first, c3DTexture* second);
    // Index 0 or 1; null when unset or out of range.
    c3DTexture* DefaultDetailTexture(int32_t index) const;
    const cMPtrArray<cObject>& InputConfigs() const { return m_inputConfigs; }
    cRandom& Random() { return m_random; }
    // The packages of the skins in use; released whenever a world has been unloaded.
    cTextureChangerPackageHandler* TextureChangerPackages() const { return m_textureChangerPackages; }

    // Blocks for the entity templates' update records: 12 bytes each, in chunks of 64.
    cBlockPool& UpdateRecordPool() { return m_updateRecords; }

    // The foliage texture and normal-map atlases (atlas resources, named in stored files).
    cGlobalRef FoliageAtlas;
    cGlobalRef FoliageNormalAtlas;
    cString LocalizationFileName;

private:
    static void OnAppModeChanged(cObject* receiver, const cMessage& message);

    void Post(int32_t code);
    bool ReadWorld(cStream& stream);
    void OnWorldLoaded();
    void DestroyWorld();
    cWindow* MainWindow() const;
    void SetUpSceneAndCamera();
    void ApplyLetterBox(float aspect);
    void SetNearFarPlaneValue(const float2& planes) { SetNearFarPlane(planes.x, planes.y); }

    static inline cGame* s_instance = nullptr;

    cWorld* m_world = nullptr;              // member-owned
    cTextureChangerPackageHandler* m_textureChangerPackages = nullptr;   // member-owned
    cWPtrList m_levelResources;             // entered by the level's packages, released with its world
    cWPtr m_window;
    c3DScene* m_scene = nullptr;            // the default scene; one reference held
    c3DCamera* m_camera = nullptr;          // the game camera; one reference held
    c3DTexture* m_defaultDetailTextures[2] = {};    // counted
    bool m_paused = false;
    bool m_loading = false;
    bool m_unloading = false;
    bool m_shuttingDown = false;
    bool m_ranBeforeMainLoop = false;
    cBlockPool m_updateRecords;
    uint64_t m_lastUpdateTime = 0;
    cMPtrArray<cInputHub> m_playerHubs;
    cMPtrArray<cObject> m_inputConfigs;
    cInputHub* m_keyboardHub = nullptr;     // owned
    cRenderThread* m_renderThread = nullptr;    // counted reference
    bool m_renderThreadRunning = false;
    float2 m_nearFar{5.0f, 500.0f};         // near and far clip distance
    cRandom m_random;
};
