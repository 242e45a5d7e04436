#pragma once
// The shader byte-code container the stand-in's CreateVertexShader, CreatePixelShader and
// D3DXGetShaderConstantTable take. A stream of 32-bit little-endian tokens:
//
//   version      0xFFFE0300 vertex shader, 0xFFFF0300 pixel shader
//   comment      0x0000FFFE | n << 16: n tokens of comment data follow (n <= 0x7FFF)
//     'CTAB'     four-character code, first character in the low byte
//     count      number of constant records
//     records    per constant: name byte count L, L name bytes zero-padded to a multiple of
//                4, then class, type, rows, columns, elements, register index, register count
//   ...          further tokens (the instructions), not read here; other comments are skipped
//   end          0x0000FFFF
//
// Class and type are the D3DX parameter class and type (d3dx9.h). A constant of class object
// and a sampler type lives in sampler registers, every other one in float registers.
// A container is refused when a count, length or offset reaches beyond the bytes present,
// when the end token is missing, when a float constant lies beyond the shader kind's registers
// (256 vertex, 224 pixel) or a sampler beyond s15.

#include "host/d3d9/d3d9_constants.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr DWORD kVertexShaderVersionToken = 0xFFFE0300;
inline constexpr DWORD kPixelShaderVersionToken = 0xFFFF0300;
inline constexpr DWORD kCommentToken = 0x0000FFFE;
inline constexpr DWORD kEndToken = 0x0000FFFF;
inline constexpr DWORD kMaxCommentTokens = 0x7FFF;
inline constexpr DWORD kConstantTableCode = MakeFourCC('C', 'T', 'A', 'B');
inline constexpr DWORD kSamplerRegisterCount = 16;

struct cShaderConstantRecord {
    std::string name;
    DWORD parameterClass;
    DWORD type;
    DWORD rows;
    DWORD columns;
    DWORD elements;
    DWORD registerIndex;
    DWORD registerCount;
};

struct cShaderByteCode {
    DWORD version;
    std::vector<cShaderConstantRecord> constants;  // empty without a 'CTAB' comment
    size_t byteCount;                              // through the end token
};

// Whether a constant of that class and type takes sampler registers.
bool IsSamplerConstant(DWORD parameterClass, DWORD type);
// False, with nothing filled, for anything but a complete, sound container.
bool ParseShaderByteCode(const uint8_t* bytes, size_t size, cShaderByteCode* code);
