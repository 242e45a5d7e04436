/*
 * Turns game-side sub-mesh calls into queued render commands. Each Enqueue function copies its
 * arguments into a 16-byte-aligned record whose first field is the sub-mesh's handle cell, then
 * queues it with a MakeRICommand descriptor. When the queue runs, the matching Exec function looks
 * up the cRISubMesh twin and applies the change; if there is no twin, the command is skipped.
 * Cells of buffers, declarations, textures and materials are resolved only at run time. Commands
 * queued earlier in the same batch can therefore supply those twins, and create must run before
 * the other commands can find the sub-mesh.
 */
#include "engine/render/commands/sub_mesh_commands.h"

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/queue/private_text.h"

namespace {

struct alignas(16) cSubMeshRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cSubMeshNameRecord {
    cRIHandleCell* cell;
    cString name;
};

struct alignas(16) cSubMeshWordRecord {
    cRIHandleCell* cell;
    uint32_t value;
};

struct alignas(16) cDrawRangeRecord {
    cRIHandleCell* cell;
    cRIDrawRange range;
};

// pairs holds two floats per LOD entry, flattened; Exec divides Count() by two to get the pair
// count back.
struct alignas(16) cLodParamsRecord {
    cRIHandleCell* cell;
    float maxLodFactor;
    cArray<float> pairs;
};

struct alignas(16) cBuffersRecord {
    cRIHandleCell* cell;
    cArray<cRIHandleCell*> vertexBuffers;
    cArray<uint32_t> frequencies;
    cRIHandleCell* declaration;
    cArray<cRIUnpackDesc> unpack;
};

struct alignas(16) cStreamRecord {
    cRIHandleCell* cell;
    int32_t stream;
    uint32_t value;
};

struct alignas(16) cCellRecord {
    cRIHandleCell* cell;
    cRIHandleCell* other;
};

struct alignas(16) cTexturesRecord {
    cRIHandleCell* cell;
    cArray<cString> samplerNames;
    cArray<cRIHandleCell*> textures;
};

// Builds an array in pool 5 from count values; a count of zero or less gives an empty array
// because the loop never runs.
template <typename T>
cArray<T> PoolCopy(const T* values, int32_t count)
{
    cArray<T> copy(cMemoryManager::GetPool(5));
    for (int32_t i = 0; i < count; ++i)
        copy.PushBack(values[i]);
    return copy;
}

cRISubMesh* SubMeshOf(const cRIHandleCell* cell)
{
    return TwinOf<cRISubMesh>(cell);
}

void ExecCreateSubMesh(cSubMeshNameRecord& record)
{
    SetCurrentPoolIndex(5);
    auto* subMesh = new (5) cRISubMesh();
    if (subMesh != nullptr)
        subMesh->SetName(record.name);
    // The cell is filled even when the allocation failed, so later commands find a null twin and
    // skip.
    StoreTwin(record.cell, subMesh);
}

void ExecInitializeSubMesh(cSubMeshRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->Init();
}

void ExecSetSubMeshName(cSubMeshNameRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetName(record.name);
}

void ExecSetSubMeshFlags(cSubMeshWordRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetSubMeshFlags(record.value);
}

void ExecSetSubMeshOrderValue(cSubMeshWordRecord& record)
{
    // The order travels as a uint32_t and is cast back, so negatives survive: -3 becomes
    // 0xFFFFFFFD in the record and -3 again here.
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetOrderValue(int32_t(record.value));
}

void ExecSetSubMeshDrawRange(cDrawRangeRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetDrawRange(record.range);
}

void ExecSetSubMeshLodParams(cLodParamsRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetLodParams(record.maxLodFactor, record.pairs.Data(), record.pairs.Count() / 2);
}

void ExecSetSubMeshBuffers(cBuffersRecord& record)
{
    cRISubMesh* subMesh = SubMeshOf(record.cell);
    if (subMesh == nullptr)
        return;
    // Cells are resolved in record order, so buffers[i] lines up with vertexBuffers[i]. A cell
    // that is still empty adds a null entry rather than shifting the later buffers.
    cArray<cRIVertexBuffer*> buffers(cMemoryManager::GetPool(5));
    for (cRIHandleCell* buffer : record.vertexBuffers)
        buffers.PushBack(TwinOf<cRIVertexBuffer>(buffer));
    cRIVertexDeclaration* declaration = TwinOf<cRIVertexDeclaration>(record.declaration);
    // A null declaration takes no reference.
    if (declaration != nullptr)
        declaration->AddRef();   // moves into the sub-mesh
    subMesh->SetBuffers(buffers.Data(), buffers.Count(), record.frequencies.Data(), record.frequencies.Count(),
                        declaration, record.unpack.Data(), record.unpack.Count());
}

void ExecSetStreamFrequency(cStreamRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetStreamFrequency(record.stream, record.value);
}

void ExecSetSubMeshStreamOffset(cStreamRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetStreamOffset(record.stream, record.value);
}

void ExecSetSubMeshIndexBuffer(cCellRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->SetIndexBuffer(TwinOf<cRIIndexBuffer>(record.other), 0, nullptr);
}

void ExecSetSubMeshTextures(cTexturesRecord& record)
{
    cRISubMesh* subMesh = SubMeshOf(record.cell);
    if (subMesh == nullptr)
        return;
    cArray<cRITexture*> textures(cMemoryManager::GetPool(5));
    for (cRIHandleCell* texture : record.textures)
        textures.PushBack(TwinOf<cRITexture>(texture));
    // Sampler names and textures are passed with their own counts; nothing here requires them to
    // match.
    subMesh->SetTextures(record.samplerNames.Data(), record.samplerNames.Count(), textures.Data(), textures.Count());
}

void ExecSetSubMeshMaterial(cCellRecord& record)
{
    cRISubMesh* subMesh = SubMeshOf(record.cell);
    cRIMaterial* material = TwinOf<cRIMaterial>(record.other);
    // The comparison means the same material a second time never reaches SetMaterial. A
    // still-empty cell resolves to null, which differs from a set material and so clears it.
    if (subMesh != nullptr && subMesh->Material() != material)
        subMesh->SetMaterial(material);
}

void ExecSetSubMeshMaterialPreset(cSubMeshNameRecord& record)
{
    if (cRISubMesh* subMesh = SubMeshOf(record.cell))
        subMesh->BindMaterialPreset(record.name);
}

// Each descriptor ties a record type to its Exec function under a name; several records are
// shared, e.g. cSubMeshNameRecord serves create, rename and preset.
constexpr auto kCreateSubMesh = MakeRICommand<cSubMeshNameRecord, ExecCreateSubMesh>("cRC3DToRI::ExecCreateSubMesh");
constexpr auto kInitializeSubMesh =
    MakeRICommand<cSubMeshRecord, ExecInitializeSubMesh>("cRC3DToRI::ExecInitializeSubMesh");
constexpr auto kSetSubMeshName =
    MakeRICommand<cSubMeshNameRecord, ExecSetSubMeshName>("cRC3DToRI::ExecSetSubMeshName");
constexpr auto kSetSubMeshFlags =
    MakeRICommand<cSubMeshWordRecord, ExecSetSubMeshFlags>("cRC3DToRI::ExecSetSubMeshFlags");
constexpr auto kSetSubMeshOrderValue =
    MakeRICommand<cSubMeshWordRecord, ExecSetSubMeshOrderValue>("cRC3DToRI::ExecSetSubMeshOrderValue");
constexpr auto kSetSubMeshDrawRange =
    MakeRICommand<cDrawRangeRecord, ExecSetSubMeshDrawRange>("cRC3DToRI::ExecSetSubMeshDrawRange");
constexpr auto kSetSubMeshLodParams =
    MakeRICommand<cLodParamsRecord, ExecSetSubMeshLodParams>("cRC3DToRI::ExecSetSubMeshLodParams");
constexpr auto kSetSubMeshBuffers =
    MakeRICommand<cBuffersRecord, ExecSetSubMeshBuffers>("cRC3DToRI::ExecSetSubMeshBuffers");
constexpr auto kSetStreamFrequency =
    MakeRICommand<cStreamRecord, ExecSetStreamFrequency>("cRC3DToRI::ExecSetStreamFrequency");
constexpr auto kSetSubMeshStreamOffset =
    MakeRICommand<cStreamRecord, ExecSetSubMeshStreamOffset>("cRC3DToRI::ExecSetSubMeshStreamOffset");
constexpr auto kSetSubMeshIndexBuffer =
    MakeRICommand<cCellRecord, ExecSetSubMeshIndexBuffer>("cRC3DToRI::ExecSetSubMeshIndexBuffer");
constexpr auto kSetSubMeshTextures =
    MakeRICommand<cTexturesRecord, ExecSetSubMeshTextures>("cRC3DToRI::ExecSetSubMeshTextures");
constexpr auto kSetSubMeshMaterial =
    MakeRICommand<cCellRecord, ExecSetSubMeshMaterial>("cRC3DToRI::ExecSetSubMeshMaterial");
constexpr auto kSetSubMeshMaterialPreset =
    MakeRICommand<cSubMeshNameRecord, ExecSetSubMeshMaterialPreset>("cRC3DToRI::ExecSetSubMeshMaterialPreset");

}  // namespace

bool EnqueueCreateSubMesh(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kCreateSubMesh, cell, PrivateCopy(name));
}

bool EnqueueInitializeSubMesh(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kInitializeSubMesh, cell);
}

bool EnqueueSetSubMeshName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name)
{
    return queue.Enqueue(kSetSubMeshName, cell, PrivateCopy(name));
}

bool EnqueueSetSubMeshFlags(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t switches)
{
    // Only bits 0-2 are kept: 5 (0b101) passes unchanged, 13 (0b1101) becomes 5.
    return queue.Enqueue(kSetSubMeshFlags, cell, switches & 7u);
}

bool EnqueueSetSubMeshOrderValue(cRC3DToRI& queue, cRIHandleCell* cell, int32_t order)
{
    return queue.Enqueue(kSetSubMeshOrderValue, cell, uint32_t(order));
}

bool EnqueueSetSubMeshDrawRange(cRC3DToRI& queue, cRIHandleCell* cell, const cRIDrawRange& range)
{
    return queue.Enqueue(kSetSubMeshDrawRange, cell, range);
}

bool EnqueueSetSubMeshLodParams(cRC3DToRI& queue, cRIHandleCell* cell, float maxLodFactor, const float* pairs,
                                int32_t count)
{
    // Refused before anything is queued; otherwise 2 * count floats are copied, e.g. count 1
    // copies {2.9, 100.7}.
    if (count <= 0 || pairs == nullptr)
        return false;
    return queue.Enqueue(kSetSubMeshLodParams, cell, maxLodFactor, PoolCopy(pairs, 2 * count));
}

bool EnqueueSetSubMeshBuffers(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* vertexBuffers,
                              int32_t bufferCount, const uint32_t* frequencies, int32_t frequencyCount,
                              cRIHandleCell* declaration, const cRIUnpackDesc* unpack, int32_t unpackCount)
{
    // No counts are checked here; a zero count sends an empty array through PoolCopy.
    return queue.Enqueue(kSetSubMeshBuffers, cell, PoolCopy(vertexBuffers, bufferCount),
                         PoolCopy(frequencies, frequencyCount), declaration, PoolCopy(unpack, unpackCount));
}

bool EnqueueSetStreamFrequency(cRC3DToRI& queue, cRIHandleCell* cell, int32_t stream, uint32_t frequency)
{
    return queue.Enqueue(kSetStreamFrequency, cell, stream, frequency);
}

bool EnqueueSetSubMeshStreamOffset(cRC3DToRI& queue, cRIHandleCell* cell, int32_t stream, uint32_t offset)
{
    return queue.Enqueue(kSetSubMeshStreamOffset, cell, stream, offset);
}

bool EnqueueSetSubMeshIndexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* indexBuffer)
{
    return queue.Enqueue(kSetSubMeshIndexBuffer, cell, indexBuffer);
}

bool EnqueueSetSubMeshTextures(cRC3DToRI& queue, cRIHandleCell* cell, const cString* samplerNames,
                               int32_t samplerCount, cRIHandleCell* const* textures, int32_t textureCount)
{
    // Only the texture side is checked, so samplerNames may be null when samplerCount is zero or
    // less.
    if (textureCount <= 0 || textures == nullptr)
        return false;
    return queue.Enqueue(kSetSubMeshTextures, cell, PrivateCopies(samplerNames, samplerCount),
                         PoolCopy(textures, textureCount));
}

bool EnqueueSetSubMeshMaterial(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* material)
{
    return queue.Enqueue(kSetSubMeshMaterial, cell, material);
}

bool EnqueueSetSubMeshMaterialPreset(cRC3DToRI& queue, cRIHandleCell* cell, const cString& presetName)
{
    return queue.Enqueue(kSetSubMeshMaterialPreset, cell, PrivateCopy(presetName));
}

bool EnqueueDestroySubMesh(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // Sub-meshes share the generic twin release; nothing specific to sub-meshes is queued.
    return EnqueueReleaseTwin(queue, cell);
}
