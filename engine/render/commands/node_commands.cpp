/*
 * Render commands for scene nodes: creating nodes and lights, naming them, setting their world
 * matrix, bounds, flags, parent, scene, sub-meshes, LOD preset and light values, and destroying
 * them. Each Enqueue function packs a handle cell and its arguments into a record. The executor
 * resolves the cell's twin through TwinOf when it runs and does nothing when the cell or its twin
 * is null. CreateInto builds the twin from pool 5 and stores it into the cell. The destroy command
 * detaches the node, releases the twin and frees the cell, so commands naming a cell belong
 * between its create and its destroy.
 */
#include "engine/render/commands/node_commands.h"

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/queue/private_text.h"
#include "engine/render/scene/ri_scene.h"

namespace {

struct alignas(16) cNodeRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cCreateNodeRecord {
    cRIHandleCell* cell;
    // Passed unchanged to SetOwner on the new node.
    uintptr_t owner;
};

struct alignas(16) cNodeNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cNodeMatrixRecord {
    cRIHandleCell* cell;
    mat4x3 world;
};

struct alignas(16) cNodeBoxRecord {
    cRIHandleCell* cell;
    c3DLocalBox box;
};

struct alignas(16) cNodeFlagsRecord {
    cRIHandleCell* cell;
    uint32_t switches;
};

struct alignas(16) cNodeLinkRecord {
    cRIHandleCell* cell;
    cRIHandleCell* other;
};

struct alignas(16) cNodeSubMeshesRecord {
    cRIHandleCell* cell;
    cArray<cRIHandleCell*> subMeshes;
};

// Holds a counted reference to the preset from enqueue until the record is destroyed, so the
// caller may release its own reference at once. Copying is deleted because a copy would release
// the preset a second time.
struct alignas(16) cNodePresetRecord {
    cNodePresetRecord(cRIHandleCell* cell, c3DLODPreset* preset) : cell(cell), preset(preset)
    {
        if (preset != nullptr)
            preset->AddRef();
    }
    ~cNodePresetRecord()
    {
        if (preset != nullptr)
            preset->Release();
    }
    cNodePresetRecord(const cNodePresetRecord&) = delete;
    cNodePresetRecord& operator=(const cNodePresetRecord&) = delete;

    cRIHandleCell* cell;
    c3DLODPreset* preset;
};

struct alignas(16) cLightValuesRecord {
    cRIHandleCell* cell;
    cRILightValues values;
};

template <typename Node>
void CreateInto(const cCreateNodeRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* node = new (5) Node();
    // When new gives null, the cell is given null and later commands on it do nothing.
    if (node != nullptr)
        node->SetOwner(record.owner);
    StoreTwin(record.cell, node);
}

void ExecCreateNode(cCreateNodeRecord& record)
{
    CreateInto<cRINode>(record);
}

void ExecCreateLight(cCreateNodeRecord& record)
{
    CreateInto<cRILight>(record);
}

void ExecInitializeNode(cNodeRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->Init();
}

void ExecSetNodeName(cNodeNameRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetName(record.name);
}

void ExecSetNodeWorldMatrix(cNodeMatrixRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetWorldMatrix(record.world);
}

void ExecSetNodeBoundingBox(cNodeBoxRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetBoundingBox(record.box);
}

void ExecSetNodeFlags(cNodeFlagsRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetNodeFlags(record.switches);
}

void ExecSetNodeParent(cNodeLinkRecord& record)
{
    // A null or empty parent cell passes null, as the destroy command does to detach a node.
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetParent(TwinOf<cRINode>(record.other));
}

void ExecSetNodeScene(cNodeLinkRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetScene(TwinOf<cRIScene>(record.other));
}

void ExecSetNodeSubMeshes(cNodeSubMeshesRecord& record)
{
    cRINode* node = TwinOf<cRINode>(record.cell);
    if (node == nullptr)
        return;
    // Cells without a twin are left out: three cells of which one is empty give the node two
    // sub-meshes.
    cArray<cRISubMesh*> twins;
    twins.Reserve(record.subMeshes.Count());
    for (cRIHandleCell* cell : record.subMeshes)
        if (cRISubMesh* subMesh = TwinOf<cRISubMesh>(cell))
            twins.PushBack(subMesh);
    node->SetSubMeshes(twins.Data(), twins.Count());
}

void ExecSetNodeLODPreset(cNodePresetRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell))
        node->SetLODPreset(record.preset);
}

void ExecDestroyNode(cNodeRecord& record)
{
    if (cRINode* node = TwinOf<cRINode>(record.cell)) {
        // The links to scene and parent are cut before the twin is released, scene first.
        node->SetScene(nullptr);
        node->SetParent(nullptr);
    }
    // Runs even when the cell holds no twin, so the cell is freed either way; a null cell is
    // ignored.
    ReleaseTwinAndFreeCell(record.cell);
}

void ExecSetLightValues(cLightValuesRecord& record)
{
    // IsA keeps light values away from a plain node, so the static_cast only ever meets a
    // cRILight.
    if (cRINode* node = TwinOf<cRINode>(record.cell); node != nullptr && node->IsA(cRILight::Class()))
        static_cast<cRILight*>(node)->SetValues(record.values);
}

// Each descriptor's string is the name the queue's journal records for the command.
constexpr auto kCreateNode = MakeRICommand<cCreateNodeRecord, ExecCreateNode>("cRC3DToRI::ExecCreateNode");
constexpr auto kCreateLight = MakeRICommand<cCreateNodeRecord, ExecCreateLight>("cRC3DToRI::ExecCreateLight");
constexpr auto kInitializeNode = MakeRICommand<cNodeRecord, ExecInitializeNode>("cRC3DToRI::ExecInitializeNode");
constexpr auto kSetNodeName = MakeRICommand<cNodeNameRecord, ExecSetNodeName>("cRC3DToRI::ExecSetNodeName");
constexpr auto kSetNodeWorldMatrix =
    MakeRICommand<cNodeMatrixRecord, ExecSetNodeWorldMatrix>("cRC3DToRI::ExecSetNodeWorldMatrix");
constexpr auto kSetNodeBoundingBox =
    MakeRICommand<cNodeBoxRecord, ExecSetNodeBoundingBox>("cRC3DToRI::ExecSetNodeBoundingBox");
constexpr auto kSetNodeFlags = MakeRICommand<cNodeFlagsRecord, ExecSetNodeFlags>("cRC3DToRI::ExecSetNodeFlags");
constexpr auto kSetNodeParent = MakeRICommand<cNodeLinkRecord, ExecSetNodeParent>("cRC3DToRI::ExecSetNodeParent");
constexpr auto kSetNodeScene = MakeRICommand<cNodeLinkRecord, ExecSetNodeScene>("cRC3DToRI::ExecSetNodeScene");
constexpr auto kSetNodeSubMeshes =
    MakeRICommand<cNodeSubMeshesRecord, ExecSetNodeSubMeshes>("cRC3DToRI::ExecSetNodeSubMeshes");
constexpr auto kSetNodeLODPreset =
    MakeRICommand<cNodePresetRecord, ExecSetNodeLODPreset>("cRC3DToRI::ExecSetNodeLODPreset");
constexpr auto kDestroyNode = MakeRICommand<cNodeRecord, ExecDestroyNode>("cRC3DToRI::ExecDestroyNode");
constexpr auto kSetLightValues =
    MakeRICommand<cLightValuesRecord, ExecSetLightValues>("cRC3DToRI::ExecSetLightValues");

}  // namespace

bool EnqueueCreateNode(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner)
{
    return queue.Enqueue(kCreateNode, cell, owner);
}

bool EnqueueInitializeNode(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kInitializeNode, cell);
}

bool EnqueueSetNodeName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetNodeName, cell, PrivateCopy(name));
}

bool EnqueueSetNodeWorldMatrix(cRC3DToRI& queue, cRIHandleCell* cell, const mat4x3& world)
{
    return queue.Enqueue(kSetNodeWorldMatrix, cell, world);
}

bool EnqueueSetNodeBoundingBox(cRC3DToRI& queue, cRIHandleCell* cell, const c3DLocalBox& box)
{
    return queue.Enqueue(kSetNodeBoundingBox, cell, box);
}

bool EnqueueSetNodeFlags(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t switches)
{
    return queue.Enqueue(kSetNodeFlags, cell, switches);
}

bool EnqueueSetNodeParent(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* parent)
{
    return queue.Enqueue(kSetNodeParent, cell, parent);
}

bool EnqueueSetNodeScene(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* scene)
{
    return queue.Enqueue(kSetNodeScene, cell, scene);
}

bool EnqueueSetNodeSubMeshes(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* subMeshes, int32_t count)
{
    // The cells are copied into a pool 5 array carried by the record; a failed Reserve returns
    // false with nothing queued, and a count of 0 or less queues an empty list.
    cArray<cRIHandleCell*> cells(cMemoryManager::GetPool(5));
    if (count > 0 && !cells.Reserve(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        cells.PushBack(subMeshes[i]);
    return queue.Enqueue(kSetNodeSubMeshes, cell, std::move(cells));
}

bool EnqueueSetNodeLODPreset(cRC3DToRI& queue, cRIHandleCell* cell, c3DLODPreset* preset)
{
    // The record's constructor takes the preset reference here, at enqueue time.
    return queue.Enqueue(kSetNodeLODPreset, cell, preset);
}

bool EnqueueDestroyNode(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kDestroyNode, cell);
}

bool EnqueueCreateLight(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner)
{
    return queue.Enqueue(kCreateLight, cell, owner);
}

bool EnqueueSetLightValues(cRC3DToRI& queue, cRIHandleCell* cell, const cRILightValues& values)
{
    return queue.Enqueue(kSetLightValues, cell, values);
}
