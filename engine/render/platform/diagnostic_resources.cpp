/*
 * Keeps, per platform, the textures bound where real data is missing: three 1 x 1 error textures
 * registered as named textures, and five-level DXT1 textures with one solid colour per level, made
 * per size on first request. A static list of live instances lets Current and Of find the one made
 * for a platform; each instance adds itself when built and removes itself when destroyed.
 * "ErrorColor" is written from engine time through the current shader constant server.
 */
#include "engine/render/platform/diagnostic_resources.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/shaders/shader_const_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIDiagnosticResources);

namespace {

// One DXT1 block covers 4 x 4 texels in 8 bytes.
constexpr int32_t kFormatDXT1 = 16;
constexpr int32_t kDXT1BlockBytes = 8;
// 5:6:5 colours of mip levels 0..4: red, magenta, orange, yellow, green.
constexpr uint16_t kMipLevelColours[cRIDiagnosticResources::kMipLevels] = {0xF800, 0xF81F, 0xFD20, 0xFFE0, 0x07E0};

// Every platform makes its own resources with its device; these are the ones alive.
cArray<cRIDiagnosticResources*>& LiveResources()
{
    static cArray<cRIDiagnosticResources*> live;
    return live;
}

// The caller owns one reference on return; when the platform gives no device texture, that
// reference is dropped again and null comes back.
cRITexture* MakeTexture(const char* name, int32_t kind, int32_t format, uint32_t flags, int32_t width, int32_t height,
                        int32_t levels)
{
    cRITextureDesc desc;
    desc.kind = kind;
    desc.name = name;
    desc.format = format;
    desc.flags = flags;
    desc.width = width;
    desc.height = height;
    desc.levelCount = levels;
    auto* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    if (texture->DeviceTexture() == nullptr) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

void ReleaseTexture(cRITexture*& texture)
{
    // Nulling the pointer makes a second release of the same member do nothing, so ReleaseTextures
    // may run before the destructor calls it again.
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

float ErrorChannel(double milliseconds, double rate)
{
    // sin in [-1, 1] maps to about 1..255, truncated to int; the shift halves that to 0..127 and
    // the mask keeps it there. Example: sin = 1 gives 255 >> 1 = 127, so 127/255, about 0.498; sin
    // = 0 gives 128 >> 1 = 64.
    return float((int32_t(std::sin(milliseconds * rate) * 127.0 + 128.0) >> 1) & 0x7F) / 255.0f;
}

// Every block of the level: both end colours `colour`, all index bits 0.
bool FillLevel(cRITexture& texture, int32_t level, int32_t width, int32_t height, uint16_t colour)
{
    const cRILockedRect locked = texture.LockRect(level, nullptr, 0);
    // A failed lock returns false so the caller drops the whole texture.
    if (locked.data == nullptr)
        return false;
    // Rounds up to whole blocks and keeps at least one: width 16 gives 4 blocks, width 1 gives (1
    // + 3) / 4 = 1.
    const int32_t blocksAcross = std::max(1, (width + 3) / 4);
    const int32_t blocksDown = std::max(1, (height + 3) / 4);
    // A DXT1 block is two 16-bit end colours then 32 bits of 2-bit indices; with both ends equal
    // and every index 0, each texel decodes to that colour.
    uint8_t block[kDXT1BlockBytes] = {};
    std::memcpy(block, &colour, 2);
    std::memcpy(block + 2, &colour, 2);
    for (int32_t row = 0; row < blocksDown; ++row) {
        uint8_t* line = static_cast<uint8_t*>(locked.data) + row * locked.pitch;
        for (int32_t column = 0; column < blocksAcross; ++column)
            std::memcpy(line + column * kDXT1BlockBytes, block, kDXT1BlockBytes);
    }
    texture.Unlock(level);
    return true;
}

}  // namespace

cRIDiagnosticResources::cRIDiagnosticResources(cRIPlatformWDX9& platform) : m_platform(platform)
{
    m_error2D = MakeTexture("ErrorTexture2D", 2, kFormatA8R8G8B8, 9, 1, 1, 1);
    m_error3D = MakeTexture("ErrorTexture3D", 3, kFormatA8R8G8B8, 15, 1, 1, 1);
    m_errorCube = MakeTexture("ErrorTextureCube", 4, kFormatA8R8G8B8, 15, 1, 1, 1);
    // A texture the platform refused is null and gets no name.
    for (cRITexture* texture : {m_error2D, m_error3D, m_errorCube}) {
        if (texture != nullptr)
            m_platform.SetNamedTexture(texture->Desc().name, texture);
    }
    UpdateErrorColor();
    LiveResources().PushBack(this);
}

cRIDiagnosticResources::~cRIDiagnosticResources()
{
    ReleaseTextures();
    LiveResources().Remove(this);
}

cRIDiagnosticResources* cRIDiagnosticResources::Current()
{
    const cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    return platform != nullptr ? Of(*platform) : nullptr;
}

cRIDiagnosticResources* cRIDiagnosticResources::Of(const cRIPlatformWDX9& platform)
{
    for (cRIDiagnosticResources* resources : LiveResources()) {
        if (&resources->m_platform == &platform)
            return resources;
    }
    return nullptr;
}

void cRIDiagnosticResources::UpdateErrorColor()
{
    WriteErrorColor(double(GetElapsedMilliseconds()));
}

void cRIDiagnosticResources::WriteErrorColor(double milliseconds)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    if (server == nullptr)
        return;
    const int32_t errorColor = server->FindOrAddConstant(cString("ErrorColor"), 4, 1);
    const float colour[4] = {ErrorChannel(milliseconds, 0.004), ErrorChannel(milliseconds, 0.007),
                             ErrorChannel(milliseconds, 0.005), 1.0f};
    server->SetGlobalValue(errorColor, colour, 4);
}

cRITexture* cRIDiagnosticResources::GetMipMapTexture(int32_t width, int32_t height)
{
    // With five levels, 16 is the smallest side whose level 4 is still a texel (16 >> 4 = 1); 15
    // >> 4 would be 0.
    if (width <= 15 || height <= 15)
        return nullptr;
    for (const cMipEntry& entry : m_mipTextures) {
        if (entry.width == width && entry.height == height)
            return entry.texture;
    }
    cRITexture* texture = CreateMipMapTexture(width, height);
    // Only a made texture is cached, so a refused size is tried again on the next request.
    if (texture != nullptr)
        m_mipTextures.PushBack({width, height, texture});
    return texture;
}

cRITexture* cRIDiagnosticResources::CreateMipMapTexture(int32_t width, int32_t height)
{
    cRITexture* texture = MakeTexture("MipMapTexture2D", 2, kFormatDXT1, 15, width, height, kMipLevels);
    if (texture == nullptr)
        return nullptr;
    for (int32_t level = 0; level < kMipLevels; ++level) {
        // Each level halves the base size: 32 x 16 gives widths 32, 16, 8, 4, 2 and heights 16, 8,
        // 4, 2, 1.
        if (!FillLevel(*texture, level, width >> level, height >> level, kMipLevelColours[level])) {
            texture->Release();
            return nullptr;
        }
    }
    return texture;
}

void cRIDiagnosticResources::ReleaseTextures()
{
    ReleaseTexture(m_error2D);
    ReleaseTexture(m_error3D);
    ReleaseTexture(m_errorCube);
    for (cMipEntry& entry : m_mipTextures)
        ReleaseTexture(entry.texture);
    m_mipTextures.Clear();
}
