#include "engine/scene/texture/three_d_texture.h"

#include "engine/core/io/memory_stream.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/texture/terrain_type_info_resource.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/texture_resource.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

c3DTextureDesc Desc(int32_t format, int32_t width, int32_t height, int32_t mips = 1)
{
    c3DTextureDesc desc;
    desc.name = "t";
    desc.type = 2;
    desc.format = format;
    desc.width = width;
    desc.height = height;
    desc.mipCount = mips;
    return desc;
}

// A set-up texture; the caller releases it.
c3DTexture* Made(const c3DTextureDesc& desc, uint32_t mipSkip = 0)
{
    auto* texture = new c3DTexture(desc);
    texture->AddRef();
    texture->SetMipSkip(mipSkip);
    texture->SetupProperties(0);
    return texture;
}

uint32_t LockedBytes(c3DTexture* texture, uint32_t flags, const c3DTextureRect* rect = nullptr)
{
    c3DTextureLock* lock = texture->Lock(rect, flags);
    if (lock == nullptr)
        return 0;
    const uint32_t size = lock->levelData != nullptr ? lock->levelData->Size() : 0;
    texture->Unlock(lock);
    lock->Release();
    return size;
}

class ThreeDTexture : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

}  // namespace

TEST_F(ThreeDTexture, WriteLocksSizeLevelDataInWholeBlocksOrPixels)
{
    struct Case {
        int32_t format;
        int32_t width;
        int32_t height;
        uint32_t bytes;
        const char* why;
    };
    const Case cases[] = {
        {16, 256, 256, 32768, "DXT1: 64 x 64 blocks of 8 bytes"},
        {16, 2, 2, 8, "DXT1 below one block: one block"},
        {16, 6, 6, 32, "DXT1 6 x 6: a partial block counts whole, 2 x 2 blocks"},
        {20, 8, 4, 32, "DXT5: 2 x 1 blocks of 16 bytes"},
        {1, 3, 5, 60, "A8R8G8B8: four bytes a pixel"},
        {9, 3, 3, 9, "A8: one byte a pixel"},
    };
    for (const Case& c : cases) {
        c3DTexture* texture = Made(Desc(c.format, c.width, c.height));
        EXPECT_EQ(LockedBytes(texture, kTextureLockWrite), c.bytes) << c.why;
        EXPECT_EQ(texture->Desc().flags & kTextureFlagNoLevelData, 0u) << c.why;
        texture->Release();
    }
}

TEST_F(ThreeDTexture, AWriteLockOnSharedLevelDataCopiesUnlessTheKeepFlagIsSet)
{
    c3DTexture* texture = Made(Desc(1, 4, 4));
    c3DTextureLock* first = texture->Lock(nullptr, kTextureLockWrite);
    ASSERT_NE(first, nullptr);
    c3DTextureLevelData* held = first->levelData;
    held->AddRef();
    texture->Unlock(first);
    first->Release();

    c3DTextureLock* kept = texture->Lock(nullptr, kTextureLockWrite | kTextureLockKeepShared);
    EXPECT_EQ(kept->levelData, held) << "flag 4 keeps data held elsewhere";
    kept->Release();
    c3DTextureLock* copied = texture->Lock(nullptr, kTextureLockWrite);
    EXPECT_NE(copied->levelData, held) << "data held elsewhere is not written through";
    copied->Release();
    held->Release();
    texture->Release();
}

TEST_F(ThreeDTexture, ALockRectangleOutsideTheLevelIsRefused)
{
    struct Case {
        c3DTextureRect rect;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0, 16, 16}, true, "the whole level"},
        {{12, 12, 4, 4}, true, "the last corner"},
        {{12, 12, 5, 4}, false, "one column past the right edge"},
        {{0, 13, 4, 4}, false, "past the bottom"},
        {{-1, 0, 4, 4}, false, "a negative x"},
        {{0, 0, -4, 4}, false, "a negative width"},
        {{0x7FFFFFF0, 0, 0x20, 1}, false, "x + width overflows 32 bits"},
    };
    c3DTexture* texture = Made(Desc(1, 16, 16));
    for (const Case& c : cases) {
        c3DTextureLock* lock = texture->Lock(&c.rect, kTextureLockWrite);
        EXPECT_EQ(lock != nullptr, c.accepted) << c.why;
        if (lock != nullptr) {
            EXPECT_EQ(lock->byteOffset, static_cast<uint32_t>(c.rect.y * 64 + c.rect.x * 4)) << c.why;
            lock->Release();
        }
    }
    texture->Release();
}

TEST_F(ThreeDTexture, MipSkipDropsTopLevelsOnlyWhenTheRestStaysLarger)
{
    struct Case {
        uint32_t skip;
        int32_t levels;
        int32_t size;
        const char* why;
    };
    const Case cases[] = {
        {2, 9, 256, "skip 2 of 11 levels on 1024"},
        {1, 11, 1024, "a full chain is not shortened by one"},
        {11, 11, 1024, "a skip of every level changes nothing"},
        {0, 11, 1024, "no skip"},
    };
    for (const Case& c : cases) {
        c3DTexture* texture = Made(Desc(1, 1024, 1024, 11), c.skip);
        EXPECT_EQ(texture->Desc().mipCount, c.levels) << c.why;
        EXPECT_EQ(texture->Desc().width, c.size) << c.why;
        EXPECT_EQ(texture->Desc().height, c.size) << c.why;
        EXPECT_EQ(texture->MipLevels().Count(), c.levels) << c.why;
        texture->Release();
    }
}

TEST_F(ThreeDTexture, ScreenRelativeTexturesFollowTheOutputSize)
{
    c3DTextureDesc desc = Desc(1, 1, 1);
    desc.flags |= kTextureFlagScreenRelative;
    desc.widthDivisor = 2;
    desc.heightDivisor = 4;
    c3DTexture* relative = Made(desc);
    relative->UpdateScreenRelativeSize(1280, 720);
    EXPECT_EQ(relative->Desc().width, 640);
    EXPECT_EQ(relative->Desc().height, 180);
    relative->UpdateScreenRelativeSize(1281, 721);
    EXPECT_EQ(relative->Desc().width, 641) << "rounded up";
    EXPECT_EQ(relative->Desc().height, 181);
    c3DTexture* fixed = Made(Desc(1, 32, 32));
    fixed->UpdateScreenRelativeSize(1280, 720);
    EXPECT_EQ(fixed->Desc().width, 32);
    relative->Release();
    fixed->Release();
}

TEST_F(ThreeDTexture, WriteMasksClearTheChannelsTheFlagsName)
{
    EXPECT_EQ(TextureWriteMask(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(TextureWriteMask(1, 0x10 | 0x80), 0x00FFFF00u);
    EXPECT_EQ(TextureWriteMask(8, 0x20), 0xFFFFF0FFu);
    EXPECT_EQ(TextureWriteMask(9, 0x10), 0xFFFFFF00u);
    EXPECT_EQ(TextureWriteMask(5, 0xF0), 0xFFFFFFFFu);
}

TEST_F(ThreeDTexture, SetUpLocksAndDestructionReachTheQueueInOrder)
{
    auto* queue = new (5) cRC3DToRI();
    queue->Journal().Start(true);
    c3DTexture* texture = Made(Desc(1, 4, 4));
    c3DTextureRect rect{1, 1, 2, 2};
    c3DTextureLock* lock = texture->Lock(&rect, kTextureLockWrite | kTextureLockRectOnly);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->levelData->Size(), 16u) << "flag 8 covers the rectangle only";
    EXPECT_EQ(lock->byteOffset, 0u);
    texture->Unlock(lock);
    lock->Release();
    EXPECT_EQ(texture->MipLevels()[0], nullptr) << "flag 8 drops the data after the upload";
    c3DTextureLock* read = texture->Lock(nullptr, kTextureLockRead);
    read->Release();
    texture->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    EXPECT_EQ(queue->Journal().Commands(),
              (std::vector<std::string>{"cRC3DToRI::ExecCreateTexture", "cRC3DToRI::ExecUpdateTextureRegion",
                                        "cRC3DToRI::ExecReadTextureRegion", "cRC3DToRI::ExecReleaseTwin",
                                        "cRC3DToRI::ExecEndOfBatch"}));
    delete queue;
}

TEST_F(ThreeDTexture, ATextureResourceSharesTheTextureOfItsNameAndReadsNothing)
{
    c3DTextureDesc desc = Desc(1, 4, 4);
    desc.name = "cars/paint.dds";
    c3DTexture* existing = Made(desc);
    auto* resource = new cTextureResource();
    resource->AddRef();
    resource->SetName("Cars/Paint.DDS");
    const std::vector<uint8_t> junk(16, 0xEE);
    cFixMemoryStream stream(junk.data(), junk.size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    ASSERT_TRUE(resource->Load(stream));
    EXPECT_EQ(resource->GetContent(), existing);
    EXPECT_EQ(stream.GetBytesLeft(), 16) << "nothing is read from the stream";
    resource->Unload();
    EXPECT_EQ(resource->GetContent(), nullptr);
    resource->Release();
    existing->Release();
}

TEST_F(ThreeDTexture, ATextureResourceMakesItsTextureFromTheImageHeader)
{
    cDdsDescription dds;
    dds.format = D3DFMT_DXT1;
    dds.width = 8;
    dds.height = 4;
    dds.mipLevels = 2;
    const std::vector<uint8_t> file = WriteDds(dds, std::vector<uint8_t>(DdsPayloadSize(dds), 0));
    auto* resource = new cTextureResource();
    resource->AddRef();
    resource->SetName("fresh.dds");
    cFixMemoryStream stream(file.data(), file.size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    ASSERT_TRUE(resource->Load(stream));
    const c3DTexture* texture = resource->Texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Desc().format, kTextureFormatDXT1);
    EXPECT_EQ(texture->Desc().width, 8);
    EXPECT_EQ(texture->Desc().height, 4);
    EXPECT_EQ(texture->Desc().mipCount, 2);
    EXPECT_EQ(texture->Desc().type, 2);
    EXPECT_EQ(FindTexture("fresh.dds"), texture);
    resource->Release();
    EXPECT_EQ(FindTexture("fresh.dds"), nullptr) << "the last reference takes it out of the map";
}

TEST_F(ThreeDTexture, UnreadableImagesAndHostileTypeMapsFailCleanly)
{
    struct Case {
        FixtureBytes bytes;
        bool loads;
        const char* why;
    };
    const Case typeMaps[] = {
        {FixtureBytes().U32(2).U32(7).U8(1).U8(2).U8(3).U8(4), true, "a 2 x 2 map"},
        {FixtureBytes().U32(2).U32(7).U8(1).U8(2).U8(3), false, "a cell short"},
        {FixtureBytes().U32(1025).U32(0).Repeat(0, 64), false, "a side above 1024"},
        {FixtureBytes().U32(0x10000).U32(0), false, "n x n overflows 32 bits"},
        {FixtureBytes().U32(0), false, "m is missing"},
    };
    for (const Case& c : typeMaps) {
        cTerrainTypeInfoResource map;
        cFixMemoryStream stream(c.bytes.Data(), c.bytes.Size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_EQ(map.Load(stream), c.loads) << c.why;
        if (c.loads) {
            EXPECT_EQ(map.Side(), 2u);
            EXPECT_EQ(map.Second(), 7u);
            EXPECT_EQ(map.Cell(1, 1), 4);
        }
    }
    const std::vector<uint8_t> notAnImage(40, 0x11);
    auto* resource = new cTextureResource();
    resource->AddRef();
    resource->SetName("broken.dds");
    cFixMemoryStream stream(notAnImage.data(), notAnImage.size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    EXPECT_FALSE(resource->Load(stream));
    EXPECT_EQ(resource->GetContent(), nullptr);
    resource->Release();
}

TEST_F(ThreeDTexture, ImageHeadersThatAreCutOrForeignFillNoDescription)
{
    cDdsDescription dds;
    dds.width = 8;
    dds.height = 8;
    const std::vector<uint8_t> file = WriteDds(dds, std::vector<uint8_t>(DdsPayloadSize(dds), 0));
    struct Case {
        std::vector<uint8_t> bytes;
        bool reads;
        const char* why;
    };
    std::vector<uint8_t> badMagic = file;
    badMagic[0] = 'X';
    const Case cases[] = {
        {file, true, "a whole file"},
        {std::vector<uint8_t>(file.begin(), file.begin() + 4), false, "the magic only"},
        {std::vector<uint8_t>(file.begin(), file.begin() + 100), false, "a header cut short"},
        {badMagic, false, "no DDS magic and no Targa header"},
        {{}, false, "no bytes"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        c3DTextureDesc desc;
        EXPECT_EQ(ReadImageInfo(desc, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size())),
                  c.reads)
            << c.why;
        EXPECT_EQ(desc.width, c.reads ? 8 : 1) << c.why;
    }
}
