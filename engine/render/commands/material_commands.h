#pragma once
// Render commands of materials: build the render material from a copy of its description (the
// platform's material map then holds it as well), rename it, and let the handle go (the shared
// twin release).

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/material/material_desc.h"

bool EnqueueCreateMaterial(cRC3DToRI& queue, cRIHandleCell* cell, const c3DMaterialDesc& desc);
bool EnqueueSetMaterialName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
