#pragma once
// Render commands of sub-meshes: create the twin, name and flag it, set its draw and LOD ranges,
// buffers, stream frequencies and offsets, index buffer, textures, material and material preset,
// and destroy it (the shared twin release). Buffers, declarations, textures and materials are
// named by their handle cells and resolved to twins when the command runs; a cell still empty
// then counts as none.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

bool EnqueueCreateSubMesh(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
bool EnqueueInitializeSubMesh(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueSetSubMeshName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// Bits 0-2: the game sub-mesh's flag bits 10-12.
bool EnqueueSetSubMeshFlags(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t switches);
bool EnqueueSetSubMeshOrderValue(cRC3DToRI& queue, cRIHandleCell* cell, int32_t order);
bool EnqueueSetSubMeshDrawRange(cRC3DToRI& queue, cRIHandleCell* cell, const cRIDrawRange& range);
// `count` pairs of floats; nothing is queued for none.
bool EnqueueSetSubMeshLodParams(cRC3DToRI& queue, cRIHandleCell* cell, float maxLodFactor, const float* pairs,
                                int32_t count);
bool EnqueueSetSubMeshBuffers(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* vertexBuffers,
                              int32_t bufferCount, const uint32_t* frequencies, int32_t frequencyCount,
                              cRIHandleCell* declaration, const cRIUnpackDesc* unpack, int32_t unpackCount);
// A stream the sub-mesh's buffers do not reach is ignored when the command runs.
bool EnqueueSetStreamFrequency(cRC3DToRI& queue, cRIHandleCell* cell, int32_t stream, uint32_t frequency);
bool EnqueueSetSubMeshStreamOffset(cRC3DToRI& queue, cRIHandleCell* cell, int32_t stream, uint32_t offset);
// A null or empty index buffer cell leaves the current one.
bool EnqueueSetSubMeshIndexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* indexBuffer);
// Nothing is queued without textures.
bool EnqueueSetSubMeshTextures(cRC3DToRI& queue, cRIHandleCell* cell, const cString* samplerNames,
                               int32_t samplerCount, cRIHandleCell* const* textures, int32_t textureCount);
// Setting the material the sub-mesh already has does nothing.
bool EnqueueSetSubMeshMaterial(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* material);
// The preset of that name in the material's ".psts" file; a name the file lacks clears it.
bool EnqueueSetSubMeshMaterialPreset(cRC3DToRI& queue, cRIHandleCell* cell, const cString& presetName);
bool EnqueueDestroySubMesh(cRC3DToRI& queue, cRIHandleCell* cell);
