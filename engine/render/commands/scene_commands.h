#pragma once
// Render commands of scenes: the twins made into their handle cells, named, linked to an
// atmosphere, rendered (culled into the layers), their drawing sets rebuilt, and released.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/scene/ri_scene.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

struct alignas(16) cRIRenderSceneRecord {
    cRIHandleCell* scene;
    uint32_t mode;
    cRIHandleCell* cameras[kRISceneMaxViews];       // 0 required; the others from 1 up, no gaps
    cRIHandleCell* lodCameras[kRISceneMaxViews];    // each may be null
};

bool EnqueueCreateScene(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueSetSceneName(cRC3DToRI& queue, cRIHandleCell* cell, const cString& name);
// A null atmosphere cell unlinks.
bool EnqueueSetSceneAtmosphere(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* atmosphere);
bool EnqueueRenderScene(cRC3DToRI& queue, const cRIRenderSceneRecord& record);
bool EnqueueDestroyScene(cRC3DToRI& queue, cRIHandleCell* cell);

// The views a render request makes: slot 0 always, slot i when its camera is given; each used
// slot with the twin of its level-of-detail camera, or null. A slot whose camera has no twin
// yet is left out.
cRISceneViews SceneViewsOf(const cRIRenderSceneRecord& record);

// Rebuilds the scene's drawing sets (cRIScene::RebuildSets).
bool EnqueueRebuildSceneSets(cRC3DToRI& queue, cRIHandleCell* cell, bool switch4Mode);
