#pragma once
// Render commands of the layer system: layers cleared, enabled with or without a distance
// limit, reset; the layer system's switch; a node's sub-meshes added to the layers directly;
// and the enabled layers rendered for a camera. A layer named for the first time comes into
// being; a name beyond the 32 layers is refused and the command does nothing.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

bool EnqueueClearAllLayers(cRC3DToRI& queue);
bool EnqueueClearLayer(cRC3DToRI& queue, const cString& name);
bool EnqueueEnableLayerDistance(cRC3DToRI& queue, const cString& name);
bool EnqueueSetLayerMaxDistance(cRC3DToRI& queue, const cString& name, float distance);
bool EnqueueResetLayerBounds(cRC3DToRI& queue, const cString& name);
bool EnqueueResetAllLayerBounds(cRC3DToRI& queue);
bool EnqueueLayerSystemSwitchOn(cRC3DToRI& queue);
bool EnqueueLayerSystemSwitchOff(cRC3DToRI& queue);
bool EnqueueAddNodeToLayer(cRC3DToRI& queue, cRIHandleCell* node, uint32_t cameraMask);
// Mode 1: by state, then near to far; mode 2: far to near.
bool EnqueueRenderLayers(cRC3DToRI& queue, int32_t mode, cRIHandleCell* camera);
