#pragma once
// A font: a glyph generator opened on a font file and the cache of the glyphs it has generated.
// Glyph bitmaps live in the shared glyph atlas (glyph_atlas.h); the cache holds where.
//
// Cache: keyed by character code, 251 buckets (bucket = code mod 251). A code the generator
// fails for is not cached, so it is asked again the next time it is met. Pointers to cached
// glyphs stay valid until the next insertion or removal.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cClassRecord;
class cFontDescription;

// Where a glyph's bitmap is in the atlas. With an outline the cell holds two bitmaps of this
// height, one above the other; the record describes the upper one.
struct cGlyph {
    float left = 0, top = 0, right = 0, bottom = 0;  // atlas texture coordinates
    uint8_t channel = 0;            // atlas channel 0..3
    uint8_t verticalOffset = 0;     // pixels from the line's top to the bitmap's top
    uint16_t width = 0;             // bitmap width in pixels: the advance of text layout
    uint16_t height = 0;
};

// A face's measures, in pixels.
struct cFontMetrics {
    cString faceName;
    uint32_t size = 0;              // points
    float lineHeight = 0;
    float ascent = 0;
    float ascentAgain = 0;
    float descent = 0;
    float reserved[2] = {};
    int32_t widestExtent = 0;
    int32_t fontHeight = 0;
};

// Makes glyphs of one face for a font. The base generates nothing and fails its set-up.
class cFontGenerator : public cObject {
    BRISOLT_CLASS(cFontGenerator, cObject);

public:
    // Renders the code's glyph into the atlas; false when it cannot.
    virtual bool GenerateGlyph(uint32_t code, cGlyph& glyph);
    // Opens and measures the face; 0 on success, else a result code (6 for the base).
    virtual int32_t Setup(const cFontDescription& description);
    // Lets go of what Setup acquired. (It hides cObject::Release: references to a generator
    // are dropped through a cObject pointer.)
    virtual void Release();

    const cFontMetrics& Metrics() const { return m_metrics; }

protected:
    cFontMetrics m_metrics;
};

class cFont : public cObject {
    BRISOLT_CLASS(cFont, cObject);

public:
    static constexpr int32_t kCacheBuckets = 251;

    // Creates the generator from the class (pool 5); none without a class or factory.
    explicit cFont(const cClassRecord* generatorClass);
    ~cFont() override;

    // Copies the face, sets the generator up and, on success, takes its metrics and the outline
    // flag. Returns the stored status (0 usable; 1 while never set up).
    int32_t Setup(const cFontDescription& description);

    // The cached glyph, else the generator's (then cached); null when the generator fails.
    const cGlyph* GetGlyph(uint32_t code);
    const cGlyph* FindGlyph(uint32_t code);
    // Adds an entry without looking for an existing one; null when the cache cannot grow.
    const cGlyph* InsertGlyph(uint32_t code, const cGlyph& glyph);
    // Drops every cached glyph of the atlas channel.
    void RemoveGlyphsOfChannel(uint8_t channel);
    int32_t GlyphCount() const { return m_cache.Count(); }

    // Texts that have used the font (weak); a text is listed once.
    void AddUser(cObject* text);
    void RemoveUser(cObject* text);
    const cArray<cWPtr>& Users() const { return m_users; }

    int32_t Status() const { return m_status; }
    const cFontMetrics& Metrics() const { return m_metrics; }
    bool HasOutline() const { return m_hasOutline; }
    cFontGenerator* Generator() const { return m_generator; }

private:
    int32_t m_status = 1;
    cFontGenerator* m_generator = nullptr;   // counted
    cFontMetrics m_metrics;
    bool m_hasOutline = false;
    cArray<cWPtr> m_users;
    cIntHashMap<cGlyph, uint32_t> m_cache;
};
