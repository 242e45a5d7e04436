#pragma once
// cRITexture: a render-side texture (two-dimensional, volume or cube) and its device texture.
// It makes the device texture from its description, loads image files from memory, locks
// levels, turns a strip of slices into a volume, and exposes the levels of render-target and
// depth textures as images named "<name> MipLevel <i>". Registered with the render platform
// while it lives, so a device reset reaches it. A null device texture is an absent one: locks
// return null and copies are skipped. Replacing the device texture makes the platform's state
// mirror forget this texture's bindings.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/text/string.h"
#include "engine/render/platform/ri_image.h"
#include "host/d3d9/d3d9_fwd.h"

#include <cstdint>

struct cRITextureDesc {
    int32_t kind = 2;
    cString name;
    int32_t format = 0;
    uint32_t flags = 15;
    int32_t levelCount = 1;
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
    int32_t widthDivisor = 1;
    int32_t heightDivisor = 1;
};

struct cRILockedBox {
    int32_t rowPitch = 0;
    int32_t slicePitch = 0;
    void* data = nullptr;
};

class cRITexture : public cObject {
    BRISOLT_CLASS(cRITexture, cObject);

public:
    // Takes a reference to `device` (may be null) and registers with the platform.
    cRITexture(IDirect3DBaseTexture9* device, const cRITextureDesc& desc);
    ~cRITexture() override;

    // Nothing when a device texture exists or the format is 0; window-relative sizes follow the
    // main window.
    void CreateDeviceTexture();
    // Releases the device texture unless it is kept across a reset (flag 0x4).
    void ReleaseDeviceTexture();
    // The twin changes in place, so that every material and sub-mesh holding it sees the change.
    // Takes the name (level images renamed).
    void SetName(const cString& name);
    // Takes the description; gets a new device texture made from it when it has none or the
    // format changes, else keeps its device texture.
    void Rebuild(const cRITextureDesc& desc);
    // Takes the other texture's device texture and description, keeping its own name.
    void AdoptFrom(const cRITexture& other);
    // Loads a 2D, cube or volume image file; skips `mipSkip` top levels of a 2D file. False and
    // unchanged for a file D3DX cannot read or a resource type it does not make.
    bool LoadFromMemory(const void* data, uint32_t size, uint32_t mipSkip);

    // {x, y, width, height} or the whole level; null data without a device texture or on failure.
    cRILockedRect LockRect(int32_t level, const RECT* rect, uint32_t access);
    cRILockedBox LockBox(int32_t level);
    void Unlock(int32_t level);

    // A 2D texture N wide holding N slices of N x N one above the other becomes a volume N deep.
    // Refused (false, the 2D texture kept) unless its height is N x N; copies slice by slice,
    // row by row, with the pitches of each side.
    bool MakeVolumeFromStrip();

    // Bytes of the device texture's levels, from the format's bits per pixel.
    uint32_t DeviceMemoryEstimate() const;

    const cRITextureDesc& Desc() const { return m_desc; }
    IDirect3DBaseTexture9* DeviceTexture() const { return m_device; }
    const cArray<cRIImage*>& LevelImages() const { return m_levelImages; }
    uint32_t LockedLevels() const { return m_lockedLevels; }

private:
    void SetDevice(IDirect3DBaseTexture9* device);
    void RebuildLevelImages();
    void ClearLevelImages();

    cRITextureDesc m_desc;
    IDirect3DBaseTexture9* m_device = nullptr;  // counted
    uint32_t m_lockedLevels = 0;
    cArray<cRIImage*> m_levelImages;            // counted
};
