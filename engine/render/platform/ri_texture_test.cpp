#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_texture.h"

#include <cstring>
#include <string>

namespace {

cRITexture* MakeTexture(const char* name, int32_t format, uint32_t flags, int32_t width, int32_t height, int32_t levels)
{
    cRITextureDesc desc;
    desc.name = name;
    desc.format = format;
    desc.flags = flags;
    desc.width = width;
    desc.height = height;
    desc.levelCount = levels;
    cRITexture* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    return texture;
}

}  // namespace

TEST_F(RenderPlatformTest, RenderTargetTexturesExposeTheirLevelsAsNamedImages)
{
    cRITexture* texture = MakeTexture("rt", kFormatA8R8G8B8, kMemoryDevice | kFlagColourTarget, 256, 128, 3);
    ASSERT_NE(texture->DeviceTexture(), nullptr);
    const cArray<cRIImage*>& images = texture->LevelImages();
    ASSERT_EQ(images.Count(), 3);
    const char* names[] = {"rt MipLevel 0", "rt MipLevel 1", "rt MipLevel 2"};
    const int32_t widths[] = {256, 128, 64};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i]->Desc().name, cString(names[i]));
        EXPECT_EQ(images[i]->Desc().width, widths[i]);
        EXPECT_EQ(images[i]->Desc().height, widths[i] / 2);
        EXPECT_NE(images[i]->Surface(), nullptr);
    }
    cRITexture* plain = MakeTexture("plain", kFormatA8R8G8B8, kMemoryManaged, 16, 16, 1);
    EXPECT_EQ(plain->LevelImages().Count(), 0) << "only render-target and depth textures";

    // A reset gives up the default-pool texture and makes it again with its level images.
    d3d9_host::ClearJournal();
    m_platform->ResetDevice();
    EXPECT_EQ(d3d9_host::CallCount("CreateTexture"), 1u) << "the managed texture is kept";
    EXPECT_EQ(texture->LevelImages().Count(), 3);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    texture->Release();
    plain->Release();
}

TEST_F(RenderPlatformTest, LocksCoverTheLevelAtLeastOnePixelAndAbsentTexturesLockNothing)
{
    cRITexture* texture = MakeTexture("t", kFormatA8R8G8B8, kMemoryManaged, 256, 64, 9);
    d3d9_host::ClearJournal();
    const cRILockedRect locked = texture->LockRect(8, nullptr, 0);
    ASSERT_NE(locked.data, nullptr);
    const auto locks = d3d9_host::JournalOf("Texture::LockRect");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_NE(locks[0].arguments.find("{0 0 1 1}"), std::string::npos) << locks[0].arguments;
    EXPECT_EQ(texture->LockedLevels(), 1u << 8);
    EXPECT_EQ(texture->LockRect(8, nullptr, 0).data, nullptr) << "a locked level is not locked twice";
    texture->Unlock(8);
    EXPECT_EQ(texture->LockedLevels(), 0u);

    cRITexture* absent = MakeTexture("absent", kFormatUnspecified, kMemoryManaged, 16, 16, 1);
    EXPECT_EQ(absent->DeviceTexture(), nullptr);
    EXPECT_EQ(absent->LockRect(0, nullptr, 0).data, nullptr);
    EXPECT_EQ(absent->LockBox(0).data, nullptr);
    EXPECT_FALSE(absent->MakeVolumeFromStrip());
    EXPECT_EQ(absent->DeviceMemoryEstimate(), 0u);
    texture->Release();
    absent->Release();
}

TEST_F(RenderPlatformTest, MemoryEstimatesAddTheLevels)
{
    cRITexture* dxt = MakeTexture("dxt", 16, kMemoryManaged, 256, 256, 2);
    EXPECT_EQ(dxt->DeviceMemoryEstimate(), 32768u + 8192u);
    cRITexture* argb = MakeTexture("argb", kFormatA8R8G8B8, kMemoryManaged, 4, 2, 1);
    EXPECT_EQ(argb->DeviceMemoryEstimate(), 32u);
    dxt->Release();
    argb->Release();
}

TEST_F(RenderPlatformTest, AStripOfNSlicesBecomesAVolumeSliceBySliceRowByRow)
{
    constexpr int32_t kEdge = 4;
    cRITexture* strip = MakeTexture("strip", kFormatA8R8G8B8, kMemoryManaged, kEdge, kEdge * kEdge, 1);
    cRILockedRect pixels = strip->LockRect(0, nullptr, 0);
    ASSERT_NE(pixels.data, nullptr);
    for (int32_t row = 0; row < kEdge * kEdge; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels.data) + row * pixels.pitch);
        for (int32_t x = 0; x < kEdge; ++x)
            line[x] = uint32_t(row * 16 + x);
    }
    strip->Unlock(0);

    ASSERT_TRUE(strip->MakeVolumeFromStrip());
    EXPECT_EQ(strip->Desc().kind, kKindVolumeTexture);
    EXPECT_EQ(strip->Desc().height, kEdge);
    EXPECT_EQ(strip->Desc().depth, kEdge);
    EXPECT_NE(strip->Desc().flags & kFlagMadeVolume, 0u);
    const cRILockedBox box = strip->LockBox(0);
    ASSERT_NE(box.data, nullptr);
    for (int32_t slice = 0; slice < kEdge; ++slice) {
        for (int32_t row = 0; row < kEdge; ++row) {
            const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.data) +
                                                                 slice * box.slicePitch + row * box.rowPitch);
            for (int32_t x = 0; x < kEdge; ++x)
                EXPECT_EQ(line[x], uint32_t((slice * kEdge + row) * 16 + x)) << slice << " " << row << " " << x;
        }
    }
    strip->Unlock(0);
    strip->Release();

    const int32_t heights[] = {12, 20, 4};
    for (int32_t height : heights) {
        cRITexture* other = MakeTexture("other", kFormatA8R8G8B8, kMemoryManaged, kEdge, height, 1);
        EXPECT_FALSE(other->MakeVolumeFromStrip()) << "height " << height << " is not 4 x 4";
        EXPECT_EQ(other->Desc().kind, kKindTexture2D) << "the 2D texture is kept";
        EXPECT_NE(other->DeviceTexture(), nullptr);
        other->Release();
    }
}
