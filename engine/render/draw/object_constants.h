#pragma once
// Writing the per-object shader constants of a drawn node.

#include "engine/render/programs/program_constants.h"

#include <cstdint>

class cRINode;
class cRIShader;
class cRIShaderConstServer;

// A well-known constant by its row.
void WriteConstant(cRIShaderConstServer& server, int32_t row, const float* values, uint32_t floats,
                   cRIShader* const programs[2]);
// The node's storage values (for a node without storage the per-object defaults), then
// "WorldMatrices", then for a terrain node (switch 5) "cTerrainSizeOffset" from its world box,
// else "ObjectColor" = the storage's colour (white without one) with its alpha times `fade`.
void WriteNodeConstants(cRIShaderConstServer& server, const cRINode& node, float fade, cRIShader* const programs[2]);
