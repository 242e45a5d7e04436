#pragma once
// Writing a shader constant for the object being drawn: into the global register image when it
// lies in the global block, and into the register copies of the two selected programs wherever
// their current variations place it (uploaded when the programs are applied).

#include <cstdint>

class cRIShader;
class cRIShaderConstServer;

// programs: the vertex and the fragment program of the pass being drawn.
void WriteConstantAt(cRIShaderConstServer& server, int32_t index, const float* values, uint32_t floats,
                     cRIShader* const programs[2]);
