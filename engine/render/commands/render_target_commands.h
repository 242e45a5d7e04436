#pragma once
// Render commands of render targets, viewports and split-screen views: targets made from their
// description into the handle cell and released, up to four colour targets and a depth target
// bound; viewports made, bound and released; the views' viewports, cameras and shadow matrices.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/draw/split_screen_views.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// A render target's description by the handle cells of its owner, surface and texture (each
// may be null).
struct cRIRenderTargetCells {
    cString name;
    uint32_t value = 0;
    cRIHandleCell* owner = nullptr;
    bool contextBuffer = false;
    cRIHandleCell* surface = nullptr;
    cRIImageDesc surfaceDesc;
    cRIHandleCell* texture = nullptr;
    cRITextureDesc textureDesc;
};

bool EnqueueCreateRenderTarget(cRC3DToRI& queue, cRIHandleCell* cell, const cRIRenderTargetCells& desc);
bool EnqueueDestroyRenderTarget(cRC3DToRI& queue, cRIHandleCell* cell);
// Each cell may be null: no target at that index.
bool EnqueueSetRenderTargets(cRC3DToRI& queue, cRIHandleCell* const colour[4], cRIHandleCell* depth);

bool EnqueueCreateViewport(cRC3DToRI& queue, cRIHandleCell* cell, int32_t x, int32_t y, int32_t width,
                           int32_t height, float minDepth, float maxDepth);
bool EnqueueDestroyViewport(cRC3DToRI& queue, cRIHandleCell* cell);
// Binds the viewport unless it is bound already.
bool EnqueueSetViewport(cRC3DToRI& queue, cRIHandleCell* cell);
// The viewports of the four split-screen views (the first required, the others may be null).
bool EnqueueSetViewports(cRC3DToRI& queue, cRIHandleCell* const viewports[4]);
// The cameras of the four views (the first required); each present camera's view constants go
// into its view's constant block.
bool EnqueueSetCameras(cRC3DToRI& queue, cRIHandleCell* const cameras[4]);
// The shadow values of the first `count` views (at most 4).
bool EnqueueSetViewMatrices(cRC3DToRI& queue, const cRIViewShadow* shadows, int32_t count);
