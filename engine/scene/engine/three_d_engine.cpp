/*
 * Game-side 3D engine: a current instance kept in s_current that makes scenes, contexts, cameras,
 * lights, buffers, textures and materials. Objects built here with MakeSetUp or MakeInitialised
 * come from kEnginePool. Construction makes the engine current and registers it as material maker,
 * context factory, holder of the changed-node list and source of sub-mesh links, then creates the
 * main scene and the primitives. The destructor undoes the material-maker and factory
 * registrations only where they still point at this engine. Materials live in a name map holding
 * one reference each. GetMaterial falls back to material resources, then to the error material
 * Init makes.
 */
#include "engine/scene/engine/three_d_engine.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/made_object.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/render/culling/lod_preset.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/atmosphere/three_d_ocean.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/light/three_d_light.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/primitives/three_d_primitives.h"
#include "engine/scene/query/three_d_query.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/storage/node/three_d_storage.h"
#include "engine/scene/submesh/sub_mesh_links.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/texture_resource.h"

#include <utility>

BRISOLT_REGISTER_CLASS(c3DEngine);

namespace {

// Every object the engine makes comes from this pool.
constexpr int kEnginePool = 5;

constexpr const char* kMainSceneName = "Engine created MainScene";
constexpr const char* kErrorMaterialName = "ErrorMaterial";
constexpr uint32_t kResourceTextureWanted = 0x2000;

// Set by each engine's constructor; the destructor clears it only while it still points at that
// engine.
c3DEngine* s_current = nullptr;

// The form resources are filed under: lower-cased, every "\" turned into "/".
cString ResourceNameOf(const cString& name)
{
    // Example: "Data\Rock.TGA" becomes "data/rock.tga".
    cString lowered = name;
    lowered.ToLower();
    lowered.ReplaceChar('\\', '/');
    return lowered;
}

// The current engine's material of that name with one reference, or null without an engine:
// how material resources and sub-meshes reach materials.
cObject* CurrentEngineMaterial(const cString& name)
{
    return s_current != nullptr ? s_current->GetMaterial(name) : nullptr;
}

// What sub-meshes reach of the engine's buffers and materials.
const cSubMeshLinks kSubMeshLinks{
    [](const cObject* buffer) { return static_cast<const c3DVertexBuffer*>(buffer)->Format(); },
    [](const cObject* buffer, int32_t element, float& scale, float& bias) {
        // The buffer is taken as a c3DVertexBuffer without a check. An element outside
        // 0..Count()-1 returns false and leaves scale and bias as the caller had them; for
        // instance, element 3 of a buffer with three unpack values fails.
        const cArray<cRIUnpackValue>& values = static_cast<const c3DVertexBuffer*>(buffer)->UnpackValues();
        if (element < 0 || element >= values.Count())
            return false;
        scale = values[element].scale;
        bias = values[element].bias;
        return true;
    },
    [](const cObject* object) -> cRIHandleCell* {
        // A buffer or a material gives its render cell; any other object, or null, gives null.
        if (const auto* buffer = dynamic_cast<const c3DBuffer*>(object))
            return buffer->RenderCell();
        if (const auto* material = dynamic_cast<const c3DMaterial*>(object))
            return material->RenderCell();
        return nullptr;
    },
    [](const cObject* material) -> const c3DMaterialDesc* {
        // A null material gives a null description; anything else is taken as a c3DMaterial
        // without a check.
        return material != nullptr ? &static_cast<const c3DMaterial*>(material)->Desc() : nullptr;
    },
    CurrentEngineMaterial,
};

}  // namespace

void c3DEngine::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The LOD preset array, the primitives pointer, and the material loader, which is flagged as a
    // member object.
    declare.Add<cPropertySPtrArray>("LODPresets", &c3DEngine::m_lodPresets);
    declare.Add<cPropertyMPtr>("3DPrimitives", &c3DEngine::m_primitives);
    declare.Add<cPropertyMObj>("MaterialLoader", &c3DEngine::m_materialLoader).Flag(kPropAttrMemberObject);
}

c3DEngine::c3DEngine() : m_materials(kMaterialBuckets, cMemoryManager::GetPool(5))
{
    // The engine is made current first, so the material maker and sub-mesh links registered below
    // already reach this engine's materials.
    s_current = this;
    m_materialLoader.MarkMemberOwned();
    SetMaterialMaker(CurrentEngineMaterial);
    c3DContextFactory::SetCurrent(this);
    c3DChangedNodeList::SetCurrent(&m_changedNodes);
    SetSubMeshLinks(kSubMeshLinks);
    // The main scene is held both in m_scenes, through the reference CreateScene adds, and in
    // m_mainScene, through the returned one; the destructor releases each.
    m_mainScene = CreateScene();
    if (m_mainScene != nullptr)
        m_mainScene->SetName(cString(kMainSceneName));
    // Made through its class record and marked member-owned; the destructor destroys it rather
    // than releasing it.
    m_primitives = cClassRecord::CreateInstance(c3DPrimitives::Class(), 5);
    if (m_primitives != nullptr)
        m_primitives->MarkMemberOwned();
}

c3DEngine::~c3DEngine()
{
    // Dirty nodes are flushed before any scene or material is released.
    FlushDirtyNodes();
    for (c3DScene* scene : m_scenes)
        scene->Release();
    m_scenes.Clear();
    // Each entry leaves the map before its material's reference is dropped, so the map never keeps
    // a pointer the release may have freed.
    for (cHashMapIterator<cStringHashEntry<c3DMaterial*>> it(m_materials); it.Next();) {
        c3DMaterial* material = it.Current().value;
        it.RemoveCurrent();
        material->Release();
    }
    if (m_mainScene != nullptr)
        m_mainScene->Release();
    // An engine made after this one keeps its global registrations.
    if (s_current == this) {
        s_current = nullptr;
        SetMaterialMaker(nullptr);
    }
    if (c3DContextFactory::Current() == this)
        c3DContextFactory::SetCurrent(nullptr);
    if (m_primitives != nullptr)
        m_primitives->Destroy();
    if (m_errorMaterial != nullptr)
        m_errorMaterial->Release();
}

c3DEngine* c3DEngine::Current()
{
    return s_current;
}

void c3DEngine::Init()
{
    cObject::Init();
    // Init may run more than once; the error material is made only the first time.
    if (m_errorMaterial != nullptr)
        return;
    m_errorDesc.name = kErrorMaterialName;
    m_errorMaterial = MakeInitialised<c3DMaterial>(kEnginePool, m_errorDesc);
}

c3DContext* c3DEngine::CreateContext(cObject* window, const c3DContextDesc& desc)
{
    return MakeSetUp<c3DContext>(kEnginePool, window, desc);
}

c3DScene* c3DEngine::CreateScene()
{
    // The engine keeps its own reference in m_scenes, and the caller gets the one MakeSetUp
    // returned.
    c3DScene* scene = MakeSetUp<c3DScene>(kEnginePool);
    if (scene != nullptr) {
        scene->AddRef();
        m_scenes.PushBack(scene);
    }
    return scene;
}

c3DNode* c3DEngine::CreateNode(const c3DNodeDesc& desc)
{
    return c3DNode::Create(desc);
}

c3DLight* c3DEngine::CreateLight(const c3DLightDesc& desc)
{
    // The light is set up first, then filled from the description, then initialised.
    c3DLight* light = MakeSetUp<c3DLight>(kEnginePool);
    if (light != nullptr) {
        light->InitFromDesc(desc);
        light->Init();
    }
    return light;
}

c3DCamera* c3DEngine::CreateCamera(const c3DCameraDesc& desc)
{
    return MakeSetUp<c3DCamera>(kEnginePool, desc);
}

c3DQuery* c3DEngine::CreateQuery()
{
    return MakeSetUp<c3DQuery>(kEnginePool);
}

c3DAtmosphere* c3DEngine::CreateAtmosphere(const cString& name, const cAtmosphereSettings& settings)
{
    c3DAtmosphere* atmosphere = MakeSetUp<c3DAtmosphere>(kEnginePool, settings);
    if (atmosphere != nullptr) {
        atmosphere->SetName(name);
        atmosphere->Init();
    }
    return atmosphere;
}

c3DOcean* c3DEngine::CreateOcean()
{
    return c3DOcean::Create();
}

c3DViewport* c3DEngine::CreateViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The current pool is set before the placement new draws from it, then the viewport is set up
    // here.
    SetCurrentPoolIndex(5);
    auto* viewport = new (5) c3DViewport(x, y, width, height);
    if (viewport != nullptr)
        viewport->SetupProperties(0);
    return viewport;
}

c3DStorage* c3DEngine::CreateStorage(const int32_t* indices, int32_t count)
{
    return c3DStorage::Create(indices, count);
}

c3DSubMesh* c3DEngine::CreateSubMesh(const c3DSubMeshDesc& desc)
{
    return c3DSubMesh::Create(desc);
}

c3DRenderTarget* c3DEngine::CreateRenderTarget(const c3DRenderTargetDesc& desc)
{
    return c3DRenderTarget::Create(desc);
}

c3DVertexBuffer* c3DEngine::CreateVertexBuffer(const c3DVertexBufferDesc& desc)
{
    return MakeInitialised<c3DVertexBuffer>(kEnginePool, desc);
}

c3DIndexBuffer* c3DEngine::CreateIndexBuffer(const c3DIndexBufferDesc& desc)
{
    return MakeInitialised<c3DIndexBuffer>(kEnginePool, desc);
}

c3DTexture* c3DEngine::CreateTexture(const c3DTextureDesc& desc)
{
    return MakeInitialised<c3DTexture>(kEnginePool, desc);
}

c3DTexture* c3DEngine::GetOrCreateTextureFromImage(cStream& stream, const cString& name)
{
    return LoadTexture(name, stream);
}

c3DTexture* c3DEngine::CreateTextureFromStream(cStream& stream, const cString& name)
{
    return ::CreateTextureFromStream(name, stream);
}

uint32_t c3DEngine::TextureLoadSetting() const
{
    return TextureMipSkip();
}

void c3DEngine::SetTextureLoadSetting(uint32_t setting)
{
    SetTextureMipSkip(setting);
}

void c3DEngine::UpdateScreenRelativeTextures(int32_t outputWidth, int32_t outputHeight)
{
    // The output size reaches the per-texture callback through the void pointer.
    struct cOutput {
        int32_t width;
        int32_t height;
    } output{outputWidth, outputHeight};
    ForEachTexture(
        [](c3DTexture* texture, void* context) {
            const auto* size = static_cast<const cOutput*>(context);
            texture->UpdateScreenRelativeSize(size->width, size->height);
        },
        &output);
}

c3DVertexDeclaration* c3DEngine::CreateVertexDeclaration(const c3DVertexDeclarationDesc& desc)
{
    return MakeInitialised<c3DVertexDeclaration>(kEnginePool, desc);
}

c3DVertexFormat* c3DEngine::GetVertexFormat(const c3DVertexFormatDesc& desc)
{
    return c3DVertexFormat::Shared(desc);
}

c3DMaterial* c3DEngine::FindMaterial(const cString& name)
{
    // Lookup only: no reference is added and no resource is consulted.
    return m_materials.FindOr(name, nullptr);
}

cMaterialResource* c3DEngine::FindMaterialResource(const cString& name) const
{
    // The name is normalised first, so "A\B.mat" and "a/b.mat" find the same resource. Anything
    // that is not a material resource gives null.
    return dynamic_cast<cMaterialResource*>(cResourceManager::FindResourceByName(ResourceNameOf(name)));
}

c3DMaterial* c3DEngine::GetMaterial(const cString& name)
{
    // The map is checked first, then a material resource, then the error material. The found and
    // error paths add a reference for the caller. Before Init the error material is null, so an
    // unknown name gives null.
    c3DMaterial* material = FindMaterial(name);
    if (material == nullptr) {
        if (cMaterialResource* resource = FindMaterialResource(name))
            return MakeInitialised<c3DMaterial>(kEnginePool, resource->Desc());   // its build enters it in the map
        material = m_errorMaterial;
    }
    if (material != nullptr)
        material->AddRef();
    return material;
}

void c3DEngine::InsertMaterial(c3DMaterial* material)
{
    // The map's reference is taken first. If the name is already present, the new material
    // replaces the old one in place and the old one loses the map's reference. Inserting a
    // material already in the map adds and drops a reference on that same object, leaving its
    // count unchanged. A failed insert drops the reference just taken.
    material->AddRef();
    if (c3DMaterial** entry = m_materials.Find(material->GetName())) {
        std::swap(*entry, material);
        material->Release();
        return;
    }
    if (m_materials.Insert(material->GetName(), material) == nullptr)
        material->Release();
}

c3DTexture* c3DEngine::GetTexture(const cString& name)
{
    if (c3DTexture* texture = FindTexture(name))
        return texture;
    // A name without a dot is never looked up among the resources.
    if (name.FindChar('.') < 0)
        return nullptr;
    auto* resource = dynamic_cast<cTextureResource*>(cResourceManager::FindResourceByName(ResourceNameOf(name)));
    if (resource == nullptr)
        return nullptr;
    // A texture resource with no texture yet gets kResourceTextureWanted set; the result is
    // whatever Texture() gives afterwards.
    if (resource->Texture() == nullptr)
        resource->SetFlags(kResourceTextureWanted);
    return resource->Texture();
}

void c3DEngine::ReplaceMaterial(c3DNode& node, const cString& oldName, const cString& newName, bool recursive)
{
    for (int32_t i = 0; i < node.SubMeshCount(); ++i) {
        c3DSubMesh* subMesh = node.SubMeshAt(i);
        if (subMesh == nullptr || subMesh->MaterialName() != oldName)
            continue;
        // The preset name is saved and set again, so SetMaterialByName does not lose it.
        const cString preset = subMesh->MaterialPresetName();
        subMesh->SetMaterialByName(newName);
        subMesh->SetMaterialPresetName(preset);
    }
    // Without recursive, only the node's own sub-meshes change. With it, children are walked depth
    // first with recursion kept on.
    if (!recursive)
        return;
    for (int32_t i = 0; i < node.ChildCount(); ++i) {
        if (c3DNode* child = node.ChildAt(i))
            ReplaceMaterial(*child, oldName, newName, true);
    }
}

c3DLODPreset* c3DEngine::FindLODPreset(const cString& name) const
{
    // A linear scan: the first preset with that name wins, and null entries are skipped.
    for (int32_t i = 0; i < m_lodPresets.Count(); ++i) {
        c3DLODPreset* preset = m_lodPresets[i];
        if (preset != nullptr && preset->GetName() == name)
            return preset;
    }
    return nullptr;
}
