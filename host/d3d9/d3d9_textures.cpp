// Surfaces, volumes and the three texture kinds over level memory.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_out_params.h"
#include "host/d3d9/d3d9_strict.h"

namespace {

// The fields are filled by position, so this relies on the field order of D3DSURFACE_DESC.
void DescribeSurface(const cD3D9Level& level, DWORD usage, DWORD pool, DWORD multiSample, DWORD quality,
                     D3DSURFACE_DESC* desc) {
    *desc = {level.format, D3DRTYPE_SURFACE, usage, pool, multiSample, quality, level.width, level.height};
}

// One surface over each level, each counted with the texture that owns the memory.
std::vector<std::unique_ptr<IDirect3DSurface9>> SurfacesOf(const std::shared_ptr<cD3D9DeviceCore>& core,
                                                           std::vector<cD3D9Level>& levels, cD3D9Object* texture,
                                                           DWORD usage, DWORD pool) {
    // Each surface keeps a pointer into levels. The vector must not grow or be replaced while the
    // surfaces live, or those pointers dangle.
    std::vector<std::unique_ptr<IDirect3DSurface9>> surfaces;
    for (cD3D9Level& level : levels) {
        surfaces.push_back(std::make_unique<IDirect3DSurface9>(core, &level, texture, usage, pool));
    }
    return surfaces;
}

// Shared by surfaces and 2D and cube textures. It checks the arguments, lets core.Refuse judge an
// already-locked level, and lets LockLevelRect fill the pitch and pointer for the rect.
HRESULT LockRectOf(cD3D9DeviceCore& core, cD3D9Level* level, D3DLOCKED_RECT* locked, const RECT* rect) {
    std::lock_guard lock(core.mutex);
    if (level == nullptr || locked == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (core.Refuse(LevelLockError(level->locked)) || !LockLevelRect(*level, rect, locked)) {
        return D3DERR_INVALIDCALL;
    }
    // The lock flag is set only after both checks pass, so a refused lock leaves the level
    // unlocked.
    level->locked = true;
    return S_OK;
}

HRESULT UnlockOf(cD3D9DeviceCore& core, cD3D9Level* level) {
    std::lock_guard lock(core.mutex);
    // Unlocking a level that is not locked fails, as does a null level from an out-of-range index.
    if (level == nullptr || !level->locked) {
        return D3DERR_INVALIDCALL;
    }
    level->locked = false;
    return S_OK;
}

// The volume counterpart of LockRectOf, with LockLevelBox computing the row and slice pitch.
HRESULT LockBoxOf(cD3D9DeviceCore& core, cD3D9Level* level, D3DLOCKED_BOX* locked, const D3DBOX* box) {
    std::lock_guard lock(core.mutex);
    if (level == nullptr || locked == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (core.Refuse(LevelLockError(level->locked)) || !LockLevelBox(*level, box, locked)) {
        return D3DERR_INVALIDCALL;
    }
    level->locked = true;
    return S_OK;
}

}  // namespace

// Surfaces.

IDirect3DSurface9::IDirect3DSurface9(std::shared_ptr<cD3D9DeviceCore> core, std::unique_ptr<cD3D9Level> level,
                                     DWORD usage, DWORD pool, DWORD multiSample, DWORD quality)
    : IDirect3DResource9(eD3D9Kind::Surface, std::move(core), usage, pool),
      m_ownLevel(std::move(level)),
      m_level(m_ownLevel.get()),
      m_container(nullptr),
      m_multiSample(multiSample),
      m_quality(quality) {}

// A surface over a texture's level. It borrows the level and takes its reference count from the
// container.
IDirect3DSurface9::IDirect3DSurface9(std::shared_ptr<cD3D9DeviceCore> core, cD3D9Level* level,
                                     cD3D9Object* container, DWORD usage, DWORD pool)
    : IDirect3DResource9(eD3D9Kind::Surface, std::move(core), usage, pool, false),
      m_level(level),
      m_container(container) {}

IDirect3DSurface9::~IDirect3DSurface9() = default;

// A surface inside a texture has no count of its own. Holding it keeps the whole texture alive.
ULONG IDirect3DSurface9::AddRef() { return m_container != nullptr ? m_container->AddRef() : cD3D9Object::AddRef(); }

ULONG IDirect3DSurface9::Release() {
    return m_container != nullptr ? m_container->Release() : cD3D9Object::Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    DescribeSurface(*m_level, HostUsage(), HostPool(), m_multiSample, m_quality, desc);
    return S_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    m_core->Record("Surface::LockRect", Arguments(this, rect, flags));
    // m_level may be the surface's own level or a texture's level; locking treats both the same
    // way.
    return LockRectOf(*m_core, m_level, locked, rect);
}

HRESULT IDirect3DSurface9::UnlockRect() {
    m_core->Record("Surface::UnlockRect", Arguments(this));
    return UnlockOf(*m_core, m_level);
}

// Volumes.

IDirect3DVolume9::IDirect3DVolume9(std::shared_ptr<cD3D9DeviceCore> core, cD3D9Level* level, cD3D9Object* container,
                                   DWORD usage, DWORD pool)
    : cD3D9Object(eD3D9Kind::Volume, false),
      m_core(std::move(core)),
      m_level(level),
      m_container(container),
      m_usage(usage),
      m_pool(pool) {}

// A volume always forwards its count, so m_container must never be null.
ULONG IDirect3DVolume9::AddRef() { return m_container->AddRef(); }
ULONG IDirect3DVolume9::Release() { return m_container->Release(); }

// Usage and pool come from the volume texture that made this volume.
HRESULT IDirect3DVolume9::GetDesc(D3DVOLUME_DESC* desc) {
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *desc = {m_level->format, D3DRTYPE_VOLUME, m_usage, m_pool, m_level->width, m_level->height, m_level->depth};
    return S_OK;
}

HRESULT IDirect3DVolume9::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    m_core->Record("Volume::LockBox", Arguments(this, box, flags));
    return LockBoxOf(*m_core, m_level, locked, box);
}

HRESULT IDirect3DVolume9::UnlockBox() {
    m_core->Record("Volume::UnlockBox", Arguments(this));
    return UnlockOf(*m_core, m_level);
}

// Textures.

IDirect3DBaseTexture9::IDirect3DBaseTexture9(eD3D9Kind kind, std::shared_ptr<cD3D9DeviceCore> core,
                                             std::vector<cD3D9Level> levels, UINT levelCount, DWORD usage,
                                             DWORD pool)
    : IDirect3DResource9(kind, std::move(core), usage, pool), m_levels(std::move(levels)), m_levelCount(levelCount) {}

IDirect3DBaseTexture9::~IDirect3DBaseTexture9() = default;

// Every kind other than cube or volume texture reports D3DRTYPE_TEXTURE.
DWORD IDirect3DBaseTexture9::GetType() const {
    switch (HostKind()) {
    case eD3D9Kind::CubeTexture: return D3DRTYPE_CUBETEXTURE;
    case eD3D9Kind::VolumeTexture: return D3DRTYPE_VOLUMETEXTURE;
    default: return D3DRTYPE_TEXTURE;
    }
}

// Levels are stored face by face, each face holding m_levelCount levels. For a cube with 2 levels,
// face 3 level 1 is index 3 * 2 + 1 = 7. An index past the end, or a level beyond the count, gives
// null.
cD3D9Level* IDirect3DBaseTexture9::HostLevel(UINT face, UINT level) {
    // The index is computed in size_t so face * m_levelCount cannot wrap in 32 bits.
    const size_t index = size_t(face) * m_levelCount + level;
    return level < m_levelCount && index < m_levels.size() ? &m_levels[index] : nullptr;
}

IDirect3DTexture9::IDirect3DTexture9(std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels,
                                     DWORD usage, DWORD pool)
    : IDirect3DBaseTexture9(eD3D9Kind::Texture, std::move(core), std::move(levels), 0, usage, pool) {
    // The count is taken after m_levels has received the moved vector, so it measures the levels
    // actually held.
    m_levelCount = UINT(m_levels.size());
    // The surfaces are built only once m_levels is final, since they point into it.
    m_surfaces = SurfacesOf(m_core, m_levels, this, usage, pool);
}

IDirect3DTexture9::~IDirect3DTexture9() = default;

HRESULT IDirect3DTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= m_surfaces.size()) {
        return D3DERR_INVALIDCALL;
    }
    return m_surfaces[level]->GetDesc(desc);
}

HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    if (level >= m_surfaces.size()) {
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_surfaces[level].get(), surface);
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    m_core->Record("Texture::LockRect", Arguments(this, level, rect, flags));
    // A 2D texture has a single face, so face 0 indexes the levels directly.
    return LockRectOf(*m_core, HostLevel(0, level), locked, rect);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level) {
    m_core->Record("Texture::UnlockRect", Arguments(this, level));
    return UnlockOf(*m_core, HostLevel(0, level));
}

IDirect3DCubeTexture9::IDirect3DCubeTexture9(std::shared_ptr<cD3D9DeviceCore> core, std::vector<cD3D9Level> levels,
                                             DWORD usage, DWORD pool)
    : IDirect3DBaseTexture9(eD3D9Kind::CubeTexture, std::move(core), std::move(levels), 0, usage, pool) {
    // Six faces share one chain length. For example, 12 levels give 2 per face.
    m_levelCount = UINT(m_levels.size() / D3DCUBEMAP_FACE_COUNT);
    m_surfaces = SurfacesOf(m_core, m_levels, this, usage, pool);
}

IDirect3DCubeTexture9::~IDirect3DCubeTexture9() = default;

HRESULT IDirect3DCubeTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= m_levelCount) {
        return D3DERR_INVALIDCALL;
    }
    // Face 0 comes first in the storage, so index level is face 0's level, which has the same size
    // as on every other face.
    return m_surfaces[level]->GetDesc(desc);
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(DWORD face, UINT level, IDirect3DSurface9** surface) {
    if (face >= D3DCUBEMAP_FACE_COUNT || level >= m_levelCount) {
        return D3DERR_INVALIDCALL;
    }
    // This uses the same face-major index as HostLevel.
    return HandOut(m_surfaces[face * m_levelCount + level].get(), surface);
}

HRESULT IDirect3DCubeTexture9::LockRect(DWORD face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                        DWORD flags) {
    m_core->Record("CubeTexture::LockRect", Arguments(this, face, level, rect, flags));
    // An out-of-range face is turned into a null level before HostLevel, which fails the lock with
    // D3DERR_INVALIDCALL.
    return LockRectOf(*m_core, face < D3DCUBEMAP_FACE_COUNT ? HostLevel(face, level) : nullptr, locked, rect);
}

HRESULT IDirect3DCubeTexture9::UnlockRect(DWORD face, UINT level) {
    m_core->Record("CubeTexture::UnlockRect", Arguments(this, face, level));
    return UnlockOf(*m_core, face < D3DCUBEMAP_FACE_COUNT ? HostLevel(face, level) : nullptr);
}

IDirect3DVolumeTexture9::IDirect3DVolumeTexture9(std::shared_ptr<cD3D9DeviceCore> core,
                                                 std::vector<cD3D9Level> levels, DWORD usage, DWORD pool)
    : IDirect3DBaseTexture9(eD3D9Kind::VolumeTexture, std::move(core), std::move(levels), 0, usage, pool) {
    m_levelCount = UINT(m_levels.size());
    for (cD3D9Level& level : m_levels) {
        // Each volume points into m_levels, so this loop runs only after the vector is final.
        m_volumes.push_back(std::make_unique<IDirect3DVolume9>(m_core, &level, this, usage, pool));
    }
}

IDirect3DVolumeTexture9::~IDirect3DVolumeTexture9() = default;

HRESULT IDirect3DVolumeTexture9::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (level >= m_volumes.size()) {
        return D3DERR_INVALIDCALL;
    }
    return m_volumes[level]->GetDesc(desc);
}

HRESULT IDirect3DVolumeTexture9::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
    if (level >= m_volumes.size()) {
        return D3DERR_INVALIDCALL;
    }
    return HandOut(m_volumes[level].get(), volume);
}

HRESULT IDirect3DVolumeTexture9::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    m_core->Record("VolumeTexture::LockBox", Arguments(this, level, box, flags));
    // A volume texture has one face, so face 0 indexes the levels directly.
    return LockBoxOf(*m_core, HostLevel(0, level), locked, box);
}

HRESULT IDirect3DVolumeTexture9::UnlockBox(UINT level) {
    m_core->Record("VolumeTexture::UnlockBox", Arguments(this, level));
    return UnlockOf(*m_core, HostLevel(0, level));
}
