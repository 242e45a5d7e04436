#pragma once
// Render commands of atmospheres and oceans: their twins made into the handle cells, the
// atmosphere's values and ocean link, the ocean's node and colours, and their release.

#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/render/atmosphere/ri_atmosphere.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

// The atmosphere's values with the cells they name; a null sky cell clears the sky node link.
struct alignas(16) cRIAtmosphereRecord {
    cRIHandleCell* atmosphere = nullptr;
    cRIHandleCell* skyNode = nullptr;
    cRIAtmosphereValues values;
};

bool EnqueueCreateAtmosphere(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
bool EnqueueSetAtmosphere(cRC3DToRI& queue, const cRIAtmosphereRecord& record);
bool EnqueueSetAtmosphereOcean(cRC3DToRI& queue, cRIHandleCell* ocean, cRIHandleCell* atmosphere);

bool EnqueueCreateOcean(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueSetOceanNode(cRC3DToRI& queue, cRIHandleCell* ocean, cRIHandleCell* node);
bool EnqueueSetOceanTintColor(cRC3DToRI& queue, cRIHandleCell* ocean, const float4& colour);
bool EnqueueSetOceanDeepColor(cRC3DToRI& queue, cRIHandleCell* ocean, const float4& colour);

// Game side: queues the release of the twin in the cell, or, without a queue, releases it and
// frees the cell at once. Nothing for a null cell.
void ReleaseAtmosphereTwin(cRIHandleCell* cell);
