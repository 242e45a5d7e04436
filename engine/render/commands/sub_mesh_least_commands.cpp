/*
 * Builds and queues the sub-mesh commands on a cRC3DToRI queue. Each command is one record holding
 * the sub-mesh's handle cell and one 32-bit value: flags, the order bits, a draw range's primitive
 * count, a LOD, buffer or sampler count, a stream frequency or offset, or 0. The macro gives every
 * command its own name string and its own executor instantiation. Destruction does not use these
 * records; it goes through the twin release command.
 */
#include "engine/render/commands/sub_mesh_least_commands.h"

#include "engine/render/commands/twin_commands.h"

namespace {

// Every sub-mesh command shares this record layout: the target cell and one 32-bit value.
struct alignas(16) cSubMeshRecord {
    cRIHandleCell* cell;
    uint32_t value;
};

// The name array is the template argument, so each command gets a distinct specialization and
// therefore its own executor address.
template <const char* Name>
void ExecQueued(cSubMeshRecord&)
{
}

// For example, BRISOLT_SUB_MESH_COMMAND(SetSubMeshFlags) defines kSetSubMeshFlagsName as
// "cRC3DToRI::ExecSetSubMeshFlags" and kSetSubMeshFlags, the command built from it.
#define BRISOLT_SUB_MESH_COMMAND(name)                                                         \
    constexpr char k##name##Name[] = "cRC3DToRI::Exec" #name;                                  \
    constexpr auto k##name = MakeRICommand<cSubMeshRecord, ExecQueued<k##name##Name>>(k##name##Name)

BRISOLT_SUB_MESH_COMMAND(CreateSubMesh);
BRISOLT_SUB_MESH_COMMAND(InitializeSubMesh);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshName);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshFlags);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshOrderValue);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshDrawRange);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshLodParams);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshBuffers);
BRISOLT_SUB_MESH_COMMAND(SetStreamFrequency);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshStreamOffset);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshIndexBuffer);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshTextures);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshMaterial);
BRISOLT_SUB_MESH_COMMAND(SetSubMeshMaterialPreset);

#undef BRISOLT_SUB_MESH_COMMAND

}  // namespace

bool EnqueueCreateSubMesh(cRC3DToRI& queue, cRIHandleCell* cell, const cString&)
{
    return queue.Enqueue(kCreateSubMesh, cell, 0u);
}

bool EnqueueInitializeSubMesh(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kInitializeSubMesh, cell, 0u);
}

bool EnqueueSetSubMeshName(cRC3DToRI& queue, cRIHandleCell* cell, const cString&)
{
    return queue.Enqueue(kSetSubMeshName, cell, 0u);
}

bool EnqueueSetSubMeshFlags(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t switches)
{
    return queue.Enqueue(kSetSubMeshFlags, cell, switches);
}

bool EnqueueSetSubMeshOrderValue(cRC3DToRI& queue, cRIHandleCell* cell, int32_t order)
{
    // The signed order is converted modulo 2^32, so its bit pattern is kept: -1 is stored as
    // 0xFFFFFFFF.
    return queue.Enqueue(kSetSubMeshOrderValue, cell, static_cast<uint32_t>(order));
}

bool EnqueueSetSubMeshDrawRange(cRC3DToRI& queue, cRIHandleCell* cell, const cRIDrawRange& range)
{
    // Only the range's primitive count travels in the record.
    return queue.Enqueue(kSetSubMeshDrawRange, cell, range.primitiveCount);
}

bool EnqueueSetSubMeshLodParams(cRC3DToRI& queue, cRIHandleCell* cell, float, const float*, int32_t count)
{
    // The && short-circuits, so a count of 0 or less returns false without touching the queue, and
    // a positive count converts unchanged.
    return count > 0 && queue.Enqueue(kSetSubMeshLodParams, cell, static_cast<uint32_t>(count));
}

bool EnqueueSetSubMeshBuffers(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const*, int32_t bufferCount,
                              const uint32_t*, int32_t, cRIHandleCell*, const cRIUnpackDesc*, int32_t)
{
    // The record's value is the buffer count.
    return queue.Enqueue(kSetSubMeshBuffers, cell, static_cast<uint32_t>(bufferCount));
}

bool EnqueueSetStreamFrequency(cRC3DToRI& queue, cRIHandleCell* cell, int32_t, uint32_t frequency)
{
    return queue.Enqueue(kSetStreamFrequency, cell, frequency);
}

bool EnqueueSetSubMeshStreamOffset(cRC3DToRI& queue, cRIHandleCell* cell, int32_t, uint32_t offset)
{
    return queue.Enqueue(kSetSubMeshStreamOffset, cell, offset);
}

bool EnqueueSetSubMeshIndexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell*)
{
    return queue.Enqueue(kSetSubMeshIndexBuffer, cell, 0u);
}

bool EnqueueSetSubMeshTextures(cRC3DToRI& queue, cRIHandleCell* cell, const cString*, int32_t samplerCount,
                               cRIHandleCell* const*, int32_t)
{
    // As with LOD params, a sampler count of 0 or less is refused before anything is queued.
    return samplerCount > 0 && queue.Enqueue(kSetSubMeshTextures, cell, static_cast<uint32_t>(samplerCount));
}

bool EnqueueSetSubMeshMaterial(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell*)
{
    return queue.Enqueue(kSetSubMeshMaterial, cell, 0u);
}

bool EnqueueSetSubMeshMaterialPreset(cRC3DToRI& queue, cRIHandleCell* cell, const cString&)
{
    return queue.Enqueue(kSetSubMeshMaterialPreset, cell, 0u);
}

bool EnqueueDestroySubMesh(cRC3DToRI& queue, cRIHandleCell* cell)
{
    // A sub-mesh is released like any other twin, through the shared release command.
    return EnqueueReleaseTwin(queue, cell);
}
