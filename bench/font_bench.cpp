// Font set-up of DejaVu Sans at 12 points with the codes 32 to 126 generated into a new glyph
// atlas (made by the first glyph: 1024 x 1024 texels cleared), beside its baseline in the same run (bench_ratio.h): FreeType called directly on the
// same file doing the same FreeType work (open, size, measure every glyph's box, render the 95
// glyphs), without the atlas, the cache or the engine's objects.

#include "bench/bench_ratio.h"
#include "bench/dejavu_font.h"
#include "engine/core/object/global_object_manager.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <vector>

namespace {

constexpr uint32_t kFirst = 32;
constexpr uint32_t kLast = 127;
constexpr uint32_t kPixels = 16;    // 12 points at 96 DPI

// Opens, sizes and measures the face, then renders the codes; the number of glyphs rendered or
// found empty.
int32_t PlainSetup(FT_Library library, const std::vector<uint8_t>& bytes)
{
    FT_Face face;
    if (FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
        return 0;
    }
    FT_Set_Pixel_Sizes(face, kPixels, kPixels);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    FT_Pos top = -10000;
    for (FT_Long index = 0; index < face->num_glyphs; ++index) {
        FT_Glyph glyph;
        if (FT_Load_Glyph(face, FT_UInt(index), FT_LOAD_NO_HINTING) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0) {
            continue;
        }
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
        top = box.yMax > top ? box.yMax : top;
        FT_Done_Glyph(glyph);
    }
    int32_t rendered = 0;
    for (uint32_t code = kFirst; code < kLast; ++code) {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (code == ' ' || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0) {
            FT_Glyph glyph;
            if (code == ' ' || (FT_Get_Glyph(face->glyph, &glyph) == 0 &&
                                FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0 &&
                                (FT_Done_Glyph(glyph), true))) {
                ++rendered;
            }
        }
    }
    FT_Done_Face(face);
    return top > -10000 ? rendered : 0;
}

// A font manager with one description, initialised (the atlas is made by the first glyph) and
// released; the number of glyphs its font holds.
int32_t SetUpFontManager()
{
    auto* manager = new cFontManager();
    manager->AddRef();
    cFontDescription* description = DejaVuSansDescription(kFirst, kLast);
    manager->FontDescriptions.PushBack(description);
    manager->Init();
    const int32_t glyphs = description->Font() != nullptr ? description->Font()->GlyphCount() : 0;
    manager->Release();
    return glyphs;
}

void BM_FontSetup(benchmark::State& state)
{
    cGlobalObjectManager globals;
    auto* resources = new cResourceManager();
    const std::vector<uint8_t> bytes = DejaVuSansBytes();
    if (!AddDejaVuSansFile(state, *resources, bytes))
        return;
    FT_Library library;
    FT_Init_FreeType(&library);
    int32_t plainGlyphs = 0;
    int32_t engineGlyphs = 0;
    MeasureRatio(
        state, [&] { engineGlyphs = SetUpFontManager(); }, [&] { plainGlyphs = PlainSetup(library, bytes); },
        [&] { return engineGlyphs == plainGlyphs; });
    FT_Done_FreeType(library);
    delete resources;
}

}  // namespace

BENCHMARK(BM_FontSetup)->Unit(benchmark::kMillisecond);
