/*
 * Loads mesh and model resources from object-file payloads. Both read one root object through
 * ReadObject and keep it only if it has the expected class. A mesh keeps a reference-counted node.
 * A model keeps an owned set-up and, when the mesh resource it names already has a node, clones
 * that node, applies the set-up to the clone and tags it with the model's lower-cased name. User
 * params given to a model are also passed on to its mesh.
 */
#include "engine/scene/model/mesh_resource.h"

#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/serialization/object_loader.h"

BRISOLT_REGISTER_CLASS(cMeshResource);
BRISOLT_REGISTER_CLASS(cModelResource);

namespace {

// Pool indices handed to the object loader and to CloneObject: objects read for meshes go to pool
// 5, and a model's set-up and clone go to pool 0.
constexpr int kMeshPool = 5;
constexpr int kModelPool = 0;

// One object read from the payload, or null (then `damaged` tells a failed read).
cObject* ReadObject(cStream& stream, int pool, bool& damaged)
{
    // A fresh loader is used for each read. An object returned together with a reported error is
    // destroyed, so callers get either an object from a clean read or null.
    cObjectLoader loader;
    cObject* object = loader.LoadFromStream(pool, stream, nullptr);
    damaged = loader.HasError();
    if (object != nullptr && damaged) {
        object->Destroy();
        object = nullptr;
    }
    return object;
}

// Destroys an object nothing holds.
void Drop(cObject* object)
{
    // Only an object with no references is destroyed; an object that someone already holds is left
    // to its holders.
    if (object != nullptr && object->RefCount() == 0)
        object->Destroy();
}

void SetCounted(c3DNode*& slot, c3DNode* node)
{
    // Setting the node a slot already holds returns early, so the node is never released and then
    // re-added. The new node is referenced before the old one is released.
    if (node == slot)
        return;
    if (node != nullptr)
        node->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = node;
}

}  // namespace

void cMeshResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("mdd", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
}

cMeshResource::~cMeshResource()
{
    Unload();
}

void cMeshResource::Unload()
{
    SetNode(nullptr);
}

void cMeshResource::SetNode(c3DNode* node)
{
    SetCounted(m_node, node);
}

bool cMeshResource::Load(cStream& stream)
{
    bool damaged = false;
    cObject* object = ReadObject(stream, kMeshPool, damaged);
    // A root of another class is dropped without being marked as damage, so the mesh ends up with
    // no node while Load still answers true.
    if (object != nullptr && !object->IsA(c3DNode::Class())) {
        Drop(object);
        object = nullptr;
    }
    SetNode(static_cast<c3DNode*>(object));
    if (m_node != nullptr)
        m_node->Init();
    return !damaged;
}

void cMeshResource::SetUserParam(const uint32_t words[4])
{
    for (int i = 0; i < 4; ++i)
        m_userParam[i] = words[i];
}

void cModelResource::DeclareProperties(cClassRecord& record)
{
    static cAttributeString extensions("mds", kClassAttrFileExtensions);
    record.Attributes().Insert(&extensions);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtr>("ModelSetup", &cModelResource::m_setup);
    declare.Add<cPropertyGPtr>("MeshResource", &cModelResource::m_meshResource);
}

cModelResource::~cModelResource()
{
    Unload();
    SetSetup(nullptr);
}

void cModelResource::Unload()
{
    SetNode(nullptr);
}

void cModelResource::SetNode(c3DNode* node)
{
    SetCounted(m_node, node);
}

void cModelResource::SetSetup(cModelSetup* setup)
{
    if (setup == m_setup)
        return;
    if (m_setup != nullptr)
        m_setup->Destroy();
    m_setup = setup;
    if (m_setup != nullptr)
        m_setup->MarkMemberOwned();
}

cMeshResource* cModelResource::MeshResource() const
{
    // The stored pointer is used first. Only when it is null and a global ID is set is the object
    // looked up by ID, and only if a global object manager exists. Anything that is not a
    // cMeshResource gives null.
    cGlobalObject* mesh = m_meshResource.object;
    if (mesh == nullptr && m_meshResource.id != 0 && cGlobalObjectManager::Instance() != nullptr)
        mesh = cGlobalObjectManager::Instance()->FindObject(m_meshResource.id);
    return mesh != nullptr && mesh->IsA(cMeshResource::Class()) ? static_cast<cMeshResource*>(mesh) : nullptr;
}

void cModelResource::SetMeshResource(cMeshResource* mesh)
{
    m_meshResource.object = mesh;
    // The pointer and the global ID are stored together, so MeshResource can fall back to the ID
    // when the pointer is null.
    m_meshResource.id = mesh != nullptr ? mesh->GetGlobalID() : 0;
}

void cModelResource::SetUserParam(const uint32_t words[4])
{
    for (int i = 0; i < 4; ++i)
        m_userParam[i] = words[i];
    if (cMeshResource* mesh = MeshResource())
        mesh->SetUserParam(words);
}

bool cModelResource::Load(cStream& stream)
{
    bool damaged = false;
    cObject* object = ReadObject(stream, kModelPool, damaged);
    // Unlike a mesh, a model treats a foreign root as damage: its set-up becomes null and Load
    // answers false.
    if (object != nullptr && !object->IsA(cModelSetup::Class())) {
        Drop(object);
        object = nullptr;
        damaged = true;
    }
    SetSetup(static_cast<cModelSetup*>(object));
    // The old node is released first, so every early return leaves the model without a node. A
    // missing mesh resource or mesh node is not damage: Load answers true with no node.
    SetNode(nullptr);
    cMeshResource* mesh = MeshResource();
    if (damaged || mesh == nullptr || mesh->Node() == nullptr)
        return !damaged;
    cObject* copy = CloneObject(mesh->Node(), nullptr, kModelPool);
    // A failed clone also answers true, leaving the model without a node.
    if (copy == nullptr)
        return true;
    SetNode(static_cast<c3DNode*>(copy));
    // The clone's sub-meshes are made unique, so what the set-up changes on them does not reach
    // the mesh or other models.
    m_node->MakeSubMeshesUnique(true);
    if (m_setup != nullptr)
        m_setup->ApplyToModel(m_node);
    // The match is a substring search for "_terrain" anywhere in the name: "track_terrain.mds" and
    // "track_terrain_a.mds" match, while "trackterrain.mds" and "terrain.mds" do not.
    if (GetName().Find("_terrain") >= 0) {
        m_node->SetState(k3DNodeTerrainModel, true);
        m_node->MarkDirty(k3DNodeFlagsChanged);
    }
    m_node->Init();
    GiveStorage();
    return true;
}

void cModelResource::GiveStorage()
{
    // The node's existing storage properties are kept and k3DStorageModelName is appended. Its
    // text is the lower-cased resource name, so "Cars/Red.MDS" is stored as "cars/red.mds".
    cArray<int32_t> indices = m_node->StorageProperties();
    indices.PushBack(k3DStorageModelName);
    m_node->SetStorageProperties(indices);
    cString name = GetName();
    name.ToLower();
    m_node->SetStorageText(name);
}
