#pragma once
// Render commands of materials: build the render material from a copy of its description (the
// platform's material map then holds it as well), rename it, replace its samplers, and let the
// handle go (the shared twin release).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/desc/material_desc.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// One sampler of a material as the render side takes it.
struct cRIMaterialSamplerDesc {
    uint32_t kind = 4;
    cString name{"UNINITIALIZED"};
    c3DSamplerStateDesc state;
    cRIHandleCell* texture = nullptr;   // the texture twin's cell; null: the kind's default texture
    uint32_t value = 0;
};

bool EnqueueCreateMaterial(cRC3DToRI& queue, cRIHandleCell* cell, const c3DMaterialDesc& desc);
bool EnqueueSetMaterialName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// The render material's samplers become the `count` described ones; the descriptions travel
// in the command (names copied privately). Refused for a count outside 0 to 32.
bool EnqueueSetMaterialSamplers(cRC3DToRI& queue, cRIHandleCell* cell, const cRIMaterialSamplerDesc* samplers,
                                int32_t count);
