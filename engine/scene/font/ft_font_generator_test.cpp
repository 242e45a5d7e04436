/*
 * Tests the FreeType glyph generator through the FontTest fixture, which loads DejaVu Sans into a
 * font manager and exposes its atlas and packer. The tests cover Setup's result codes, DPI-scaled
 * pixel sizes and metrics, the cell-less space glyph, the box drawn for missing codes, 4-bit
 * coverage written into one atlas channel, the outline mask stacked below the silhouette, the
 * clamped vertical offset, and a glyph too large for the atlas. Two helpers check results
 * independently of the generator: one reads atlas texels, the other measures the face through
 * FreeType itself.
 */
#include "engine/scene/font/ft_font_generator.h"

#include "engine/scene/font/font_atlas_texture.h"
#include "engine/scene/font/font_test_env.h"
#include "engine/scene/texture/three_d_texture.h"
#include "host/win32/screen_dpi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace {

using FTFontGenerator = FontTest;

// The 4-bit value of the channel at texel (x, y) of the atlas.
uint8_t AtlasTexel(const cFontManager& manager, uint32_t x, uint32_t y, uint8_t channel)
{
    // A texel packs its channels as 4-bit nibbles, with channel c in bits 4c to 4c+3; for example,
    // channel 2 of texel 0x0F30 is (0x0F30 >> 8) & 0xf = 15.
    const uint16_t texel = static_cast<const cFontAtlasTexture*>(manager.Atlas())->Texel(x, y);
    return uint8_t((texel >> (4 * channel)) & 0xf);
}

// The character whose glyph reaches highest in DejaVu Sans at the pixel size (the measured
// ascent), found through FreeType directly.
uint32_t TallestCode(uint32_t pixels)
{
    // Uses a library of its own, so the answer does not depend on the generator's shared FreeType
    // library or on its measurement code.
    FT_Library library;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    // The vector must outlive the face because a memory face reads from these bytes; it is
    // released only after FT_Done_Face when the function returns.
    const std::vector<uint8_t> bytes = DejaVuSansBytes();
    FT_Face face;
    EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0);
    FT_Set_Pixel_Sizes(face, pixels, pixels);
    // Starts far below any real top, so the first glyph that loads replaces it; if no glyph loads,
    // the result is 0.
    FT_Pos top = -10000;
    uint32_t tallest = 0;
    FT_UInt index = 0;
    // Walks every code in the face's character map; FT_Get_Next_Char sets index to 0 once there
    // are no more codes.
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index)) {
        // Loads unhinted, as the generator's measurement does; horiBearingY is the glyph's top
        // above the baseline in 1/64 pixel, and the strict comparison keeps the first code on
        // ties.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0 && face->glyph->metrics.horiBearingY > top) {
            top = face->glyph->metrics.horiBearingY;
            tallest = uint32_t(code);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return tallest;
}

}  // namespace

TEST_F(FTFontGenerator, SetupReportsItsResultCodes)
{
    struct Case {
        const char* file;
        int32_t result;
        const char* why;
    } cases[] = {
        {"fonts/DejaVuSans.ttf", kFontSetupOk, "found lower-cased"},
        {"fonts\\dejavusans.ttf", kFontSetupOk, "backslashes become slashes"},
        {"fonts/missing.ttf", kFontSetupNoResource, "no such resource"},
        {"", kFontSetupNoResource, "no name"},
        {"fonts/blob.ttf", kFontSetupUnknownFormat, "not a font"},
        {"fonts/short.ttf", kFontSetupOpenFailed, "too short to read"},
    };
    // A fresh generator for each case, so a face opened for one case never carries over into the
    // next.
    for (const Case& c : cases) {
        cFontDescription& description = Describe("Face", 12, c.file);
        cFTFontGenerator generator;
        EXPECT_EQ(generator.Setup(description), c.result) << c.why;
    }
    // The base generator opens nothing and returns 6, the same value as kFontSetupOpenFailed.
    cFontGenerator base;
    EXPECT_EQ(base.Setup(Describe("Face", 12)), 6);
}

TEST_F(FTFontGenerator, PixelSizesFollowTheScreenDpi)
{
    // Pixel size is points x DPI / 72 in integers: 12 x 96 / 72 = 16, 12 x 120 / 72 = 20, and 10 x
    // 96 / 72 = 13.33, which truncates to 13.
    EXPECT_EQ(cFTFontGenerator::PixelSize(12, 96), 16u);
    EXPECT_EQ(cFTFontGenerator::PixelSize(12, 120), 20u);
    EXPECT_EQ(cFTFontGenerator::PixelSize(10, 96), 13u) << "truncated";

    cFont* at96 = DejaVu(12);
    ASSERT_NE(at96, nullptr);
    win32_host::SetScreenDpi({192, 192});
    cFont* at192 = DejaVu(12);
    // The DPI is reset before the next ASSERT, because a failing ASSERT returns early and would
    // leave later tests at 192 DPI.
    win32_host::ResetScreenDpi();
    ASSERT_NE(at192, nullptr);
    const cFontMetrics& metrics = at96->Metrics();
    EXPECT_EQ(metrics.size, 12u);
    EXPECT_EQ(metrics.faceName, cString("DejaVuSans"));
    // fontHeight covers the control box of the whole face, so it exceeds the 16-pixel size.
    EXPECT_GT(metrics.fontHeight, 16) << "the box of every glyph, accents and descenders included";
    EXPECT_LT(metrics.fontHeight, 40);
    EXPECT_EQ(metrics.lineHeight, float(metrics.fontHeight));
    EXPECT_EQ(metrics.descent, float(metrics.fontHeight) - metrics.ascent);
    EXPECT_EQ(metrics.ascentAgain, metrics.ascent);
    // Doubling the DPI doubles the pixel size, so the height roughly doubles; 2 pixels are allowed
    // for rounding.
    EXPECT_NEAR(at192->Metrics().fontHeight, 2 * metrics.fontHeight, 2);
}

TEST_F(FTFontGenerator, TheSpaceIsAnEmptyGlyph)
{
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    const cGlyph* space = font->GetGlyph(' ');
    ASSERT_NE(space, nullptr);
    // The width is 15 % of the font height, truncated; a 20-pixel height gives int(3.0) = 3.
    EXPECT_EQ(space->width, uint16_t(int32_t(0.15f * float(font->Metrics().fontHeight))));
    EXPECT_EQ(space->height, font->Metrics().fontHeight);
    EXPECT_EQ(space->right, 0.0f);
    EXPECT_EQ(space->channel, 0);
    // No glyph has taken a cell yet, so the atlas must still not exist after the space is
    // generated.
    EXPECT_EQ(manager->Atlas(), nullptr) << "no cell was taken";
}

TEST_F(FTFontGenerator, AMissingCodeIsDrawnAsTheBox)
{
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    const cGlyph box = *font->GetGlyph(0x25AF);
    const cGlyph* missing = font->GetGlyph(0xE000);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->width, box.width);
    EXPECT_EQ(missing->height, box.height);
    // Both glyphs have the box's size, but the missing code is rendered into a separate atlas cell
    // of its own.
    EXPECT_NE(missing->left, box.left) << "a cell of its own";
}

TEST_F(FTFontGenerator, GlyphsAreWrittenIntoTheirChannelAsFourBitCoverage)
{
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    const cGlyph* glyph = font->GetGlyph('H');
    ASSERT_NE(glyph, nullptr);
    EXPECT_FALSE(manager->IsWritingAtlas());
    // left, top and right are fractions of the atlas side; multiplying by kGlyphAtlasSize turns
    // them into texel positions.
    const uint32_t x0 = uint32_t(glyph->left * kGlyphAtlasSize), y0 = uint32_t(glyph->top * kGlyphAtlasSize);
    EXPECT_EQ(uint32_t(glyph->right * kGlyphAtlasSize) - x0, glyph->width);
    int solid = 0;
    for (uint32_t y = y0; y < y0 + glyph->height; ++y) {
        for (uint32_t x = x0; x < x0 + glyph->width; ++x) {
            // Counts texels at least half covered (8 of 15), and requires the neighbouring channel
            // to stay 0, since a glyph writes only its own channel.
            solid += AtlasTexel(*manager, x, y, glyph->channel) >= 8;
            EXPECT_EQ(AtlasTexel(*manager, x, y, uint8_t(glyph->channel + 1)), 0);
        }
        // The texel just past the glyph's right edge lies in the cell's margin.
        EXPECT_EQ(AtlasTexel(*manager, x0 + glyph->width + 1, y, glyph->channel), 0) << "the margin stays empty";
    }
    // Each of H's two stems spans nearly the full height, so more than 2 x height solid texels are
    // expected.
    EXPECT_GT(solid, 2 * int(glyph->height)) << "the two stems";
    // The first cell of the channel belongs to H, the only glyph generated so far; the cell is 2
    // texels larger than the glyph on each axis.
    const cAtlasRect& cell = manager->Packer().Cells(glyph->channel)[0];
    EXPECT_EQ(cell.width, glyph->width + 2);
    EXPECT_EQ(cell.height, glyph->height + 2);
}

TEST_F(FTFontGenerator, AnOutlineGrowsTheGlyphAndStacksTheMaskBelow)
{
    cFont* plain = DejaVu(40);
    // An OutlineBorder of 64 is one pixel, because the border is measured in 1/64 pixel.
    cFont* outlined = DejaVu(40, 64);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(outlined, nullptr);
    EXPECT_TRUE(outlined->HasOutline());
    const cGlyph inner = *plain->GetGlyph('H');
    const cGlyph* grown = outlined->GetGlyph('H');
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->width, inner.width + 2) << "one pixel on either side";
    EXPECT_EQ(grown->height, inner.height + 2);
    const cArray<cAtlasRect>& cells = manager->Packer().Cells(grown->channel);
    // The packed cell holds the silhouette and the mask, each of the grown height, plus the
    // 2-texel margin: 2 x h + 2.
    EXPECT_EQ(cells.Back().height, 2 * grown->height + 2) << "two bitmaps, one above the other";

    // Inside the stems the mask is 0; along the ring it is 15.
    const uint32_t x0 = uint32_t(grown->left * kGlyphAtlasSize), y0 = uint32_t(grown->top * kGlyphAtlasSize);
    int ring = 0, interior = 0;
    for (uint32_t y = 0; y < grown->height; ++y) {
        for (uint32_t x = 0; x < grown->width; ++x) {
            const uint8_t fill = AtlasTexel(*manager, x0 + x, y0 + y, grown->channel);
            // The mask sits grown->height rows below the silhouette, inside the same cell.
            const uint8_t mask = AtlasTexel(*manager, x0 + x, y0 + grown->height + y, grown->channel);
            // Ring texels are covered in the silhouette and fully set in the mask; interior texels
            // are fully covered in the silhouette and empty in the mask.
            ring += fill > 0 && mask == 15;
            interior += fill == 15 && mask == 0;
        }
    }
    EXPECT_GT(ring, 0);
    EXPECT_GT(interior, 0);
}

TEST_F(FTFontGenerator, AGlyphAboveTheAscentHasItsOffsetClampedToZero)
{
    // The outline lifts the tallest glyph four pixels above the measured ascent.
    cFont* font = DejaVu(12, 4 * 64);
    // The outline is 4 x 64 = 4 pixels; 16 is PixelSize(12, 96), so TallestCode measures the face
    // at the same pixel size.
    ASSERT_NE(font, nullptr);
    const cGlyph* glyph = font->GetGlyph(TallestCode(16));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->verticalOffset, 0);
    const cGlyph* low = font->GetGlyph('.');
    ASSERT_NE(low, nullptr);
    // The full stop sits near the baseline, so its top stays well below the ascent and its offset
    // remains positive.
    EXPECT_GT(low->verticalOffset, 5) << "a glyph below the top keeps its offset";
}

TEST_F(FTFontGenerator, AGlyphTooLargeForTheAtlasFailsWithoutAHang)
{
    // 1000 points at 96 DPI is 1333 pixels, too large for any atlas cell.
    cFont* font = DejaVu(1000);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyph('W'), nullptr);
    // The failed glyph leaves the atlas out of writing state and stores no glyph in the font.
    EXPECT_FALSE(manager->IsWritingAtlas());
    EXPECT_EQ(font->GlyphCount(), 0);
    EXPECT_NE(font->GetGlyph(' '), nullptr) << "the empty glyph takes no cell";
}
