/*
 * Gives names and byte sizes for engine texture format numbers, copies a texture description into
 * the render-interface form, and fills a description from an image file held in memory through
 * D3DX. Format numbers index the name table directly, so the table order must match the numbering.
 * ReadImageInfo converts the D3DX resource type and format into engine values with ResourceKindOf
 * and EngineFormatOf.
 */
#include "engine/scene/texture/texture_desc.h"

#include "engine/render/platform/texture_formats.h"
#include "host/d3d9/d3dx9.h"

namespace {

constexpr const char* kFormatNames[] = {
    "Unspecified", "A8R8G8B8", "X8R8G8B8", "A8B8G8R8", "X8B8G8R8", "R5G6B5", "X1R5G5B5", "A1R5G5B5", "A4R4G4B4",
    "A8", "A2B10G10R10", "G16R16", "A2R10G10B10", "A16B16G16R16", "L8", "A8L8", "DXT1", "DXT2", "DXT3", "DXT4", "DXT5",
    "D32f_OBSOLETE", "D32", "D24S8", "D24X8", "D16", "R16f", "G16R16f", "A16B16G16R16f", "R32f", "G32R32f",
    "A32B32G32R32f", "L16",
};
// Format numbers from 0 up to this count have names; any other value is treated as unnamed.
constexpr int32_t kNamedFormats = sizeof kFormatNames / sizeof kFormatNames[0];

}  // namespace

const char* TextureFormatName(int32_t format)
{
    // A negative or too-large format returns the first entry, "Unspecified", and never null.
    return format >= 0 && format < kNamedFormats ? kFormatNames[format] : kFormatNames[0];
}

float TextureBytesPerPixel(int32_t format)
{
    // Bits divided by 8, so a format below 8 bits per pixel gives a fraction; out-of-range formats
    // give 0.
    return format >= 0 && format < kNamedFormats ? static_cast<float>(BitsPerPixelOf(format)) / 8.0f : 0.0f;
}

bool IsBlockCompressed(int32_t format)
{
    // Depends on DXT1 to DXT5 being consecutive format numbers.
    return format >= kTextureFormatDXT1 && format <= kTextureFormatDXT5;
}

cRITextureDesc RenderDescOf(const c3DTextureDesc& desc)
{
    cRITextureDesc render;
    render.kind = desc.type;
    render.name = desc.name;
    render.format = desc.format;
    render.flags = desc.flags;
    render.levelCount = desc.mipCount;
    render.width = desc.width;
    render.height = desc.height;
    render.depth = desc.depth;
    render.widthDivisor = desc.widthDivisor;
    render.heightDivisor = desc.heightDivisor;
    return render;
}

bool ReadImageInfo(c3DTextureDesc& desc, void* data, uint32_t size)
{
    D3DXIMAGE_INFO info{};
    // A negative HRESULT from D3DX means the header could not be read, and desc is then left
    // unchanged.
    if (data == nullptr || D3DXGetImageInfoFromFileInMemory(data, size, &info) < 0)
        return false;
    desc.type = ResourceKindOf(info.ResourceType);
    desc.format = EngineFormatOf(info.Format);
    desc.width = static_cast<int32_t>(info.Width);
    desc.height = static_cast<int32_t>(info.Height);
    desc.depth = static_cast<int32_t>(info.Depth);
    desc.mipCount = static_cast<int32_t>(info.MipLevels);
    desc.flags = 15;
    // Only the pointer and size are stored in desc; the bytes are not copied.
    desc.fileData = data;
    desc.fileDataSize = size;
    return true;
}
