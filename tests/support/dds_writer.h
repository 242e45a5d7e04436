#pragma once
// Writes DDS files for tests: two-dimensional textures with mip levels, cube maps and volumes
// in DXT1-5, A8R8G8B8, X8R8G8B8 or any other D3DFORMAT (stored as its number in the
// four-character code field).

#include "host/d3d9/d3d9_constants.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum class eDdsKind { Texture2D, Cube, Volume };

struct cDdsDescription {
    eDdsKind kind = eDdsKind::Texture2D;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    UINT width = 1;
    UINT height = 1;
    UINT depth = 1;      // volumes only
    UINT mipLevels = 1;  // written in the header's mip count
};

// Bytes of the pixel payload: every level of every face (six for a cube), tightly packed.
size_t DdsPayloadSize(const cDdsDescription& description);
// Bytes of one level of one face.
size_t DdsLevelSize(const cDdsDescription& description, UINT level);
// The header followed by the payload, which must be DdsPayloadSize bytes (else empty).
std::vector<uint8_t> WriteDds(const cDdsDescription& description, const std::vector<uint8_t>& payload);
