/*
 * Maps engine texture format numbers, resource types and description flags to Direct3D 9 values
 * and back. Formats 0 to 32 come from a fixed table, indexed by engine number, of Direct3D format
 * and bits per pixel. Format 33 is resolved once through the query installed with
 * SetReadableDepthQuery and cached in atomics until ForgetReadableDepthFormat clears it. Usage and
 * pool depend only on the memory class in the low five bits of the flags.
 */
#include "engine/render/platform/texture_formats.h"

#include <atomic>

namespace {

struct cFormatEntry {
    D3DFORMAT d3d;
    int32_t bits;
};

// Entries 11 and 32 both create G16R16 but count 32 and 16 bits; EngineFormatOf sends G16R16 back
// to 32 only.
constexpr cFormatEntry kFormats[kFormatReadableDepth] = {
    {D3DFMT_UNKNOWN, 0},    {D3DFMT_A8R8G8B8, 32},    {D3DFMT_X8R8G8B8, 32},     {D3DFMT_A8B8G8R8, 32},
    {D3DFMT_X8B8G8R8, 32},  {D3DFMT_R5G6B5, 16},      {D3DFMT_X1R5G5B5, 16},     {D3DFMT_A1R5G5B5, 16},
    {D3DFMT_A4R4G4B4, 16},  {D3DFMT_A8, 8},           {D3DFMT_A2B10G10R10, 32},  {D3DFMT_G16R16, 32},
    {D3DFMT_A2R10G10B10, 32}, {D3DFMT_A16B16G16R16, 64}, {D3DFMT_L8, 8},          {D3DFMT_A8L8, 16},
    {D3DFMT_DXT1, 4},       {D3DFMT_DXT2, 8},         {D3DFMT_DXT3, 8},          {D3DFMT_DXT4, 8},
    {D3DFMT_DXT5, 8},       {D3DFMT_D32F_LOCKABLE, 32}, {D3DFMT_D32, 32},        {D3DFMT_D24S8, 32},
    {D3DFMT_D24X8, 32},     {D3DFMT_D16, 16},         {D3DFMT_R16F, 16},         {D3DFMT_G16R16F, 32},
    {D3DFMT_A16B16G16R16F, 64}, {D3DFMT_R32F, 32},    {D3DFMT_G32R32F, 64},      {D3DFMT_A32B32G32R32F, 128},
    {D3DFMT_G16R16, 16},    // "L16" is created as G16R16
};

std::atomic<cReadableDepthQuery> gReadableDepthQuery{nullptr};
std::atomic<bool> gReadableDepthResolved{false};
std::atomic<D3DFORMAT> gReadableDepth{D3DFMT_UNKNOWN};

}  // namespace

D3DFORMAT D3DFormatOf(int32_t format)
{
    if (format >= 0 && format < kFormatReadableDepth)
        return kFormats[format].d3d;
    if (format != kFormatReadableDepth)
        return D3DFMT_UNKNOWN;
    // With no query installed the entry stays unresolved and reads unknown, so a query installed
    // later is still asked.
    if (!gReadableDepthResolved.load(std::memory_order_acquire)) {
        cReadableDepthQuery query = gReadableDepthQuery.load(std::memory_order_acquire);
        if (query == nullptr)
            return D3DFMT_UNKNOWN;
        // The format is stored before the flag, each with release order, so a thread whose acquire
        // load sees the flag set also sees the format.
        gReadableDepth.store(query(), std::memory_order_release);
        gReadableDepthResolved.store(true, std::memory_order_release);
    }
    return gReadableDepth.load(std::memory_order_acquire);
}

void SetReadableDepthQuery(cReadableDepthQuery query)
{
    // A new query drops any earlier answer, so the next lookup of entry 33 asks this query.
    gReadableDepthQuery.store(query, std::memory_order_release);
    ForgetReadableDepthFormat();
}

void ForgetReadableDepthFormat()
{
    gReadableDepthResolved.store(false, std::memory_order_release);
    gReadableDepth.store(D3DFMT_UNKNOWN, std::memory_order_release);
}

int32_t BitsPerPixelOf(int32_t format)
{
    return format >= 0 && format < kFormatReadableDepth ? kFormats[format].bits : 0;
}

int32_t EngineFormatOf(D3DFORMAT format)
{
    switch (format) {
    // No engine format has 24-bit colour, so R8G8B8 reads back as X8R8G8B8 (2).
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8: return 2;
    case D3DFMT_A8R8G8B8: return 1;
    case D3DFMT_R5G6B5: return 5;
    case D3DFMT_X1R5G5B5: return 6;
    case D3DFMT_A1R5G5B5: return 7;
    case D3DFMT_A4R4G4B4: return 8;
    case D3DFMT_A8: return 9;
    case D3DFMT_A2B10G10R10: return 10;
    case D3DFMT_A8B8G8R8: return 3;
    case D3DFMT_X8B8G8R8: return 4;
    case D3DFMT_G16R16: return 32;
    case D3DFMT_A2R10G10B10: return 12;
    case D3DFMT_A16B16G16R16: return 13;
    case D3DFMT_L8: return 14;
    case D3DFMT_A8L8: return 15;
    case D3DFMT_D32: return 22;
    case D3DFMT_D24S8: return 23;
    case D3DFMT_D24X8: return 24;
    case D3DFMT_D16: return 25;
    case D3DFMT_D32F_LOCKABLE: return 21;
    case D3DFMT_R16F: return 26;
    case D3DFMT_G16R16F: return 27;
    case D3DFMT_A16B16G16R16F: return 28;
    case D3DFMT_R32F: return 29;
    case D3DFMT_G32R32F: return 30;
    case D3DFMT_A32B32G32R32F: return 31;
    case D3DFMT_DXT1: return 16;
    case D3DFMT_DXT2: return 17;
    case D3DFMT_DXT3: return 18;
    case D3DFMT_DXT4: return 19;
    case D3DFMT_DXT5: return 20;
    default: return 0;
    }
}

int32_t ResourceKindOf(DWORD resourceType)
{
    // D3DRESOURCETYPE numbers surfaces 1 through index buffers 7, so type 3 (a texture) reads
    // kKinds[2], kKindTexture2D; 0 and anything above 7 give 0.
    constexpr int32_t kKinds[] = {kKindSurface,      kKindVolume,       kKindTexture2D,   kKindVolumeTexture,
                                  kKindCubeTexture,  kKindVertexBuffer, kKindIndexBuffer};
    return resourceType >= 1 && resourceType <= 7 ? kKinds[resourceType - 1] : 0;
}

DWORD BufferUsageOf(uint32_t flags)
{
    switch (MemoryClassOf(flags)) {
    case kMemoryDevice:
        // A device buffer follows the texture rules, so target flags give it render-target or
        // depth-stencil usage; dynamic buffers also get write-only, which dynamic textures do not.
        return TextureUsageOf(flags);
    case kMemoryDynamic:
        return D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    default:
        return 0;
    }
}

DWORD TextureUsageOf(uint32_t flags)
{
    switch (MemoryClassOf(flags)) {
    case kMemoryDevice:
        // The colour-target flag wins when both target flags are set; outside the device class the
        // target flags are ignored.
        if (flags & kFlagColourTarget)
            return D3DUSAGE_RENDERTARGET;
        return flags & kFlagDepthTarget ? D3DUSAGE_DEPTHSTENCIL : 0;
    case kMemoryDynamic:
        return D3DUSAGE_DYNAMIC;
    default:
        return 0;
    }
}

DWORD PoolOf(uint32_t flags)
{
    switch (MemoryClassOf(flags)) {
    case kMemoryDevice:
    case kMemoryDynamic:
        return D3DPOOL_DEFAULT;
    case kMemorySystem:
        return D3DPOOL_SYSTEMMEM;
    default:
        // Every other class, including kMemoryManaged (15) and 0, uses the managed pool; for
        // example, flags 0x23 mask to class 3 and give D3DPOOL_DEFAULT.
        return D3DPOOL_MANAGED;
    }
}
