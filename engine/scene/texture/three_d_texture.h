#pragma once
// c3DTexture: the game-side handle of an image that the render side holds. It keeps its
// description, the game side's copy of level 0 when one was locked, and a render-side twin
// named by its handle cell. Main thread only; the visualization thread writes level bytes
// only when a queued read-back runs.
//
// Locking level 0: flag 1 reads (fetching the level from the twin unless the game side holds
// it), 2 writes (uploaded on unlock), 4 keeps level data shared with others, 8 makes the data
// cover only the locked rectangle and drops it after the upload. A rectangle outside the level
// is refused.

#include "engine/core/containers/array.h"
#include "engine/core/math/color.h"
#include "engine/core/object/named_object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/texture/texture_desc.h"

#include <cstdint>

inline constexpr uint32_t kTextureLockRead = 0x1;
inline constexpr uint32_t kTextureLockWrite = 0x2;
inline constexpr uint32_t kTextureLockKeepShared = 0x4;
inline constexpr uint32_t kTextureLockRectOnly = 0x8;

// A zero-filled block of level bytes, shared by reference count.
class c3DTextureLevelData : public cObject {
    BRISOLT_CLASS(c3DTextureLevelData, cObject);

public:
    // Null when the bytes cannot be had.
    static c3DTextureLevelData* Make(uint32_t size);
    ~c3DTextureLevelData() override;

    uint8_t* Bytes() const { return m_bytes; }
    uint32_t Size() const { return m_size; }

private:
    uint8_t* m_bytes = nullptr;
    uint32_t m_size = 0;
};

struct c3DTextureRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class c3DTexture;

// A lock handed out by c3DTexture::Lock; holds the level data and the texture.
class c3DTextureLock : public cObject {
    BRISOLT_CLASS(c3DTextureLock, cObject);

public:
    ~c3DTextureLock() override;

    uint32_t pitch = 0;                         // bytes per row of the level data
    c3DTextureLevelData* levelData = nullptr;   // counted
    c3DTexture* texture = nullptr;              // counted
    uint32_t byteOffset = 0;                    // of the rectangle's first pixel
    int32_t mipLevel = 0;
    c3DTextureRect rect;
    uint32_t flags = 0;
};

class c3DTexture : public cNamedObject {
    BRISOLT_CLASS(c3DTexture, cNamedObject);

public:
    // The name becomes the object's; no levels, mip skip 0.
    explicit c3DTexture(const c3DTextureDesc& desc);
    // Leaves the texture map and queues the twin's release.
    ~c3DTexture() override;

    // Makes the cell, applies the mip skip, queues the twin (and the file data, which the queue
    // then owns) and enters the texture map.
    void SetupProperties(int flag) override;
    // Stores the name and queues it.
    void SetName(const cString& name) override;

    // Null when refused (a rectangle outside the level) or when the level bytes cannot be had.
    // The caller releases the lock after Unlock.
    c3DTextureLock* Lock(const c3DTextureRect* rect, uint32_t flags);
    // Queues the upload of a write lock; drops level 0 with flag 8.
    void Unlock(c3DTextureLock* lock);

    // Takes over the other's description (keeping the name) and its twin's render data.
    void AssignFrom(const c3DTexture& other);
    // A 2D strip N wide of N slices of N x N becomes a volume N x N x N, on both sides; true
    // when it is a volume now.
    bool MakeVolumeFromStrip();
    // Fills the whole of level 0 with the colour on the render side.
    void Fill(const cColorF& colour);
    // Takes the description (renamed, levels emptied) and rebuilds the twin from it.
    void Reload(const c3DTextureDesc& desc);
    // Screen-relative textures (flag 0x8000) take ceil(output / divisor) as their size.
    void UpdateScreenRelativeSize(int32_t outputWidth, int32_t outputHeight);

    const c3DTextureDesc& Desc() const { return m_desc; }
    // The user words; a changed set rebuilds the twin.
    void SetUserWords(const uint32_t words[4]);
    uint32_t MipSkip() const { return m_mipSkip; }
    void SetMipSkip(uint32_t skip) { m_mipSkip = skip; }
    const cArray<c3DTextureLevelData*>& MipLevels() const { return m_mipLevels; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    // The level-0 data a lock works on; `existed` tells whether it was there before.
    c3DTextureLevelData* PrepareLevelData(const c3DTextureRect* rect, uint32_t flags, bool& existed);
    // Empties the level list and gives it `count` null entries.
    void ResetMipLevels(int32_t count);
    // Queues the file data (the queue takes it) when the description holds some.
    void SendFileData();

    c3DTextureDesc m_desc;
    cArray<c3DTextureLevelData*> m_mipLevels;   // counted or null
    uint32_t m_mipSkip = 0;
    cRIHandleCell* m_cell = nullptr;
};

// The bits a channel-restricted write may change: all ones, less the alpha, red, green and blue
// channels of "A8R8G8B8" and "A4R4G4B4" for flags 0x10, 0x20, 0x40 and 0x80; "A8" with 0x10
// gives 0xFFFFFF00.
uint32_t TextureWriteMask(int32_t format, uint32_t flags);
