/*
 * Exercises the font manager against the real DejaVu Sans file. The tests cover lookup of built
 * fonts by face-and-size name, manual glyph ranges generated on request, the shape of the atlas
 * texture, per-cell locking and upload, the channel-0 reset once every channel is full, refusal of
 * oversize cells, and a font's list of users. Texels are read back through the atlas's own copy,
 * because a finished cell's level data is dropped from the texture after upload.
 */
#include "engine/scene/base/font_manager.h"

#include "engine/scene/font/font_atlas_texture.h"
#include "engine/scene/font/font_test_env.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cstring>

namespace {

using FontManager = FontTest;

uint16_t AtlasTexel(const cFontManager& manager, uint32_t x, uint32_t y)
{
    // The cast relies on the manager's atlas being a cFontAtlasTexture.
    return static_cast<const cFontAtlasTexture*>(manager.Atlas())->Texel(x, y);
}

}  // namespace

TEST_F(FontManager, FontsAreFoundByFaceAndSizeWithTheSameBytes)
{
    cFontDescription& dejaVu = Describe("DejaVuSans", 12);
    dejaVu.FirstChar = 32;
    dejaVu.LastChar = 127;
    Describe("DejaVuSans", 20).EditorOnly = true;
    Describe("Broken", 12, "fonts/blob.ttf");
    manager->Init();

    cFont* font = manager->FindFont(cString("DejaVuSans_12"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font, dejaVu.Font());
    EXPECT_EQ(font->Status(), 0);
    // FirstChar 32 to LastChar 127 gives 127 - 32 = 95 glyphs, so the last code is left out, as
    // the next two checks confirm.
    EXPECT_EQ(font->GlyphCount(), 95) << "the codes 32 to 126";
    EXPECT_NE(font->FindGlyph('~'), nullptr);
    EXPECT_EQ(font->FindGlyph(127), nullptr);

    struct Case {
        const char* name;
        const char* why;
    } missing[] = {
        {"dejavusans_12", "case-sensitive"},
        {"DejaVuSans_20", "an editor-only description builds no font"},
        {"Broken_12", "a failed set-up leaves no font"},
        {"DejaVuSans_1", "another size"},
        {"DejaVuSans_12 ", "another length"},
    };
    for (const Case& c : missing) {
        // Each name differs from a built font, or from the description that would have built it,
        // in exactly one way, and the message says which.
        EXPECT_EQ(manager->FindFont(cString(c.name)), nullptr) << c.why;
    }
    EXPECT_EQ(manager->AtlasSize(), kGlyphAtlasSize);
}

TEST_F(FontManager, ManualRangesAreGeneratedOnRequest)
{
    cFontDescription& description = Describe("DejaVuSans", 12);
    description.ManualFirstChar = 0xC0;
    description.ManualLastChar = 0xC4;
    manager->Init();
    cFont* font = description.Font();
    ASSERT_NE(font, nullptr);
    // Init builds no manual range. Generating 0xC0 to 0xC4 then adds 0xC4 - 0xC0 = 4 glyphs, again
    // leaving out the last code.
    EXPECT_EQ(font->GlyphCount(), 0);
    manager->GenerateManualGlyphs(description);
    EXPECT_EQ(font->GlyphCount(), 4);
}

TEST_F(FontManager, TheAtlasIsTheFontTextureWithAnElementOverIt)
{
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetGlyph('A'), nullptr);
    auto* atlas = static_cast<cFontAtlasTexture*>(manager->Atlas());
    ASSERT_NE(atlas, nullptr);
    const c3DTextureDesc& desc = atlas->Texture()->Desc();
    EXPECT_EQ(atlas->Texture()->GetName(), cString("FontTexture"));
    EXPECT_EQ(desc.format, kTextureFormatA4R4G4B4);
    EXPECT_EQ(desc.width, 1024);
    EXPECT_EQ(desc.height, 1024);
    // OR-ing that bit back in compares the flags the atlas asked for, whether or not the texture
    // has since cleared it.
    EXPECT_EQ(desc.flags | kTextureFlagNoLevelData, 8207u) << "the no-level-data bit clears once level 0 is held";
    auto* element = static_cast<c3DAtlasElement*>(atlas->AtlasElement());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->Texture(), atlas->Texture());
    // A z of 1 shows the element reaches the atlas's far edge, matching the {0, 0, 1, 1} it was
    // built with.
    EXPECT_EQ(element->Coordinates().z, 1.0f);
}

TEST_F(FontManager, AGlyphCellLocksAndUploadsOnlyItsRectangle)
{
    ASSERT_NE(DejaVu(12)->GetGlyph('A'), nullptr);
    auto* atlas = static_cast<cFontAtlasTexture*>(manager->Atlas());
    ASSERT_NE(atlas, nullptr);
    const cGlyphCell cell = manager->AllocateGlyphCell(20, 30);
    ASSERT_NE(cell.texels, nullptr);
    const c3DTextureLevelData* held = atlas->Texture()->MipLevels()[0];
    ASSERT_NE(held, nullptr);
    // A 20 x 30 cell of 2-byte texels holds 1200 bytes, and its pitch is 20 * 2 = 40.
    EXPECT_EQ(held->Size(), 20u * 30u * 2u) << "the lock holds the cell's texels only, not the whole atlas";
    EXPECT_EQ(cell.pitch, 40u);
    // A full 4-bit value in the cell's channel, written to the cell's bottom-right texel (column
    // 19, row 29).
    const uint16_t texel = uint16_t(0xf << (4 * cell.channel));
    std::memcpy(cell.texels + 29 * cell.pitch + 19 * 2, &texel, 2);
    manager->FinishGlyphCell();
    EXPECT_EQ(atlas->Texture()->MipLevels()[0], nullptr) << "the cell's texels are dropped once uploaded";
    // After FinishGlyphCell, that value must appear in the atlas copy at the cell's origin plus
    // the same offset.
    EXPECT_EQ(atlas->Texel(cell.x + 19u, cell.y + 29u), texel);
}

TEST_F(FontManager, FillingEveryChannelResetsChannelZeroOnly)
{
    manager->FastAtlasMode = true;
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    const cGlyph first = *font->GetGlyph('A');
    ASSERT_EQ(first.channel, 0);
    // A copy of 'A' placed in channel 2 under 'Z' shows that a reset of channel 0 leaves other
    // channels' glyphs cached.
    cGlyph elsewhere = first;
    elsewhere.channel = 2;
    font->InsertGlyph('Z', elsewhere);

    // Cells of 600 x 600 in shelf mode: one beside 'A' in channel 0, then one per channel.
    for (uint8_t channel = 0; channel < 4; ++channel) {
        // Two 600-texel cells cannot sit side by side in a 1024 atlas. The first fits beside 'A'
        // in channel 0, and each later one moves on to the next channel.
        const cGlyphCell cell = manager->AllocateGlyphCell(600, 600);
        ASSERT_NE(cell.texels, nullptr);
        EXPECT_EQ(cell.channel, channel);
        uint16_t texel;
        std::memcpy(&texel, cell.texels, 2);
        // Sets the first texel's bits in the cell's channel and keeps whatever is already there.
        texel = uint16_t(texel | 0xf << (4 * cell.channel));
        std::memcpy(cell.texels, &texel, 2);
        manager->FinishGlyphCell();
    }
    ASSERT_EQ(manager->CurrentChannel(), 3);
    ASSERT_EQ(manager->Packer().Cells(3).Count(), 1);
    // 'A''s texel rectangle, found by multiplying its normalised left and top by the atlas size.
    const uint32_t ax = uint32_t(first.left * kGlyphAtlasSize), ay = uint32_t(first.top * kGlyphAtlasSize);
    bool drawn = false;
    for (uint32_t y = ay; y < ay + first.height; ++y) {
        for (uint32_t x = ax; x < ax + first.width; ++x) {
            drawn = drawn || (AtlasTexel(*manager, x, y) & 0xf) != 0;
        }
    }
    ASSERT_TRUE(drawn);

    // Channel 3 has no room for another 600 x 600 cell and no channel follows it, so channel 0 is
    // emptied and the cell goes to its top.
    const cGlyphCell reset = manager->AllocateGlyphCell(600, 600);
    ASSERT_NE(reset.texels, nullptr);
    manager->FinishGlyphCell();
    EXPECT_EQ(reset.channel, 0) << "every channel was full: channel 0 was emptied";
    EXPECT_EQ(reset.y, 0);
    EXPECT_EQ(manager->Packer().Cells(0).Count(), 1) << "'A' and the first big cell are gone";
    EXPECT_EQ(manager->Packer().Cells(1).Count(), 1);
    EXPECT_EQ(manager->Packer().Cells(3).Count(), 1);
    EXPECT_EQ(font->FindGlyph('A'), nullptr) << "channel 0's glyphs leave the cache";
    EXPECT_NE(font->FindGlyph('Z'), nullptr) << "other channels' glyphs stay";
    for (uint32_t y = ay; y < ay + first.height; ++y) {
        for (uint32_t x = ax; x < ax + first.width; ++x) {
            EXPECT_EQ(AtlasTexel(*manager, x, y) & 0xf, 0) << x << ", " << y;
        }
    }
    // Channel 2's cell, the first in that channel, wrote 0xf00 at (0, 0), and clearing channel 0
    // masks only the low four bits.
    EXPECT_EQ(AtlasTexel(*manager, 0, 0) & 0xf00, 0xf00) << "channel 2's bits are kept";
    EXPECT_NE(font->GetGlyph('A'), nullptr) << "generated again on use";
}

TEST_F(FontManager, AnOversizeCellIsRefusedWithoutAReset)
{
    ASSERT_NE(DejaVu(12)->GetGlyph('A'), nullptr);
    // A side as large as the atlas (1024) or larger is refused, whether it is the width or the
    // height.
    for (uint32_t size : {1024u, 5000u}) {
        const cGlyphCell wide = manager->AllocateGlyphCell(size, 10);
        const cGlyphCell tall = manager->AllocateGlyphCell(10, size);
        EXPECT_EQ(wide.texels, nullptr);
        EXPECT_EQ(tall.texels, nullptr);
    }
    EXPECT_FALSE(manager->IsWritingAtlas());
    // Channel 0 still holds only 'A''s cell, so a refusal does not trigger the channel reset.
    EXPECT_EQ(manager->Packer().Cells(0).Count(), 1) << "nothing was reset";
}

TEST_F(FontManager, FontsListEachUserOnce)
{
    cFont* font = DejaVu(12);
    ASSERT_NE(font, nullptr);
    cObject* first = new cObject();
    cObject* second = new cObject();
    first->AddRef();
    second->AddRef();
    font->AddUser(first);
    font->AddUser(second);
    // Adding the same user a second time leaves a single entry, as the count of 2 shows.
    font->AddUser(first);
    EXPECT_EQ(font->Users().Count(), 2);
    font->RemoveUser(first);
    ASSERT_EQ(font->Users().Count(), 1);
    EXPECT_EQ(font->Users()[0].Get(), second);
    second->Release();
    // The font's entry does not keep its user alive: once the last reference is released, the
    // entry reads null.
    EXPECT_EQ(font->Users()[0].Get(), nullptr) << "a destroyed text is let go";
    first->Release();
}
