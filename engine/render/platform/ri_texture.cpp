/*
 * Manages a render-side texture: a counted Direct3D 9 base texture, its description, a bitmask of
 * locked levels, and counted images for the levels of 2D colour or depth targets. Every change of
 * device texture goes through SetDevice, which resets the lock mask and makes the platform's state
 * cache forget the old bindings. Each such change is paired with ClearLevelImages or
 * RebuildLevelImages, so no image outlives the texture whose surface it wraps. Registration with
 * the platform lasts from construction to destruction, so that CreateDeviceTexture and
 * ReleaseDeviceTexture can be run around a device reset. Each LockRect or LockBox is undone by
 * Unlock on the same level.
 */
#include "engine/render/platform/ri_texture.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"
#include "host/d3d9/d3dx9.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRITexture);

namespace {

constexpr int32_t kFirstBlockFormat = 16;   // DXT1 to DXT5: rows of 4 x 4 blocks
constexpr int32_t kLastBlockFormat = 20;

// Decides whether a strip's rows are counted in blocks or in pixels.
bool IsBlockFormat(int32_t format)
{
    return format >= kFirstBlockFormat && format <= kLastBlockFormat;
}

}  // namespace

cRITexture::cRITexture(IDirect3DBaseTexture9* device, const cRITextureDesc& desc) : m_desc(desc)
{
    SetDevice(device);
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().textures.Add(this);
}

cRITexture::~cRITexture()
{
    // Unbinds this texture from the state cache while the device pointer is still held, before the
    // level images and the device texture are released.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current()) {
        platform->Registry().textures.Remove(this);
        platform->StateCache().UnbindTexture(platform->Device(), this);
    }
    ClearLevelImages();
    SetDevice(nullptr);
}

void cRITexture::SetDevice(IDirect3DBaseTexture9* device)
{
    // AddRef comes before Release, so setting the texture already held does not free it in
    // between.
    if (device != nullptr)
        device->AddRef();
    if (m_device != nullptr)
        m_device->Release();
    // Only a real change makes the state cache forget this texture's bindings.
    if (device != m_device) {
        if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
            platform->StateCache().ForgetTexture(this);
    }
    m_device = device;
    // The mask restarts at 0 on every call, even when the same texture is set again.
    m_lockedLevels = 0;
}

void cRITexture::SetName(const cString& name)
{
    m_desc.name = name;
    // Level images carry the texture's name, so they are rebuilt to take the new one.
    RebuildLevelImages();
}

void cRITexture::Rebuild(const cRITextureDesc& desc)
{
    // Decided before m_desc is overwritten: the old format is compared with the new one, and only
    // these two things are checked.
    const bool keepDevice = m_device != nullptr && m_desc.format == desc.format;
    m_desc = desc;
    if (keepDevice) {
        RebuildLevelImages();
        return;
    }
    // The images go first because they wrap surfaces of the device texture; CreateDeviceTexture
    // then proceeds because m_device is null.
    ClearLevelImages();
    SetDevice(nullptr);
    CreateDeviceTexture();
}

void cRITexture::AdoptFrom(const cRITexture& other)
{
    // Adopting itself would change nothing, so it returns at once.
    if (&other == this)
        return;
    const cString name = m_desc.name;
    m_desc = other.m_desc;
    m_desc.name = name;
    // Both textures now hold their own reference to the same device texture.
    SetDevice(other.m_device);
    RebuildLevelImages();
}

void cRITexture::CreateDeviceTexture()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (m_device != nullptr || m_desc.format == kFormatUnspecified || platform == nullptr)
        return;
    // The resolved width and height are written into m_desc itself before the device texture is
    // made from it.
    if (m_desc.flags & kFlagWindowRelative)
        platform->ApplyWindowRelativeSize(m_desc.widthDivisor, m_desc.heightDivisor, &m_desc.width, &m_desc.height);
    IDirect3DBaseTexture9* device = platform->CreateD3DTexture(m_desc);
    SetDevice(device);
    // SetDevice added a reference, so the creation reference is dropped and one remains.
    if (device != nullptr)
        device->Release();
    RebuildLevelImages();
}

void cRITexture::ReleaseDeviceTexture()
{
    // A kept texture keeps its level images across the reset as well.
    if (m_desc.flags & kFlagKeepOnReset)
        return;
    ClearLevelImages();
    SetDevice(nullptr);
}

bool cRITexture::LoadFromMemory(const void* data, uint32_t size, uint32_t mipSkip)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    D3DXIMAGE_INFO info{};
    // Fails without a device or when D3DX cannot read the header, before anything is changed.
    if (platform == nullptr || platform->Device() == nullptr ||
        D3DXGetImageInfoFromFileInMemory(data, size, &info) != S_OK)
        return false;
    IDirect3DDevice9* device = platform->Device();
    IDirect3DBaseTexture9* made = nullptr;
    int32_t kind = 0;
    if (info.ResourceType == D3DRTYPE_TEXTURE) {
        // A mipSkip of 0 keeps the default mip filter. Otherwise the count is packed into the
        // skip-DDS-mip-levels field with a box filter, so mipSkip 2 drops the two largest levels
        // of a DDS file.
        const DWORD mipFilter = mipSkip == 0 ? D3DX_DEFAULT : (mipSkip & D3DX_SKIP_DDS_MIP_LEVELS_MASK) << D3DX_SKIP_DDS_MIP_LEVELS_SHIFT | D3DX_FILTER_BOX;
        IDirect3DTexture9* texture = nullptr;
        // The texture is made in the managed pool with the file's size, level count and format; a
        // failure leaves `texture` null, which the check below catches.
        D3DXCreateTextureFromFileInMemoryEx(device, data, size, info.Width, info.Height, info.MipLevels, 0,
                                            info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT, mipFilter, 0, nullptr,
                                            nullptr, &texture);
        made = texture;
        kind = kKindTexture2D;
    } else if (info.ResourceType == D3DRTYPE_VOLUMETEXTURE) {
        IDirect3DVolumeTexture9* texture = nullptr;
        D3DXCreateVolumeTextureFromFileInMemoryEx(device, data, size, info.Width, info.Height, info.Depth,
                                                  info.MipLevels, 0, info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        made = texture;
        kind = kKindVolumeTexture;
    } else if (info.ResourceType == D3DRTYPE_CUBETEXTURE) {
        IDirect3DCubeTexture9* texture = nullptr;
        D3DXCreateCubeTextureFromFileInMemoryEx(device, data, size, info.Width, info.MipLevels, 0, info.Format,
                                                D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                &texture);
        made = texture;
        kind = kKindCubeTexture;
    }
    // An unknown resource type or a failed creation returns false with the old device texture and
    // description untouched.
    if (made == nullptr)
        return false;
    ClearLevelImages();
    SetDevice(made);
    // SetDevice took its own reference, so the creation reference is dropped.
    made->Release();
    D3DSURFACE_DESC level{};
    // For 2D and cube textures the format is read back from the created level 0 rather than the
    // file header; volumes use the file's format.
    if (kind == kKindTexture2D)
        static_cast<IDirect3DTexture9*>(m_device)->GetLevelDesc(0, &level);
    else if (kind == kKindCubeTexture)
        static_cast<IDirect3DCubeTexture9*>(m_device)->GetLevelDesc(0, &level);
    m_desc.kind = kind;
    m_desc.format = kind == kKindVolumeTexture ? EngineFormatOf(info.Format) : EngineFormatOf(level.Format);
    // The sizes come from the file header, and the flags are replaced by the managed-memory flag
    // alone.
    m_desc.width = int32_t(info.Width);
    m_desc.height = int32_t(info.Height);
    m_desc.depth = int32_t(info.Depth);
    m_desc.levelCount = int32_t(m_device->GetLevelCount());
    m_desc.flags = kMemoryManaged;
    return true;
}

cRILockedRect cRITexture::LockRect(int32_t level, const RECT* rect, uint32_t access)
{
    cRILockedRect result;
    // Levels are limited to 0 to 31 by the 32-bit lock mask, and a level already locked is
    // refused, so each level has at most one open lock.
    if (m_device == nullptr || level < 0 || level >= 32 || (m_lockedLevels & (1u << level)))
        return result;
    // Any of the access bits 0xC selects NOSYSLOCK.
    const DWORD flags = (access & 0xC) != 0 ? D3DLOCK_NOSYSLOCK : 0;
    // The whole-level rectangle halves per level with a floor of 1: for 256 x 64, level 3 is 32 x
    // 8 and level 7 is 2 x 1.
    RECT whole{0, 0, std::max(1, m_desc.width >> level), std::max(1, m_desc.height >> level)};
    D3DLOCKED_RECT locked{};
    HRESULT hr = D3DERR_INVALIDCALL;
    // Volume textures keep D3DERR_INVALIDCALL and get null data, since they lock through LockBox.
    // Cube textures lock face 0 only.
    if (m_desc.kind == kKindTexture2D)
        hr = static_cast<IDirect3DTexture9*>(m_device)->LockRect(UINT(level), &locked, rect ? rect : &whole, flags);
    else if (m_desc.kind == kKindCubeTexture)
        hr = static_cast<IDirect3DCubeTexture9*>(m_device)->LockRect(0, UINT(level), &locked, rect ? rect : &whole,
                                                                       flags);
    if (hr != S_OK)
        return result;
    m_lockedLevels |= 1u << level;
    result.pitch = locked.Pitch;
    result.data = locked.pBits;
    return result;
}

cRILockedBox cRITexture::LockBox(int32_t level)
{
    cRILockedBox result;
    if (m_device == nullptr || m_desc.kind != kKindVolumeTexture || level < 0 || level >= 32 ||
        (m_lockedLevels & (1u << level)))
        return result;
    D3DLOCKED_BOX locked{};
    // Locks the whole box of the level with no flags.
    if (static_cast<IDirect3DVolumeTexture9*>(m_device)->LockBox(UINT(level), &locked, nullptr, 0) != S_OK)
        return result;
    m_lockedLevels |= 1u << level;
    result.rowPitch = locked.RowPitch;
    result.slicePitch = locked.SlicePitch;
    result.data = locked.pBits;
    return result;
}

void cRITexture::Unlock(int32_t level)
{
    // Unlocking a level that is not locked is ignored.
    if (m_device == nullptr || level < 0 || level >= 32 || (m_lockedLevels & (1u << level)) == 0)
        return;
    if (m_desc.kind == kKindTexture2D)
        static_cast<IDirect3DTexture9*>(m_device)->UnlockRect(UINT(level));
    else if (m_desc.kind == kKindCubeTexture)
        static_cast<IDirect3DCubeTexture9*>(m_device)->UnlockRect(0, UINT(level));
    else if (m_desc.kind == kKindVolumeTexture)
        static_cast<IDirect3DVolumeTexture9*>(m_device)->UnlockBox(UINT(level));
    // The bit is cleared whatever the kind.
    m_lockedLevels &= ~(1u << level);
}

bool cRITexture::MakeVolumeFromStrip()
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    const int32_t edge = m_desc.width;
    // The check is done in 64 bits so a large width cannot overflow: width 16 with height 256
    // passes, width 16 with height 255 does not.
    if (platform == nullptr || m_device == nullptr || m_desc.kind != kKindTexture2D || edge <= 0 ||
        int64_t(m_desc.height) != int64_t(edge) * edge)
        return false;
    cRITextureDesc volumeDesc = m_desc;
    volumeDesc.kind = kKindVolumeTexture;
    volumeDesc.height = edge;
    volumeDesc.depth = edge;
    // The new description keeps the format, flags and level count, adds the made-volume flag, and
    // sets height and depth to N.
    volumeDesc.flags |= kFlagMadeVolume;
    IDirect3DBaseTexture9* volume = platform->CreateD3DTexture(volumeDesc);
    if (volume == nullptr)
        return false;
    auto* strip = static_cast<IDirect3DTexture9*>(m_device);
    auto* target = static_cast<IDirect3DVolumeTexture9*>(volume);
    D3DLOCKED_RECT from{};
    D3DLOCKED_BOX to{};
    const bool locked = strip->LockRect(0, &from, nullptr, 0) == S_OK;
    const bool lockedBox = target->LockBox(0, &to, nullptr, 0) == S_OK;
    if (locked && lockedBox) {
        // Block formats copy one row of blocks per four pixel rows: N = 16 gives 4 rows per slice
        // and N = 6 gives 2.
        const int32_t rows = IsBlockFormat(m_desc.format) ? (edge + 3) / 4 : edge;
        // Copies the shorter of the two pitches, so neither side's row is overrun.
        const std::size_t rowBytes = std::size_t(std::min(from.Pitch, to.RowPitch));
        const auto* source = static_cast<const uint8_t*>(from.pBits);
        auto* destination = static_cast<uint8_t*>(to.pBits);
        for (int32_t slice = 0; slice < edge; ++slice) {
            for (int32_t row = 0; row < rows; ++row) {
                // Slice s of the strip starts at row s x rows: with N = 16 and a block format,
                // slice 3 starts at source block row 12.
                std::memcpy(destination + std::size_t(slice) * to.SlicePitch + std::size_t(row) * to.RowPitch,
                            source + (std::size_t(slice) * rows + row) * from.Pitch, rowBytes);
            }
        }
    }
    // Each lock is undone only if it was taken. A failure on either side then releases the new
    // volume and keeps the 2D texture.
    if (lockedBox)
        target->UnlockBox(0);
    if (locked)
        strip->UnlockRect(0);
    if (!locked || !lockedBox) {
        volume->Release();
        return false;
    }
    // The level images go because they wrapped strip surfaces, and a volume gets none. SetDevice
    // takes a reference, and the creation one is dropped.
    ClearLevelImages();
    m_desc = volumeDesc;
    SetDevice(volume);
    volume->Release();
    return true;
}

uint32_t cRITexture::DeviceMemoryEstimate() const
{
    if (m_device == nullptr)
        return 0;
    // Non-cube levels count bits x width x height (x depth for volumes) / 8, so a 32-bit 256 x 256
    // level adds 262144 bytes.
    const uint64_t bits = uint64_t(BitsPerPixelOf(m_desc.format));
    uint64_t total = 0;
    for (UINT level = 0; level < m_device->GetLevelCount(); ++level) {
        if (m_desc.kind == kKindVolumeTexture) {
            D3DVOLUME_DESC desc{};
            static_cast<IDirect3DVolumeTexture9*>(m_device)->GetLevelDesc(level, &desc);
            total += bits * desc.Width * desc.Height * desc.Depth / 8;
        } else if (m_desc.kind == kKindCubeTexture) {
            D3DSURFACE_DESC desc{};
            static_cast<IDirect3DCubeTexture9*>(m_device)->GetLevelDesc(level, &desc);
            // Cube levels are counted through a double as bits x width x height x 0.75: 32 bits at
            // 64 x 64 adds 98304.
            total += uint64_t(double(bits) * desc.Width * desc.Height * 0.75);
        } else {
            D3DSURFACE_DESC desc{};
            static_cast<IDirect3DTexture9*>(m_device)->GetLevelDesc(level, &desc);
            total += bits * desc.Width * desc.Height / 8;
        }
    }
    // The 64-bit total is truncated to 32 bits on return.
    return uint32_t(total);
}

void cRITexture::ClearLevelImages()
{
    // Drops the references that RebuildLevelImages took.
    for (cRIImage* image : m_levelImages)
        image->Release();
    m_levelImages.Clear();
}

void cRITexture::RebuildLevelImages()
{
    ClearLevelImages();
    // Only 2D textures flagged as colour or depth targets get level images; for any other texture
    // the list stays empty.
    if (m_device == nullptr || m_desc.kind != kKindTexture2D || (m_desc.flags & (kFlagColourTarget | kFlagDepthTarget)) == 0)
        return;
    auto* texture = static_cast<IDirect3DTexture9*>(m_device);
    for (int32_t level = 0; level < int32_t(texture->GetLevelCount()); ++level) {
        IDirect3DSurface9* surface = nullptr;
        // GetSurfaceLevel returns a referenced surface, and the image takes its own, so this one
        // is released at the end of the loop.
        texture->GetSurfaceLevel(UINT(level), &surface);
        cRIImageDesc desc;
        desc.kind = kKindSurface;
        desc.name.Format("%s MipLevel %d", m_desc.name.CStr(), level);
        desc.format = m_desc.format;
        desc.flags = m_desc.flags;
        desc.level = level;
        // Level sizes are shifted without a floor: a 256-wide texture is 32 wide at level 3 and 0
        // wide at level 9.
        desc.width = m_desc.width >> level;
        desc.height = m_desc.height >> level;
        desc.multiSampleQuality = 1;
        desc.discard = 1;
        SetCurrentPoolIndex(5);
        cRIImage* image = new (5) cRIImage(surface, desc);
        if (image != nullptr) {
            // The array holds its own reference, which ClearLevelImages releases.
            image->AddRef();
            m_levelImages.PushBack(image);
        }
        if (surface != nullptr)
            surface->Release();
    }
}
