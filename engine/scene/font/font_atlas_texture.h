#pragma once
// cFontAtlasTexture: the glyph atlas on a renderer texture, "FontTexture", 1024 x 1024 texels of
// A4R4G4B4, with an atlas element covering all of it. A cell lock writes one channel's four bits
// and keeps the other channels' bits as they are. The atlas keeps its own copy of every texel, so
// that a cell lock holds and uploads only the cell's rectangle, starting from its current texels.

#include "engine/scene/base/glyph_atlas.h"

class c3DAtlasElement;
class c3DTexture;
class c3DTextureLevelData;
class c3DTextureLock;

class cFontAtlasTexture : public cGlyphAtlasTexture {
    BRISOLT_CLASS(cFontAtlasTexture, cGlyphAtlasTexture);

public:
    ~cFontAtlasTexture() override;

    // Releases an earlier texture, makes the texture and its element and writes every texel 0.
    bool Create() override;
    cGlyphCell LockCell(const cAtlasRect& rect, int32_t channel) override;
    void UnlockCell() override;
    void ClearChannel0() override;
    cObject* AtlasElement() const override;

    c3DTexture* Texture() const { return m_texture; }
    // The atlas's copy of the texel at (x, y), as uploaded.
    uint16_t Texel(uint32_t x, uint32_t y) const;

private:
    void ReleaseAll();
    // Locks the rectangle's texels (and only them) for writing, filled from the atlas's copy.
    c3DTextureLock* LockRect(const cAtlasRect& rect, uint32_t flags);
    // Writes the locked rectangle back into the atlas's copy, uploads it and releases the lock.
    void UnlockRect(c3DTextureLock*& lock);
    bool UploadAll();

    c3DTexture* m_texture = nullptr;            // counted
    c3DAtlasElement* m_element = nullptr;       // counted
    c3DTextureLock* m_lock = nullptr;           // counted; the cell being written
    c3DTextureLevelData* m_texels = nullptr;    // counted; every texel of the atlas, rows of 1024
};
