#include "engine/scene/texture/three_d_texture.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/commands/texture_commands.h"
#include "engine/render/commands/texture_region_commands.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/scene/texture/texture_map.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DTexture);

namespace {

constexpr int kLevelDataPool = 5;
constexpr int k3DTexturePool = 14;

cRC3DToRI* Queue()
{
    return cRC3DToRI::Current();
}

// Bytes of a level of w x h x d pixels: whole 4 x 4 blocks (a partial block counts whole) of 8
// or 16 bytes for the block-compressed formats, else the pixels' bytes, truncated. 0 when the
// size does not fit 32 bits.
uint32_t LevelBytes(int32_t format, uint64_t w, uint64_t h, uint64_t d)
{
    uint64_t bytes;
    if (IsBlockCompressed(format)) {
        const uint64_t blocks = std::max<uint64_t>(1, (w + 3) / 4) * std::max<uint64_t>(1, (h + 3) / 4) *
                                std::max<uint64_t>(1, d / 4);
        bytes = blocks * (format == kTextureFormatDXT1 ? 8 : 16);
    } else {
        bytes = static_cast<uint64_t>(static_cast<double>(w * h * d) * TextureBytesPerPixel(format));
    }
    return bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);
}

bool InsideLevel(const c3DTextureRect& rect, int32_t width, int32_t height)
{
    return rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
           int64_t{rect.x} + rect.width <= width && int64_t{rect.y} + rect.height <= height;
}

cRITextureRect RectOf(const c3DTextureRect& rect)
{
    return cRITextureRect{rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

// c3DTextureLevelData

c3DTextureLevelData* c3DTextureLevelData::Make(uint32_t size)
{
    auto* data = new (kLevelDataPool) c3DTextureLevelData();
    if (data == nullptr)
        return nullptr;
    data->m_bytes = static_cast<uint8_t*>(AllocFromPool(k3DTexturePool, std::max<uint32_t>(size, 1)));
    if (data->m_bytes == nullptr) {
        delete data;
        return nullptr;
    }
    std::memset(data->m_bytes, 0, size);
    data->m_size = size;
    data->AddRef();
    return data;
}

c3DTextureLevelData::~c3DTextureLevelData()
{
    if (m_bytes != nullptr)
        FreeToPool(m_bytes);
}

// c3DTextureLock

c3DTextureLock::~c3DTextureLock()
{
    if (levelData != nullptr)
        levelData->Release();
    if (texture != nullptr)
        texture->Release();
}

// c3DTexture

c3DTexture::c3DTexture(const c3DTextureDesc& desc) : m_desc(desc)
{
    cNamedObject::SetName(desc.name);
}

c3DTexture::~c3DTexture()
{
    UnregisterTexture(this);
    ResetMipLevels(0);
    if (m_desc.fileData != nullptr)
        FreeToPool(m_desc.fileData);
    if (m_cell == nullptr)
        return;
    if (cRC3DToRI* queue = Queue())
        EnqueueDestroyResource(*queue, m_cell);
    else
        ReleaseTwinAndFreeCell(m_cell);
}

void c3DTexture::SetupProperties(int flag)
{
    cNamedObject::SetupProperties(flag);
    if (m_cell != nullptr)
        return;
    m_cell = AllocateHandleCell();
    const auto levels = static_cast<uint32_t>(m_desc.mipCount);
    if (m_mipSkip > 0 && m_mipSkip < levels && m_mipSkip < 31) {
        const uint64_t smallest = uint64_t{1} << (levels - m_mipSkip);
        if (smallest < static_cast<uint64_t>(std::max(m_desc.width, 0)) &&
            smallest < static_cast<uint64_t>(std::max(m_desc.height, 0))) {
            m_desc.mipCount -= static_cast<int32_t>(m_mipSkip);
            m_desc.width >>= m_mipSkip;
            m_desc.height >>= m_mipSkip;
        }
    }
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateTexture(*queue, m_cell, RenderDescOf(m_desc));
    SendFileData();
    ResetMipLevels(m_desc.mipCount);
    RegisterTexture(this);
}

void c3DTexture::SetName(const cString& name)
{
    cNamedObject::SetName(name);
    m_desc.name = name;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetTextureName(*queue, m_cell, name);
}

void c3DTexture::SendFileData()
{
    void* data = m_desc.fileData;
    if (data == nullptr)
        return;
    m_desc.fileData = nullptr;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueUpdateTexture(*queue, m_cell, m_desc.fileDataSize, data, m_mipSkip);
    else
        FreeToPool(data);
}

void c3DTexture::ResetMipLevels(int32_t count)
{
    for (c3DTextureLevelData* level : m_mipLevels) {
        if (level != nullptr)
            level->Release();
    }
    m_mipLevels.SetCount(0);
    for (int32_t i = 0; i < count; ++i)
        m_mipLevels.PushBack(nullptr);
}

c3DTextureLevelData* c3DTexture::PrepareLevelData(const c3DTextureRect* rect, uint32_t flags, bool& existed)
{
    const int32_t width = std::max(m_desc.width, 1);
    const int32_t height = std::max(m_desc.height, 1);
    const int32_t depth = std::max(m_desc.depth, 1);
    if (m_mipLevels.Count() == 0)
        m_mipLevels.PushBack(nullptr);
    c3DTextureLevelData*& level = m_mipLevels[0];
    existed = level != nullptr;
    uint32_t size;
    if ((flags & kTextureLockWrite) != 0) {
        if (level != nullptr && ((flags & kTextureLockKeepShared) != 0 || level->RefCount() <= 1))
            return level;
        const bool rectOnly = rect != nullptr && (flags & kTextureLockRectOnly) != 0;
        size = LevelBytes(m_desc.format, rectOnly ? rect->width : width, rectOnly ? rect->height : height, depth);
    } else if ((flags & kTextureLockRead) != 0) {
        if (level != nullptr)
            return level;
        size = LevelBytes(m_desc.format, width, height, depth);
    } else {
        return level;
    }
    existed = false;
    if (level != nullptr) {
        level->Release();
        level = nullptr;
    }
    if (size == 0 && TextureBytesPerPixel(m_desc.format) > 0)
        return nullptr;
    level = c3DTextureLevelData::Make(size);
    if (level != nullptr)
        m_desc.flags &= ~kTextureFlagNoLevelData;
    return level;
}

c3DTextureLock* c3DTexture::Lock(const c3DTextureRect* rect, uint32_t flags)
{
    const int32_t width = std::max(m_desc.width, 1);
    const int32_t height = std::max(m_desc.height, 1);
    if (rect != nullptr && !InsideLevel(*rect, width, height))
        return nullptr;
    bool existed = false;
    c3DTextureLevelData* level = PrepareLevelData(rect, flags, existed);
    if (level == nullptr && (flags & (kTextureLockRead | kTextureLockWrite)) != 0)
        return nullptr;
    auto* lock = new (kLevelDataPool) c3DTextureLock();
    if (lock == nullptr)
        return nullptr;
    lock->AddRef();
    lock->rect = rect != nullptr ? *rect : c3DTextureRect{0, 0, width, height};
    const float bytesPerPixel = TextureBytesPerPixel(m_desc.format);
    const bool rectOnly = rect != nullptr && (flags & kTextureLockRectOnly) != 0;
    const int32_t rowPixels = rectOnly ? rect->width : width;
    lock->pitch = static_cast<uint32_t>(static_cast<float>(rowPixels) * bytesPerPixel);
    if (lock->pitch == 0 && level != nullptr)
        lock->pitch = level->Size();
    if ((flags & kTextureLockRectOnly) == 0)
        lock->byteOffset = lock->pitch * static_cast<uint32_t>(lock->rect.y) +
                           static_cast<uint32_t>(bytesPerPixel * static_cast<float>(lock->rect.x));
    lock->levelData = level;
    if (level != nullptr)
        level->AddRef();
    lock->texture = this;
    AddRef();
    lock->flags = flags;
    const bool readBack = (flags & kTextureLockRead) != 0 && !existed && level != nullptr;
    // A rectangle-only lock holds the rectangle's rows packed; any other holds the whole level.
    if (cRC3DToRI* queue = Queue(); readBack && queue != nullptr && m_cell != nullptr) {
        const cRITextureRect region = RectOf(lock->rect);
        EnqueueReadTextureRegion(*queue, m_cell, 0, rectOnly ? &region : nullptr, level->Bytes(), level->Size(),
                                 nullptr);
    }
    return lock;
}

void c3DTexture::Unlock(c3DTextureLock* lock)
{
    if (lock == nullptr || (lock->flags & kTextureLockWrite) == 0 || lock->levelData == nullptr)
        return;
    uint32_t rowBytes = static_cast<uint32_t>(TextureBytesPerPixel(m_desc.format) * static_cast<float>(lock->rect.width));
    if (rowBytes == 0)
        rowBytes = lock->levelData->Size();
    c3DTextureLevelData* level = lock->levelData;
    const cRITextureRect region = RectOf(lock->rect);
    const cRISourceLayout layout{lock->pitch, lock->byteOffset, rowBytes,
                                 uint32_t(StoredRowsOf(m_desc.format, region.height))};
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueUpdateTextureRegion(*queue, m_cell, lock->mipLevel, &region, level->Bytes(), level->Size(), layout,
                                   kTextureChannelsAll);
    if ((lock->flags & kTextureLockRectOnly) != 0 && m_mipLevels.Count() > 0 && m_mipLevels[0] != nullptr) {
        m_mipLevels[0]->Release();
        m_mipLevels[0] = nullptr;
    }
}

void c3DTexture::AssignFrom(const c3DTexture& other)
{
    const cString name = m_desc.name;
    void* ownData = m_desc.fileData;
    m_desc = other.m_desc;
    m_desc.name = name;
    m_desc.fileData = ownData;
    ResetMipLevels(m_desc.mipCount);
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueSetTextureSource(*queue, m_cell, other.m_cell);
}

void c3DTexture::Reload(const c3DTextureDesc& desc)
{
    SetName(desc.name);
    ResetMipLevels(desc.mipCount);
    if (m_desc.fileData != nullptr && m_desc.fileData != desc.fileData)
        FreeToPool(m_desc.fileData);
    m_desc = desc;
    SendFileData();
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateTexture(*queue, m_cell, RenderDescOf(m_desc));
}

bool c3DTexture::MakeVolumeFromStrip()
{
    if (m_desc.type == kKindVolumeTexture)
        return true;
    const int64_t width = m_desc.width;
    if (m_desc.type != kKindTexture2D || width <= 0 || int64_t{m_desc.height} != width * width)
        return false;
    m_desc.type = kKindVolumeTexture;
    m_desc.height = m_desc.width;
    m_desc.depth = m_desc.width;
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueRefreshTexture(*queue, m_cell);
    return true;
}

void c3DTexture::Fill(const cColorF& colour)
{
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueFillTexture(*queue, m_cell, m_desc.width, m_desc.height, colour);
}

void c3DTexture::UpdateScreenRelativeSize(int32_t outputWidth, int32_t outputHeight)
{
    if ((m_desc.flags & kTextureFlagScreenRelative) == 0)
        return;
    const int32_t widthDivisor = std::max(m_desc.widthDivisor, 1);
    const int32_t heightDivisor = std::max(m_desc.heightDivisor, 1);
    m_desc.width = (outputWidth + widthDivisor - 1) / widthDivisor;
    m_desc.height = (outputHeight + heightDivisor - 1) / heightDivisor;
}

void c3DTexture::SetUserWords(const uint32_t words[4])
{
    if (std::memcmp(m_desc.userWords, words, sizeof m_desc.userWords) == 0)
        return;
    std::memcpy(m_desc.userWords, words, sizeof m_desc.userWords);
    if (cRC3DToRI* queue = Queue(); queue != nullptr && m_cell != nullptr)
        EnqueueCreateTexture(*queue, m_cell, RenderDescOf(m_desc));
}

uint32_t TextureWriteMask(int32_t format, uint32_t flags)
{
    struct cChannelMasks {
        int32_t format;
        uint32_t channels[4];   // cleared by flags 0x10, 0x20, 0x40, 0x80
    };
    static constexpr cChannelMasks kMasks[] = {
        {kFormatA8R8G8B8, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
        {kTextureFormatA4R4G4B4, {0xF000, 0x0F00, 0x00F0, 0x000F}},
        {kTextureFormatA8, {0xFF, 0, 0, 0}},
    };
    uint32_t mask = 0xFFFFFFFF;
    for (const cChannelMasks& masks : kMasks) {
        if (masks.format != format)
            continue;
        for (int c = 0; c < 4; ++c) {
            if ((flags & (0x10u << c)) != 0)
                mask &= ~masks.channels[c];
        }
    }
    return mask;
}
