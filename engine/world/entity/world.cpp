/*
 * Implements cWorld. The constructor makes this the current world, links the scene, creates the
 * random generator, Lua state and script groups as level-pool member objects, and makes a physics
 * scene when the server has a default one. Init links the main target, schedules the physics
 * fetch, Update, slow tick and physics step in timer group 2, then posts Revive. Entities sit in
 * m_entities. Creating and destroying them posts world messages, and Update compacts the nulls
 * that DestroyEntity leaves during its pass. Each start or stop group runs its Pre, main and Post
 * steps in that order.
 */
#include "engine/world/entity/world.h"

#include "engine/core/app/app_control.h"
#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/scheduler.h"
#include "engine/core/app/timer_manager.h"
#include "engine/core/lua/lua_group.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/particle/particle_fluid.h"
#include "engine/physics/ph_scene.h"
#include "engine/physics/ph_server.h"
#include "engine/platform/input/input_hub.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_manager.h"
#include "engine/scene/atmosphere/atmosphere_resource.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world_force_hide_group.h"
#include "engine/world/lua/lua_message_helper.h"
#include "engine/world/lua/lua_timer_helper.h"
#include "engine/world/lua/mission_script.h"
#include "engine/world/lua/world_lua.h"

BRISOLT_REGISTER_CLASS(cWorld);

namespace {

// Class attribute 95, read by the editor's reflection tools.
constexpr int32_t kClassAttrEditorWorld = 95;
constexpr int32_t kEditorWorldValue = 255;
// Every scheduled world call goes into timer group 2, and CurrentPhase reads the tick count of the
// same group.
constexpr uint32_t kWorldTimerGroup = 2;
constexpr int32_t kFetchPhysicsOrder = 4;
constexpr int32_t kUpdateOrder = 7;
constexpr int32_t kSimulatePhysicsOrder = 12;
constexpr int32_t kSlowTickPeriod = 30;

// The position in this array is the message code: the loop below gives Revive 0 up to
// Entity_Destroyed 8, matching the enum in the header.
constexpr const char16_t* kWorldMessageNames[] = {
    u"Revive",          u"PreStartGame",  u"PostStartGame",  u"PreStartRunning", u"PostStartRunning",
    u"PreStopRunning",  u"PostStopRunning", u"Entity_Created", u"Entity_Destroyed",
};

// A new member object of the class in the level pool, owned by the world.
template <typename T>
T* CreateMember(cObject* owner)
{
    // Creation can return null, which the caller stores as is. A member marked member-owned with
    // the world as owner belongs to the world, whose destructor destroys these members.
    auto* member = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), kLevelPool));
    if (member != nullptr) {
        member->MarkMemberOwned();
        cObject::SetOwner(member, owner);
    }
    return member;
}

}  // namespace

void cWorld::DeclareProperties(cClassRecord& record)
{
    int32_t code = 0;
    for (const char16_t* name : kWorldMessageNames) {
        record.Properties().AddMessageTypeName(code++, name);
    }
    // Static, because its address goes into the record's attributes and must stay valid after this
    // function returns.
    static cAttributeInt editorWorld(kClassAttrEditorWorld, kEditorWorldValue);
    record.Attributes().Insert(&editorWorld);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("Random", &cWorld::m_random).Flag(kPropAttrHidden).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMPtrArray>("3dSplines", &cWorld::m_splines).Flag(kPropAttrMemberObject);
    declare.Add<cPropertyMPtr>("ScriptGroups2", &cWorld::m_scriptGroups)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrKeepArrayCount);
    declare.Add<cPropertyMPtrArray>("Entities", &cWorld::m_entities)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrIgnoreNullInsert);
    declare.Add<cPropertySPtrArray>("3DGraphs", &cWorld::m_graphs).Flag(kPropAttrInitSkipInitialised);
    declare.Add<cPropertyBool>("Started", &cWorld::m_started);
    declare.Add<cPropertyString>("MissionID", &cWorld::m_missionId);
    // Getter and setter, so setting the property through reflection runs SetAtmosphere and
    // rebuilds the atmosphere object.
    declare.Add<cPropertyGPtr>("Atmosphere", &cWorld::Atmosphere, &cWorld::SetAtmosphere)
        .FileFilter("Atmosphere Files (*.atmosphere)|*.atmosphere")
        .Attribute<cAttributeClass>("cAtmosphereResource", kPropAttrReferencedClass)
        .Flag(kPropAttrResourceByName);
    declare.Add<cPropertyString>("LuaFolderOverride", &cWorld::m_luaFolderOverride);
    declare.Add<cPropertyString>("LuaFileOverride", &cWorld::m_luaFileOverride);
    declare.Add<cPropertyMPtr>("Lua", &cWorld::m_lua)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyMPtrArray>("LuaTimerHelpers", &cWorld::m_luaTimers)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyMPtrArray>("LuaMessageHelpers", &cWorld::m_luaMessages)
        .Flag(kPropAttrHidden)
        .Flag(kPropAttrMemberObject)
        .Flag(kPropAttrNotStored);
    declare.Add<cPropertyFloat>("GlobalTerrainMeshUvScaler", &cWorld::GlobalTerrainMeshUvScaler,
                                &cWorld::SetGlobalTerrainMeshUvScaler)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyString>("SoundListDir", &cWorld::m_soundListDir);
    declare.Add<cPropertyMPtrArray>("WorldForceHideGroup", &cWorld::m_forceHideGroups)
        .Attribute<cAttributeClass>("cWorldForceHideGroup", kPropAttrReferencedClass)
        .Flag(kPropAttrMemberObject);
}

// s_instance is set first, so the world is already current while its members are made. The scene
// comes from the installed scene source and is null without one.
cWorld::cWorld() : m_localTime(&GetPackedLocalTime)
{
    s_instance = this;
    m_scene = s_sceneSource != nullptr ? s_sceneSource() : nullptr;
    cMainTarget* target = cMainTarget::Instance();
    if (target != nullptr) {
        target->SetScene(Scene());
    }
    m_random = CreateMember<cRandom>(this);
    m_lua = CreateMember<cLuaState>(this);
    if (target != nullptr) {
        target->SetLuaState(m_lua);
    }
    m_scriptGroups = CreateMember<cLuaGroups>(this);
    cPHServer* physics = cPHServer::Instance();
    if (physics != nullptr && physics->DefaultScene() != nullptr) {
        // A physics scene exists only when the server has a default scene; otherwise PhysicsScene
        // stays null and Init schedules no physics calls.
        m_physicsScene = physics->CreateScene(cString("World"));
    }
}

// Lua registrations go first, then the entities, while the name map, the script groups and the
// current world they leave still exist.
cWorld::~cWorld()
{
    // Thaws every model node while the entities still exist.
    SetGameVisibility(false);
    // The main target must not keep pointing at the graph array that goes with the world.
    cMainTarget* target = cMainTarget::Instance();
    if (target != nullptr && target->GraphList() == &m_graphs) {
        target->SetGraphList(nullptr);
    }
    // Input listeners and scheduler entries point at this world, so they are removed before
    // anything they call into is torn down.
    UnregisterKeyboardCallback();
    UnregisterGamepadCallback();
    if (cScheduler* scheduler = cScheduler::Instance()) {
        scheduler->RemoveOwner(this);
    }
    RemovePhysicsScene();
    m_luaMessages.Clear();
    m_luaTimers.Clear();
    m_forceHideGroups.Clear();
    ReleaseAtmosphereObject();
    m_nameIndex.Clear();
    m_entities.Clear();
    // Cleared only while this is still the current world, so a newer world made meanwhile stays
    // current.
    if (s_instance == this) {
        s_instance = nullptr;
    }
    m_graphs.Clear();
    m_splines.Clear();
    // The constructor's members are destroyed last and in reverse order of creation: script
    // groups, then Lua state, then random generator.
    for (cObject* member : {static_cast<cObject*>(m_scriptGroups), static_cast<cObject*>(m_lua),
                            static_cast<cObject*>(m_random)}) {
        if (member != nullptr) {
            member->Destroy();
        }
    }
}

c3DScene* cWorld::Scene() const
{
    // Reads null once the linked scene is gone, since m_scene is a weak pointer.
    return static_cast<c3DScene*>(m_scene.Get());
}

cPHScene* cWorld::PhysicsScene() const
{
    return static_cast<cPHScene*>(m_physicsScene.Get());
}

// The server may have gone first, taking its scenes with it.
void cWorld::RemovePhysicsScene()
{
    cPHScene* scene = PhysicsScene();
    cPHServer* physics = cPHServer::Instance();
    if (scene != nullptr && physics != nullptr) {
        physics->RemoveScene(scene);
    }
    // Cleared even when the server is gone, so no later call uses the old scene.
    m_physicsScene = nullptr;
}

void cWorld::FetchPhysicsResults(float)
{
    if (cPHScene* scene = PhysicsScene()) {
        scene->FetchResults();
    }
}

void cWorld::SimulatePhysics(float elapsed)
{
    if (cPHScene* scene = PhysicsScene()) {
        // Pending particle-fluid commands run just before the step starts, and only while a
        // physics scene exists.
        cParticleFluid::RunAllCommands();
        scene->Simulate(elapsed);
    }
}

void cWorld::Init()
{
    if (cMainTarget* target = cMainTarget::Instance()) {
        // The main target gets the stored terrain UV scaler; OnSave copies the target's value back
        // before a save, keeping the two in step.
        target->SetRandomGenerator(m_random);
        target->SetGraphList(&m_graphs);
        target->TerrainUvScaler = m_terrainUvScaler;
    }
    cObject::Init();
    RegisterLuaFunctions();
    if (cScheduler* scheduler = cScheduler::Instance()) {
        // Decided once here: the physics fetch and step are scheduled only if the scene exists at
        // Init.
        const bool physics = PhysicsScene() != nullptr;
        if (physics) {
            // Orders 4, 7 and 12 within a tick put the entity update after the previous step's
            // results are fetched and before the next step starts.
            scheduler->AddPeriodic(kWorldTimerGroup, kFetchPhysicsOrder, 1, this, &cWorld::FetchPhysicsResults);
        }
        scheduler->AddPeriodic(kWorldTimerGroup, kUpdateOrder, 1, this, &cWorld::Update);
        scheduler->AddPeriodic(kWorldTimerGroup, 0, kSlowTickPeriod, this, &cWorld::OnSlowTick);
        if (physics) {
            scheduler->AddPeriodic(kWorldTimerGroup, kSimulatePhysicsOrder, 1, this, &cWorld::SimulatePhysics);
        }
    }
    // Revive is posted last, once the Lua functions and the scheduled calls are in place.
    Post(kWorldRevive);
}

void cWorld::OnSave(bool begin, cObjectSaver* saver)
{
    cObject::OnSave(begin, saver);
    cMainTarget* target = cMainTarget::Instance();
    // Only the begin call copies the value; the end call leaves it alone.
    if (begin && target != nullptr) {
        m_terrainUvScaler = target->TerrainUvScaler;
    }
}

void cWorld::RegisterLuaFunctions()
{
    if (m_lua != nullptr) {
        // Without a Lua state nothing is registered and no report channel is set.
        m_lua->SetReportChannel(kWorldLuaReportChannel);
        RegisterWorldLuaFunctions(*this);
    }
}

void cWorld::ReloadMissionScript()
{
    RunMissionScripts(*this);
}

void cWorld::Post(int32_t code)
{
    if (cMessageServer* server = cMessageServer::Instance()) {
        // The key pairs the class index with the code, for example {index, 7} for Entity_Created.
        // Without a message server nothing is posted.
        server->Send(nullptr, this, {Class()->Index(), code});
    }
}

cEntity* cWorld::CreateEntity(cEntityBase* base, const cString& name)
{
    cDeed* made = base != nullptr ? base->Instantiate(-1) : nullptr;
    if (made == nullptr) {
        return nullptr;
    }
    // An instance that is not a cEntity is destroyed at once and null is returned, with no message
    // posted.
    if (!made->IsA(cEntity::Class())) {
        made->Destroy();
        return nullptr;
    }
    auto* entity = static_cast<cEntity*>(made);
    // The unique name is set before the entity joins m_entities. If PushBack fails, the entity is
    // destroyed and Entity_Created is not posted.
    entity->SetName(cEntity::MakeUniqueName(name, entity));
    if (!m_entities.PushBack(entity)) {
        entity->Destroy();
        return nullptr;
    }
    Post(kWorldEntityCreated);
    return entity;
}

cEntity* cWorld::CreateEntityFromResource(const cString& path, const cString& name)
{
    cResourceManager* resources = cResourceManager::Instance();
    cResource* resource = resources != nullptr ? resources->FindResourceByPath(path) : nullptr;
    // The resource must be an entity resource; its content is then used as the template.
    if (resource == nullptr || !resource->IsA(cEntityResource::Class())) {
        return nullptr;
    }
    cObject* content = resource->GetContent();
    return content != nullptr ? CreateEntity(static_cast<cEntityBase*>(content), name) : nullptr;
}

cEntity* cWorld::PlaceEntity(const cString& path, const float3& position, const cString& name)
{
    cEntity* entity = CreateEntityFromResource(path, name);
    if (entity != nullptr) {
        // Identity with column 3 set to the position gives a pure translation. Init runs after the
        // matrix is set, so it sees the final placement.
        mat4x3 matrix = kMat4x3Identity;
        Mat4x3SetColumn(matrix, 3, position);
        entity->SetLocalMatrix(matrix);
        entity->Init();
    }
    return entity;
}

cEntity* cWorld::FindEntity(const cString& name)
{
    // A name containing " - " gives null without asking the index: "Door - 2" is never found,
    // while "Door" goes to m_nameIndex.
    return name.Find(" - ") >= 0 ? nullptr : m_nameIndex.Find(name);
}

cEntity* cWorld::FindEntityContaining(const cString& text) const
{
    // Linear scan in creation order, skipping the null entries left by destruction.
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        cEntity* entity = m_entities[i];
        if (entity != nullptr && entity->GetName().Find(text.Text(), text.Length()) >= 0) {
            return entity;
        }
    }
    return nullptr;
}

void cWorld::DestroyEntity(cEntity* entity)
{
    // IndexOf doubles as the membership check; an entity not in m_entities is left untouched.
    const int32_t index = entity != nullptr ? m_entities.IndexOf(entity) : -1;
    if (index < 0) {
        return;
    }
    const cAppControl* control = cAppControl::Instance();
    // Lua hears of the destruction only in game mode, and not once SetDestroying(true) has been
    // called.
    if (!m_destroying && m_lua != nullptr && control != nullptr && control->Mode == kAppModeGame) {
        cVariantStack argument;
        argument.PushObject(entity);
        m_lua->CallFunction("Entity_Destroyed", &argument, nullptr, nullptr);
    }
    if (m_running) {
        entity->StopRunning();
    }
    // The slot is nulled rather than erased, so an Update pass walking by index keeps its place;
    // RemoveNullEntities compacts the array afterwards.
    m_entities.StoreAt(index, nullptr);
    entity->Destroy();
    Post(kWorldEntityDestroyed);
}

int32_t cWorld::CurrentPhase() const
{
    const cScheduler* scheduler = cScheduler::Instance();
    const cTimerManager* group = scheduler != nullptr ? scheduler->Group(kWorldTimerGroup) : nullptr;
    if (group == nullptr) {
        return 0;
    }
    // The double modulo keeps the phase in 0..Frequency-1 even for a negative tick. For example,
    // tick -3 with Frequency 4: -3 % 4 = -3, then +4 = 1, then % 4 = 1.
    const int32_t frequency = static_cast<int32_t>(scheduler->Frequency);
    return ((group->CurrentTick() % frequency) + frequency) % frequency;
}

void cWorld::Update(float step)
{
    // The phase is read once, so every entity in the pass runs the same phase. Count is re-read
    // each iteration, so entities appended during the pass also update in it.
    const int32_t phase = CurrentPhase();
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        cEntity* entity = m_entities[i];
        if (entity == nullptr) {
            continue;
        }
        if (cEntityBase* base = entity->GetEntityBase()) {
            base->RunUpdatePhase(phase, entity, step);
        }
    }
    // Compaction waits until the loop ends, so indices stay valid while handlers destroy entities.
    RemoveNullEntities();
}

void cWorld::RemoveNullEntities()
{
    // live starts at the first null, and later entries shift down over the gaps in order. For
    // example, [A, null, B, null, C]: live = 1; B moves to 1, C to 2; live = 3; slots 3 and 4 are
    // nulled; the array is resized to 3, giving [A, B, C].
    int32_t live = m_entities.IndexOf(nullptr);
    if (live < 0) {
        return;
    }
    for (int32_t i = live; i < m_entities.Count(); ++i) {
        if (cEntity* entity = m_entities[i]) {
            m_entities.StoreAt(live++, entity);
        }
    }
    // The tail slots are nulled before the shrink, so they no longer hold second copies of the
    // entities that moved down.
    for (int32_t i = live; i < m_entities.Count(); ++i) {
        m_entities.StoreAt(i, nullptr);
    }
    m_entities.ResizeRange(live);
}

void cWorld::StartGameGroup()
{
    // m_started stays true once set, so a later call does nothing, including after loading a save
    // with Started set.
    if (m_started) {
        return;
    }
    PreStartGame();
    StartGame();
    PostStartGame();
}

void cWorld::PreStartGame()
{
    Post(kWorldPreStartGame);
    // Entities whose template is Freezed have their model nodes frozen from the start of the game.
    SetGameVisibility(true);
}

void cWorld::StartGame()
{
    m_started = true;
    if (m_random != nullptr) {
        // The packed local time is truncated to 32 bits. A fixed source can be installed with
        // SetLocalTimeSource.
        m_random->Seed(static_cast<uint32_t>(m_localTime()));
    }
    // The scripts and the Lua Init run before the entities' OnGameStart.
    if (!m_missionId.IsEmpty() || !m_luaFileOverride.IsEmpty()) {
        ReloadMissionScript();
        if (m_lua != nullptr) {
            cVariantStack argument;
            argument.PushObject(this);
            m_lua->CallFunction("Init", &argument, nullptr, nullptr);
        }
    }
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        if (cEntity* entity = m_entities[i]) {
            entity->OnGameStart();
        }
    }
}

void cWorld::PostStartGame()
{
    Post(kWorldPostStartGame);
}

void cWorld::StartRunningGroup()
{
    PreStartRunning();
    StartRunning();
    PostStartRunning();
}

void cWorld::PreStartRunning()
{
    Post(kWorldPreStartRunning);
}

void cWorld::StartRunning()
{
    // m_running is set before the entities start, so DestroyEntity called meanwhile also stops the
    // entity it destroys.
    m_running = true;
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        if (cEntity* entity = m_entities[i]) {
            entity->StartRunning();
        }
    }
}

void cWorld::PostStartRunning()
{
    Post(kWorldPostStartRunning);
}

void cWorld::StopRunningGroup()
{
    PreStopRunning();
    StopRunning();
    PostStopRunning();
}

void cWorld::PreStopRunning()
{
    Post(kWorldPreStopRunning);
}

void cWorld::StopRunning()
{
    m_running = false;
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        if (cEntity* entity = m_entities[i]) {
            entity->StopRunning();
        }
    }
    // Stopping also thaws every model node and stops the physics scene.
    SetGameVisibility(false);
    if (cPHScene* scene = PhysicsScene()) {
        scene->StopRunning();
    }
}

void cWorld::PostStopRunning()
{
    Post(kWorldPostStopRunning);
}

void cWorld::SetGameVisibility(bool on)
{
    for (int32_t i = 0; i < m_entities.Count(); ++i) {
        cEntity* entity = m_entities[i];
        c3DNode* node = entity != nullptr ? entity->GetModelNode() : nullptr;
        if (node == nullptr) {
            continue;
        }
        const cEntityBase* base = entity->GetEntityBase();
        // A node is frozen only when on is true and its template is Freezed; an entity without a
        // template is thawed.
        node->SetState(k3DNodeFrozen, on && base != nullptr && base->HasFlags(kEntityBaseFreezed));
        node->MarkDirty(k3DNodeFlagsChanged);
    }
}

cAtmosphereResource* cWorld::Atmosphere() const
{
    return static_cast<cAtmosphereResource*>(m_atmosphereResource.Get());
}

void cWorld::SetAtmosphere(cAtmosphereResource* resource)
{
    // The old object's reference is released first. A null resource therefore leaves the scene
    // with a null atmosphere.
    ReleaseAtmosphereObject();
    m_atmosphereResource = resource;
    m_atmosphereContent = resource != nullptr ? resource->GetContent() : nullptr;
    c3DEngine* engine = c3DEngine::Current();
    if (resource != nullptr && resource->Settings() != nullptr && engine != nullptr)
        m_atmosphereObject = engine->CreateAtmosphere(resource->GetName(), *resource->Settings());
    if (c3DScene* scene = Scene()) {
        scene->SetAtmosphere(m_atmosphereObject);
    }
}

void cWorld::ReleaseAtmosphereObject()
{
    if (m_atmosphereObject != nullptr) {
        // The world holds one reference, and the pointer is nulled so a second release does
        // nothing.
        m_atmosphereObject->Release();
        m_atmosphereObject = nullptr;
    }
}

void cWorld::RegisterKeyboardCallback(const cString& function)
{
    m_keyboardCallback = function;
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    if (cInputHub* hub = window != nullptr ? window->InputHub() : nullptr) {
        // Removing before adding keeps a repeated registration from listing the world twice; a
        // second call only replaces the function name.
        hub->Listeners().Remove(this, &WorldKeyboardInput);
        hub->Listeners().Add(this, &WorldKeyboardInput);
    }
}

void cWorld::UnregisterKeyboardCallback()
{
    // The name is cleared even when there is no main window or hub to unregister from.
    m_keyboardCallback = cString();
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    if (cInputHub* hub = window != nullptr ? window->InputHub() : nullptr) {
        hub->Listeners().Remove(this, &WorldKeyboardInput);
    }
}

void cWorld::RegisterGamepadCallback(const cString& function)
{
    m_gamepadCallback = function;
    // The hub comes from the installed player hub source. Without one the name is still stored,
    // but nothing listens.
    if (cInputHub* hub = PlayerHub()) {
        hub->Listeners().Remove(this, &WorldGamepadInput);
        hub->Listeners().Add(this, &WorldGamepadInput);
    }
}

void cWorld::UnregisterGamepadCallback()
{
    m_gamepadCallback = cString();
    if (cInputHub* hub = PlayerHub()) {
        hub->Listeners().Remove(this, &WorldGamepadInput);
    }
}
