/*
 * Places rectangular glyph cells in the four channels of one square atlas, keeping for each
 * channel its own list of placed cells and its own shelf state. Place rejects sizes that can never
 * fit, then either scans for a free position against every recorded cell or advances the channel's
 * shelf. It records the cell only when a position was found. EmptyChannel resets a channel's cell
 * list and its shelf together, so that channel refills from the top while the others keep their
 * cells.
 */
#include "engine/scene/base/glyph_atlas.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cGlyphAtlasTexture);

namespace {

// Half the atlas size, 512, reserved for each channel's cell list whenever the channel is emptied.
constexpr int32_t kCellRoom = int32_t(kGlyphAtlasSize / 2);

// Touching edges count as overlap.
bool Overlaps(const cAtlasRect& r, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    // Example: a 10-wide cell at x 0 ends at 10, and a candidate at x 10 gives 10 >= 10, so it
    // overlaps; with x stepping by 10, the next free column is 20.
    return uint32_t(r.y + r.height) >= y && y + height >= uint32_t(r.y) && x + width >= uint32_t(r.x) &&
           uint32_t(r.x + r.width) >= x;
}

}  // namespace

cGlyphAtlasPacker::cGlyphAtlasPacker()
{
    for (int32_t channel = 0; channel < kGlyphAtlasChannels; ++channel) {
        EmptyChannel(channel);
    }
}

void cGlyphAtlasPacker::EmptyChannel(int32_t channel)
{
    m_cells[channel].Clear();
    m_cells[channel].Reserve(kCellRoom);
    // Resetting all shelf fields to zero puts the next fast placement back at (0, 0).
    m_shelves[channel] = cShelf{};
}

bool cGlyphAtlasPacker::SearchFree(int32_t channel, uint32_t width, uint32_t height, uint32_t& x, uint32_t& y) const
{
    const cArray<cAtlasRect>& cells = m_cells[channel];
    // An empty channel takes the cell at the origin without any scan; Place has already checked
    // the size with Fits.
    if (cells.IsEmpty()) {
        x = 0;
        y = 0;
        return true;
    }
    // The scan runs row by row, so the first free position in the topmost row wins. The unsigned
    // subtractions stay positive only because Fits keeps width and height under the atlas size.
    for (uint32_t row = 0; row < kGlyphAtlasSize - height; ++row) {
        for (uint32_t column = 0; column < kGlyphAtlasSize - width; column += width) {
            bool free = true;
            for (const cAtlasRect& cell : cells) {
                if (Overlaps(cell, column, row, width, height)) {
                    free = false;
                    break;
                }
            }
            if (free) {
                x = column;
                y = row;
                return true;
            }
        }
    }
    return false;
}

bool cGlyphAtlasPacker::PlaceOnShelf(int32_t channel, uint32_t width, uint32_t height, uint32_t& x, uint32_t& y)
{
    cShelf& shelf = m_shelves[channel];
    // A cell that does not fit the rest of the current shelf opens a new shelf at the bottom of
    // its tallest cell. Example: 500x10 and 500x30 leave cursor 1000 and bottom 30, so a further
    // 500x5 cell goes to (0, 30). When the new shelf has no room, false is returned, but the shelf
    // has already moved down.
    if (shelf.cursorX >= kGlyphAtlasSize - width) {
        shelf.rowY = shelf.bottom;
        shelf.cursorX = 0;
        if (shelf.rowY >= kGlyphAtlasSize - height) {
            return false;
        }
    }
    x = shelf.cursorX;
    y = shelf.rowY;
    shelf.cursorX += width;
    // bottom follows the lowest edge of any cell placed on the current shelf.
    if (shelf.rowY + height > shelf.bottom) {
        shelf.bottom = shelf.rowY + height;
    }
    return true;
}

bool cGlyphAtlasPacker::Place(int32_t channel, uint32_t width, uint32_t height, bool fast, uint32_t& x, uint32_t& y)
{
    // This check comes first because both strategies subtract the size from kGlyphAtlasSize in
    // unsigned arithmetic, where a width such as 0xffffffff would wrap.
    if (!Fits(width, height)) {
        return false;
    }
    const bool placed = fast ? PlaceOnShelf(channel, width, height, x, y) : SearchFree(channel, width, height, x, y);
    // A cell counts as placed only once it is also recorded, because later free-position searches
    // test against the recorded cells.
    return placed && m_cells[channel].PushBack({int32_t(x), int32_t(y), int32_t(width), int32_t(height)});
}
