#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_texture.h"

#include <cstring>
#include <vector>

namespace {

// A managed 8 x 4 texture with two levels, every byte of level 1 set to 0xEE.
cRITexture* MakeMarkedTexture(int32_t format)
{
    cRITextureDesc desc;
    desc.name = "fill";
    desc.format = format;
    desc.flags = kMemoryManaged;
    desc.width = 8;
    desc.height = 4;
    desc.levelCount = 2;
    cRITexture* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    const cRILockedRect locked = texture->LockRect(1, nullptr, 0);
    if (locked.data != nullptr) {
        std::memset(locked.data, 0xEE, std::size_t(locked.pitch) * 2);
        texture->Unlock(1);
    }
    return texture;
}

std::vector<uint8_t> LevelOneBytes(cRITexture& texture)
{
    const cRILockedRect locked = texture.LockRect(1, nullptr, 0);
    if (locked.data == nullptr)
        return {};
    const auto* bytes = static_cast<const uint8_t*>(locked.data);
    std::vector<uint8_t> result(bytes, bytes + std::size_t(locked.pitch) * 2);
    texture.Unlock(1);
    return result;
}

}  // namespace

TEST_F(RenderPlatformTest, FillImageLevelWritesTheColourOrZerosIntoTheFirstPixelsOfTheFirstRows)
{
    constexpr uint8_t E = 0xEE;
    struct Case {
        int32_t format;
        std::vector<uint8_t> bytes;   // level 1 is 4 x 2; the fill covers 3 x 2
    };
    const Case cases[] = {
        // 8-bit ARGB in memory order B, G, R, A: r 1.0, g 0.2, b -0.5 clamped to 0, a 2.0 clamped to 255.
        {kFormatA8R8G8B8, {0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, E, E, E, E,
                           0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, E, E, E, E}},
        {kFormatX8R8G8B8, {0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, E, E, E, E,
                           0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, 0x00, 0x33, 0xFF, 0xFF, E, E, E, E}},
        // Any other format (here R5G6B5): 16-bit zeros, rows 4 x 2 bytes apart.
        {5, {0, 0, 0, 0, 0, 0, E, E, 0, 0, 0, 0, 0, 0, E, E}},
    };
    for (const Case& c : cases) {
        cRITexture* texture = MakeMarkedTexture(c.format);
        ASSERT_NE(texture->DeviceTexture(), nullptr);
        m_platform->Registry().FillImageLevel(cColorF{1.0f, 0.2f, -0.5f, 2.0f}, 3, 2, *texture, 1);
        EXPECT_EQ(LevelOneBytes(*texture), c.bytes) << "format " << c.format;
        EXPECT_EQ(texture->LockedLevels(), 0u) << "unlocked again";
        texture->Release();
    }
}

