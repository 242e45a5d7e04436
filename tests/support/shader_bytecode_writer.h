#pragma once
// Writes shader byte code in the container the Direct3D 9 stand-in reads (its layout is
// documented in host/d3d9/shader_bytecode.h): version token, one comment holding the constant
// table, a few instruction tokens, end token.

#include "host/d3d9/d3d9_constants.h"
#include "host/d3d9/d3dx9.h"

#include <cstdint>
#include <string>
#include <vector>

struct cShaderConstantSpec {
    std::string name;
    DWORD parameterClass;  // D3DXPC_*
    DWORD type;            // D3DXPT_*
    DWORD rows;
    DWORD columns;
    DWORD elements;
    DWORD registerIndex;
    DWORD registerCount;
};

// A float4 vector (or array of them) and a sampler of the given type at their registers.
inline cShaderConstantSpec FloatConstant(const char* name, DWORD reg, DWORD count)
{
    return {name, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, reg, count};
}

inline cShaderConstantSpec SamplerConstant(const char* name, DWORD type, DWORD reg)
{
    return {name, D3DXPC_OBJECT, type, 1, 1, 1, reg, 1};
}

enum class eShaderKind { Vertex, Pixel };

// False, with `error` saying why, for a table a shader of the renderer could not have: a
// constant of the global register block at another register than the block gives it, a pixel
// shader float constant reaching c224 or beyond, a sampler register above 15.
bool WriteShaderByteCode(eShaderKind kind, const std::vector<cShaderConstantSpec>& constants,
                         std::vector<uint8_t>* byteCode, std::string* error = nullptr);
