#pragma once
// Render commands of nodes and lights: the render node (or light) made into the handle cell,
// initialised, named, moved, bounded, switched, linked to a parent and a scene, given its
// sub-meshes and LOD preset, and destroyed (it leaves its scene and its parent first).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/scene/ri_light.h"
#include "engine/render/scene/ri_node.h"

#include <cstdint>

// `owner` is the game node, the twin's back pointer.
bool EnqueueCreateNode(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner);
bool EnqueueInitializeNode(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueSetNodeName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
bool EnqueueSetNodeWorldMatrix(cRC3DToRI& queue, cRIHandleCell* cell, const mat4x3& world);
bool EnqueueSetNodeBoundingBox(cRC3DToRI& queue, cRIHandleCell* cell, const c3DLocalBox& box);
// Switch i (bits 0-6) replaces the render node's flag bit 10 + i.
bool EnqueueSetNodeFlags(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t switches);
// A null parent cell frees the node from its parent.
bool EnqueueSetNodeParent(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* parent);
bool EnqueueSetNodeScene(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* scene);
// The twins of the sub-mesh cells, in order; cells without a twin are left out.
bool EnqueueSetNodeSubMeshes(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* subMeshes, int32_t count);
// The record holds a reference to the preset until it has run; null clears the preset.
bool EnqueueSetNodeLODPreset(cRC3DToRI& queue, cRIHandleCell* cell, c3DLODPreset* preset);
bool EnqueueDestroyNode(cRC3DToRI& queue, cRIHandleCell* cell);

// A render light in place of a plain render node.
bool EnqueueCreateLight(cRC3DToRI& queue, cRIHandleCell* cell, uintptr_t owner);
bool EnqueueSetLightValues(cRC3DToRI& queue, cRIHandleCell* cell, const cRILightValues& values);
