/*
 * Lays a wide-character string out into four-vertex glyph quads, and optionally into
 * per-character, per-line and per-paragraph boxes, then draws the quads through the 2D renderer.
 * Layout clears the outputs, makes the base font current and walks the text line by line.
 * MeasureLine finds where each line ends and where the next starts, and EmitLine places that
 * line's characters, calling EmitQuad for visible glyphs and GrowParagraph for recorded geometry.
 * The quads, the geometry arrays and the running extents are members that Layout fills and Draw
 * reads. Draw lays the text out again first when Dirty is set.
 */
#include "engine/scene/text/text.h"

#include "engine/scene/base/font_manager.h"
#include "engine/scene/resources/atlas_element.h"

#include <algorithm>
#include <cmath>

BRISOLT_REGISTER_CLASS(cText);

namespace {

// UTF-16 code units for the three characters that layout treats as whitespace.
constexpr char16_t kTab = 9;
constexpr char16_t kNewline = 10;
constexpr char16_t kSpace = 32;

// Text drawing: clamp, linear, blend mode 9, shader mode 4 (font); saturation 255.
constexpr uint32_t kTextStateAKeep = 0xffffa257u;
constexpr uint32_t kTextStateASet = 0x2254u;
constexpr uint32_t kTextStateBSet = 0x3fcu;

// The glyph's atlas channel, masked to two bits, picks one byte mask for the vertex's color3. For
// example, 'a' (code 97) has channel 1 under the test generator and gets 0x0000ff00.
constexpr uint32_t kChannelMasks[kGlyphAtlasChannels] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u};

// Blanks split the text into runs. A newline is not blank, so in MeasureLine it belongs to the
// word run it ends.
bool IsBlank(char16_t code) { return code == kSpace || code == kTab; }
bool IsWhitespace(char16_t code) { return IsBlank(code) || code == kNewline; }

}  // namespace

// One line as the first pass measured it: characters [start, end), the next line's start.
struct cText::cLineMeasure {
    // The line covers [start, end); next is where the following line begins, which can be past end
    // when blanks are skipped.
    int32_t start = 0, end = 0, next = 0;
    uint32_t width = 0;             // the finished runs
    // EmitLine uses lastRunWidth and lastRunBlank to drop a trailing whitespace run from the width
    // used for alignment.
    uint32_t lastRunWidth = 0;
    bool lastRunBlank = false;
    // Counts the finished non-blank runs; justification divides the slack by this count minus one.
    int32_t wordRuns = 0;
};

cText::~cText()
{
    // Leaves the user list of each font joined through SetCurrentFont; fonts whose weak pointer
    // has gone null are skipped.
    for (const cWPtr& used : m_fontsUsed) {
        if (auto* font = static_cast<cFont*>(used.Get())) {
            font->RemoveUser(this);
        }
    }
}

cFont* cText::BaseFont() const { return static_cast<cFont*>(m_baseFont.Get()); }
cFont* cText::CurrentFont() const { return static_cast<cFont*>(m_currentFont.Get()); }

void cText::SetFont(const cString& face, uint32_t size)
{
    cString name;
    // For example, face "Fixed" and size 10 give "Fixed_10". Neither the current font nor Dirty
    // changes here; the next Layout makes this font current.
    name.Format("%s_%d", face.CStr(), int(size));
    const cFontManager* manager = cFontManager::Instance();
    if (cFont* font = manager != nullptr ? manager->FindFont(name) : nullptr) {
        m_baseFont = font;
    }
}

void cText::SetCurrentFont(cFont* font)
{
    if (m_currentFont == font) {
        return;
    }
    // m_fontsUsed keeps AddUser to one call per font, however often the current font switches back
    // and forth.
    if (font != nullptr && std::none_of(m_fontsUsed.begin(), m_fontsUsed.end(), [font](const cWPtr& used) { return used == font; })) {
        font->AddUser(this);
        m_fontsUsed.EmplaceBack(font);
    }
    m_currentFont = font;
    // Layout calls this with the base font and then clears Dirty itself at the end, so the flag
    // only survives a layout that stops early.
    Dirty = true;
}

float cText::GlyphWidth(char16_t code) const
{
    cFont* font = CurrentFont();
    // Requires a current font, which Layout sets before measuring. A glyph not yet present is
    // requested with GetGlyph; when both lookups fail, the width is 0.
    const cGlyph* glyph = font->FindGlyph(code);
    if (glyph == nullptr) {
        glyph = font->GetGlyph(code);
    }
    return glyph != nullptr ? float(glyph->width) : 0.0f;
}

// Precondition: start < Text.Length(), because Text[start] is read at once. Returns false only
// with Wrap on, when one character alone is wider than BoxWidth.
bool cText::MeasureLine(int32_t start, float space, cLineMeasure& line)
{
    const int32_t length = Text.Length();
    // By default the line runs to the end of the text, and nothing follows it.
    line = cLineMeasure{start, length, length};
    uint32_t run = 0;
    int32_t runStart = start;
    bool runBlank = IsBlank(Text[start]);
    // Adds the current run to the line width, remembers it as the last run, counts it when it is a
    // word, and starts a new run at 0.
    auto finishRun = [&] {
        line.width += run;
        line.lastRunWidth = run;
        line.lastRunBlank = runBlank;
        line.wordRuns += runBlank ? 0 : 1;
        run = 0;
    };
    for (int32_t i = start;; ++i) {
        if (i == length) {
            finishRun();
            return true;
        }
        const char16_t code = Text[i];
        // The test i > runStart keeps the first character from closing an empty run.
        if (i > runStart && IsBlank(code) != runBlank) {
            finishRun();
            runStart = i;
            runBlank = IsBlank(code);
        }
        const float base = code == kTab ? 4 * space : code == kSpace ? space : GlyphWidth(code);
        // Each advance is the truncated width plus 1; a 10-wide glyph advances 11, a space of 4
        // advances 5 and a tab advances 17.
        const uint32_t advance = uint32_t(base) + 1;
        // The newline's advance counts in its own line, and the next line starts just after it.
        if (code == kNewline) {
            HasNewline = true;
            run += advance;
            finishRun();
            line.end = line.next = i + 1;
            return true;
        }
        // Only the first run of a line is broken between characters. For example, "aaaaa" in a 30
        // box reaches 22 after two letters; the third would make 33, so the line ends at index 2.
        if (Wrap && line.width == 0 && run + advance > BoxWidth) {
            if (run == 0) {
                // Here run == 0 with line.width == 0 means the character starts the line, so
                // moving it down could never help.
                return false;   // one character wider than the box
            }
            finishRun();
            line.end = line.next = i;
            return true;
        }
        // The overflowing run is not finished, so line.width and lastRunBlank describe only what
        // stays on this line.
        if (Wrap && line.width != 0 && line.width + run + advance > BoxWidth) {
            // The run moves to the next line; whitespace before its first glyph stays here.
            int32_t next = runStart;
            while (next < length && IsBlank(Text[next])) {
                ++next;
            }
            // For example, "aa   aa" in a 30 box overflows on the second space: runStart is 2, the
            // blanks are skipped to 5, and end = next = 5. Blanks that reach the end of the text
            // are dropped instead (end = runStart).
            line.end = next < length ? next : runStart;
            line.next = next;
            return true;
        }
        run += advance;
    }
}

void cText::GrowParagraph(int32_t index, const cTextCharGeometry& g)
{
    // Needs at least one open paragraph, which Layout pushes before the first line. The 100000
    // starting left and top are replaced by the first character's min.
    cTextParagraphBox& box = m_paragraphs.Back();
    box.left = std::min(box.left, g.x);
    box.top = std::min(box.top, g.y);
    box.right = std::max(box.right, g.x + g.width);
    box.bottom = std::max(box.bottom, g.y + g.height);
    box.last = index;
}

namespace {

void CloseParagraph(cTextParagraphBox& box)
{
    // Turns right and bottom into width and height; applying it twice to the same box would
    // corrupt it.
    box.right -= box.left;
    box.bottom -= box.top;
}

}  // namespace

void cText::EmitQuad(char16_t code, float penX, float penY, uint32_t outline)
{
    // Uses FindGlyph only, because GlyphWidth has already fetched any glyph that can be made; a
    // glyph that failed gets no quad.
    const cGlyph* glyph = CurrentFont()->FindGlyph(code);
    if (glyph == nullptr) {
        return;
    }
    // With the test glyph (offset 3, 10 by 14) at pen (0, 0), the quad spans x 0 to 10 and y 3 to
    // 17.
    const float x0 = std::floor(penX), y0 = penY + float(glyph->verticalOffset);
    const float x1 = x0 + float(glyph->width), y1 = y0 + float(glyph->height);
    // Corner order is top-left, top-right, bottom-left, bottom-right, and each character pushes
    // exactly these four, which Draw relies on when it divides by 4.
    const float corners[4][4] = {{x0, y0, glyph->left, glyph->top},
                                 {x1, y0, glyph->right, glyph->top},
                                 {x0, y1, glyph->left, glyph->bottom},
                                 {x1, y1, glyph->right, glyph->bottom}};
    // Layout sets the outline's alpha byte only for fonts with an outline.
    const bool outlined = (outline >> 24) != 0;
    for (const auto& corner : corners) {
        cR2DVertex vertex;
        vertex.x = corner[0];
        vertex.y = corner[1];
        vertex.u0 = corner[2];
        vertex.v0 = corner[3];
        vertex.color0 = Color;
        vertex.color1 = outline;
        vertex.color3 = kChannelMasks[glyph->channel & 3];
        if (outlined) {
            vertex.u1 = corner[2];
            // The second texture coordinate points one glyph height lower in the atlas; with top
            // 0.5 and bottom 0.625, the bottom corners get v1 0.75.
            vertex.v1 = corner[3] + (glyph->bottom - glyph->top);
        }
        m_quads.PushBack(vertex);
    }
}

void cText::EmitLine(const cLineMeasure& line, float space, float lineHeight, bool lastLine, uint32_t outline,
                     float& penY, int32_t lineIndex)
{
    // Example: "ab  " measures 11 + 11 + 5 + 5 = 32; dropping the trailing blank run of 10 leaves
    // 22, so right alignment in a box of 100 starts at 78 and centring at floor(78 / 2) = 39.
    const float width = float(line.width - (line.lastRunBlank ? line.lastRunWidth : 0));
    if (VerticalAlignment == 1 && !Wrap) {
        // penY is reset for every line, so with several lines they all share the same y; a
        // BoxHeight of 0 puts each line at 0.
        penY = BoxHeight == 0 ? 0.0f : std::floor((float(BoxHeight) - lineHeight) / 2);
    }
    const float box = float(BoxWidth);
    float penX = 0;
    float extra = 0;
    if (HorizontalAlignment == kTextAlignRight && BoxWidth != 0) {
        penX = box - width;
    } else if (HorizontalAlignment == kTextAlignCentre && BoxWidth != 0) {
        penX = std::floor((box - width) / 2);
    } else if (HorizontalAlignment == kTextAlignJustified && BoxWidth != 0 && !lastLine) {
        // The slack is added after every whitespace character. With fewer than three word runs,
        // each gets the whole slack; otherwise, for a width of 54 with three word runs in a box of
        // 100, each gets (100 - 54) / 2 = 23.
        extra = line.wordRuns < 3 ? box - width : (box - width) / float(line.wordRuns - 1);
    }

    const float lineY = penY;
    float lineMinX = penX, lineMaxX = penX;
    int32_t first = line.start, last = line.start;
    for (int32_t i = line.start; i < line.end; ++i) {
        const char16_t code = Text[i];
        const bool whitespace = IsWhitespace(code);
        // Unlike MeasureLine, a newline is placed here as two spaces wide, and widths are not
        // truncated.
        const float w = code == kTab ? 4 * space : code == kSpace ? space : code == kNewline ? 2 * space : GlyphWidth(code);
        if (RecordGeometry) {
            // A newline right after another newline closes the current paragraph at i. For
            // "ab\n\ncd" the first box ends at 3 and the next starts at 4, but the second newline
            // is grown into the new box, so that box begins at the empty line's y.
            if (code == kNewline && i > 0 && Text[i - 1] == kNewline) {
                cTextParagraphBox& closed = m_paragraphs.Back();
                closed.last = i;
                CloseParagraph(closed);
                m_paragraphs.PushBack(cTextParagraphBox{100000, 100000, 0, 0, i + 1, i + 1});
            }
            cTextCharGeometry& g = m_chars[i];
            g = {int32_t(penX), int32_t(penY), int32_t(w), int32_t(lineHeight), lineIndex, whitespace, code == kNewline};
            GrowParagraph(i, g);
            last = i;
        }
        if (!whitespace) {
            EmitQuad(code, penX, penY, outline);
        }
        // The first character of the whole layout seeds the x extents; later ones widen them.
        if (!m_hasExtent) {
            m_minX = m_maxX = penX;
        }
        m_hasExtent = true;
        m_minX = std::min(m_minX, penX);
        m_maxX = std::max(m_maxX, penX + w);
        lineMinX = std::min(lineMinX, penX);
        lineMaxX = std::max(lineMaxX, penX + w);
        penX += w + 1 + (whitespace ? extra : 0);
    }
    m_minY = lineIndex == 0 ? penY : std::min(m_minY, penY);
    penY += lineHeight;
    m_maxY = lineIndex == 0 ? penY : std::max(m_maxY, penY);
    if (RecordGeometry) {
        // first is always the line's start; last is the last character recorded.
        m_lines.PushBack({int32_t(lineMinX), int32_t(lineY), int32_t(lineMaxX - lineMinX), int32_t(penY - lineY), first, last});
    }
}

void cText::Layout()
{
    HasNewline = false;
    m_quads.SetCount(0);
    cFont* base = BaseFont();
    const int32_t length = Text.Length();
    // With no text or no base font, the sizes go to 0 and Dirty stays set only if no font has ever
    // been made current.
    if (length == 0 || base == nullptr) {
        LaidOutWidth = 0;
        LaidOutHeight = 0;
        Dirty = Dirty && CurrentFont() == nullptr;
        return;
    }
    // Four vertices per character is the most a layout can push.
    m_quads.Reserve(4 * length);
    // Makes the base font current before any width is asked for; on the first layout this also
    // joins the font's users and sets Dirty.
    SetCurrentFont(base);
    const float space = GlyphWidth(kSpace);
    const float lineHeight = float(base->Metrics().fontHeight);
    m_chars.SetCount(0);
    m_lines.SetCount(0);
    m_paragraphs.SetCount(0);
    if (RecordGeometry) {
        m_chars.SetCount(length);
    }
    // For example, SecondColor 0x00112233 gives 0xff112233 with an outlined font and 0x00112233
    // without one.
    const uint32_t outline = (SecondColor & 0x00ffffffu) | (base->HasOutline() ? 0xff000000u : 0u);

    m_hasExtent = false;
    float penY = 0;
    int32_t lineIndex = 0;
    for (int32_t start = 0; start < length;) {
        if (RecordGeometry && m_paragraphs.IsEmpty()) {
            m_paragraphs.PushBack(cTextParagraphBox{100000, 100000, 0, 0, start, start});
        }
        cLineMeasure line;
        // Stops with Dirty, the previous LaidOutWidth and LaidOutHeight and the quads emitted so
        // far all left in place.
        if (!MeasureLine(start, space, line)) {
            return;
        }
        // A line made only of trailing blanks has end == start; it is skipped and takes no line
        // index.
        if (line.end > line.start) {
            // Only the line that reaches the end of the text counts as last, so it gets no
            // justification slack.
            EmitLine(line, space, lineHeight, line.next >= length, outline, penY, lineIndex);
            ++lineIndex;
        }
        start = line.next;
    }
    if (RecordGeometry && !m_paragraphs.IsEmpty()) {
        CloseParagraph(m_paragraphs.Back());
    }
    SetCurrentFont(base);
    // Width is measured from the leftmost pen position to the furthest glyph edge; for "ab" that
    // is 11 + 10 - 0 = 21.
    LaidOutWidth = m_hasExtent ? int32_t(m_maxX - m_minX) : 0;
    LaidOutHeight = m_hasExtent ? int32_t(m_maxY - m_minY) : 0;
    Dirty = false;
}

void cText::Draw(float sx, float sy)
{
    if (Dirty) {
        Layout();
    }
    cR2DRender* renderer = cR2DRender::Instance();
    if (m_quads.IsEmpty() || renderer == nullptr) {
        return;
    }
    const cFontManager* manager = cFontManager::Instance();
    cObject* element = manager != nullptr && manager->Atlas() != nullptr ? manager->Atlas()->AtlasElement() : nullptr;
    // Slot 0 gets the font manager's atlas element only when it is a c3DAtlasElement; otherwise
    // nullptr is bound.
    renderer->SetTexture(0, element != nullptr && element->IsA(c3DAtlasElement::Class()) ? static_cast<c3DAtlasElement*>(element) : nullptr);
    renderer->StateA = (renderer->StateA & kTextStateAKeep) | kTextStateASet;

    // Scaled about the centre of the box: linear part A x G, A = (sx, G.b; G.c, sy).
    const cR2DTransform& g = s_drawTransform;
    // hx and hy are half the box, so the scale is taken about the box centre.
    const float hx = float(BoxWidth) / 2, hy = float(BoxHeight) / 2;
    cR2DTransform& t = renderer->PositionTransform;
    t.a = sx * g.a + g.b * g.c;
    t.b = sx * g.b + g.b * g.d;
    t.c = g.c * g.a + sy * g.c;
    t.d = g.c * g.b + sy * g.d;
    // The translation is chosen so that A maps (hx, hy) onto (X + hx, Y + hy). For a box of 100 by
    // 40 at (10, 20) with scale 2 and an identity G, tx = 10 + 50 - 100 = -40.
    t.tx = float(X) + hx - (sx * hx + g.b * hy);
    t.ty = float(Y) + hy - (g.c * hx + sy * hy);
    renderer->StateB |= kTextStateBSet;
    // Each quad is four consecutive vertices, as EmitQuad pushes them.
    renderer->DrawQuads(m_quads.Data(), m_quads.Count() / 4);
    // Restores the default transform, so a later draw does not inherit the text's scale.
    renderer->PositionTransform = cR2DTransform{};
}

void cText::DrawAt(int32_t x, int32_t y, float sx, float sy)
{
    X = x;
    Y = y;
    // Forces a full layout on every DrawAt, even when nothing but the position has changed.
    Dirty = true;
    Draw(sx, sy);
}
