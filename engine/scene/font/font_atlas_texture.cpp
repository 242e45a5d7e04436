/*
 * Keeps the glyph atlas as a renderer texture plus a CPU-side copy of every texel, and routes
 * every write through a rectangle lock. Create releases anything from an earlier call, builds the
 * texture and an element covering all of it, allocates the copy and uploads it once. LockCell
 * opens a lock on one rectangle, filled from the copy, with flags that keep the other channels'
 * bits. UnlockCell copies the lock's bytes back into the copy and unlocks, so the copy matches
 * what was uploaded. Only one cell lock is open at a time, because a new LockCell first closes the
 * previous one.
 */
#include "engine/scene/font/font_atlas_texture.h"

#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/texture/three_d_texture.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cFontAtlasTexture);

namespace {

constexpr int kAtlasPool = 5;
constexpr uint32_t kAtlasTextureFlags = 8207;

c3DTextureDesc AtlasDesc()
{
    c3DTextureDesc desc;
    desc.name = "FontTexture";
    desc.type = 2;
    desc.flags = kAtlasTextureFlags;
    desc.format = kTextureFormatA4R4G4B4;
    desc.mipCount = 1;
    desc.width = int32_t(kGlyphAtlasSize);
    desc.height = int32_t(kGlyphAtlasSize);
    return desc;
}

constexpr uint32_t kTexelBytes = 2;
// Bytes per atlas row: each A4R4G4B4 texel takes 2 bytes, so a 1024-texel row takes 2048 bytes.
constexpr uint32_t kAtlasPitch = kGlyphAtlasSize * kTexelBytes;

// The write lock of a cell in `channel`: it holds only the cell's rectangle, and the bits of every
// other channel are kept.
uint32_t ChannelLockFlags(int32_t channel)
{
    uint32_t flags = kTextureLockWrite | kTextureLockRectOnly;
    for (int32_t other = 0; other < kGlyphAtlasChannels; ++other) {
        if (other != channel) {
            // Each other channel adds one bit counting down from 0x80. Among four channels,
            // channel 2 gets 0x80, 0x40 and 0x10 from channels 0, 1 and 3.
            flags |= 0x80u >> other;
        }
    }
    return flags;
}

}  // namespace

cFontAtlasTexture::~cFontAtlasTexture()
{
    ReleaseAll();
}

void cFontAtlasTexture::ReleaseAll()
{
    UnlockCell();
    if (m_element != nullptr) {
        m_element->Release();
        m_element = nullptr;
    }
    if (m_texture != nullptr) {
        m_texture->Release();
        m_texture = nullptr;
    }
    if (m_texels != nullptr) {
        m_texels->Release();
        m_texels = nullptr;
    }
}

bool cFontAtlasTexture::Create()
{
    // Create may be called again: objects from an earlier call, including an open cell lock, are
    // released first.
    ReleaseAll();
    auto* texture = new (kAtlasPool) c3DTexture(AtlasDesc());
    if (texture == nullptr) {
        return false;
    }
    m_texture = texture;
    // The atlas holds its own reference on each object it keeps, and ReleaseAll drops these
    // references.
    m_texture->AddRef();
    m_texture->SetupProperties(0);
    auto* element = new (kAtlasPool) c3DAtlasElement(m_texture->GetName(), m_texture, float4{0, 0, 1, 1});
    if (element == nullptr) {
        ReleaseAll();
        return false;
    }
    m_element = element;
    m_element->AddRef();
    m_texels = c3DTextureLevelData::Make(kAtlasPitch * kGlyphAtlasSize);
    // UploadAll sends the new copy through a full-atlas lock, so the texture starts out holding
    // the same texels as the copy.
    if (m_texels == nullptr || !UploadAll()) {
        ReleaseAll();
        return false;
    }
    return true;
}

c3DTextureLock* cFontAtlasTexture::LockRect(const cAtlasRect& rect, uint32_t flags)
{
    const c3DTextureRect area{rect.x, rect.y, rect.width, rect.height};
    c3DTextureLock* lock = m_texture->Lock(&area, flags);
    if (lock == nullptr) {
        return nullptr;
    }
    const uint32_t rowBytes = uint32_t(rect.width) * kTexelBytes;
    for (int32_t row = 0; row < rect.height; ++row) {
        // Rows are copied one at a time because the lock's pitch differs from the atlas pitch. For
        // example, a cell at (20, 30) reads its row 0 from 30 * 2048 + 20 * 2 bytes into the copy.
        std::memcpy(lock->levelData->Bytes() + std::size_t(row) * lock->pitch,
                    m_texels->Bytes() + std::size_t(rect.y + row) * kAtlasPitch + std::size_t(rect.x) * kTexelBytes, rowBytes);
    }
    return lock;
}

void cFontAtlasTexture::UnlockRect(c3DTextureLock*& lock)
{
    // The rectangle is read back from the lock itself. The copy is updated before Unlock, so that
    // it equals the texels just uploaded.
    const c3DTextureRect& rect = lock->rect;
    const uint32_t rowBytes = uint32_t(rect.width) * kTexelBytes;
    for (int32_t row = 0; row < rect.height; ++row) {
        std::memcpy(m_texels->Bytes() + std::size_t(rect.y + row) * kAtlasPitch + std::size_t(rect.x) * kTexelBytes,
                    lock->levelData->Bytes() + std::size_t(row) * lock->pitch, rowBytes);
    }
    m_texture->Unlock(lock);
    // Nulling the pointer through the reference is how UnlockCell ends the open cell in m_lock.
    lock->Release();
    lock = nullptr;
}

bool cFontAtlasTexture::UploadAll()
{
    c3DTextureLock* lock = LockRect({0, 0, int32_t(kGlyphAtlasSize), int32_t(kGlyphAtlasSize)}, kTextureLockWrite | kTextureLockRectOnly);
    if (lock == nullptr) {
        return false;
    }
    UnlockRect(lock);
    return true;
}

cGlyphCell cFontAtlasTexture::LockCell(const cAtlasRect& rect, int32_t channel)
{
    // Any cell still open is finished and uploaded before a new one is locked.
    UnlockCell();
    if (m_texture == nullptr) {
        // A default cell, with null texels, tells the caller that no cell was locked.
        return {};
    }
    m_lock = LockRect(rect, ChannelLockFlags(channel));
    if (m_lock == nullptr) {
        return {};
    }
    cGlyphCell cell;
    cell.texels = m_lock->levelData->Bytes();
    cell.pitch = m_lock->pitch;
    cell.x = uint16_t(rect.x);
    cell.y = uint16_t(rect.y);
    cell.channel = uint8_t(channel);
    return cell;
}

void cFontAtlasTexture::UnlockCell()
{
    if (m_lock != nullptr) {
        UnlockRect(m_lock);
    }
}

void cFontAtlasTexture::ClearChannel0()
{
    if (m_texture == nullptr) {
        return;
    }
    uint8_t* bytes = m_texels->Bytes();
    for (uint32_t at = 0; at + kTexelBytes <= m_texels->Size(); at += kTexelBytes) {
        uint16_t texel;
        std::memcpy(&texel, bytes + at, kTexelBytes);
        // Clears the low four bits of every texel, which are channel 0's, since channel c sits at
        // bits 4c. The other channels' bits are kept.
        texel = uint16_t(texel & 0xfff0u);
        std::memcpy(bytes + at, &texel, kTexelBytes);
    }
    // Every row may have changed, so the whole copy is uploaded again.
    UploadAll();
}

uint16_t cFontAtlasTexture::Texel(uint32_t x, uint32_t y) const
{
    uint16_t texel = 0;
    // Reads 0 outside the atlas or before Create.
    if (m_texels != nullptr && x < kGlyphAtlasSize && y < kGlyphAtlasSize) {
        std::memcpy(&texel, m_texels->Bytes() + std::size_t(y) * kAtlasPitch + std::size_t(x) * kTexelBytes, kTexelBytes);
    }
    return texel;
}

cObject* cFontAtlasTexture::AtlasElement() const
{
    return m_element;
}
