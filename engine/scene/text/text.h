#pragma once
// cText: a block of wide-character text laid out with one font of the font manager and drawn
// as textured quads (one per visible glyph) through the 2D renderer. Callers set the public
// fields (text, colours, box, alignment, wrap, record geometry) and set Dirty; Draw lays the
// text out again only when it is dirty, DrawAt always.
//
// Layout: the text is cut into runs (a whitespace run of spaces and tabs, a word run of
// anything else); every character advances by its width + 1 (a space s, a tab 4s, a newline
// ends its line). With Wrap, a run that overflows a line with content moves to the next line
// (whitespace before it stays, invisible, at the end of the line) and the first run of a line
// that does not fit is broken between characters; a single character wider than the box stops
// the layout, leaving the text dirty. Alignment: 0 left, 1 right, 2 centred, 3 justified (the
// slack shared by the whitespace of every line but the text's last); any other value lays out
// as left. Trailing whitespace does not count for alignment. VerticalAlignment 1 centres a line
// in the box height when Wrap is off.
//
// Fonts are held weakly: a text whose font disappears lays out nothing. The text is in the
// user list of every font it has used until it is destroyed.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"
#include "engine/scene/r2d/r2d_render.h"

#include <cstdint>

class cFont;

enum : int32_t {
    kTextAlignLeft = 0,
    kTextAlignRight = 1,
    kTextAlignCentre = 2,
    kTextAlignJustified = 3,
};

struct cTextCharGeometry {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t line = -1;          // -1 until laid out
    bool whitespace = false;    // space, tab or newline
    bool newline = false;
};

struct cTextLineGeometry {
    int32_t x, y, width, height;
    int32_t first, last;        // character indices
};

// A paragraph's box: left, top, width, height once closed (right and bottom while open).
struct cTextParagraphBox {
    int32_t left = 100000, top = 100000, right = 0, bottom = 0;
    int32_t first = 0, last = 0;
};

class cText : public cObject {
    BRISOLT_CLASS(cText, cObject);

public:
    ~cText() override;

    // The font "%s_%d" of the font manager becomes the base font; unchanged when none is found.
    void SetFont(const cString& face, uint32_t size);
    // Makes the font current (the text joins its users once) and sets Dirty when it changes.
    void SetCurrentFont(cFont* font);
    void Layout();
    // Lays out when dirty, then draws the quads through the 2D renderer, scaled by (sx, sy)
    // about the centre of the box.
    void Draw(float sx, float sy);
    // Moves the text, marks it dirty and draws it.
    void DrawAt(int32_t x, int32_t y, float sx, float sy);

    // The transform the user interface and the HUD set for the texts they draw next (its
    // linear part; identity at start).
    static void SetDrawTransform(const cR2DTransform& transform) { s_drawTransform = transform; }

    cFont* BaseFont() const;
    cFont* CurrentFont() const;
    const cArray<cR2DVertex>& Quads() const { return m_quads; }
    const cArray<cTextCharGeometry>& CharGeometry() const { return m_chars; }
    const cArray<cTextLineGeometry>& LineGeometry() const { return m_lines; }
    const cArray<cTextParagraphBox>& ParagraphBoxes() const { return m_paragraphs; }

    int32_t X = 0, Y = 0;
    uint32_t BoxWidth = 100, BoxHeight = 100;
    int32_t LaidOutWidth = 0, LaidOutHeight = 0;
    bool Wrap = false;
    bool HasNewline = false;                // set by layout
    int32_t HorizontalAlignment = kTextAlignLeft;
    int32_t VerticalAlignment = 0;
    uint32_t Color = 0xffffffffu;
    uint32_t SecondColor = 0x000000ffu;     // the outline colour
    cString SourceText;                     // the caller's; layout does not read it
    cStringW Text;
    bool Dirty = false;
    bool RecordGeometry = false;
    // Set by the user interface on the texts it makes (glyph option 1, layout mode 1); layout
    // and drawing do not read them.
    uint8_t GlyphOption = 0;
    uint8_t LayoutMode = 0;

private:
    struct cLineMeasure;

    float GlyphWidth(char16_t code) const;
    bool MeasureLine(int32_t start, float space, cLineMeasure& line);
    void EmitLine(const cLineMeasure& line, float space, float lineHeight, bool lastLine, uint32_t outline,
                  float& penY, int32_t lineIndex);
    void EmitQuad(char16_t code, float penX, float penY, uint32_t outline);
    void GrowParagraph(int32_t index, const cTextCharGeometry& geometry);

    static inline cR2DTransform s_drawTransform;

    cWPtr m_currentFont;
    cWPtr m_baseFont;
    cArray<cWPtr> m_fontsUsed;
    cArray<cR2DVertex> m_quads;
    cArray<cTextCharGeometry> m_chars;
    cArray<cTextLineGeometry> m_lines;
    cArray<cTextParagraphBox> m_paragraphs;
    // Extents over the layout; NaN-free sentinels stand for "no value yet".
    float m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    bool m_hasExtent = false;
};
