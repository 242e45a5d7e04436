#pragma once
// Writing per-object shader constants: a constant goes into the global register image when it
// lies in the global block, and into the register copies of the two selected programs wherever
// their current variations place it (uploaded when the programs are applied).

#include <cstdint>

class cRINode;
class cRIShader;
class cRIShaderConstServer;

// programs: the vertex and the fragment program of the pass being drawn.
void WriteConstantAt(cRIShaderConstServer& server, int32_t index, const float* values, uint32_t floats,
                     cRIShader* const programs[2]);
// A well-known constant by its row.
void WriteConstant(cRIShaderConstServer& server, int32_t row, const float* values, uint32_t floats,
                   cRIShader* const programs[2]);
// "WorldMatrices", then for a terrain node (switch 5) "cTerrainSizeOffset" from its world box,
// else "ObjectColor" = (1, 1, 1, fade).
void WriteNodeConstants(cRIShaderConstServer& server, const cRINode& node, float fade, cRIShader* const programs[2]);
