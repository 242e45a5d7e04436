#pragma once
// Reading a frame back from the recording device: the render targets bound one after another
// (as the journal's target calls leave them), and the device objects behind the render side's
// targets and programs, read on the render side by a command the test waits for.

#include "engine/render/commands/handle_cell.h"
#include "host/d3d9/d3d9_journal.h"

#include <cstdint>
#include <string>
#include <vector>

class cRC3DToRI;

// Colour target 0 and the depth-stencil surface bound together (journal ids, 0 for none).
struct cTargetBinding {
    uint32_t colour;
    uint32_t depth;
    bool operator==(const cTargetBinding&) const = default;
};

// Each change of the bound targets, in order: colour target 0 opens a binding, and a depth
// surface set right after it (before any other call) belongs to it.
std::vector<cTargetBinding> TargetBindings(const std::vector<d3d9_host::cJournalEntry>& journal);

// Device objects of the render side, by journal id (0 for none).
struct cRenderSideIds {
    std::vector<uint32_t> surfaces;   // one per target cell: the surface it draws into
    uint32_t vertexShader = 0;        // the current variations of the shader file's programs
    uint32_t pixelShader = 0;
};

// Reads the ids on the render side and waits until that has run. The shader file's programs are
// "vpmain" and "fpmain".
cRenderSideIds ReadRenderSideIds(cRC3DToRI& queue, const std::vector<cRIHandleCell*>& targets,
                                 const char* shaderFile);
// The device textures behind the render side's textures, by journal id (0 for none), read as
// ReadRenderSideIds reads.
std::vector<uint32_t> ReadTextureIds(cRC3DToRI& queue, const std::vector<cRIHandleCell*>& textures);
