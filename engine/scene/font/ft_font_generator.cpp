/*
 * Renders glyphs with FreeType into cells of the font manager's atlas. One process-wide FreeType
 * library is shared by all generators and counted in s_generators: the first constructor starts it
 * and the last destructor frees it. Setup must run before GenerateGlyph. It finds the font
 * resource, opens a face on its bytes, sets pixel sizes from the desktop DPI, selects a Unicode
 * map and measures metrics over every glyph. GenerateGlyph renders one code to a coverage bitmap,
 * optionally with a stroked outline mask, ORs 4-bit values into one channel of a locked cell and
 * fills in the glyph's atlas coordinates.
 */
#include "engine/scene/font/ft_font_generator.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/scene/base/font_manager.h"
#include "engine/scene/resources/font_resource.h"
#include "host/win32/monitors.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstring>

BRISOLT_REGISTER_CLASS(cFTFontGenerator);

namespace {

constexpr uint32_t kSpace = 32;
constexpr uint32_t kMissingGlyphBox = 0x25AF;
// Sentinel for the running bounds in Measure. If top still equals it after the loop, no glyph
// loaded.
constexpr FT_Pos kNoTop = -10000;

FT_Library s_library = nullptr;
int32_t s_generators = 0;

// Owns one FreeType glyph object.
struct cGlyphObject {
    FT_Glyph glyph = nullptr;
    ~cGlyphObject()
    {
        if (glyph != nullptr) {
            FT_Done_Glyph(glyph);
        }
    }
    // Valid only after FT_Glyph_To_Bitmap has replaced the glyph with a bitmap glyph.
    FT_Bitmap& Bitmap() const { return reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap; }
    FT_Int Top() const { return reinterpret_cast<FT_BitmapGlyph>(glyph)->top; }
};

bool LoadGlyphObject(FT_Face face, FT_UInt index, cGlyphObject& out)
{
    // The glyph is copied out of the face's slot, so it survives the next load into the same face.
    return FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0 && FT_Get_Glyph(face->glyph, &out.glyph) == 0;
}

// An 8-bit coverage bitmap whose rows hold at least `width` bytes, flowing down.
bool IsReadableBitmap(const FT_Bitmap& bitmap)
{
    // Rejects other pixel modes and bottom-up bitmaps with a negative pitch, since Coverage
    // indexes rows with a positive pitch.
    return bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch >= 0 && unsigned(bitmap.pitch) >= bitmap.width;
}

// The 4-bit coverage at (column, row); 0 outside the bitmap.
uint8_t Coverage(const FT_Bitmap& bitmap, unsigned column, unsigned row)
{
    if (column >= bitmap.width || row >= bitmap.rows) {
        return 0;
    }
    // Keeps the top four bits of the 8-bit coverage: 255 gives 15, 128 gives 8 and 15 gives 0.
    return bitmap.buffer[size_t(row) * size_t(bitmap.pitch) + column] >> 4;
}

void OrTexel(const cGlyphCell& cell, unsigned column, unsigned row, uint8_t value)
{
    uint8_t* at = cell.texels + size_t(row) * cell.pitch + size_t(column) * 2;
    uint16_t texel;
    std::memcpy(&texel, at, 2);
    // The OR keeps the other channels' bits and anything already in this channel. A value of 15 in
    // channel 2 adds 0xf00.
    texel = uint16_t(texel | uint16_t(value) << (4 * cell.channel));
    std::memcpy(at, &texel, 2);
}

// The outline mask below the silhouette: the ring where the silhouette is solid, 15 along its
// soft edge, 0 outside it.
uint8_t OutlineMask(uint8_t silhouette, uint8_t ring)
{
    // For example, silhouette 15 with ring 6 gives 6, silhouette 3 gives 15, and silhouette 0
    // gives 0.
    return silhouette == 15 ? ring : silhouette > 0 ? 15 : 0;
}

}  // namespace

cFTFontGenerator::cFTFontGenerator()
{
    // Only the first generator starts the library. On failure s_library stays null, and Setup
    // later reports kFontSetupOpenFailed.
    if (s_generators++ == 0 && FT_Init_FreeType(&s_library) != 0) {
        s_library = nullptr;
    }
    // Setup passes this desktop DPI to PixelSize along with the description's size.
    HWND desktop = GetDesktopWindow();
    HDC context = GetDC(desktop);
    m_dpiX = GetDeviceCaps(context, LOGPIXELSX);
    m_dpiY = GetDeviceCaps(context, LOGPIXELSY);
    ReleaseDC(desktop, context);
}

cFTFontGenerator::~cFTFontGenerator()
{
    Release();
    // The library is freed only when the last generator goes, after this generator's stroker and
    // face have been released.
    if (--s_generators == 0 && s_library != nullptr) {
        FT_Done_FreeType(s_library);
        s_library = nullptr;
    }
}

void cFTFontGenerator::Release()
{
    if (m_stroker != nullptr) {
        FT_Stroker_Done(m_stroker);
        m_stroker = nullptr;
    }
    if (m_face != nullptr) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

bool cFTFontGenerator::SetOutline(uint32_t border)
{
    // A zero border drops any stroker, so GenerateGlyph draws no outline half.
    if (border == 0) {
        if (m_stroker != nullptr) {
            FT_Stroker_Done(m_stroker);
            m_stroker = nullptr;
        }
        return true;
    }
    if (m_stroker == nullptr && FT_Stroker_New(s_library, &m_stroker) != 0) {
        m_stroker = nullptr;
        return false;
    }
    // The stroker is kept and re-set on each Setup, so the most recent border applies.
    FT_Stroker_Set(m_stroker, FT_Fixed(border), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    return true;
}

bool cFTFontGenerator::SelectUnicodeMap()
{
    if (m_face == nullptr) {
        return false;
    }
    // A UCS-4 map (Windows platform 3, encoding 10) first: it reaches beyond the BMP.
    for (FT_Int i = 0; i < m_face->num_charmaps; ++i) {
        const FT_CharMap map = m_face->charmaps[i];
        if (map->encoding == FT_ENCODING_UNICODE && map->platform_id == 3 && map->encoding_id == 10) {
            return FT_Set_Charmap(m_face, map) == 0;
        }
    }
    // Otherwise FreeType picks any Unicode map. If none exists, Setup reports kFontSetupNoGlyphs.
    return FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) == 0;
}

bool cFTFontGenerator::Measure()
{
    // The bounds start inverted, so the first loaded glyph sets each of them.
    FT_Pos top = kNoTop, bottom = -kNoTop, right = kNoTop, left = -kNoTop;
    for (FT_Long index = 0; index < m_face->num_glyphs; ++index) {
        cGlyphObject object;
        if (!LoadGlyphObject(m_face, FT_UInt(index), object)) {
            continue;
        }
        FT_BBox box;
        FT_Glyph_Get_CBox(object.glyph, FT_GLYPH_BBOX_PIXELS, &box);
        top = box.yMax > top ? box.yMax : top;
        bottom = box.yMin < bottom ? box.yMin : bottom;
        right = box.xMax > right ? box.xMax : right;
        left = box.xMin < left ? box.xMin : left;
    }
    if (top == kNoTop) {
        return false;
    }
    // For example, top 15 and bottom -4 give fontHeight 19, ascent 15 and descent 19 - 15 = 4.
    m_metrics.fontHeight = int32_t(top - bottom);
    m_metrics.widestExtent = int32_t(right - left);
    m_metrics.lineHeight = float(m_metrics.fontHeight);
    m_metrics.ascent = float(top);
    m_metrics.ascentAgain = float(top);
    m_metrics.descent = float(m_metrics.fontHeight) - float(top);
    m_metrics.reserved[0] = 0;
    m_metrics.reserved[1] = 0;
    return true;
}

int32_t cFTFontGenerator::Setup(const cFontDescription& description)
{
    cResourceManager* resources = cResourceManager::Instance();
    cResource* found = resources != nullptr ? resources->FindResourceByPath(description.TTFFileName) : nullptr;
    // Reports kFontSetupNoResource for a missing path and for a resource of another class.
    if (found == nullptr || !found->IsA(cFontResource::Class())) {
        return kFontSetupNoResource;
    }
    const auto* file = static_cast<const cFontResource*>(found);
    if (s_library == nullptr || file->Data() == nullptr || !SetOutline(description.OutlineBorder)) {
        return kFontSetupOpenFailed;
    }
    // Any earlier face is closed first, so Setup may run again with another description.
    if (m_face != nullptr) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    // FreeType reads the resource's bytes in place, so the resource must stay loaded while the
    // face is open.
    const FT_Error opened = FT_New_Memory_Face(s_library, file->Data(), FT_Long(file->Size()), 0, &m_face);
    if (opened != 0) {
        m_face = nullptr;
        // Only FreeType's unknown-format error is told apart; every other error reports an open
        // failure.
        return opened == FT_Err_Unknown_File_Format ? kFontSetupUnknownFormat : kFontSetupOpenFailed;
    }
    m_metrics.size = description.Size;
    m_metrics.faceName = description.Face;
    FT_Set_Pixel_Sizes(m_face, PixelSize(description.Size, m_dpiX), PixelSize(description.Size, m_dpiY));
    if (!SelectUnicodeMap() || !Measure()) {
        return kFontSetupNoGlyphs;
    }
    return kFontSetupOk;
}

cGlyph cFTFontGenerator::EmptyGlyph() const
{
    cGlyph glyph;
    // The blank glyph is 15% of the font height wide: fontHeight 19 gives int(2.85) = 2.
    glyph.width = uint16_t(int32_t(0.15f * float(m_metrics.fontHeight)));
    glyph.height = uint16_t(m_metrics.fontHeight);
    return glyph;
}

bool cFTFontGenerator::GenerateGlyph(uint32_t code, cGlyph& glyph)
{
    if (m_face == nullptr) {
        return false;
    }
    // A code missing from the face falls back to kMissingGlyphBox. If that is missing as well,
    // index stays 0 and the glyph is blank.
    FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (index == 0) {
        index = FT_Get_Char_Index(m_face, kMissingGlyphBox);
    }
    // A space, or a code with no glyph at all, takes no atlas cell.
    if (code == kSpace || index == 0) {
        glyph = EmptyGlyph();
        return true;
    }
    cGlyphObject silhouette;
    if (!LoadGlyphObject(m_face, index, silhouette)) {
        return false;
    }
    cGlyphObject ring;
    if (m_stroker != nullptr) {
        // With an outline, the unstroked copy is kept in ring, and the silhouette is replaced by
        // its outside border (inside false, outside true).
        if (FT_Glyph_Copy(silhouette.glyph, &ring.glyph) != 0 ||
            FT_Glyph_StrokeBorder(&silhouette.glyph, m_stroker, false, true) != 0) {
            return false;
        }
    }
    // Replaces the glyph object with a rendered bitmap glyph, which is what Bitmap() and Top()
    // read.
    if (FT_Glyph_To_Bitmap(&silhouette.glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = silhouette.Bitmap();
    const unsigned width = bitmap.width, height = bitmap.rows;
    // The top may lie above the measured ascent (outlines grow glyphs): the offset stays in 0..255.
    const int32_t offset = int32_t(m_metrics.ascent) - silhouette.Top();
    const uint8_t verticalOffset = uint8_t(offset < 0 ? 0 : offset > 255 ? 255 : offset);
    if (width == 0 || height == 0) {
        glyph = EmptyGlyph();
        return true;
    }
    // Glyph widths and heights are stored in 16 bits, hence the limit.
    if (!IsReadableBitmap(bitmap) || width > 0xffff || height > 0xffff) {
        return false;
    }
    if (m_stroker != nullptr) {
        if (FT_Glyph_Stroke(&ring.glyph, m_stroker, true) != 0 ||
            FT_Glyph_To_Bitmap(&ring.glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0 || !IsReadableBitmap(ring.Bitmap())) {
            return false;
        }
    }

    cFontManager* manager = cFontManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    // Two spare columns and rows are reserved beyond the drawn area. With an outline the cell is
    // twice as tall, with the mask starting at row height: a 10 x 12 bitmap takes a 12 x 26 cell.
    const cGlyphCell cell = manager->AllocateGlyphCell(width + 2, (m_stroker != nullptr ? 2 * height : height) + 2);
    if (cell.texels == nullptr) {
        return false;
    }
    for (unsigned row = 0; row < height; ++row) {
        for (unsigned column = 0; column < width; ++column) {
            const uint8_t fill = Coverage(bitmap, column, row);
            OrTexel(cell, column, row, fill);
            if (m_stroker != nullptr) {
                // The ring bitmap is read at the silhouette's column and row, and Coverage gives 0
                // wherever the ring bitmap is smaller.
                OrTexel(cell, column, height + row, OutlineMask(fill, Coverage(ring.Bitmap(), column, row)));
            }
        }
    }
    // Uploads the cell. This must happen before another cell is allocated, since allocating one
    // closes any open cell.
    manager->FinishGlyphCell();

    // Coordinates are normalised by the atlas size: a cell at x 512 in a 1024 atlas gives left
    // 0.5. Right and bottom cover only the silhouette, not the margin or the outline half.
    const float atlasSize = float(manager->AtlasSize());
    glyph.left = float(cell.x) / atlasSize;
    glyph.top = float(cell.y) / atlasSize;
    glyph.right = float(cell.x + width) / atlasSize;
    glyph.bottom = float(cell.y + height) / atlasSize;
    glyph.channel = cell.channel;
    glyph.verticalOffset = verticalOffset;
    glyph.width = uint16_t(width);
    glyph.height = uint16_t(height);
    return true;
}
