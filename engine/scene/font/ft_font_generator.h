#pragma once
// cFTFontGenerator: the glyph generator of every font, on FreeType 2. It opens the TrueType or
// OpenType file that a font resource holds in memory, sizes it in pixels from the screen's DPI
// (Size x DPI / 72), measures the face once (pixel control boxes of every glyph, unhinted) and
// renders single glyphs as 4-bit coverage into cells of the glyph atlas.
//
// With an outline (OutlineBorder, in 1/64 pixel) a glyph's cell holds two bitmaps of the
// silhouette grown by the outline, one above the other: the silhouette, and below it the outline
// mask (15 along the ring and the silhouette's soft edge, 0 in the glyph's interior).
//
// Codes the face lacks are drawn with its U+25AF box; the space, and a code with neither,
// give the empty glyph: no cell, 15 % of the font height wide. A glyph whose top lies above the
// measured ascent has its vertical offset clamped to 0.
//
// All generators share one FreeType library, made by the first and shut down by the last.
// Main thread only.

#include "engine/scene/base/font.h"

#include <cstdint>

// Result codes of Setup.
enum : int32_t {
    kFontSetupOk = 0,
    kFontSetupNoGlyphs = 1,         // no face, no Unicode character map, or no glyph with a box
    kFontSetupNoResource = 4,       // no font resource of the name TTFFileName is loaded
    kFontSetupUnknownFormat = 5,    // not a font format FreeType knows
    kFontSetupOpenFailed = 6,       // any other error while opening the face
};

struct FT_FaceRec_;
struct FT_StrokerRec_;

class cFTFontGenerator : public cFontGenerator {
    BRISOLT_CLASS(cFTFontGenerator, cFontGenerator);

public:
    // Reads the screen DPI of the desktop's device context.
    cFTFontGenerator();
    ~cFTFontGenerator() override;

    bool GenerateGlyph(uint32_t code, cGlyph& glyph) override;
    int32_t Setup(const cFontDescription& description) override;
    // Destroys the stroker and closes the face.
    void Release() override;

    // Pixel size of a point size at a DPI.
    static uint32_t PixelSize(uint32_t points, int32_t dpi) { return points * uint32_t(dpi) / 72u; }

private:
    bool SetOutline(uint32_t border);
    bool SelectUnicodeMap();
    bool Measure();
    cGlyph EmptyGlyph() const;

    FT_FaceRec_* m_face = nullptr;
    FT_StrokerRec_* m_stroker = nullptr;
    int32_t m_dpiX = 96;
    int32_t m_dpiY = 96;
};
