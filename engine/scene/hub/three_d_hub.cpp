/*
 * Implements c3DHub around one table of member pointers, through which the constructor,
 * destructor, property declaration and Member reach the fourteen server slots by eMember. The
 * constructor creates servers by class name in kCreationOrder. Init hands the device to the
 * visualization thread, runs the common Init, then builds loaded materials and queues shader
 * precompilation. Update flushes changed nodes. Shutdown destroys servers in stages with queue
 * waits between them. The destructor takes the queue and storage servers first, then the rest in
 * reverse member order.
 */
#include "engine/scene/hub/three_d_hub.h"

#include "engine/core/app/stub.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/r2d_commands.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/node/changed_node_list.h"
#include "engine/scene/presets/material_resource.h"

BRISOLT_REGISTER_CLASS(c3DHub);

// Indexed by eMember, so entries must follow the enum's order exactly; each points at one cObject*
// field.
const c3DHub::cMemberPointer c3DHub::kMemberPointers[kMemberCount] = {
    &c3DHub::m_3DEngine,          &c3DHub::m_storageTypeServer, &c3DHub::m_storagePropertyTable,
    &c3DHub::m_ri2DBridge,        &c3DHub::m_2DRender,          &c3DHub::m_3DRenderer,
    &c3DHub::m_3DDebugRenderer,   &c3DHub::m_3DToRI,            &c3DHub::m_layerSystem,
    &c3DHub::m_shaderManager,     &c3DHub::m_shaderConstServer, &c3DHub::m_fontManager,
    &c3DHub::m_debugProperties,   &c3DHub::m_gfxPlayer,
};

namespace {

// Pairs a slot with the registry class name the constructor instantiates for it.
struct cMemberClass {
    c3DHub::eMember member;
    const char* className;
};

// Creation order: the queue before everything that queues commands.
constexpr cMemberClass kCreationOrder[] = {
    {c3DHub::k3DToRI, "cRC3DToRI"},
    {c3DHub::kLayerSystem, "cRILayerSystem"},
    {c3DHub::kShaderManager, "cRIShaderManagerDX9"},
    {c3DHub::kShaderConstServer, "cRIShaderConstServer"},
    {c3DHub::k3DEngine, "c3DEngine"},
    {c3DHub::kStorageTypeServer, "cB3DStorageTypeServer"},
    {c3DHub::kStoragePropertyTable, "c3DStoragePropertyTable"},
    {c3DHub::kRI2DBridge, "cRI2DBridge"},
    {c3DHub::k2DRender, "cR2DRender"},
    {c3DHub::k3DRenderer, "c3DRenderer"},
    {c3DHub::k3DDebugRenderer, "c3DDebugRenderer"},
    {c3DHub::kFontManager, "cFontManager"},
    {c3DHub::kDebugProperties, "c3DDebugProperties"},
};

// Every hub property carries kHubPropertyFlags; entries marked server also add
// kServerPropertyFlag.
constexpr uint32_t kHubPropertyFlags = 0x40000 | 0x100000;
constexpr uint32_t kServerPropertyFlag = 0x40;

struct cMemberProperty {
    const char* name;
    c3DHub::eMember member;
    bool server;    // also carries flag 0x40
};

// Registration order of the properties.
constexpr cMemberProperty kProperties[] = {
    {"3DEngine", c3DHub::k3DEngine, true},
    {"StorageTypeServer", c3DHub::kStorageTypeServer, true},
    {"StoragePropertyTable", c3DHub::kStoragePropertyTable, true},
    {"2DRender", c3DHub::k2DRender, true},
    {"3DRenderer", c3DHub::k3DRenderer, false},
    {"3DDebugRenderer", c3DHub::k3DDebugRenderer, true},
    {"3DToRI", c3DHub::k3DToRI, true},
    {"LayerSystem", c3DHub::kLayerSystem, true},
    {"ShaderManager", c3DHub::kShaderManager, true},
    {"ShaderConstServer", c3DHub::kShaderConstServer, true},
    {"FontManager", c3DHub::kFontManager, false},
    {"DebugProperties", c3DHub::kDebugProperties, false},
    {"GFxPlayer", c3DHub::kGFxPlayer, true},
    {"RI2DBridge", c3DHub::kRI2DBridge, true},
};

// False when there is no application stub, so without one the hub never stops early.
bool IsQuitting()
{
    const cStub* application = cStub::Instance();
    return application != nullptr && application->IsQuitRequested();
}

}  // namespace

void c3DHub::DeclareProperties(cClassRecord& record)
{
    // The hub is marked transient, and each kProperties entry becomes a member-pointer property in
    // table order, which differs from member order.
    record.Attributes().Set(kClassAttrTransient);
    cPropertyDeclaration declare(record.Properties());
    for (const cMemberProperty& property : kProperties) {
        declare.Add<cPropertyMPtr>(property.name, kMemberPointers[property.member])
            .Flags(kHubPropertyFlags | (property.server ? kServerPropertyFlag : 0));
    }
}

// s_current is set before any server is created, so servers built here can already reach the hub;
// a class not in the registry leaves its slot null, and GFxPlayer has no creation entry at all.
c3DHub::c3DHub()
{
    s_current = this;
    for (const cMemberClass& entry : kCreationOrder) {
        // Pool index 5 is set before each creation and matches the index passed to CreateInstance.
        SetCurrentPoolIndex(5);
        const cClassRecord* record = cClassRegistry::Global().FindClass(entry.className);
        cObject* server = record != nullptr ? cClassRecord::CreateInstance(record, 5) : nullptr;
        if (server != nullptr)
            server->MarkMemberOwned();
        this->*kMemberPointers[entry.member] = server;
    }
}

c3DHub::~c3DHub()
{
    // The queue, the storage servers and the shader-constant server go first, before s_current is
    // cleared; the reverse loop then passes over their slots, because DestroyMember nulls each
    // slot and ignores a null one.
    for (eMember member : {k3DToRI, kStoragePropertyTable, kStorageTypeServer, kShaderConstServer})
        DestroyMember(member);
    s_current = nullptr;
    for (int member = kMemberCount - 1; member >= 0; --member)
        DestroyMember(eMember(member));
}

cRC3DToRI* c3DHub::Queue() const
{
    return static_cast<cRC3DToRI*>(m_3DToRI);
}

void c3DHub::DestroyMember(eMember member)
{
    // The slot is cleared before Destroy, so a repeated call for the same member does nothing.
    cObject* server = this->*kMemberPointers[member];
    this->*kMemberPointers[member] = nullptr;
    if (server != nullptr)
        server->Destroy();
}

void c3DHub::WaitForEmptyQueue() const
{
    // Works by enqueuing a fence; without a queue it does nothing.
    if (cRC3DToRI* queue = Queue())
        queue->EnqueueFence();
}

void c3DHub::Init()
{
    cRC3DToRI* queue = Queue();
    // The platform has made the device by now (it is initialised first): the visualization
    // thread becomes its user before the servers' initialisation queues device work.
    if (queue != nullptr)
        EnqueueAdoptDeviceThread(*queue);
    cStubContent::Init();
    // Without a queue, or once a quit has been requested during initialisation, no materials are
    // built and no shaders are precompiled.
    if (queue == nullptr || IsQuitting())
        return;
    BuildLoadedMaterials();
    EnqueuePrecompileShaders(*queue);
}

void c3DHub::BuildLoadedMaterials()
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr)
        return;
    const cMPtrArray<cResource>& list = resources->GetResources();
    // Quitting is checked per resource, so a long list stops early; the reference GetMaterial
    // returns is released at once, since only the building matters here.
    for (int32_t i = 0; i < list.Count(); ++i) {
        cResource* resource = list[i];
        if (IsQuitting())
            return;
        if (resource == nullptr || !resource->IsA(cMaterialResource::Class()))
            continue;
        if (cObject* material = static_cast<cMaterialResource*>(resource)->GetMaterial())
            material->Release();
    }
}

void c3DHub::Update()
{
    // With no current changed-node list there is nothing to flush.
    if (c3DChangedNodeList* nodes = c3DChangedNodeList::Current())
        nodes->Flush();
}

void c3DHub::Shutdown()
{
    // Each stage waits on the queue first so commands still using the servers about to go have
    // run: renderers first, then the bridge once its objects are dropped, then the engine and the
    // rest.
    WaitForEmptyQueue();
    for (eMember member : {k3DDebugRenderer, k3DRenderer, k2DRender})
        DestroyMember(member);
    WaitForEmptyQueue();
    // The bridge drops the render objects it holds before it goes.
    if (cRC3DToRI* queue = Queue())
        EnqueueReleaseBridgeObjects(*queue);
    DestroyMember(kRI2DBridge);
    WaitForEmptyQueue();
    // Null slots, such as GFxPlayer's, are passed over by DestroyMember.
    for (eMember member : {k3DEngine, kLayerSystem, kShaderManager, kFontManager, kDebugProperties, kGFxPlayer})
        DestroyMember(member);
    // A last wait so no command queued during the destruction is left behind.
    WaitForEmptyQueue();
}
