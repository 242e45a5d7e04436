/*
 * Wraps one Direct3D 9 surface with its description and registers itself in the platform's image
 * registry from construction to destruction. SetSurface is the only place the held reference
 * changes, and every path that drops or replaces the surface calls UnlockRect first. CreateSurface
 * and ReleaseSurface make and drop the device surface around a device reset, while Update swaps in
 * a surface supplied from outside.
 */
#include "engine/render/platform/ri_image.h"

#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIImage);

cRIImage::cRIImage(IDirect3DSurface9* surface, const cRIImageDesc& desc) : m_desc(desc)
{
    SetSurface(surface);
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().images.Add(this);
}

cRIImage::~cRIImage()
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().images.Remove(this);
    // Unlocks before the reference is dropped, so the surface is never released while this image
    // holds it locked.
    UnlockRect();
    SetSurface(nullptr);
}

void cRIImage::SetSurface(IDirect3DSurface9* surface)
{
    // AddRef comes before Release, so setting the surface already held does not free it in
    // between.
    if (surface != nullptr)
        surface->AddRef();
    if (m_surface != nullptr)
        m_surface->Release();
    m_surface = surface;
}

void cRIImage::CreateSurface()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (m_surface != nullptr || m_desc.format == kFormatUnspecified || platform == nullptr)
        return;
    if (m_desc.flags & kFlagWindowRelative)
        platform->ApplyWindowRelativeSize(m_desc.widthDivisor, m_desc.heightDivisor, &m_desc.width, &m_desc.height);
    IDirect3DSurface9* surface = platform->CreateSurface(m_desc);
    SetSurface(surface);
    // The new surface arrives with its creation reference; SetSurface added one more, so this
    // Release leaves the image holding a single reference.
    if (surface != nullptr)
        surface->Release();
}

void cRIImage::ReleaseSurface()
{
    if ((m_desc.flags & kFlagKeepOnReset) == 0) {
        UnlockRect();
        SetSurface(nullptr);
    }
}

void cRIImage::Update(IDirect3DSurface9* surface, const cRIImageDesc& desc)
{
    UnlockRect();
    SetSurface(surface);
    m_desc = desc;
}

cRILockedRect cRIImage::LockRect(const RECT* rect)
{
    cRILockedRect result;
    // A second lock while one is open is refused with null data rather than nested.
    if (m_surface == nullptr || m_locked)
        return result;
    D3DLOCKED_RECT locked{};
    if (m_surface->LockRect(&locked, rect, 0) != S_OK)
        return result;
    m_locked = true;
    result.pitch = locked.Pitch;
    result.data = locked.pBits;
    return result;
}

void cRIImage::UnlockRect()
{
    // m_locked is cleared even without a surface, so a later lock is not blocked.
    if (m_locked && m_surface != nullptr)
        m_surface->UnlockRect();
    m_locked = false;
}
