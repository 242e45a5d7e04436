#pragma once
// cRIImage: one device surface (a texture's level, a render target, a depth-stencil surface or
// a back buffer) with its description. Registered with the render platform while it lives, so
// that a device reset reaches it. A null surface is an absent one: locks return null.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"
#include "host/d3d9/d3d9_fwd.h"

#include <cstdint>

struct cRIImageDesc {
    int32_t kind = 0;
    cString name;
    int32_t format = 0;
    uint32_t flags = 0;
    int32_t level = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t widthDivisor = 1;
    int32_t heightDivisor = 1;
    int32_t multiSampleType = 0;
    int32_t multiSampleQuality = 0;
    uint8_t lockable = 0;
    uint8_t discard = 0;
};

struct cRILockedRect {
    int32_t pitch = 0;
    void* data = nullptr;
};

class cRIImage : public cObject {
    BRISOLT_CLASS(cRIImage, cObject);

public:
    // Takes a reference to `surface` (may be null) and registers with the platform.
    cRIImage(IDirect3DSurface9* surface, const cRIImageDesc& desc);
    ~cRIImage() override;

    // Nothing when a surface exists or the format is 0; otherwise a render target (flag 0x20)
    // or depth-stencil surface (0x40) from the platform, sized from the main window when the
    // image is window-relative.
    void CreateSurface();
    // Releases the surface unless the image keeps it across a reset (flag 0x4).
    void ReleaseSurface();
    // Replaces the surface and takes the description's values.
    void Update(IDirect3DSurface9* surface, const cRIImageDesc& desc);
    // Whole surface without a rectangle; null data without a surface or on failure.
    cRILockedRect LockRect(const RECT* rect);
    void UnlockRect();

    const cRIImageDesc& Desc() const { return m_desc; }
    IDirect3DSurface9* Surface() const { return m_surface; }

private:
    void SetSurface(IDirect3DSurface9* surface);

    cRIImageDesc m_desc;
    IDirect3DSurface9* m_surface = nullptr;     // counted
    bool m_locked = false;
};
