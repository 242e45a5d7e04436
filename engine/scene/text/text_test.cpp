/*
 * Checks cText's layout, geometry, drawing and font-user list against a font generator with fixed
 * glyph sizes, so every expected position can be worked out by hand from width + 1 advances. Each
 * test gets a fresh font manager holding a plain and an outlined font of size 10, and a text whose
 * base font is set through SetFont("Fixed", 10). QuadXs lays out a string and returns the left x
 * of each quad. The last test uses a real font from the shared font test environment.
 */
#include "engine/scene/text/text.h"

#include "engine/scene/base/font_manager.h"
#include "engine/scene/font/font_test_env.h"
#include "engine/scene/resources/atlas_element.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Glyphs of fixed sizes, no atlas: letters 10 wide, 'W' 20, the space 4; 14 high, 3 below the
// line's top; channel = code mod 4; the font is 20 high. Code 127 fails.
class cFixedGlyphGenerator : public cFontGenerator {
    BRISOLT_CLASS(cFixedGlyphGenerator, cFontGenerator);

public:
    // Code 127 fails, which shows how layout treats a glyph that cannot be made: width 0, an
    // advance of 1 and no quad.
    bool GenerateGlyph(uint32_t code, cGlyph& glyph) override
    {
        if (code == 127) {
            return false;
        }
        glyph.width = code == ' ' ? 4 : code == 'W' ? 20 : 10;
        glyph.height = 14;
        glyph.verticalOffset = 3;
        // code % 4 gives each letter a known channel; for example 'a' (97) is 1 and 'd' (100) is
        // 0, which the colour-mask test relies on.
        glyph.channel = uint8_t(code % 4);
        glyph.left = 0.25f;
        glyph.top = 0.5f;
        glyph.right = 0.375f;
        glyph.bottom = 0.625f;
        return true;
    }
    int32_t Setup(const cFontDescription&) override
    {
        // fontHeight becomes the line height, so the lines in these tests sit 20 apart.
        m_metrics.fontHeight = 20;
        return 0;
    }
};

BRISOLT_REGISTER_CLASS(cFixedGlyphGenerator);

class Text : public testing::Test {
protected:
    // The class hierarchy is finalised once, before any test creates engine objects.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    Text()
    {
        manager->AddRef();
        manager->SetGeneratorClass(cFixedGlyphGenerator::Class());
        // Outline border 0 gives the plain "Fixed" font and 64 the "Outlined" one, which
        // HasOutline is expected to report.
        for (uint32_t outline : {0u, 64u}) {
            auto* description = new cFontDescription();
            description->Face = cString(outline == 0 ? "Fixed" : "Outlined");
            description->Size = 10;
            description->OutlineBorder = outline;
            manager->FontDescriptions.PushBack(description);
        }
        manager->Init();
        text->AddRef();
        text->SetFont(cString("Fixed"), 10);
    }
    ~Text() override
    {
        text->Release();
        manager->Release();
    }

    // Lays out the text and gives the x of each quad's top-left corner.
    std::vector<float> QuadXs(const char16_t* characters)
    {
        text->Text = cStringW(characters);
        text->Layout();
        std::vector<float> xs;
        // Steps by four, because each glyph adds exactly four vertices.
        for (int32_t i = 0; i < text->Quads().Count(); i += 4) {
            xs.push_back(text->Quads()[i].x);
        }
        return xs;
    }

    cFontManager* manager = new cFontManager();
    cText* text = new cText();
};

}  // namespace

TEST_F(Text, WithoutTextOrFontNothingIsLaidOut)
{
    // The non-zero width checks that an empty layout resets the size.
    text->LaidOutWidth = 5;
    text->Dirty = true;
    text->Layout();
    EXPECT_EQ(text->LaidOutWidth, 0);
    EXPECT_EQ(text->LaidOutHeight, 0);
    EXPECT_TRUE(text->Quads().IsEmpty());

    auto* fontless = new cText();
    fontless->AddRef();
    // SetFont looks up "fixed_10", which does not match the fixture's "Fixed" font, so the base
    // font stays null.
    fontless->SetFont(cString("fixed"), 10);
    EXPECT_EQ(fontless->BaseFont(), nullptr) << "names are case-sensitive";
    fontless->Text = cStringW(u"abc");
    fontless->Layout();
    EXPECT_EQ(fontless->LaidOutWidth, 0);
    EXPECT_TRUE(fontless->Quads().IsEmpty());
    fontless->Release();
}

TEST_F(Text, CharactersAdvanceByTheirWidthPlusOne)
{
    struct Case {
        const char16_t* text;
        std::vector<float> xs;
        int32_t width;
        const char* why;
    } cases[] = {
        {u"ab", {0, 11}, 21, "10 + 1"},
        {u"a b", {0, 16}, 26, "a space is 4 + 1"},
        {u"a\tb", {0, 28}, 38, "a tab is 4 spaces + 1"},
        {u"Wa", {0, 21}, 31, "each glyph its own width"},
        {u"a\x7f" u"b", {0, 12}, 22, "a glyph that fails has width 0 and no quad"},
    };
    // The laid-out width is the last glyph's x plus its width; for "Wa" that is 21 + 10 = 31, and
    // for "a\tb" it is 28 + 10 = 38, since the tab advances 4 * 4 + 1 = 17 after the 11 of 'a'.
    for (const Case& c : cases) {
        EXPECT_EQ(QuadXs(c.text), c.xs) << c.why;
        EXPECT_EQ(text->LaidOutWidth, c.width) << c.why;
        EXPECT_EQ(text->LaidOutHeight, 20) << c.why;
        EXPECT_FALSE(text->Dirty) << c.why;
    }
}

TEST_F(Text, QuadsCarryTheGlyphAndTheOutlineColour)
{
    // SecondColor has alpha 0, so any alpha in color1 must come from the font's outline flag.
    text->SecondColor = 0x00112233u;
    text->Color = 0x80ffffffu;
    ASSERT_EQ(QuadXs(u"a"), std::vector<float>{0});
    const cR2DVertex* quad = text->Quads().Data();
    EXPECT_EQ(quad[0].y, 3.0f) << "the glyph's vertical offset";
    EXPECT_EQ(quad[3].x, 10.0f);
    EXPECT_EQ(quad[3].y, 17.0f);
    EXPECT_EQ(quad[1].u0, 0.375f);
    EXPECT_EQ(quad[2].v0, 0.625f);
    EXPECT_EQ(quad[0].color0, 0x80ffffffu);
    EXPECT_EQ(quad[0].color1, 0x00112233u) << "no outline: alpha 0";
    EXPECT_EQ(quad[0].v1, 0.0f);
    // The four letters cover channels 0 to 3, one for each mask.
    struct Mask {
        char16_t code;
        uint32_t mask;
    } masks[] = {{u'd', 0x00ff0000u}, {u'a', 0x0000ff00u}, {u'b', 0x000000ffu}, {u'c', 0xff000000u}};
    for (const Mask& m : masks) {
        const char16_t one[2] = {m.code, 0};
        QuadXs(one);
        EXPECT_EQ(text->Quads()[0].color3, m.mask) << char(m.code);
    }

    // Changing the base font takes effect at the next layout, which makes the outlined font
    // current.
    text->SetFont(cString("Outlined"), 10);
    QuadXs(u"a");
    quad = text->Quads().Data();
    EXPECT_EQ(quad[0].color1, 0xff112233u) << "an outline: full alpha";
    EXPECT_EQ(quad[2].u1, 0.25f);
    // v1 is the bottom plus the glyph's height in the atlas, 0.625 + (0.625 - 0.5).
    EXPECT_EQ(quad[2].v1, 0.625f + 0.125f) << "the mask below the glyph";
}

TEST_F(Text, WrapMovesRunsToTheNextLine)
{
    struct Case {
        const char16_t* text;
        uint32_t box;
        std::vector<float> ys;
        const char* why;
    } cases[] = {
        {u"aa aa", 30, {3, 3, 23, 23}, "a word that overflows moves down"},
        {u"aaaaa", 30, {3, 3, 23, 23, 43}, "a long first word breaks between characters"},
        {u"aa   aa", 30, {3, 3, 23, 23}, "spaces before the moved word stay above"},
        {u"aa\naa", 100, {3, 3, 23, 23}, "a newline ends its line"},
        {u"aa aa", 100, {3, 3, 3, 3}, "enough room"},
    };
    // Geometry is recorded so that the line of each character can be checked after the loop.
    text->Wrap = true;
    text->RecordGeometry = true;
    for (const Case& c : cases) {
        text->BoxWidth = c.box;
        text->Text = cStringW(c.text);
        text->Layout();
        std::vector<float> ys;
        for (int32_t i = 0; i < text->Quads().Count(); i += 4) {
            ys.push_back(text->Quads()[i].y);
        }
        EXPECT_EQ(ys, c.ys) << c.why;
    }
    text->BoxWidth = 30;
    text->Text = cStringW(u"aa   aa");
    text->Layout();
    EXPECT_EQ(text->CharGeometry()[4].line, 0) << "the last space stays on the first line";
    EXPECT_EQ(text->CharGeometry()[5].line, 1);
    EXPECT_EQ(text->LineGeometry().Count(), 2);
    // Quad 8 is the third glyph, the first 'a' of the moved word.
    EXPECT_EQ(text->Quads()[8].x, 0.0f) << "the moved word starts its line";
}

TEST_F(Text, ACharacterWiderThanTheBoxStopsTheLayout)
{
    text->Wrap = true;
    text->BoxWidth = 15;
    // 'a' fits in 15, and 11 + 21 does not, so the line breaks after it; on the next line 'W'
    // alone needs 21, and the layout stops.
    text->Text = cStringW(u"aW");
    text->LaidOutWidth = 77;
    text->Layout();
    // Dirty was set when the first layout made the font current, and the layout never reaches the
    // point where it is cleared.
    EXPECT_TRUE(text->Dirty) << "tried again at the next draw";
    EXPECT_EQ(text->LaidOutWidth, 77) << "the size is kept";
    EXPECT_EQ(text->Quads().Count(), 4) << "the quads made so far stay";
}

TEST_F(Text, AlignmentUsesTheWidthWithoutTrailingSpaces)
{
    struct Case {
        int32_t alignment;
        const char16_t* text;
        std::vector<float> xs;
        int32_t width;
        const char* why;
    } cases[] = {
        {kTextAlignRight, u"ab  ", {78, 89}, 31, "trailing spaces do not count for alignment but do for the width"},
        {kTextAlignCentre, u"ab  ", {39, 50}, 31, "floor((100 - 21) / 2)"},
        {kTextAlignLeft, u"ab  ", {0, 11}, 31, "left"},
        {7, u"ab", {0, 11}, 21, "an unknown alignment lays out as left"},
        {kTextAlignJustified, u"aa aa", {0, 11, 27, 38}, 48, "the text's last line gets no slack"},
        {kTextAlignJustified, u"aa aa\nb", {0, 11, 67, 78, 0}, 97, "two words: all the slack in the space"},
        {kTextAlignJustified, u"a a a\nb", {0, 39, 78, 0}, 97, "three words: the slack shared by two spaces"},
    };
    for (const Case& c : cases) {
        text->HorizontalAlignment = c.alignment;
        EXPECT_EQ(QuadXs(c.text), c.xs) << c.why;
        EXPECT_EQ(text->LaidOutWidth, c.width) << c.why;
    }
}

TEST_F(Text, VerticalCentringAppliesOnlyWithoutWrap)
{
    text->BoxHeight = 100;
    text->VerticalAlignment = 1;
    QuadXs(u"a");
    // (100 - 20) / 2 = 40, plus the glyph offset of 3.
    EXPECT_EQ(text->Quads()[0].y, 43.0f) << "(100 - 20) / 2 + the offset";
    text->Wrap = true;
    QuadXs(u"a");
    EXPECT_EQ(text->Quads()[0].y, 3.0f);
    text->Wrap = false;
    text->BoxHeight = 0;
    QuadXs(u"a\nb");
    // Quad 4 is 'b' on the second line; centring against a zero height resets it to 0 instead of
    // 20.
    EXPECT_EQ(text->Quads()[4].y, 3.0f) << "a box of no height puts every line at 0";
}

TEST_F(Text, DrawingScalesAboutTheBoxCentreThroughThe2DRenderer)
{
    auto* renderer = new cR2DRender();
    renderer->AddRef();
    text->BoxWidth = 100;
    text->BoxHeight = 40;
    text->Text = cStringW(u"a");
    text->DrawAt(10, 20, 2.0f, 2.0f);
    ASSERT_EQ(renderer->Vertices().Count(), 4);
    // Box 100 by 40 and scale 2: tx = 10 + 50 - 2 * 50 = -40, and the quad's left is 0.
    EXPECT_EQ(renderer->Vertices()[0].x, 10.0f + 50 - 100) << "x + hx - sx hx";
    // The glyph's offset of 3 is scaled by 2.
    EXPECT_EQ(renderer->Vertices()[0].y, 20.0f + 20 - 40 + 2 * 3);
    EXPECT_EQ(renderer->Vertices()[3].x, 10.0f + 50 - 100 + 20);
    // Six indices make up one quad drawn as two triangles.
    EXPECT_EQ(renderer->Indices().Count(), 6);
    EXPECT_EQ((renderer->StateA >> 11) & 0xf, 4u) << "the font shader";
    EXPECT_EQ((renderer->StateA >> 6) & 0x1f, 9u) << "blend mode 9";
    EXPECT_EQ((renderer->StateB >> 2) & 0xff, 255u);
    EXPECT_EQ(renderer->PositionTransform.a, 1.0f) << "the transform is reset after the draw";
    EXPECT_TRUE(renderer->Items()[0].textureCount == 1);

    // DrawAt has already laid out and cleared Dirty, so this draw reuses the quads; at scale 1 the
    // translation is 10 + 50 - 50 = 10.
    text->Draw(1.0f, 1.0f);
    EXPECT_EQ(renderer->Vertices()[4].x, 10.0f) << "laid out once, drawn at its position";
    renderer->Release();
}

TEST_F(Text, TextsJoinTheUsersOfTheirFontsOnce)
{
    cFont* font = text->BaseFont();
    ASSERT_NE(font, nullptr);
    QuadXs(u"a");
    QuadXs(u"b");
    // Two layouts with the same font still leave one entry in its user list.
    EXPECT_EQ(font->Users().Count(), 1);
    auto* other = new cText();
    other->AddRef();
    other->SetFont(cString("Fixed"), 10);
    other->Text = cStringW(u"x");
    other->Layout();
    EXPECT_EQ(font->Users().Count(), 2);
    other->Release();
    // Releasing the other text runs its destructor, which removes it from the font's users.
    EXPECT_EQ(font->Users().Count(), 1) << "a destroyed text leaves the list";
}

TEST_F(Text, GeometryRecordsCharactersLinesAndParagraphs)
{
    text->RecordGeometry = true;
    text->Text = cStringW(u"ab\n\ncd");
    // The lines are "ab\n" at y 0, "\n" at 20 and "cd" at 40.
    text->Layout();
    const cArray<cTextCharGeometry>& chars = text->CharGeometry();
    ASSERT_EQ(chars.Count(), 6);
    EXPECT_EQ(chars[1].x, 11);
    EXPECT_EQ(chars[1].width, 10);
    // A newline takes two spaces of 4 here, even though measuring gave it the glyph's width.
    EXPECT_EQ(chars[2].width, 8) << "a newline is two spaces wide";
    EXPECT_TRUE(chars[2].newline && chars[2].whitespace);
    EXPECT_EQ(chars[4].line, 2);
    EXPECT_EQ(chars[4].y, 40);
    ASSERT_EQ(text->LineGeometry().Count(), 3);
    EXPECT_EQ(text->LineGeometry()[2].first, 4);
    EXPECT_EQ(text->LineGeometry()[2].last, 5);
    ASSERT_EQ(text->ParagraphBoxes().Count(), 2) << "an empty line starts a new paragraph";
    EXPECT_EQ(text->ParagraphBoxes()[1].first, 4);
    EXPECT_EQ(text->ParagraphBoxes()[0].last, 3);
    EXPECT_EQ(text->ParagraphBoxes()[1].top, 20) << "from the empty line down";
    // The second box spans y 20 to 60; closing it turns bottom into the height, 40.
    EXPECT_EQ(text->ParagraphBoxes()[1].bottom, 40) << "closed: its height";
}

using TextWithDejaVu = FontTest;

TEST_F(TextWithDejaVu, ATextOfDejaVuSansDrawsFromTheAtlas)
{
    cFontDescription& description = Describe("DejaVuSans", 12);
    manager->Init();
    ASSERT_NE(description.Font(), nullptr);
    auto* renderer = new cR2DRender();
    renderer->AddRef();
    auto* text = new cText();
    text->AddRef();
    text->SetFont(cString("DejaVuSans"), 12);
    text->Text = cStringW(u"Hello, world");
    text->DrawAt(0, 0, 1.0f, 1.0f);
    // "Hello, world" has 12 characters, and the space is the only one with no quad.
    EXPECT_EQ(renderer->Vertices().Count(), 4 * 11) << "no quad for the space";
    EXPECT_EQ(renderer->Texture(0), manager->Atlas()->AtlasElement());
    EXPECT_GT(text->LaidOutWidth, 60);
    text->Release();
    renderer->Release();
}
