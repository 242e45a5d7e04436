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

// The write lock of a cell in `channel`: the bits of every other channel are kept.
uint32_t ChannelLockFlags(int32_t channel)
{
    uint32_t flags = kTextureLockWrite | kTextureLockKeepShared;
    for (int32_t other = 0; other < kGlyphAtlasChannels; ++other) {
        if (other != channel) {
            flags |= 0x80u >> other;
        }
    }
    return flags;
}

// Runs `edit` on every 16-bit texel of the whole texture under a write lock.
template <typename Edit>
bool EditAllTexels(c3DTexture* texture, Edit edit)
{
    c3DTextureLock* lock = texture->Lock(nullptr, kTextureLockWrite);
    if (lock == nullptr) {
        return false;
    }
    uint8_t* bytes = lock->levelData->Bytes();
    const uint32_t size = lock->levelData->Size();
    for (uint32_t at = 0; at + 2 <= size; at += 2) {
        uint16_t texel;
        std::memcpy(&texel, bytes + at, 2);
        texel = edit(texel);
        std::memcpy(bytes + at, &texel, 2);
    }
    texture->Unlock(lock);
    lock->Release();
    return true;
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
}

bool cFontAtlasTexture::Create()
{
    ReleaseAll();
    auto* texture = new (kAtlasPool) c3DTexture(AtlasDesc());
    if (texture == nullptr) {
        return false;
    }
    m_texture = texture;
    m_texture->AddRef();
    m_texture->SetupProperties(0);
    auto* element = new (kAtlasPool) c3DAtlasElement(m_texture->GetName(), m_texture, float4{0, 0, 1, 1});
    if (element == nullptr) {
        ReleaseAll();
        return false;
    }
    m_element = element;
    m_element->AddRef();
    if (!EditAllTexels(m_texture, [](uint16_t) { return uint16_t(0); })) {
        ReleaseAll();
        return false;
    }
    return true;
}

cGlyphCell cFontAtlasTexture::LockCell(const cAtlasRect& rect, int32_t channel)
{
    UnlockCell();
    if (m_texture == nullptr) {
        return {};
    }
    const c3DTextureRect area{rect.x, rect.y, rect.width, rect.height};
    m_lock = m_texture->Lock(&area, ChannelLockFlags(channel));
    if (m_lock == nullptr) {
        return {};
    }
    cGlyphCell cell;
    cell.texels = m_lock->levelData->Bytes() + m_lock->byteOffset;
    cell.pitch = m_lock->pitch;
    cell.x = uint16_t(rect.x);
    cell.y = uint16_t(rect.y);
    cell.channel = uint8_t(channel);
    return cell;
}

void cFontAtlasTexture::UnlockCell()
{
    if (m_lock != nullptr) {
        m_texture->Unlock(m_lock);
        m_lock->Release();
        m_lock = nullptr;
    }
}

void cFontAtlasTexture::ClearChannel0()
{
    if (m_texture != nullptr) {
        EditAllTexels(m_texture, [](uint16_t texel) { return uint16_t(texel & 0xfff0u); });
    }
}

cObject* cFontAtlasTexture::AtlasElement() const
{
    return m_element;
}
