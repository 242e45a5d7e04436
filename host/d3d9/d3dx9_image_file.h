#pragma once
// Reads DDS and TGA files in memory into levels ready to copy into a texture.
//
// DDS (little-endian): "DDS ", a 124-byte header, then for every face (six for a cube, in the
// order +X -X +Y -Y +Z -Z) every mip level, tightly packed (block formats by rows of 4x4
// blocks, volumes slice after slice). Formats: DXT1-5, a D3DFORMAT number as four-character
// code, and the usual RGB, luminance and alpha masks. TGA: uncompressed (type 2) or
// run-length (type 10) true colour of 24 or 32 bits, either row order.

#include "host/d3d9/d3dx9.h"

#include <cstdint>
#include <vector>

struct cD3DXImage {
    D3DXIMAGE_INFO info;
    D3DFORMAT textureFormat;  // what a texture of the file is made in
    UINT faces;               // 6 for a cube, else 1
    // Face after face, level after level, each level tightly packed in textureFormat.
    std::vector<uint8_t> pixels;
};

// False for anything but a complete, sound file; `image` is then untouched. With infoOnly the
// pixels are checked to be present but not copied.
bool ReadImageFile(const uint8_t* bytes, size_t size, bool infoOnly, cD3DXImage* image);
