#pragma once
// c3DTextureDesc: what a game-side texture is (kind, format, size, levels, flags), with the image
// file it comes from while that is in memory; the texture format names; and the reading of an
// image file's header into a description.
//
// Texture formats (value: name, bits per pixel): 0 "Unspecified" 0, 1 "A8R8G8B8" 32,
// 2 "X8R8G8B8" 32, 3 "A8B8G8R8" 32, 4 "X8B8G8R8" 32, 5 "R5G6B5" 16, 6 "X1R5G5B5" 16,
// 7 "A1R5G5B5" 16, 8 "A4R4G4B4" 16, 9 "A8" 8, 10 "A2B10G10R10" 32, 11 "G16R16" 32,
// 12 "A2R10G10B10" 32, 13 "A16B16G16R16" 64, 14 "L8" 8, 15 "A8L8" 16, 16 "DXT1" 4, 17 "DXT2" 8,
// 18 "DXT3" 8, 19 "DXT4" 8, 20 "DXT5" 8, 21 "D32f_OBSOLETE" 32, 22 "D32" 32, 23 "D24S8" 32,
// 24 "D24X8" 32, 25 "D16" 16, 26 "R16f" 16, 27 "G16R16f" 32, 28 "A16B16G16R16f" 64, 29 "R32f" 32,
// 30 "G32R32f" 64, 31 "A32B32G32R32f" 128, 32 "L16" 16.

#include "engine/core/text/string.h"
#include "engine/render/platform/ri_texture.h"

#include <cstdint>

inline constexpr int32_t kTextureFormatDXT1 = 16;
inline constexpr int32_t kTextureFormatDXT5 = 20;
inline constexpr int32_t kTextureFormatA4R4G4B4 = 8;
inline constexpr int32_t kTextureFormatA8 = 9;

inline constexpr uint32_t kTextureFlagNoLevelData = 0x1;     // cleared once the game side holds level 0
inline constexpr uint32_t kTextureFlagScreenRelative = 0x8000;

struct c3DTextureDesc {
    cString name;
    int32_t type = 0;                // 2 two-dimensional, 3 volume, 4 cube
    uint32_t flags = 15;
    int32_t format = 0;
    int32_t mipCount = 1;
    uint32_t fileDataSize = 0;
    void* fileData = nullptr;        // pool memory; handed on with the description that sends it
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
    int32_t widthDivisor = 1;
    int32_t heightDivisor = 1;
    uint32_t userWords[4] = {};
};

// The format's name; "Unspecified" outside the table.
const char* TextureFormatName(int32_t format);
// Bits per pixel / 8 (0.5 for "DXT1"); 0 outside the table.
float TextureBytesPerPixel(int32_t format);
bool IsBlockCompressed(int32_t format);

// The render side's description of the same texture.
cRITextureDesc RenderDescOf(const c3DTextureDesc& desc);

// Fills kind, format, width, height, depth and mip count from the header of a ".dds" or Targa
// file in memory, flags 15, and the block as the file data. False (description unchanged) for
// bytes that are no readable image.
bool ReadImageInfo(c3DTextureDesc& desc, void* data, uint32_t size);
