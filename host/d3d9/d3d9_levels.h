#pragma once
// Memory of one surface or volume level, with real pitches: a row is one row of pixels, or for
// the block formats (DXT1-5) one row of 4x4 blocks.

#include "host/d3d9/d3d9_lazy_bytes.h"
#include "host/d3d9/d3d9_types.h"

#include <cstdint>
#include <vector>

// Largest width, height (and depth of a volume) a level may have.
inline constexpr UINT kMaxTextureExtent = 8192;
inline constexpr UINT kMaxVolumeExtent = 2048;

struct cD3D9FormatLayout {
    UINT blockSize;   // 1 for pixels, 4 for 4x4 blocks
    UINT blockBytes;  // bytes of one pixel or one block
    bool depth;
    bool stencil;
};

// False for a format that has no memory layout here.
bool DescribeFormat(D3DFORMAT format, cD3D9FormatLayout* layout);

struct cD3D9Level {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT depth = 1;
    UINT rowPitch = 0;    // bytes between rows (of pixels or blocks)
    UINT rowCount = 0;    // rows of one slice
    UINT slicePitch = 0;  // bytes between slices
    cD3D9LazyBytes bytes;
    bool locked = false;
};

// The bytes one level of that size takes; 0 for an unknown format or an extent beyond the limits.
uint64_t LevelByteCount(D3DFORMAT format, UINT width, UINT height, UINT depth);
// A level of zero bytes; false for an unknown format or an extent beyond the limits.
bool MakeLevel(D3DFORMAT format, UINT width, UINT height, UINT depth, cD3D9Level* level);
// Levels of a mip chain from a top size, each half the last (at least 1); levels 0 means the full chain.
bool MakeMipChain(D3DFORMAT format, UINT width, UINT height, UINT depth, UINT levels,
                  std::vector<cD3D9Level>* chain);
// The full chain's length for that top size.
UINT FullMipCount(UINT width, UINT height, UINT depth);

// Points at a rectangle of a level (the whole level without one); false when the rectangle
// reaches beyond the level or, for block formats, does not start on a block.
bool LockLevelRect(cD3D9Level& level, const RECT* rect, D3DLOCKED_RECT* locked);
// The same for a box of a volume level.
bool LockLevelBox(cD3D9Level& level, const D3DBOX* box, D3DLOCKED_BOX* locked);
