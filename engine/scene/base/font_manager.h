#pragma once
// The font manager server that the 3D hub creates (one instance, Instance()). It holds the font
// descriptions and named colours read from the stub content, builds one font per description at
// Init, finds fonts by the name "%s_%d" of face and size (same bytes, case-sensitive), and
// allocates glyph cells in the shared four-channel atlas.
//
// Allocation tries the channels from the current one up; when none has room, the atlas is reset:
// channel 0 is emptied (its cells and its bits), the glyphs of channel 0 leave every font's
// cache (they are generated again when next used), and the search starts again at channel 0.
// Channels 1 to 3 are never emptied. A cell of the atlas size or more is refused outright: it
// would never fit.
//
// The generator class (cFTFontGenerator) and the atlas texture class (cFontAtlasTexture) are
// found by name when the manager is made, so neither FreeType nor the renderer's textures are
// needed here. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/math/color.h"
#include "engine/core/text/string.h"
#include "engine/scene/base/font.h"
#include "engine/scene/base/glyph_atlas.h"

#include <cstdint>

class cFontDescription : public cObject {
    BRISOLT_CLASS(cFontDescription, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cFontDescription() override;

    // The font built for the description (counted), or null.
    cFont* Font() const { return m_font; }
    void SetFont(cFont* font);

    cString Face;
    uint32_t Size = 0;              // points
    uint32_t OutlineBorder = 0;     // 1/64 pixel; 0 = no outline
    cString TTFFileName;            // the font resource's name
    uint32_t FirstChar = 0;         // generated at start-up: FirstChar <= code < LastChar
    uint32_t LastChar = 0;
    uint32_t ManualFirstChar = 0;   // generated on request: ManualFirstChar <= code < ManualLastChar
    uint32_t ManualLastChar = 0;
    bool EditorOnly = false;        // no font is built

private:
    cFont* m_font = nullptr;
};

// A named colour of the user interface; the font system does not read it.
class cFontColorDescription : public cObject {
    BRISOLT_CLASS(cFontColorDescription, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cStringW ColorName = cStringW(u"Unnamed");
    cColor Color = {{255, 255, 255, 255}};
};

class cFontManager : public cObject {
    BRISOLT_CLASS(cFontManager, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cFontManager();
    ~cFontManager() override;
    static cFontManager* Instance() { return s_instance; }

    // The common Init, then a font for every description that is not EditorOnly, in order.
    void Init() override;
    // Builds the description's font and generates FirstChar <= code < LastChar (stopping when a
    // quit is requested). False, with no font, when the generator's set-up fails.
    bool CreateFont(cFontDescription& description);
    // Generates ManualFirstChar <= code < ManualLastChar into the description's font.
    void GenerateManualGlyphs(cFontDescription& description);
    // The font of the first description named `name` ("%s_%d"); null when none (or no font).
    cFont* FindFont(const cString& name) const;

    // Reserves and locks a w x h cell in one channel. Null texels when the cell is too large or
    // there is no atlas texture.
    cGlyphCell AllocateGlyphCell(uint32_t width, uint32_t height);
    // Clears the atlas-writing flag and unlocks the cell.
    void FinishGlyphCell();

    const cClassRecord* GeneratorClass() const { return m_generatorClass; }
    void SetGeneratorClass(const cClassRecord* generatorClass) { m_generatorClass = generatorClass; }
    uint32_t AtlasSize() const { return m_atlasSize; }
    cGlyphAtlasTexture* Atlas() const { return m_atlas; }
    const cGlyphAtlasPacker& Packer() const { return m_packer; }
    uint8_t CurrentChannel() const { return m_currentChannel; }
    bool IsWritingAtlas() const { return m_writingAtlas; }

    cMPtrArray<cFontDescription> FontDescriptions;
    cMPtrArray<cFontColorDescription> FontColorDescriptions;
    bool FastAtlasMode = false;

private:
    bool CreateAtlas();
    void ResetAtlas();
    bool IsQuitRequested() const;

    static inline cFontManager* s_instance = nullptr;

    const cClassRecord* m_generatorClass = nullptr;
    const cClassRecord* m_atlasClass = nullptr;
    bool m_writingAtlas = false;
    cGlyphAtlasTexture* m_atlas = nullptr;   // counted
    uint32_t m_atlasSize = kGlyphAtlasSize;
    uint8_t m_currentChannel = 0;
    cGlyphAtlasPacker m_packer;
};
