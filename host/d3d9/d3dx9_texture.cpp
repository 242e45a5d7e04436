// Textures, cube and volume textures made from image files in memory.
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_levels.h"
#include "host/d3d9/d3dx9_image_file.h"

#include <algorithm>
#include <cstring>

namespace {

// What the file becomes: its top level after skipped levels, and how many levels are taken.
struct cLoadPlan {
    // Top levels dropped from the file; only a DDS file can have any.
    UINT skip;
    // The top level's size once the skipped levels are gone, each at least 1.
    UINT width;
    UINT height;
    UINT depth;
    // How many levels the texture gets, counted from the first kept level.
    UINT levels;
};

// A requested size passes when it is 0, a D3DX default, the file's own size or the size left after
// skipping; nothing is scaled, so any other size makes the load fail as not available.
bool SizeAccepted(UINT asked, UINT fileSize, UINT loadedSize) {
    return asked == 0 || asked == D3DX_DEFAULT || asked == D3DX_DEFAULT_NONPOW2 || asked == fileSize ||
           asked == loadedSize;
}

// Reads the file and plans the load; the HRESULT says why it cannot be made. The file's own
// format is accepted and made in the texture format the reader converts it to (24-bit TGA
// becomes X8R8G8B8), as the platform converts a format the device lacks.
HRESULT PlanLoad(const void* data, UINT size, DWORD resourceType, UINT width, UINT height, UINT depth,
                 UINT mipLevels, D3DFORMAT format, DWORD mipFilter, cD3DXImage* image, cLoadPlan* plan) {
    // A file of another resource type, such as a cube map given to the plain texture loader,
    // counts as invalid data.
    if (!ReadImageFile(static_cast<const uint8_t*>(data), size, false, image) ||
        image->info.ResourceType != resourceType) {
        return D3DXERR_INVALIDDATA;
    }
    const D3DXIMAGE_INFO& info = image->info;
    // The skip count sits in the mip filter's DDS skip bits, and D3DX_DEFAULT means none.
    const UINT askedSkip =
        mipFilter == D3DX_DEFAULT ? 0 : (mipFilter >> D3DX_SKIP_DDS_MIP_LEVELS_SHIFT) & D3DX_SKIP_DDS_MIP_LEVELS_MASK;
    // Skipping stops one short of the file's level count so the last level is kept; a 512x256 DDS
    // with 10 levels asked to skip 2 is made 128x64 with 8 levels available.
    plan->skip = info.ImageFileFormat == D3DXIFF_DDS ? std::min(askedSkip, info.MipLevels - 1) : 0;
    plan->width = std::max(info.Width >> plan->skip, 1u);
    plan->height = std::max(info.Height >> plan->skip, 1u);
    plan->depth = std::max(info.Depth >> plan->skip, 1u);
    const UINT available = info.MipLevels - plan->skip;
    // Zero or D3DX_DEFAULT takes every remaining level; otherwise the request is capped, so asking
    // for 3 of those 8 gives 3 and asking for 12 gives 8.
    plan->levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT ? available : std::min(mipLevels, available);
    // The texture is made in the reader's format whatever is asked; a requested format passes if
    // it names that format, the file's format or neither.
    if (!SizeAccepted(width, info.Width, plan->width) || !SizeAccepted(height, info.Height, plan->height) ||
        !SizeAccepted(depth, info.Depth, plan->depth) ||
        (format != D3DFMT_UNKNOWN && format != D3DFMT_FROM_FILE && format != image->textureFormat &&
         format != info.Format)) {
        return D3DERR_NOTAVAILABLE;
    }
    return S_OK;
}

// Copies the planned levels of every face from the file into the texture's levels.
void FillLevels(const cD3DXImage& image, const cLoadPlan& plan, IDirect3DBaseTexture9* texture) {
    const D3DXIMAGE_INFO& info = image.info;
    size_t position = 0;
    for (UINT face = 0; face < image.faces; ++face) {
        // Every file level advances the position by its byte count, taken or not, so later levels
        // and faces start at the right offset in the pixel data.
        for (UINT level = 0; level < info.MipLevels; ++level) {
            const size_t bytes = size_t(LevelByteCount(image.textureFormat, std::max(info.Width >> level, 1u),
                                                       std::max(info.Height >> level, 1u),
                                                       std::max(info.Depth >> level, 1u)));
            // File levels skip to skip + levels - 1 go to texture levels from 0; with skip 2 and 3
            // levels, file levels 2, 3 and 4 become 0, 1 and 2. The texture must have been made at
            // the planned size in image.textureFormat so each target level holds the same byte
            // count.
            if (level >= plan.skip && level - plan.skip < plan.levels) {
                cD3D9Level* target = texture->HostLevel(face, level - plan.skip);
                std::memcpy(target->bytes.data(), image.pixels.data() + position, bytes);
            }
            position += bytes;
        }
    }
}

template <typename T>
HRESULT Finish(HRESULT result, const cD3DXImage& image, const cLoadPlan& plan, T* made, D3DXIMAGE_INFO* info,
               T** texture) {
    // Levels are filled and the file's info reported only when a texture was made; the info gives
    // the file's size, not the planned one. *texture is written either way, null on failure, and
    // the result passes through.
    if (made != nullptr) {
        FillLevels(image, plan, made);
        if (info != nullptr) {
            *info = image.info;
        }
    }
    *texture = made;
    return result;
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info) {
    d3d9_host::RecordCall("D3DXGetImageInfoFromFileInMemory", Arguments(size), false);
    cD3DXImage image;
    // A null info pointer is reported as invalid data, like an unreadable file.
    if (info == nullptr || !ReadImageFile(static_cast<const uint8_t*>(data), size, true, &image)) {
        return D3DXERR_INVALIDDATA;
    }
    *info = image.info;
    return S_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, DWORD pool,
                                            DWORD filter, DWORD mipFilter, DWORD, D3DXIMAGE_INFO* info, void*,
                                            IDirect3DTexture9** texture) {
    // The call is journaled before any check, so refused calls still appear; the filter is
    // recorded but not used, and the unnamed arguments are ignored.
    d3d9_host::RecordCall("D3DXCreateTextureFromFileInMemoryEx",
                          Arguments(device, size, width, height, mipLevels, usage, format, pool, filter, mipFilter),
                          false);
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    cD3DXImage image;
    cLoadPlan plan{};
    // A plain texture has no depth, so 1 is passed as the asked depth.
    HRESULT result = PlanLoad(data, size, D3DRTYPE_TEXTURE, width, height, 1, mipLevels, format, mipFilter, &image, &plan);
    IDirect3DTexture9* made = nullptr;
    if (SUCCEEDED(result)) {
        // A CreateTexture failure becomes the result, and Finish then fills nothing.
        result = device->CreateTexture(plan.width, plan.height, plan.levels, usage, image.textureFormat, pool, &made,
                                       nullptr);
    }
    return Finish(result, image, plan, made, info, texture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, DWORD pool,
                                                DWORD filter, DWORD mipFilter, DWORD, D3DXIMAGE_INFO* info, void*,
                                                IDirect3DCubeTexture9** texture) {
    d3d9_host::RecordCall("D3DXCreateCubeTextureFromFileInMemoryEx",
                          Arguments(device, size, edge, mipLevels, usage, format, pool, filter, mipFilter), false);
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    cD3DXImage image;
    cLoadPlan plan{};
    HRESULT result =
        PlanLoad(data, size, D3DRTYPE_CUBETEXTURE, edge, edge, 1, mipLevels, format, mipFilter, &image, &plan);
    IDirect3DCubeTexture9* made = nullptr;
    if (SUCCEEDED(result)) {
        result = device->CreateCubeTexture(plan.width, plan.levels, usage, image.textureFormat, pool, &made, nullptr);
    }
    return Finish(result, image, plan, made, info, texture);
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, DWORD pool, DWORD filter, DWORD mipFilter, DWORD,
                                                  D3DXIMAGE_INFO* info, void*, IDirect3DVolumeTexture9** texture) {
    d3d9_host::RecordCall(
        "D3DXCreateVolumeTextureFromFileInMemoryEx",
        Arguments(device, size, width, height, depth, mipLevels, usage, format, pool, filter, mipFilter), false);
    if (device == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    cD3DXImage image;
    cLoadPlan plan{};
    HRESULT result = PlanLoad(data, size, D3DRTYPE_VOLUMETEXTURE, width, height, depth, mipLevels, format, mipFilter,
                              &image, &plan);
    IDirect3DVolumeTexture9* made = nullptr;
    if (SUCCEEDED(result)) {
        // Depth comes from the plan too, halved per skipped level like width and height.
        result = device->CreateVolumeTexture(plan.width, plan.height, plan.depth, plan.levels, usage,
                                             image.textureFormat, pool, &made, nullptr);
    }
    return Finish(result, image, plan, made, info, texture);
}
