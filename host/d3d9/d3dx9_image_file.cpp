/*
 * Decodes DDS and TGA images held in memory into a cD3DXImage. ReadImageFile picks DDS when the
 * first four bytes are the DDS magic and tries TGA for anything else, reading into a local image
 * that is moved to the caller's only on success. The DDS path checks the header, maps the pixel
 * format through its four-character code or its bit masks, sizes every level of every face with
 * LevelByteCount and copies the payload as it stands. The TGA path runs WalkTgaPixels twice: first
 * with no target, to prove the stream fills the image before anything is allocated, then, when
 * pixels are wanted, again to write four-byte pixels top row first.
 */
#include "host/d3d9/d3dx9_image_file.h"

#include "host/d3d9/d3d9_levels.h"
#include "host/d3d9/d3d9_little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

// DDS layout.
constexpr uint32_t kDdsMagic = MakeFourCC('D', 'D', 'S', ' ');
// Offsets in ReadDds count from the start of the file, magic included, so the pixel format read at
// 76 lies 72 bytes into the header.
constexpr size_t kDdsHeaderBytes = 4 + 124;
constexpr uint32_t kDdsFlagMipCount = 0x20000;
constexpr uint32_t kDdsFlagDepth = 0x800000;
constexpr uint32_t kDdsPixelAlpha = 0x2;
constexpr uint32_t kDdsPixelFourCC = 0x4;
constexpr uint32_t kDdsPixelRgb = 0x40;
constexpr uint32_t kDdsPixelLuminance = 0x20000;
constexpr uint32_t kDdsCaps2Cube = 0x200;
constexpr uint32_t kDdsCaps2AllFaces = 0xFC00;
constexpr uint32_t kDdsCaps2Volume = 0x200000;

struct cMaskedFormat {
    uint32_t flag;
    uint32_t bits;
    uint32_t red, green, blue, alpha;
    D3DFORMAT format;
};

// The first match wins, and entries sharing colour masks differ only in alpha. Example: RGB flags
// without bit 0x1 and an alpha mask of 0xFF000000 give a wanted alpha of 0, so A8R8G8B8 fails and
// X8R8G8B8 matches.
constexpr cMaskedFormat kMaskedFormats[] = {
    {kDdsPixelRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, D3DFMT_A8R8G8B8},
    {kDdsPixelRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_X8R8G8B8},
    {kDdsPixelRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, D3DFMT_A8B8G8R8},
    {kDdsPixelRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0, D3DFMT_X8B8G8R8},
    {kDdsPixelRgb, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, D3DFMT_A2R10G10B10},
    {kDdsPixelRgb, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, D3DFMT_A2B10G10R10},
    {kDdsPixelRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0, D3DFMT_G16R16},
    {kDdsPixelRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0, D3DFMT_R8G8B8},
    {kDdsPixelRgb, 16, 0xF800, 0x7E0, 0x1F, 0, D3DFMT_R5G6B5},
    {kDdsPixelRgb, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, D3DFMT_A1R5G5B5},
    {kDdsPixelRgb, 16, 0x7C00, 0x3E0, 0x1F, 0, D3DFMT_X1R5G5B5},
    {kDdsPixelRgb, 16, 0xF00, 0xF0, 0xF, 0xF000, D3DFMT_A4R4G4B4},
    {kDdsPixelLuminance, 8, 0xFF, 0, 0, 0, D3DFMT_L8},
    {kDdsPixelLuminance, 16, 0xFF, 0, 0, 0xFF00, D3DFMT_A8L8},
    {kDdsPixelLuminance, 16, 0xFFFF, 0, 0, 0, D3DFMT_L16},
    {kDdsPixelAlpha, 8, 0, 0, 0, 0xFF, D3DFMT_A8},
};

D3DFORMAT DdsFormat(const uint8_t* pixelFormat) {
    const uint32_t flags = ReadLittleU32(pixelFormat + 4);
    if ((flags & kDdsPixelFourCC) != 0) {
        const D3DFORMAT code = ReadLittleU32(pixelFormat + 8);
        cD3D9FormatLayout layout;
        // A four-character code is taken as a D3DFORMAT number, accepted only when DescribeFormat
        // knows it and it is not a depth format.
        return DescribeFormat(code, &layout) && !layout.depth ? code : D3DFMT_UNKNOWN;
    }
    const uint32_t bits = ReadLittleU32(pixelFormat + 12);
    const uint32_t red = ReadLittleU32(pixelFormat + 16), green = ReadLittleU32(pixelFormat + 20);
    const uint32_t blue = ReadLittleU32(pixelFormat + 24), alpha = ReadLittleU32(pixelFormat + 28);
    for (const cMaskedFormat& entry : kMaskedFormats) {
        // The file's alpha mask counts only when bit 0x1 of the flags is set or the entry is
        // alpha-only. Otherwise only entries with a zero alpha mask can match.
        const uint32_t wantedAlpha = (flags & 0x1) != 0 || entry.flag == kDdsPixelAlpha ? alpha : 0;
        if ((flags & entry.flag) != 0 && entry.bits == bits && entry.red == red && entry.green == green &&
            entry.blue == blue && entry.alpha == wantedAlpha) {
            return entry.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

// Bytes of every level of one face; 0 when a level is out of range.
uint64_t FaceBytes(D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels) {
    uint64_t total = 0;
    // Each level halves the extents with a floor of 1. Example: 16 × 8 with 4 levels sums 16×8,
    // 8×4, 4×2 and 2×1.
    for (UINT i = 0; i < levels; ++i) {
        const uint64_t bytes =
            LevelByteCount(format, std::max(width >> i, 1u), std::max(height >> i, 1u), std::max(depth >> i, 1u));
        if (bytes == 0) {
            return 0;
        }
        total += bytes;
    }
    return total;
}

bool ReadDds(const uint8_t* bytes, size_t size, bool infoOnly, cD3DXImage* image) {
    // Besides the magic, both the header size (124) and the pixel format size (32) must match,
    // which refuses truncated or foreign headers.
    if (size < kDdsHeaderBytes || ReadLittleU32(bytes) != kDdsMagic || ReadLittleU32(bytes + 4) != 124 ||
        ReadLittleU32(bytes + 76) != 32) {
        return false;
    }
    const uint32_t flags = ReadLittleU32(bytes + 8);
    const UINT height = ReadLittleU32(bytes + 12), width = ReadLittleU32(bytes + 16);
    const uint32_t caps2 = ReadLittleU32(bytes + 112);
    const bool cube = (caps2 & kDdsCaps2Cube) != 0;
    // A volume needs both the caps2 volume bit and the depth flag; otherwise the depth field is
    // ignored and depth is 1.
    const bool volume = (caps2 & kDdsCaps2Volume) != 0 && (flags & kDdsFlagDepth) != 0;
    const UINT depth = volume ? ReadLittleU32(bytes + 24) : 1;
    // A missing mip-count flag or a stored count of 0 both mean a single level.
    const UINT mipCount = (flags & kDdsFlagMipCount) != 0 && ReadLittleU32(bytes + 28) != 0 ? ReadLittleU32(bytes + 28) : 1;
    const D3DFORMAT format = DdsFormat(bytes + 76);
    // A cube must carry all six face bits and be square, cube and volume together are refused, and
    // the mip count may not exceed the full chain (8 × 8 allows 4, so 5 fails).
    if (format == D3DFMT_UNKNOWN || width == 0 || height == 0 || depth == 0 || (cube && volume) ||
        (cube && ((caps2 & kDdsCaps2AllFaces) != kDdsCaps2AllFaces || width != height)) ||
        mipCount > FullMipCount(width, height, depth)) {
        return false;
    }
    const UINT faces = cube ? D3DCUBEMAP_FACE_COUNT : 1;
    const uint64_t faceBytes = FaceBytes(format, width, height, depth, mipCount);
    // size is at least kDdsHeaderBytes here, so the subtraction cannot wrap. Trailing bytes beyond
    // the faces are allowed and ignored.
    if (faceBytes == 0 || faceBytes * faces > size - kDdsHeaderBytes) {
        return false;
    }
    const DWORD type = cube ? D3DRTYPE_CUBETEXTURE : volume ? D3DRTYPE_VOLUMETEXTURE : D3DRTYPE_TEXTURE;
    image->info = {width, height, depth, mipCount, format, type, D3DXIFF_DDS};
    image->textureFormat = format;
    image->faces = faces;
    // Cleared so that an info-only read leaves no pixels.
    image->pixels.clear();
    if (!infoOnly) {
        image->pixels.assign(bytes + kDdsHeaderBytes, bytes + kDdsHeaderBytes + faceBytes * faces);
    }
    return true;
}

// TGA layout.
constexpr size_t kTgaHeaderBytes = 18;
constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaRunLengthTrueColour = 10;
constexpr uint8_t kTgaTopToBottom = 0x20;
constexpr uint8_t kTgaRightToLeft = 0x10;

// Where each pixel of the file's stream lands in the top-row-first, left-to-right image.
struct cTgaLayout {
    UINT width;
    UINT height;
    bool topToBottom;
    bool rightToLeft;

    // Maps a pixel's place in the file stream to its place in the image. Example: width 3, height
    // 2, bottom row first: file pixel 0 has fileRow 0, lands in row 1 and goes to index 3.
    size_t Destination(size_t filePixel) const {
        const size_t fileRow = filePixel / width, fileColumn = filePixel % width;
        const size_t row = topToBottom ? fileRow : height - 1 - fileRow;
        const size_t column = rightToLeft ? width - 1 - fileColumn : fileColumn;
        return row * width + column;
    }
};

// Walks the pixel stream; false when it is cut short or a run reaches beyond the image. With
// `bgra` the pixels are written there as B, G, R, A (A 0xFF for 24 bits), else only checked,
// so that nothing is allocated for a stream that cannot fill the image.
bool WalkTgaPixels(const uint8_t* data, size_t size, bool runLength, UINT pixelBytes, const cTgaLayout& layout,
                   uint8_t* bgra) {
    const size_t pixelCount = size_t(layout.width) * layout.height;
    size_t position = 0;
    size_t pixel = 0;
    while (pixel < pixelCount) {
        size_t count = 1;
        bool repeat = false;
        if (runLength) {
            // A run-length stream that ends before the image is full fails here, before reading
            // the next header.
            if (position >= size) {
                return false;
            }
            const uint8_t header = data[position++];
            // The low seven bits hold count − 1 and the top bit marks a repeat. So 0x81 repeats
            // one pixel twice, and 0x01 is followed by two raw pixels.
            count = size_t(header & 0x7F) + 1;
            repeat = (header & 0x80) != 0;
        }
        // pixel is below pixelCount here, so the subtraction cannot wrap, and a run past the last
        // pixel fails.
        if (count > pixelCount - pixel) {
            return false;
        }
        // A repeat run stores one pixel for all its copies; a raw run stores every pixel.
        const size_t needed = repeat ? pixelBytes : count * pixelBytes;
        // position never passes size, since every step checks its bytes first, so this subtraction
        // cannot wrap either.
        if (needed > size - position) {
            return false;
        }
        for (size_t i = 0; bgra != nullptr && i < count; ++i) {
            uint8_t* target = bgra + layout.Destination(pixel + i) * 4;
            // Bytes are copied in stored order into a four-byte slot; 24-bit pixels get an opaque
            // fourth byte below.
            std::memcpy(target, data + position + (repeat ? 0 : i * pixelBytes), pixelBytes);
            if (pixelBytes == 3) {
                target[3] = 0xFF;
            }
        }
        pixel += count;
        position += needed;
    }
    return true;
}

bool ReadTga(const uint8_t* bytes, size_t size, bool infoOnly, cD3DXImage* image) {
    if (size < kTgaHeaderBytes) {
        return false;
    }
    const uint8_t idLength = bytes[0], colourMapType = bytes[1], imageType = bytes[2];
    // The colour map is only skipped over: entry count × bytes per entry, with entry bits rounded
    // up to whole bytes.
    const size_t colourMapBytes = colourMapType == 1 ? size_t(ReadLittleU16(bytes + 5)) * ((bytes[7] + 7) / 8) : 0;
    const UINT width = ReadLittleU16(bytes + 12), height = ReadLittleU16(bytes + 14);
    const uint8_t bits = bytes[16], descriptor = bytes[17];
    // Only true-colour types of 24 or 32 bits are taken, with extents from 1 to kMaxTextureExtent.
    if ((imageType != kTgaTrueColour && imageType != kTgaRunLengthTrueColour) || colourMapType > 1 ||
        (bits != 24 && bits != 32) || width == 0 || height == 0 || width > kMaxTextureExtent ||
        height > kMaxTextureExtent) {
        return false;
    }
    // Any id field and colour map sit between the header and the pixels; a total past the file
    // fails below.
    const size_t dataStart = kTgaHeaderBytes + idLength + colourMapBytes;
    if (dataStart > size) {
        return false;
    }
    const bool runLength = imageType == kTgaRunLengthTrueColour;
    const cTgaLayout layout{width, height, (descriptor & kTgaTopToBottom) != 0, (descriptor & kTgaRightToLeft) != 0};
    // This checking walk allocates nothing, so a header claiming a huge image over a short stream
    // is refused cheaply.
    if (!WalkTgaPixels(bytes + dataStart, size - dataStart, runLength, bits / 8, layout, nullptr)) {
        return false;
    }
    // The info reports R8G8B8 for 24-bit files, but the texture format is X8R8G8B8 because every
    // pixel is widened to four bytes.
    image->info = {width, height, 1, 1, bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_TGA};
    image->textureFormat = bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    image->faces = 1;
    image->pixels.clear();
    if (!infoOnly) {
        image->pixels.resize(size_t(width) * height * 4);
        // The result is not needed, since the checking walk already succeeded on the same bytes
        // and layout.
        WalkTgaPixels(bytes + dataStart, size - dataStart, runLength, bits / 8, layout, image->pixels.data());
    }
    return true;
}

}  // namespace

bool ReadImageFile(const uint8_t* bytes, size_t size, bool infoOnly, cD3DXImage* image) {
    if (bytes == nullptr) {
        return false;
    }
    cD3DXImage read{};
    // TGA has no magic, so any input of under four bytes or without the DDS magic is tried as TGA.
    const bool sound = size >= 4 && ReadLittleU32(bytes) == kDdsMagic ? ReadDds(bytes, size, infoOnly, &read)
                                                                 : ReadTga(bytes, size, infoOnly, &read);
    if (sound) {
        *image = std::move(read);
    }
    return sound;
}
