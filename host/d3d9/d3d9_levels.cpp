/*
 * Turns a format and an extent into a level's memory layout. DescribeFormat looks the format up in
 * a fixed table of block size, bytes per block and depth and stencil flags. LevelByteCount and
 * MakeLevel derive the size and pitches from that table, and MakeMipChain builds halved levels one
 * by one through MakeLevel. The lock functions check a rectangle or box and point into the level's
 * bytes, which are first allocated and zeroed at that point. Partial blocks are rounded up
 * everywhere, so a 1x1 DXT1 level still takes one 8-byte block.
 */
#include "host/d3d9/d3d9_levels.h"

#include <algorithm>

bool DescribeFormat(D3DFORMAT format, cD3D9FormatLayout* layout) {
    struct Entry {
        D3DFORMAT format;
        cD3D9FormatLayout layout;
    };
    // The fields are {blockSize, blockBytes, depth, stencil}. The search is linear, and a format
    // not listed makes the function return false and leaves *layout untouched.
    static const Entry kEntries[] = {
        {D3DFMT_R8G8B8, {1, 3, false, false}},          {D3DFMT_A8R8G8B8, {1, 4, false, false}},
        {D3DFMT_X8R8G8B8, {1, 4, false, false}},        {D3DFMT_R5G6B5, {1, 2, false, false}},
        {D3DFMT_X1R5G5B5, {1, 2, false, false}},        {D3DFMT_A1R5G5B5, {1, 2, false, false}},
        {D3DFMT_A4R4G4B4, {1, 2, false, false}},        {D3DFMT_A8, {1, 1, false, false}},
        {D3DFMT_A2B10G10R10, {1, 4, false, false}},     {D3DFMT_A8B8G8R8, {1, 4, false, false}},
        {D3DFMT_X8B8G8R8, {1, 4, false, false}},        {D3DFMT_G16R16, {1, 4, false, false}},
        {D3DFMT_A2R10G10B10, {1, 4, false, false}},     {D3DFMT_A16B16G16R16, {1, 8, false, false}},
        {D3DFMT_L8, {1, 1, false, false}},              {D3DFMT_A8L8, {1, 2, false, false}},
        {D3DFMT_L16, {1, 2, false, false}},             {D3DFMT_D32, {1, 4, true, false}},
        {D3DFMT_D24S8, {1, 4, true, true}},             {D3DFMT_D24X8, {1, 4, true, false}},
        {D3DFMT_D16, {1, 2, true, false}},              {D3DFMT_D32F_LOCKABLE, {1, 4, true, false}},
        {D3DFMT_R16F, {1, 2, false, false}},            {D3DFMT_G16R16F, {1, 4, false, false}},
        {D3DFMT_A16B16G16R16F, {1, 8, false, false}},   {D3DFMT_R32F, {1, 4, false, false}},
        {D3DFMT_G32R32F, {1, 8, false, false}},         {D3DFMT_A32B32G32R32F, {1, 16, false, false}},
        {D3DFMT_DXT1, {4, 8, false, false}},            {D3DFMT_DXT2, {4, 16, false, false}},
        {D3DFMT_DXT3, {4, 16, false, false}},           {D3DFMT_DXT4, {4, 16, false, false}},
        {D3DFMT_DXT5, {4, 16, false, false}},           {FOURCC_INTZ, {1, 4, true, true}},
        {FOURCC_DF16, {1, 2, true, false}},
    };
    for (const Entry& entry : kEntries) {
        if (entry.format == format) {
            *layout = entry.layout;
            return true;
        }
    }
    return false;
}

uint64_t LevelByteCount(D3DFORMAT format, UINT width, UINT height, UINT depth) {
    cD3D9FormatLayout layout;
    // Zero or oversized extents and unknown formats give 0, which MakeLevel treats as failure.
    if (!DescribeFormat(format, &layout) || width == 0 || height == 0 || depth == 0 || width > kMaxTextureExtent ||
        height > kMaxTextureExtent || depth > kMaxVolumeExtent) {
        return 0;
    }
    // Partial blocks are rounded up. Example: DXT5 at 10x6 gives 3 columns and 2 rows of blocks,
    // so 3 x 16 x 2 x 1 = 96 bytes.
    const uint64_t columns = (width + layout.blockSize - 1) / layout.blockSize;
    const uint64_t rows = (height + layout.blockSize - 1) / layout.blockSize;
    // The product is computed in 64 bits. The largest allowed one, 8192 x 8192 x 16 bytes x 2048,
    // is 2^41 and fits.
    return columns * layout.blockBytes * rows * depth;
}

bool MakeLevel(D3DFORMAT format, UINT width, UINT height, UINT depth, cD3D9Level* level) {
    const uint64_t bytes = LevelByteCount(format, width, height, depth);
    cD3D9FormatLayout layout;
    if (bytes == 0 || !DescribeFormat(format, &layout)) {
        return false;
    }
    level->format = format;
    level->width = width;
    level->height = height;
    level->depth = depth;
    // Rounding matches LevelByteCount, so slicePitch times depth equals the byte count. Example:
    // DXT1 at 10 wide gives a rowPitch of 3 x 8 = 24.
    level->rowPitch = (width + layout.blockSize - 1) / layout.blockSize * layout.blockBytes;
    level->rowCount = (height + layout.blockSize - 1) / layout.blockSize;
    level->slicePitch = level->rowPitch * level->rowCount;
    // Only the size is stored here; the memory is taken the first time data() is called.
    level->bytes = cD3D9LazyBytes(bytes);
    // A remade level always starts unlocked.
    level->locked = false;
    return true;
}

UINT FullMipCount(UINT width, UINT height, UINT depth) {
    // Including 1u makes an all-zero size count as 1. The count is the number of halvings of the
    // largest extent down to 1, plus one, so 1024x256 gives 11.
    UINT largest = std::max({width, height, depth, 1u});
    UINT count = 1;
    while (largest > 1) {
        largest >>= 1;
        ++count;
    }
    return count;
}

bool MakeMipChain(D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels,
                  std::vector<cD3D9Level>* chain) {
    const UINT full = FullMipCount(width, height, depth);
    // A levels value of 0 asks for the full chain.
    if (levels == 0) {
        levels = full;
    }
    if (levels > full) {
        return false;
    }
    // The chain is built in a local vector, so *chain is left unchanged when any level fails.
    std::vector<cD3D9Level> made(levels);
    for (UINT i = 0; i < levels; ++i) {
        // Each extent halves on its own and is clamped at 1. Example: at level 9 of 1024x256, the
        // level is 1024>>9 = 2 wide and max(256>>9, 1) = 1 high.
        if (!MakeLevel(format, std::max(width >> i, 1u), std::max(height >> i, 1u), std::max(depth >> i, 1u),
                       &made[i])) {
            return false;
        }
    }
    *chain = std::move(made);
    return true;
}

namespace {

// Byte offset of pixel (x, y) of slice z; false when (x, y) is not on a block start.
bool PixelOffset(const cD3D9Level& level, UINT x, UINT y, UINT z, size_t* offset) {
    cD3D9FormatLayout layout;
    // Example: on a DXT1 level, (4, 8) gives block row 2 times rowPitch plus block column 1 times
    // 8, while (2, 8) is rejected because 2 is not on a block start.
    if (!DescribeFormat(level.format, &layout) || x % layout.blockSize != 0 || y % layout.blockSize != 0) {
        return false;
    }
    *offset = size_t(z) * level.slicePitch + size_t(y / layout.blockSize) * level.rowPitch +
              size_t(x / layout.blockSize) * layout.blockBytes;
    return true;
}

}  // namespace

bool LockLevelRect(cD3D9Level& level, const RECT* rect, D3DLOCKED_RECT* locked) {
    size_t offset = 0;
    if (rect != nullptr) {
        // right and bottom are exclusive and may equal the level's width and height. Empty,
        // inverted or negative rectangles are rejected, and only the top-left corner has to be
        // block-aligned.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            UINT(rect->right) > level.width || UINT(rect->bottom) > level.height ||
            !PixelOffset(level, UINT(rect->left), UINT(rect->top), 0, &offset)) {
            return false;
        }
    }
    // The pitch is always the whole level's row pitch, even for a sub-rectangle, so rows are
    // stepped through the full level.
    locked->Pitch = int(level.rowPitch);
    // This is where the level's bytes are first allocated and zeroed if no lock has made them yet.
    locked->pBits = level.bytes.data() + offset;
    return true;
}

bool LockLevelBox(cD3D9Level& level, const D3DBOX* box, D3DLOCKED_BOX* locked) {
    size_t offset = 0;
    if (box != nullptr) {
        // The box fields are unsigned, so no negative check is needed. Front selects the slice,
        // whose offset is Front times slicePitch.
        if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
            box->Right > level.width || box->Bottom > level.height || box->Back > level.depth ||
            !PixelOffset(level, box->Left, box->Top, box->Front, &offset)) {
            return false;
        }
    }
    locked->RowPitch = int(level.rowPitch);
    locked->SlicePitch = int(level.slicePitch);
    locked->pBits = level.bytes.data() + offset;
    return true;
}
