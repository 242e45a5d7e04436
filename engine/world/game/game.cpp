/*
 * Implements the engine game object. It installs itself as the single instance, subscribes to
 * application-mode messages and builds the player and keyboard input hubs. It also hands cWorld
 * and the detail-texture code callbacks that read the instance at call time. Init sets up the
 * default scene and camera, pauses the world timer groups, instantiates every input-config class
 * and starts the loaded entity templates. Update feeds the world the elapsed scheduler time. Mode
 * messages start the world on entering game mode and stop it on leaving, and the destructor tears
 * the parts down in a fixed order.
 */
#include "engine/world/game/game.h"

#include "engine/core/app/app_control.h"
#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/counted_slot.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/net/api/net_api.h"
#include "engine/online/profile_system.h"
#include "engine/platform/input/input_config.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager.h"
#include "engine/scene/batched/default_detail_textures.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/sound/sound_system.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/entity_update_callback.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game_camera.h"
#include "engine/world/game/render_thread.h"
#include "engine/world/game/texture_changer_package_handler.h"

BRISOLT_REGISTER_CLASS(cGame);
BRISOLT_REGISTER_CLASS(ecLayoutSchemeObjects);

namespace {

// Used by the constructor with the record size sizeof(EntityUpdateCallback) to size
// m_updateRecords.
constexpr int32_t kUpdateRecordsPerChunk = 64;
constexpr int32_t kEditorRange = 90;
// The place of the game layer's application object in the server order.
constexpr int32_t kGameInitOrder = 8000 - 32;
constexpr int kTextureChangerPackagePool = 8;

// What a new world links: the current game object's default scene and its player hub 0.
c3DScene* DefaultScene()
{
    const cGame* game = cGame::Instance();
    return game != nullptr ? game->Scene() : nullptr;
}

// Each source returns null once no game object exists, or when the hub or texture is missing.
cInputHub* PlayerHubZero()
{
    const cGame* game = cGame::Instance();
    return game != nullptr ? game->PlayerHub(0) : nullptr;
}

c3DTexture* GameDefaultDetailTexture(int32_t index)
{
    const cGame* game = cGame::Instance();
    return game != nullptr ? game->DefaultDetailTexture(index) : nullptr;
}

// The scheduler's clock in milliseconds; 0 without a scheduler.
uint64_t SchedulerMilliseconds()
{
    const cScheduler* scheduler = cScheduler::Instance();
    // Start is added to Time converted to whole milliseconds: Start 5000 and Time 1.25 give 6250;
    // the cast drops fractions of a millisecond.
    return scheduler != nullptr ? scheduler->Start() + static_cast<uint64_t>(scheduler->Time() * 1000.0) : 0;
}

}  // namespace

void cGame::DeclareProperties(cClassRecord& record)
{
    // Static so that the attribute inserted into the record outlives this call.
    static cAttributeInt order(kClassAttrInitOrder, kGameInitOrder);
    record.Attributes().Insert(&order);
    using C = cGame;
    cPropertyDeclaration declare(record.Properties());
    // Both atlas properties get the same filter, referenced class and flags.
    for (auto [name, atlas] : {std::pair{"FoliageAtlas", &C::FoliageAtlas}, std::pair{"FoliageNormalAtlas", &C::FoliageNormalAtlas}}) {
        declare.Add<cPropertyGPtr>(name, atlas)
            .FileFilter("Atlas Files (*.atlas)|*.atlas")
            .Attribute<cAttributeClass>("cAtlasResource", kPropAttrReferencedClass)
            .Flag(kPropAttrRelinkAtInit)
            .Flag(kPropAttrResourceByName);
    }
    // Hidden, member-owned and not stored: these objects are reachable through reflection but are
    // never written to files.
    declare.Add<cPropertyMPtr>("World", &C::m_world)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyMPtr>("TextureChangerPackageHandler", &C::m_textureChangerPackages)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyString>("LocalizationFileName", &C::LocalizationFileName)
        .FileFilter("Localization File (*.loc)|*.loc");
    // The setter routes editor changes through SetNearFarPlane, so the camera's projection follows
    // at once.
    declare.Add<cPropertyFloat2>("NearFarPlane", &C::NearFarPlane, &C::SetNearFarPlaneValue)
        .Help("Camera near far plane")
        .Range(0.01, 1000)
        .Attribute<cAttributeVec2>(kEditorRange, 0.1, 500);
}

cGame::cGame() : m_updateRecords(static_cast<int32_t>(sizeof(EntityUpdateCallback)), kUpdateRecordsPerChunk)
{
    // Set first, so everything that reads cGame::Instance during or after construction finds this
    // object.
    s_instance = this;
    if (cMessageServer* messages = cMessageServer::Instance()) {
        messages->Subscribe(this, &cGame::OnAppModeChanged, {cAppControl::Class()->Index(), 0});
    }
    for (int32_t i = 0; i < kPlayerHubCount; ++i) {
        auto* hub = new cInputHub();
        // A hub that fails to allocate is skipped, so later hubs move down: if hub 1 fails,
        // "PlayerHUB_2" sits at index 1 and PlayerHub(3) returns null.
        if (hub == nullptr)
            continue;
        hub->Name.Format("PlayerHUB_%d", i);
        m_playerHubs.PushBack(hub);
    }
    m_keyboardHub = new cInputHub();
    if (m_keyboardHub != nullptr) {
        m_keyboardHub->Name = cString("KeyboardInputHUB");
        if (cMainTarget* target = cMainTarget::Instance())
            target->KeyboardHub = m_keyboardHub;
    }
    m_random.Seed(static_cast<uint32_t>(GetPackedLocalTime()));
    m_textureChangerPackages = static_cast<cTextureChangerPackageHandler*>(
        cClassRecord::CreateInstance(cTextureChangerPackageHandler::Class(), kTextureChangerPackagePool));
    // These callbacks read cGame::Instance each time they run, so they return null once the game
    // object is gone.
    cWorld::SetSceneSource(&DefaultScene);
    cWorld::SetPlayerHubSource(&PlayerHubZero);
    SetDefaultDetailTextureSource(&GameDefaultDetailTexture);
}

cGame::~cGame()
{
    m_inputConfigs.Clear();
    m_playerHubs.Clear();
    if (m_renderThread != nullptr) {
        // RequestStop alone may not be seen by a sleeping thread; Wake makes it check the request
        // before the reference is released.
        m_renderThread->RequestStop();
        cThread::Wake(m_renderThread);
        m_renderThread->Release();
        m_renderThread = nullptr;
    }
    // Only the current instance clears the pointer, so destroying another game object leaves it
    // intact.
    if (s_instance == this) {
        s_instance = nullptr;
    }
    if (m_keyboardHub != nullptr)
        m_keyboardHub->Destroy();
    DestroyWorld();
    if (m_textureChangerPackages != nullptr)
        m_textureChangerPackages->Destroy();
    if (m_scene != nullptr)
        m_scene->Release();
    if (m_camera != nullptr)
        m_camera->Release();
    // Passing null through ReplaceCounted drops both held texture references.
    SetDefaultDetailTextures(nullptr, nullptr);
}

cInputHub* cGame::PlayerHub(int32_t index) const
{
    // Negative or too-large indices return null, including indices left empty by failed hub
    // allocations.
    return index >= 0 && index < m_playerHubs.Count() ? m_playerHubs[index] : nullptr;
}

void cGame::SetDefaultDetailTextures(c3DTexture* first, c3DTexture* second)
{
    // ReplaceCounted swaps the counted reference in each slot; null empties the slot.
    ReplaceCounted(m_defaultDetailTextures[0], first);
    ReplaceCounted(m_defaultDetailTextures[1], second);
}

c3DTexture* cGame::DefaultDetailTexture(int32_t index) const
{
    return index == 0 || index == 1 ? m_defaultDetailTextures[index] : nullptr;
}

cWindow* cGame::MainWindow() const
{
    cWindowManager* windows = cWindowManager::Instance();
    return windows != nullptr ? windows->GetMainWindow() : nullptr;
}

void cGame::Init()
{
    SetUpSceneAndCamera();
    if (cScheduler* scheduler = cScheduler::Instance()) {
        // Both world groups wait under the no-world reason until a world runs; pause reasons are
        // separate, so this does not clear the paused reason.
        scheduler->PauseGroup(kWorldGroup, kPauseReasonNoWorld);
        scheduler->PauseGroup(kWorldRunningGroup, kPauseReasonNoWorld);
    }
    cStubContent::Init();
    CreateInputConfigs();
    // The first Update measures from here rather than from zero.
    m_lastUpdateTime = SchedulerMilliseconds();
    if (cResourceManager* resources = cResourceManager::Instance()) {
        const cMPtrArray<cResource>& loaded = resources->GetResources();
        for (int32_t i = 0; i < loaded.Count(); ++i) {
            cResource* resource = loaded[i];
            // Only entity resources whose content is an entity base are started; other resources
            // and empty contents are skipped.
            if (resource == nullptr || !resource->IsA(cEntityResource::Class()))
                continue;
            if (cObject* content = resource->GetContent(); content != nullptr && content->IsA(cEntityBase::Class()))
                static_cast<cEntityBase*>(content)->StartAll();
        }
    }
}

void cGame::SetUpSceneAndCamera()
{
    cWindow* window = MainWindow();
    m_window = window;
    c3DEngine* engine = c3DEngine::Current();
    // Without a 3D engine the scene reference becomes null and the camera is not created.
    ReplaceCounted(m_scene, engine != nullptr ? engine->MainScene() : nullptr);
    if (window != nullptr)
        window->SetScene(m_scene);
    if (m_scene != nullptr)
        m_scene->SetName(cString("DefaultScene"));
    // The camera is created only once; later calls keep it and only reapply projection and view.
    if (m_camera == nullptr) {
        if (engine == nullptr)
            return;
        c3DCameraDesc desc;
        desc.name = "GameCamera";
        m_camera = engine->CreateCamera(desc);
        if (m_camera == nullptr)
            return;
    }
    m_camera->SetProjectionMatrix(GameCameraProjection(GameCameraXScale(), GameCameraYScale(), m_nearFar.x, m_nearFar.y));
    // The Height check avoids dividing by zero; 1280 by 720 gives an aspect of about 1.78.
    if (window != nullptr && window->Height > 0)
        ApplyLetterBox(static_cast<float>(window->Width) / static_cast<float>(window->Height));
    m_camera->SetViewMatrix(Mat4x3ViewMatrix({-8000.0f, -7000.0f, -10000.0f}, {0.0f, -1000.0f, 0.0f}, kWorldUp));
}

// The bar is written once: a camera whose letter-box is locked keeps its value.
void cGame::ApplyLetterBox(float aspect)
{
    const std::optional<float> barHeight = LetterBoxBarHeight(aspect);
    // Nothing changes when no bar height exists for this aspect.
    if (!barHeight || m_camera->IsLetterBoxLocked())
        return;
    m_camera->SetLetterBox(*barHeight);
    m_camera->SetLetterBoxLock(true);
}

void cGame::CreateInputConfigs()
{
    cInputConfigTargets targets;
    for (int32_t i = 0; i < kPlayerHubCount; ++i)
        targets.playerHubs[i] = PlayerHub(i);
    targets.keyboardHub = m_keyboardHub;
    // The native window handle is passed only for Win32 window descriptions; otherwise
    // targets.window keeps its default.
    if (cWindow* window = MainWindow(); window != nullptr && window->Desc() != nullptr &&
                                         window->Desc()->IsA(cWindowDescWin32::Class()))
        targets.window = static_cast<cWindowDescWin32*>(window->Desc())->Native;
    // The scope holds the targets while the configs below are created.
    cInputConfig::cTargetScope scope(targets);
    const cClassRecord* base = cInputConfig::Class();
    cArray<const cClassRecord*> pending;
    pending.PushBack(base);
    // Depth-first walk of the whole class tree below cInputConfig using a stack: with children A
    // and B, and C under A, the order is base, B, A, C. The base itself is never created, and
    // classes without a factory are only passed through.
    while (!pending.IsEmpty()) {
        const cClassRecord* record = pending.Back();
        pending.PopBack();
        for (const cClassRecord* child : record->Children())
            pending.PushBack(child);
        if (record != base && record->HasFactory()) {
            // Failed creations are skipped.
            if (cObject* config = cClassRecord::CreateInstance(record, kLevelPool))
                m_inputConfigs.PushBack(config);
        }
    }
}

void cGame::OnRun(int, int)
{
    // The flag makes this one-shot, so the call after the main loop returns here.
    if (m_ranBeforeMainLoop)
        return;
    m_ranBeforeMainLoop = true;
    OnEnterGameMode();
    if (cProfileSystem* profiles = cProfileSystem::Instance())
        profiles->BuildFileNames();
}

void cGame::Update()
{
    const uint64_t now = SchedulerMilliseconds();
    // Milliseconds become seconds: now 6250 after 6200 gives 0.05; the clock is noted even without
    // a world, so a later world gets no stored-up interval.
    if (m_world != nullptr)
        m_world->OnFrameTime(static_cast<float>(now - m_lastUpdateTime) / 1000.0f);
    m_lastUpdateTime = now;
}

void cGame::Shutdown()
{
    // Set before unloading, so IsShuttingDown is already true while the world is torn down.
    m_shuttingDown = true;
    UnloadWorld();
    if (m_camera != nullptr) {
        // Nulling the pointer keeps the destructor from releasing the camera a second time.
        m_camera->Release();
        m_camera = nullptr;
    }
}

bool cGame::HasNetworkClient() const
{
    cNetAPI* api = cNetAPI::Instance();
    return api != nullptr && api->HoldsClient();
}

void cGame::SetNearFarPlane(float nearPlane, float farPlane)
{
    // Without a camera the planes are only stored; SetUpSceneAndCamera applies them when it builds
    // the camera.
    m_nearFar = {nearPlane, farPlane};
    if (m_camera != nullptr) {
        const mat4x4& projection = m_camera->Projection();
        // The current projection's x and y scales are kept, so only the clip planes change.
        m_camera->SetProjectionMatrix(GameCameraProjection(projection.m[0][0], projection.m[1][1], nearPlane, farPlane));
    }
}

void cGame::ApplySplitScreenVisibility(int32_t playerCount)
{
    if (playerCount < 2 || m_world == nullptr)
        return;
    const cMPtrArray<cEntity>& entities = m_world->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i) {
        const cEntity* entity = entities[i];
        c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr;
        if (node == nullptr)
            continue;
        const int32_t visibility = entity->GetSplitScreenVisibility();
        // With 3 players, entities whose visibility is 2 or 3 are hidden, while
        // kSplitScreenVisible and 4 are skipped.
        if (visibility == kSplitScreenVisible || visibility > playerCount)
            continue;
        node->SetState(k3DNodeHidden, true);
        node->MarkDirty(k3DNodeFlagsChanged);
    }
}

void cGame::SetPaused(bool paused)
{
    // The sound system and scheduler are told on every call, but the message is posted only when
    // the state actually changes.
    const bool changed = paused != m_paused;
    m_paused = paused;
    if (cSoundSystem* sound = cSoundSystem::Instance())
        sound->SetGamePaused(paused);
    if (cScheduler* scheduler = cScheduler::Instance()) {
        // Only group 2 takes the paused reason; group 4 keeps running while the game is paused.
        if (paused)
            scheduler->PauseGroup(kWorldGroup, kPauseReasonPaused);
        else
            scheduler->ResumeGroup(kWorldGroup, kPauseReasonPaused);
    }
    if (changed)
        Post(kGamePauseChanged);
}

void cGame::OnAppModeChanged(cObject* receiver, const cMessage& message)
{
    auto* game = static_cast<cGame*>(receiver);
    // The payload holds the new mode at index 0 and the old mode at index 1; a shorter stack is
    // ignored.
    const auto* modes = static_cast<const cVariantStack*>(message.payload.Get());
    if (modes == nullptr || modes->Count() < 2)
        return;
    const int32_t mode = *static_cast<const int32_t*>(modes->ValueAt(0));
    const int32_t oldMode = *static_cast<const int32_t*>(modes->ValueAt(1));
    if (mode == kAppModeGame) {
        game->OnEnterGameMode();
        if (cProfileSystem* profile = cProfileSystem::Instance())
            profile->BuildFileNames();
        game->StartWorldIfLoaded();
    }
    if (oldMode == kAppModeGame)
        game->StopWorldIfLoaded();
}

void cGame::Post(int32_t code)
{
    if (cMessageServer* server = cMessageServer::Instance())
        server->Send(nullptr, this, {Class()->Index(), code});
}
