#pragma once
// What a sub-mesh needs of the vertex buffers, index buffers and materials it binds, handed over
// once by the classes that define them (the buffers and materials of the 3D engine), so that
// sub-meshes hold those objects as plain engine objects.

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/desc/material_desc.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

struct cSubMeshLinks {
    c3DVertexFormat* (*vertexFormat)(const cObject* vertexBuffer);
    // The unpack {scale, bias} of element `element`; false when the buffer has none.
    bool (*unpackValue)(const cObject* vertexBuffer, int32_t element, float& scale, float& bias);
    // The render cell of a buffer or a material.
    cRIHandleCell* (*renderCell)(const cObject* object);
    const c3DMaterialDesc* (*materialDesc)(const cObject* material);
    // The engine's material of that name, or its error material when none loads; one reference
    // for the caller.
    cObject* (*materialByName)(const cString& name);
};

void SetSubMeshLinks(const cSubMeshLinks& links);
// Every function is present: absent ones answer none.
const cSubMeshLinks& SubMeshLinks();
