/*
 * Tests the item text of sprite items against a DejaVu Sans font described at size 20. Colours
 * must match the free packing function both directly and through the item. Any setter on an item
 * with no text object must create one. Each alignment word must place the laid-out line against
 * the text position inside its doubled box. Keys and wide texts must record whether the text
 * follows the item's position on update. A button's ticker text must be kept as one object whose
 * box is its plain laid-out size.
 */
#include "game/ui/items/ui_sprite_item.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_sprite_button.h"
#include "game/ui/items/ui_test_env.h"

#include <gtest/gtest.h>

namespace {

class UiSpriteItemTextTest : public UiTest {
protected:
    UiSpriteItemTextTest()
    {
        // Only size 20 is described, which is why asking for size 21 below leaves the base font
        // null.
        Describe("DejaVuSans", 20);
        manager->Init();
    }

    // Built with default parameters and no text object; each test's first text setter creates one.
    UiSpriteItem item{StringHash("item"), UiSpriteParams{}};
};

}  // namespace

TEST_F(UiSpriteItemTextTest, ColoursArePackedFromClampedBytesRedLowest)
{
    // Each case checks clamping and byte order: 0.5 gives 0x7f, 1.2 and 2.0 clamp to 0xff, and
    // negative values give 0.
    struct Case {
        float red, green, blue, alpha;
        uint32_t packed;
    } cases[] = {
        {1.0f, 0.5f, 0.0f, 1.2f, 0xff007fffu},
        {-0.3f, 1.0f, -0.3f, 0.0f, 0x0000ff00u},
        {0.0f, 0.0f, 2.0f, -0.3f, 0x00ff0000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackTextColor(c.red, c.green, c.blue, c.alpha), c.packed);
        // The first pass creates the text object; later passes overwrite the same colour field.
        item.SetTextColor(c.red, c.green, c.blue, c.alpha);
        EXPECT_EQ(item.text->Color, c.packed);
    }
}

TEST_F(UiSpriteItemTextTest, ASettingWithoutTextMakesAnEmptyTextObject)
{
    EXPECT_FALSE(item.text);
    item.SetTextFont("DejaVuSans", 20);
    ASSERT_TRUE(item.text);
    EXPECT_TRUE(item.text->Text.IsEmpty());
    EXPECT_NE(item.text->BaseFont(), nullptr);
    EXPECT_EQ(item.text->GlyphOption, 1);
    EXPECT_EQ(item.text->LayoutMode, 1);
    UiSpriteItem other{StringHash("other"), UiSpriteParams{}};
    other.SetTextFont("DejaVuSans", 21);
    // A size with no described font leaves the new text object without a base font instead of
    // failing.
    EXPECT_EQ(other.text->BaseFont(), nullptr) << "no font of that size: unchanged";
}

TEST_F(UiSpriteItemTextTest, TheAlignmentWordsPlaceTheTextAgainstItsPosition)
{
    struct Case {
        const char* word;
        int32_t code;
        // 0 means the line starts at the position and -1 means it ends there, one line width to
        // the left.
        int32_t left;   // of the text, in widths from the position
    } cases[] = {
        {"LEFT", kTextAlignRight, 0},
        {"RIGHT", kTextAlignLeft, -1},
        {"CENTER", kTextAlignCentre, 0},
        {"Left", kTextAlignLeft, -1},
        {"", kTextAlignLeft, -1},
    };
    constexpr int32_t kPosition = 640;
    for (const Case& c : cases) {
        EXPECT_EQ(TextAlignmentCode(c.word), c.code) << c.word;
        item.SetTextFont("DejaVuSans", 20);
        item.SetTextPlaced("Width", {0.5f, 0.5f, 0}, c.word);
        EXPECT_EQ(item.text->HorizontalAlignment, c.code);
        item.text->RecordGeometry = true;
        cText* text = item.FitTextBox();
        const int32_t width = text->LaidOutWidth;
        ASSERT_GT(width, 0);
        // FitTextBox doubles the laid-out size, so the box has empty space on both sides of the
        // line.
        EXPECT_EQ(int32_t(text->BoxWidth), 2 * width);
        EXPECT_EQ(int32_t(text->BoxHeight), 2 * text->LaidOutHeight);
        // The render centres the box on the text position.
        ASSERT_EQ(text->LineGeometry().Count(), 1);
        // The box is centred on the position, so its left edge is kPosition - BoxWidth / 2, and
        // the line's x offset inside the box gives the first glyph. For example, with width 50 and
        // box 100, "LEFT" needs an offset of 50 to begin at 640.
        const int32_t begin = kPosition - int32_t(text->BoxWidth) / 2 + text->LineGeometry()[0].x;
        // Centred text begins half its width before the position; the other cases use the table's
        // `left` multiple of the width.
        const int32_t expected = c.code == kTextAlignCentre ? kPosition - width / 2 : kPosition + c.left * width;
        // The tolerance of 1 absorbs the integer halving of the box and line widths.
        EXPECT_NEAR(begin, expected, 1) << c.word << ": spans " << begin << " to " << begin + width;
    }
}

TEST_F(UiSpriteItemTextTest, KeysAndWideTextsSetTheContentAndWhetherItFollowsTheItem)
{
    item.SetText("S_TIME");
    EXPECT_EQ(item.textKey, "S_TIME");
    EXPECT_TRUE(item.textFromKey);
    // With no localization server, the key itself becomes the shown text.
    EXPECT_EQ(item.text->Text, cStringW(u"S_TIME")) << "no localization server: the key as it is";
    EXPECT_TRUE(item.text->Dirty);

    item.SetTextWide(cStringW(u"A\u0394B"));
    // The narrowed key keeps only the characters that fit a byte.
    EXPECT_EQ(item.textKey, "AB") << "characters above 255 dropped";
    EXPECT_TRUE(item.textFromKey);

    item.SetWideText(cStringW(u"wide"));
    EXPECT_FALSE(item.textFromKey);
    EXPECT_TRUE(item.textIsWide);
    EXPECT_EQ(item.wideText, cStringW(u"wide"));

    // The item sits at x 0.1 and its text at x 0.7, so the update below shows whether the text is
    // pulled to the item.
    item.position = {0.1f, 0.2f, 0.3f};
    item.textPosition = {0.7f, 0.7f, 0.7f};
    item.transitionDuration = 1.0f;
    item.Update(0.1f);
    // Wide text is not tied to a key, so the update leaves its position alone.
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.7f) << "a wide text stays where it was put";
    item.SetText("KEY");
    item.Update(0.1f);
    // Key text takes the item's x on update; the z check below shows z is not carried over.
    EXPECT_FLOAT_EQ(item.textPosition.x, 0.1f) << "a key text follows the item";
    EXPECT_FLOAT_EQ(item.textPosition.z, 0.7f);
}

TEST_F(UiSpriteItemTextTest, ATickerTextIsKeptOnceAndItsBoxIsTheLaidOutSize)
{
    // The ticker text lives on the button, separate from the item text used above.
    UiSpriteButton button(StringHash("button"), UiSpriteParams{}, 0);
    button.SetTickerFont("DejaVuSans", 20);
    button.SetTickerText("FIRST");
    cText* ticker = button.tickerText.Get();
    EXPECT_EQ(ticker->GlyphOption, 1);
    EXPECT_EQ(ticker->LayoutMode, 1);
    button.SetTickerText("SECOND ONE");
    // A second SetTickerText reuses the same object and only replaces its content.
    EXPECT_EQ(button.tickerText.Get(), ticker);
    EXPECT_EQ(ticker->Text, cStringW(u"SECOND ONE"));
    EXPECT_TRUE(button.hasTickerText);
    EXPECT_GT(ticker->LaidOutWidth, 0);
    // Unlike FitTextBox, the ticker box equals the laid-out size and is not doubled.
    EXPECT_EQ(int32_t(ticker->BoxWidth), ticker->LaidOutWidth);
    EXPECT_EQ(int32_t(ticker->BoxHeight), ticker->LaidOutHeight);
}
