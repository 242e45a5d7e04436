#pragma once
// Writes the big-endian payload of "hlsl" shader resources (a count, then variation entries)
// and shader cache files ("_pc.sbin": the entries alone) from explicit keys.

#include <cstdint>
#include <string>
#include <vector>

struct cShaderVariationEntry {
    std::string key;  // as the shader manager composes it, e.g. "vertexcolor_fpmain.bin"
    std::vector<uint8_t> byteCode;
};

std::vector<uint8_t> WriteShaderResourcePayload(const std::vector<cShaderVariationEntry>& entries);
std::vector<uint8_t> WriteShaderCache(const std::vector<cShaderVariationEntry>& entries);
