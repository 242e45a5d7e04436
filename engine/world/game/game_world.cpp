// The engine game object's level life: loading a level package into a new world, starting,
// stopping and unloading it.

#include "engine/core/app/app_control.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/io/file.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"
#include "engine/world/game/texture_changer_package_handler.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include "engine/world/game/level_package_name.h"

namespace {

// True only when an app control exists and its mode is the game mode. Starting the world after a
// load and stopping it on unload depend on this.
bool InGameMode()
{
    cAppControl* control = cAppControl::Instance();
    return control != nullptr && control->Mode == kAppModeGame;
}

// The class that stands for cWorld: its only descendant when it has exactly one.
const cClassRecord* WorldClass()
{
    const cClassRecord* record = cWorld::Class();
    // Example: if cWorld has one subclass A and A has two children, the walk stops at A.
    while (record->Children().Count() == 1)
        record = record->Children()[0];
    return record;
}

// The running platform's index and name; "pc" (1) without a localization server.
cString LevelPackagePath(const cString& levelPath)
{
    int32_t platform = 1;
    cString platformName("pc");
    if (cLocalizationServer* localization = cLocalizationServer::Instance()) {
        platform = localization->GetPlatform();
        const cArray<cString>& codes = localization->GetPlatformCodes();
        // An index outside the code table gives an empty name. Platform 3 with two codes would
        // then produce "track01_.exp".
        platformName = platform >= 0 && platform < codes.Count() ? codes[platform] : cString();
    }
    return LevelPackageFileName(levelPath, platform, platformName);
}

void PauseWorldGroups(bool paused)
{
    cScheduler* scheduler = cScheduler::Instance();
    if (scheduler == nullptr)
        return;
    // Both world groups take the same reason, kPauseReasonNoWorld, for pausing and resuming.
    // Nothing happens without a scheduler.
    for (uint32_t group : {cGame::kWorldGroup, cGame::kWorldRunningGroup}) {
        if (paused)
            scheduler->PauseGroup(group, cGame::kPauseReasonNoWorld);
        else
            scheduler->ResumeGroup(group, cGame::kPauseReasonNoWorld);
    }
}

}  // namespace

// A level export that does not open or is damaged is named on standard error.
bool cGame::LoadLevelPackage(const cString& levelPath, bool)
{
    const cString path = LevelPackagePath(levelPath);
    cFile file;
    // An open failure returns before UnloadWorld, so the current world stays loaded.
    if (!file.Open(path, StreamRead | StreamBinaryObjects)) {
        std::fprintf(stderr, "level %s: %s cannot be opened\n", levelPath.CStr(), path.CStr());
        return false;
    }
    // The previous level goes first, world and resources: names it holds would hide the new ones.
    UnloadWorld();
    cResourceManager* resources = cResourceManager::Instance();
    cWPtrList entered;
    // Resources the package brings in are gathered in entered. Without a resource manager the load
    // fails and the world is not read.
    const bool resourcesRead = resources != nullptr && resources->LoadPackageResources(file, entered);
    // A quit request after the resources are read skips LoadWorld and still returns true.
    const bool read = resourcesRead && (IsQuitRequested() || LoadWorld(file));
    file.Close();
    // The entered resources are recorded even when the world read failed. These are the resources
    // OnWorldUnloaded later hands back to the resource manager.
    for (const cWPtr& resource : entered)
        m_levelResources.PushBack(resource);
    // A quit request silences the message. The message says whether a resource entry or the world
    // failed to read.
    if (!read && !IsQuitRequested())
        std::fprintf(stderr, "level %s: %s is damaged (%s does not read)\n", levelPath.CStr(), path.CStr(),
                     resourcesRead ? "its world" : "a resource entry");
    return read;
}

bool cGame::LoadTexturePackage(const cString& worldFileName)
{
    // Example: "track01.wld" becomes "track01_wld.exp", since every '.' turns into '_' before the
    // extension is added.
    std::string name(worldFileName.Text(), size_t(worldFileName.Length()));
    std::replace(name.begin(), name.end(), '.', '_');
    name += ".exp";
    cResourceManager* resources = cResourceManager::Instance();
    cFile file;
    if (resources == nullptr || !file.Open(cString(name.c_str()), StreamRead | StreamBinaryObjects))
        return false;
    // The resources go straight into m_levelResources, so an unload releases them along with the
    // level's.
    const bool read = resources->LoadPackageResources(file, m_levelResources);
    file.Close();
    return read;
}

bool cGame::LoadWorld(cStream& stream)
{
    // m_loading stays true until OnWorldLoaded clears it, or until either failure path does.
    m_loading = true;
    UnloadWorld();
    m_world = static_cast<cWorld*>(cClassRecord::CreateInstance(WorldClass(), kLevelPool));
    if (m_world == nullptr) {
        m_loading = false;
        return false;
    }
    m_world->MarkMemberOwned();
    OnBeforeWorldLoad();
    // The created and loading posts come before the stream is read, so listeners see the empty
    // world first.
    Post(kGameWorldCreated);
    Post(kGameWorldLoading);
    if (!ReadWorld(stream)) {
        // A world that fails to read is destroyed without the unload hooks or posts.
        DestroyWorld();
        m_loading = false;
        return false;
    }
    Post(kGameWorldRead);
    OnWorldLoaded();
    return true;
}

// The stream's root object into the new world, in the form the stream's mode selects. In the
// binary form with class tables the root record must be of a world class: a root of another
// class, or of one this program does not know, is no level.
bool cGame::ReadWorld(cStream& stream)
{
    cObjectLoader loader;
    const uint32_t mode = stream.GetMode();
    // The general path succeeds only when the loader fills m_world itself and reports no error.
    if ((mode & StreamBinaryObjects) == 0 || (mode & (StreamCompactObjects | StreamNoRootHeader)) != 0)
        return loader.LoadFromStream(kLevelPool, stream, m_world) == m_world && !loader.HasError();
    loader.Begin(stream, kLevelPool);
    uint32_t number = 0;
    const cLoaderClass* entry = nullptr;
    // The checks short-circuit: a failed class table, a failed header, or a missing entry or class
    // stops before IsA is asked.
    if (!loader.ReadClassTable() || !loader.ReadObjectHeader(number, entry) || entry == nullptr ||
        entry->cls == nullptr || !cClassRecord::IsA(cWorld::Class(), entry->cls)) {
        // Finish is still called on failure, with null.
        loader.Finish(nullptr);
        return false;
    }
    loader.ReadProperties(number, m_world, entry);
    return loader.Finish(m_world) == m_world && !loader.HasError();
}

void cGame::OnWorldLoaded()
{
    // Init runs before OnWorldInitialised and the initialised post. The loading flag drops only
    // after them, and in game mode the world then starts at once.
    m_world->Init();
    OnWorldInitialised();
    Post(kGameWorldInitialised);
    m_loading = false;
    if (InGameMode())
        StartWorld();
}

void cGame::DestroyWorld()
{
    // m_world is cleared before Destroy, so code running during destruction finds no world.
    cWorld* world = m_world;
    m_world = nullptr;
    if (world != nullptr)
        world->Destroy();
}

void cGame::UnloadWorld()
{
    if (m_world == nullptr)
        return;
    // The atmosphere is detached first. The unloading hook and post run while m_world is still
    // set; the unloaded ones run after it is gone.
    m_world->SetAtmosphere(nullptr);
    OnWorldUnloading();
    Post(kGameWorldUnloading);
    DestroyWorld();
    OnWorldUnloaded();
    Post(kGameWorldUnloaded);
}

void cGame::OnWorldUnloading()
{
    // In game mode the world stops running before m_unloading and the world's destroying flag are
    // set.
    if (InGameMode())
        StopWorld();
    m_unloading = true;
    m_world->SetDestroying(true);
    if (cEffectServer* effects = cEffectServer::Instance())
        effects->Clear();
}

void cGame::OnWorldUnloaded()
{
    if (cResourceManager* resources = cResourceManager::Instance()) {
        // The "stage specific" package is unloaded by name, then every resource recorded by level
        // loads.
        resources->UnloadPackage(cString("stage specific"));
        resources->UnloadResources(m_levelResources);
    }
    if (m_textureChangerPackages != nullptr)
        m_textureChangerPackages->ReleaseAll();
    m_unloading = false;
}

void cGame::StartWorldIfLoaded()
{
    if (m_world != nullptr)
        StartWorld();
}

void cGame::StopWorldIfLoaded()
{
    if (m_world != nullptr)
        StopWorld();
}

void cGame::StartWorld()
{
    if (m_world == nullptr)
        return;
    // The game-start steps run once per world. The running steps run on every start, so stopping
    // and then starting again repeats only them.
    if (!m_world->Started()) {
        m_world->PreStartGame();
        m_world->StartGame();
        m_world->PostStartGame();
    }
    m_world->PreStartRunning();
    m_world->StartRunning();
    m_world->PostStartRunning();
    // The main target and the window each receive the game's camera or scene only when they exist.
    if (cMainTarget* target = cMainTarget::Instance()) {
        target->SetGameCamera(m_camera);
        target->SetScene(m_scene);
    }
    if (auto* window = static_cast<cWindow*>(m_window.Get())) {
        window->SetScene(m_scene);
        window->BringToFront();
    }
    PauseWorldGroups(false);
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RestartGroup2();
}

void cGame::StopWorld()
{
    if (m_world == nullptr)
        return;
    m_world->PreStopRunning();
    m_world->StopRunning();
    m_world->PostStopRunning();
    // A stop clears only the window's scene; the main target keeps its camera and scene.
    if (auto* window = static_cast<cWindow*>(m_window.Get()))
        window->SetScene(nullptr);
    PauseWorldGroups(true);
}
