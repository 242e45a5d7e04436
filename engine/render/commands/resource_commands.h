#pragma once
// Render commands that make the render-side twins of textures, images, vertex formats and
// vertex declarations into their handle cells, and destroy them. Textures, images and formats
// share the twin release; a declaration goes back to the platform, which keeps it while other
// holders use it.

#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/vertex_format.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <cstdint>

// The texture is made from the description and gets its device texture at once; a twin that
// exists takes the description in place (cRITexture::Rebuild).
bool EnqueueCreateTexture(cRC3DToRI& queue, cRIHandleCell* cell, const cRITextureDesc& desc);
// A render-target or depth-stencil image of its own (kind 6).
bool EnqueueCreateImage(cRC3DToRI& queue, cRIHandleCell* cell, const cRIImageDesc& desc);
// The platform's format with these elements, shared with equal ones.
bool EnqueueCreateVertexFormat(cRC3DToRI& queue, cRIHandleCell* cell, const cRIVertexElement* elements,
                               int32_t count);
// Over the twins of the formats in `formatCells` (at most 16 streams; more queue nothing).
bool EnqueueCreateVertexDeclaration(cRC3DToRI& queue, cRIHandleCell* cell, cRIHandleCell* const* formatCells,
                                    int32_t count);
// Textures, images and formats.
bool EnqueueDestroyResource(cRC3DToRI& queue, cRIHandleCell* cell);
bool EnqueueDestroyVertexDeclaration(cRC3DToRI& queue, cRIHandleCell* cell);
