/*
 * Implements the registry's locked bookkeeping: contexts in registration order, a fill of one
 * texture level, and a name-to-material hash map that holds one reference per entry until it is
 * cleared. Every method holds the platform's shared critical section for its whole body.
 */
#include "engine/render/platform/device_object_registry.h"

#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/texture_formats.h"

#include <algorithm>
#include <cstring>

namespace {

// Clamps the scaled channel first and then truncates it: 0.2 gives 51 (0x33), -0.5 gives 0, and
// 2.0 gives 255.
uint32_t ChannelByte(float value)
{
    return uint32_t(std::clamp(value * 255.0f, 0.0f, 255.0f));
}

// Packs alpha, red, green and blue from the high byte to the low one. In little-endian memory, the
// bytes therefore lie as B, G, R, A.
uint32_t PackARGB(const cColorF& colour)
{
    return ChannelByte(colour.a) << 24 | ChannelByte(colour.r) << 16 | ChannelByte(colour.g) << 8 | ChannelByte(colour.b);
}

}  // namespace

void cRIDeviceObjectRegistry::AddContext(cRIContextWDX9* context)
{
    EnterCriticalSection(m_lock);
    m_contexts.PushBack(context);
    LeaveCriticalSection(m_lock);
}

void cRIDeviceObjectRegistry::RemoveContext(cRIContextWDX9* context)
{
    EnterCriticalSection(m_lock);
    // RemoveAt is used here rather than the object lists' swap-with-last removal, because the
    // first context is the one that gets the device's own swap chain.
    const int32_t index = m_contexts.IndexOf(context);
    if (index >= 0)
        m_contexts.RemoveAt(index);
    LeaveCriticalSection(m_lock);
}

void cRIDeviceObjectRegistry::FillImageLevel(const cColorF& colour, int32_t width, int32_t height, cRITexture& image,
                                             int32_t level)
{
    EnterCriticalSection(m_lock);
    const cRILockedRect locked = image.LockRect(level, nullptr, 0);
    if (locked.data != nullptr) {
        const int32_t format = image.Desc().format;
        const bool argb = format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8;
        const uint32_t pixelBytes = argb ? 4 : 2;
        // Every non-ARGB format gets a zero pixel, and only two bytes of it are copied each time.
        const uint32_t pixel = argb ? PackARGB(colour) : 0;
        // Rows are stepped by the level's width times the pixel size. For an 8-wide texture at
        // level 1, this is 4 x 4 = 16 bytes per ARGB row.
        const std::size_t rowBytes = std::size_t(image.Desc().width >> level) * pixelBytes;
        auto* row = static_cast<uint8_t*>(locked.data);
        for (int32_t y = 0; y < height; ++y, row += rowBytes) {
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(row + std::size_t(x) * pixelBytes, &pixel, pixelBytes);
        }
        image.Unlock(level);
    }
    LeaveCriticalSection(m_lock);
}

void cRIDeviceObjectRegistry::RegisterMaterial(const cString& name, cRIMaterial* material)
{
    EnterCriticalSection(m_lock);
    // A reference is taken only when Insert returns a stored entry.
    if (m_materials.Insert(name, material) != nullptr)
        material->AddRef();
    LeaveCriticalSection(m_lock);
}

cRIMaterial* cRIDeviceObjectRegistry::FindMaterial(const cString& name)
{
    EnterCriticalSection(m_lock);
    cRIMaterial* material = m_materials.FindOr(name, nullptr);
    LeaveCriticalSection(m_lock);
    return material;
}

cArray<cRIMaterial*> cRIDeviceObjectRegistry::Materials()
{
    cArray<cRIMaterial*> materials;
    EnterCriticalSection(m_lock);
    materials.Reserve(m_materials.Count());
    // Walks the buckets in index order, so the result follows hash placement rather than
    // registration order.
    for (int32_t bucket = 0; bucket < m_materials.BucketCount(); ++bucket) {
        for (const auto& entry : m_materials.Bucket(bucket))
            materials.PushBack(entry.value);
    }
    LeaveCriticalSection(m_lock);
    return materials;
}

void cRIDeviceObjectRegistry::ClearMaterials()
{
    EnterCriticalSection(m_lock);
    for (int32_t bucket = 0; bucket < m_materials.BucketCount(); ++bucket) {
        for (const auto& entry : m_materials.Bucket(bucket))
            entry.value->Release();
    }
    // Each value has been released once above, which balances the single reference taken at
    // registration. The map's storage is freed after that.
    m_materials.Destroy();
    LeaveCriticalSection(m_lock);
}
