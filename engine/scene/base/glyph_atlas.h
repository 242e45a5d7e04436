#pragma once
// The glyph atlas: one square texture of 16-bit texels holding four independent 4-bit channels
// (channel c in bits 4c..4c+3), each packed with glyph cells on its own.
//
// cGlyphAtlasPacker places cells in a channel, by a free-position search (every row y, x in
// steps of the cell width; a position is taken when no placed cell overlaps it, touching edges
// counting as overlap, so neighbours stay at least one texel apart) or, in fast mode, by shelves
// (left to right; a cell that does not fit the rest of the shelf opens a new shelf at the bottom
// of the tallest cell so far). An empty cell, or one of the atlas size or more in either
// direction, never fits.
//
// cGlyphAtlasTexture is the surface the cells are written to: the texture kind that holds it
// lives with the renderer's textures and is found by class name, so the font manager needs no
// render code.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

inline constexpr int32_t kGlyphAtlasChannels = 4;
inline constexpr uint32_t kGlyphAtlasSize = 1024;

struct cAtlasRect {
    int32_t x, y, width, height;
};

class cGlyphAtlasPacker {
public:
    cGlyphAtlasPacker();

    // Places a w x h cell in the channel and records it; false when the channel is full or the
    // cell is too large for the atlas.
    bool Place(int32_t channel, uint32_t width, uint32_t height, bool fast, uint32_t& x, uint32_t& y);
    // Empties the channel's cells and rewinds its shelf.
    void EmptyChannel(int32_t channel);
    const cArray<cAtlasRect>& Cells(int32_t channel) const { return m_cells[channel]; }

    // Whether a cell of this size can ever be placed: not empty, and below the atlas size.
    static bool Fits(uint32_t width, uint32_t height)
    {
        return width > 0 && height > 0 && width < kGlyphAtlasSize && height < kGlyphAtlasSize;
    }

private:
    struct cShelf {
        uint32_t cursorX = 0;
        uint32_t bottom = 0;
        uint32_t rowY = 0;
    };

    bool SearchFree(int32_t channel, uint32_t width, uint32_t height, uint32_t& x, uint32_t& y) const;
    bool PlaceOnShelf(int32_t channel, uint32_t width, uint32_t height, uint32_t& x, uint32_t& y);

    cArray<cAtlasRect> m_cells[kGlyphAtlasChannels];
    cShelf m_shelves[kGlyphAtlasChannels];
};

// What a cell allocation hands the glyph writer: the first texel of the locked cell, the row
// pitch in bytes, the cell's position and channel. Null texels: no cell.
struct cGlyphCell {
    uint8_t* texels = nullptr;
    uint32_t pitch = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t channel = 0;
};

class cGlyphAtlasTexture : public cObject {
    BRISOLT_CLASS(cGlyphAtlasTexture, cObject);

public:
    // Makes the atlas texture (all channels empty); false when it cannot.
    virtual bool Create() = 0;
    // Locks the rectangle for writing the channel's bits, the other channels' bits kept; the
    // cell's texels are null when the lock is refused.
    virtual cGlyphCell LockCell(const cAtlasRect& rect, int32_t channel) = 0;
    // Unlocks the cell last locked (uploading what was written).
    virtual void UnlockCell() = 0;
    // Clears the bits of channel 0 in every texel.
    virtual void ClearChannel0() = 0;
    // The element covering the whole texture that the 2D renderer draws glyphs through.
    virtual cObject* AtlasElement() const = 0;
};
