/*
 * Builds a DDS file in memory: the 4-byte magic, a 124-byte little-endian header holding a 32-byte
 * pixel format, then the caller's payload unchanged. DdsLevelSize and DdsPayloadSize derive the
 * payload length from the description. WriteDds uses the same sum to reject a payload of the wrong
 * size.
 */
#include "tests/support/dds_writer.h"

#include "tests/support/little_endian_bytes.h"

#include <algorithm>

namespace {

bool IsBlockFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

UINT BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8: case D3DFMT_L8: return 1;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8L8:
    case D3DFMT_R16F: return 2;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_A16B16G16R16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: return 8;
    case D3DFMT_A32B32G32R32F: return 16;
    // Four bytes covers A8R8G8B8, X8R8G8B8 and every format not listed above.
    default: return 4;
    }
}

void PutPixelFormat(std::vector<uint8_t>& out, D3DFORMAT format) {
    constexpr uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40;
    // Both branches write eight words, so the pixel format is always 32 bytes.
    PutLittleU32(out, 32);
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        const bool alpha = format == D3DFMT_A8R8G8B8;
        PutLittleU32(out, kRgb | (alpha ? kAlphaPixels : 0));
        PutLittleU32(out, 0);
        PutLittleU32(out, 32);
        PutLittleU32(out, 0x00FF0000);
        PutLittleU32(out, 0x0000FF00);
        PutLittleU32(out, 0x000000FF);
        PutLittleU32(out, alpha ? 0xFF000000 : 0);
        return;
    }
    // Other formats store their D3DFORMAT number as the four-character code, with bit count and
    // all four masks zero.
    PutLittleU32(out, kFourCC);
    PutLittleU32(out, format);
    for (int i = 0; i < 5; ++i) {
        PutLittleU32(out, 0);
    }
}

}  // namespace

size_t DdsLevelSize(const cDdsDescription& description, UINT level) {
    // Each level halves the size but never goes below 1, so 10×6 at level 4 is 1×1.
    const size_t width = std::max(description.width >> level, 1u);
    const size_t height = std::max(description.height >> level, 1u);
    const size_t depth = description.kind == eDdsKind::Volume ? std::max(description.depth >> level, 1u) : 1;
    if (IsBlockFormat(description.format)) {
        const size_t blockBytes = description.format == D3DFMT_DXT1 ? 8 : 16;
        // Blocks cover 4×4 pixels, rounded up. DXT1 at 10×6 is 3×2 blocks of 8 bytes, or 48 bytes;
        // at level 1, 5×3 is 2×1 blocks, or 16 bytes.
        return (width + 3) / 4 * ((height + 3) / 4) * blockBytes * depth;
    }
    return width * height * depth * BytesPerPixel(description.format);
}

size_t DdsPayloadSize(const cDdsDescription& description) {
    size_t face = 0;
    for (UINT level = 0; level < description.mipLevels; ++level) {
        face += DdsLevelSize(description, level);
    }
    // Sums one face's levels, then multiplies by six for a cube. Zero mip levels gives zero.
    return face * (description.kind == eDdsKind::Cube ? 6 : 1);
}

std::vector<uint8_t> WriteDds(const cDdsDescription& description, const std::vector<uint8_t>& payload) {
    if (payload.size() != DdsPayloadSize(description)) {
        return {};
    }
    constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPixelFormat = 0x1000, kMipCount = 0x20000,
                       kLinearSize = 0x80000, kDepth = 0x800000;
    constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
    constexpr uint32_t kCaps2Cube = 0x200 | 0xFC00, kCaps2Volume = 0x200000;
    const bool volume = description.kind == eDdsKind::Volume;
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutLittleU32(out, 124);
    PutLittleU32(out, kCaps | kHeight | kWidth | kPixelFormat | kLinearSize | (description.mipLevels > 1 ? kMipCount : 0) |
                    (volume ? kDepth : 0));
    PutLittleU32(out, description.height);
    PutLittleU32(out, description.width);
    // The linear-size field always holds the level-0 byte count, and its flag is always set, block
    // format or not.
    PutLittleU32(out, uint32_t(DdsLevelSize(description, 0)));
    PutLittleU32(out, volume ? description.depth : 0);
    PutLittleU32(out, description.mipLevels);
    // Eleven reserved words. With the seven words before them, the pixel format and the five caps
    // words after, the header comes to 124 bytes.
    for (int i = 0; i < 11; ++i) {
        PutLittleU32(out, 0);
    }
    PutPixelFormat(out, description.format);
    // Cube maps and volumes are marked complex even with a single level.
    const bool complex = description.mipLevels > 1 || description.kind != eDdsKind::Texture2D;
    PutLittleU32(out, kCapsTexture | (complex ? kCapsComplex : 0) | (description.mipLevels > 1 ? kCapsMipMap : 0));
    PutLittleU32(out, description.kind == eDdsKind::Cube ? kCaps2Cube : volume ? kCaps2Volume : 0);
    for (int i = 0; i < 3; ++i) {
        PutLittleU32(out, 0);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
