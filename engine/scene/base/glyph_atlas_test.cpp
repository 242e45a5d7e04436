/*
 * Checks the packer's placement rules in channel 0 with fixed sequences of cells: exact positions
 * for the free-position search and for shelves, rejection of empty or oversized cells, and that
 * emptying one channel leaves the other channels as they were.
 */
#include "engine/scene/base/glyph_atlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct cCell {
    uint32_t width, height;
    bool placed;
    uint32_t x, y;
};

// Places the cells in channel 0 in order and checks each result.
void ExpectPlacements(bool fast, const std::vector<cCell>& cells, const char* why)
{
    cGlyphAtlasPacker packer;
    for (size_t i = 0; i < cells.size(); ++i) {
        const cCell& c = cells[i];
        // Start values far outside the atlas make an x or y that Place never wrote show up as a
        // mismatch.
        uint32_t x = 7777, y = 7777;
        EXPECT_EQ(packer.Place(0, c.width, c.height, fast, x, y), c.placed) << why << ", cell " << i;
        if (c.placed) {
            EXPECT_EQ(x, c.x) << why << ", cell " << i;
            EXPECT_EQ(y, c.y) << why << ", cell " << i;
        }
    }
}

}  // namespace

TEST(GlyphAtlasPacker, TheFreePositionSearchKeepsCellsAtLeastOneTexelApart)
{
    ExpectPlacements(false, {{10, 10, true, 0, 0}, {10, 10, true, 20, 0}, {10, 10, true, 40, 0}},
                     "x steps by the width; a touching neighbour overlaps");
    ExpectPlacements(false, {{3, 5, true, 0, 0}, {3, 5, true, 6, 0}}, "narrow cells");
    // The second cell cannot sit at x 500, because the first cell ends at 500 and touching counts
    // as overlap. Row 501 is the first row clear of the first cell's bottom edge at 500. The third
    // cell finds no free position in any row.
    ExpectPlacements(false, {{500, 500, true, 0, 0}, {500, 500, true, 0, 501}, {500, 500, false, 0, 0}},
                     "a row below the lowest cell's bottom edge; then the channel is full");
    // After the 1023x1023 cell, every 1x1 candidate up to row and column 1022 touches it.
    ExpectPlacements(false, {{1023, 1023, true, 0, 0}, {1, 1, false, 0, 0}}, "an empty channel takes any cell at (0, 0)");
}

TEST(GlyphAtlasPacker, ShelvesOpenANewShelfBelowTheTallestCell)
{
    // After two cells the cursor is at 1000, which is not below 1024 - 500, so the third cell
    // opens a shelf at the tallest bottom, 30. The fourth cell fits beside it at cursor 500.
    ExpectPlacements(true, {{500, 10, true, 0, 0}, {500, 30, true, 500, 0}, {500, 5, true, 0, 30}, {20, 5, true, 500, 30}},
                     "the third cell does not fit the rest of the first shelf");
    // The second cell moves the shelf down to row 600, and 600 is not below 1024 - 600, so there
    // is no room.
    ExpectPlacements(true, {{600, 600, true, 0, 0}, {600, 600, false, 0, 0}}, "no room for a second shelf");
}

TEST(GlyphAtlasPacker, CellsOfTheAtlasSizeOrEmptyNeverFit)
{
    struct Case {
        uint32_t width, height;
        bool fast;
    } cases[] = {{1024, 10, false}, {10, 1024, false}, {1024, 10, true}, {0xffffffffu, 1, true}, {0, 5, false}, {5, 0, true}};
    // Every size is refused by Fits before either strategy runs, so no case may leave a recorded
    // cell behind.
    for (const Case& c : cases) {
        cGlyphAtlasPacker packer;
        uint32_t x = 0, y = 0;
        EXPECT_FALSE(packer.Place(0, c.width, c.height, c.fast, x, y)) << c.width << " x " << c.height;
        EXPECT_TRUE(packer.Cells(0).IsEmpty());
    }
}

TEST(GlyphAtlasPacker, EmptyingAChannelRewindsOnlyThatChannel)
{
    cGlyphAtlasPacker packer;
    uint32_t x = 0, y = 0;
    ASSERT_TRUE(packer.Place(0, 600, 600, true, x, y));
    ASSERT_TRUE(packer.Place(1, 600, 600, true, x, y));
    packer.EmptyChannel(0);
    EXPECT_TRUE(packer.Cells(0).IsEmpty());
    EXPECT_EQ(packer.Cells(1).Count(), 1);
    // After emptying, channel 0's shelf restarts at row 0.
    EXPECT_TRUE(packer.Place(0, 600, 600, true, x, y));
    EXPECT_EQ(y, 0u) << "the shelf is back at the top";
    // Channel 1's shelf still stands where its first cell left it, so a second 600x600 cell finds
    // no room.
    EXPECT_FALSE(packer.Place(1, 600, 600, true, x, y));
}
