/*
 * Tests the texture region commands against an 8 x 4 A8R8G8B8 texture with 4 levels. SetUp fills
 * level 0 with seeded pixels through the command under test, and TearDown destroys the texture and
 * drains the queue. Each test queues writes and then reads them back with the synchronous read,
 * relying on reads seeing earlier writes in queue order. Clamping is checked both directly through
 * ClampToMipLevel and end to end through the commands, along with layout and capacity limits and
 * cells without a usable texture.
 */
#include "engine/render/commands/texture_region_commands.h"

#include "engine/render/commands/resource_commands.h"
#include "engine/render/platform/platform_test_fixture.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 4;

// Each pixel adds 0x01010101 per index, so every byte differs from its neighbours. With seed
// 0x10000000, index 2 is 0x12020202.
std::vector<uint32_t> Pixels(int32_t count, uint32_t seed)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        pixels[size_t(i)] = seed + uint32_t(i) * 0x01010101u;
    return pixels;
}

}  // namespace

class TextureCommandsTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        m_texture = AllocateHandleCell();
        cRITextureDesc desc;
        desc.name = "target";
        desc.format = kFormatA8R8G8B8;
        desc.levelCount = 4;
        desc.width = kWidth;
        desc.height = kHeight;
        EnqueueCreateTexture(m_queue, m_texture, desc);
        Write(0, nullptr, Pixels(kWidth * kHeight, 0x10000000u), kTextureChannelsAll);
    }

    void TearDown() override
    {
        // Ending the batch and draining runs every queued command before the platform is torn
        // down.
        EnqueueDestroyResource(m_queue, m_texture);
        m_queue.EnqueueEndOfBatch();
        m_queue.Drain();
        RenderPlatformTest::TearDown();
    }

    // Tightly packed rows of `width` pixels.
    bool Write(int32_t level, const cRITextureRect* rect, const std::vector<uint32_t>& pixels, uint32_t channels,
               int32_t width = kWidth)
    {
        // Rows are packed: the pitch and row length are both width × 4, and the row count is
        // pixels / width. For example, 32 pixels at width 8 gives 4 rows of 32 bytes.
        const cRISourceLayout layout{uint32_t(width) * 4, 0, uint32_t(width) * 4, uint32_t(pixels.size()) / uint32_t(width)};
        return EnqueueUpdateTextureRegion(m_queue, m_texture, level, rect, pixels.data(),
                                          uint32_t(pixels.size() * 4), layout, channels);
    }

    std::vector<uint32_t> Read(int32_t level, const cRITextureRect* rect, uint32_t capacity = 4096)
    {
        // The marker shows any entry the read did not fill; the vector is then cut to the bytes
        // written.
        std::vector<uint32_t> pixels(capacity / 4, 0xDEADBEEFu);
        uint32_t written = 0;
        EXPECT_TRUE(EnqueueReadTextureRegion(m_queue, m_texture, level, rect, pixels.data(), capacity, &written));
        pixels.resize(written / 4);
        return pixels;
    }

    cRC3DToRI m_queue;
    cRIHandleCell* m_texture = nullptr;
};

TEST_F(TextureCommandsTest, RegionsWithoutARectangleCoverTheWholeLevelNeverBelowOnePixel)
{
    EXPECT_EQ(Read(0, nullptr), Pixels(kWidth * kHeight, 0x10000000u));
    struct Case {
        int32_t level;
        size_t pixels;
    } const cases[] = {{1, 4 * 2}, {2, 2 * 1}, {3, 1 * 1}};
    for (const Case& c : cases) {
        const int32_t width = std::max(1, kWidth >> c.level);
        const std::vector<uint32_t> pixels = Pixels(int32_t(c.pixels), 0x20000000u + uint32_t(c.level));
        EXPECT_TRUE(Write(c.level, nullptr, pixels, kTextureChannelsAll, width));
        EXPECT_EQ(Read(c.level, nullptr), pixels) << "level " << c.level;
    }
}

TEST_F(TextureCommandsTest, ARectangleWritesOnlyItsPixelsAndTheMaskedChannels)
{
    const cRITextureRect rect{2, 1, 3, 2};
    // Channels 0x1 | 0x4 keep bytes 0 and 2 from the source, so inside pixels take 0x00BB00DD and
    // keep their 0xFF00FF00 bits.
    ASSERT_TRUE(Write(0, &rect, std::vector<uint32_t>(6, 0xAABBCCDDu), 0x1 | 0x4, 3));
    const std::vector<uint32_t> before = Pixels(kWidth * kHeight, 0x10000000u);
    const std::vector<uint32_t> after = Read(0, nullptr);
    ASSERT_EQ(after.size(), before.size());
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y * kWidth + x);
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            const uint32_t expected = inside ? (0x00BB00DDu | (before[i] & 0xFF00FF00u)) : before[i];
            EXPECT_EQ(after[i], expected) << "pixel " << x << ", " << y;
        }
    }
    // Indices 10 to 12 and 18 to 20 are x 2..4 of rows 1 and 2 in an 8-wide level.
    EXPECT_EQ(Read(0, &rect), std::vector<uint32_t>({after[10], after[11], after[12], after[18], after[19], after[20]}))
        << "the rectangle's rows, packed";
}

TEST_F(TextureCommandsTest, HostileRectanglesAreClampedOrRefused)
{
    struct Case {
        int32_t level;
        cRITextureRect rect;
        bool kept;
        cRITextureRect clamped;
        const char* why;
    } const cases[] = {
        {0, {-3, -2, 5, 4}, true, {0, 0, 2, 2}, "negative corner clamps to 0"},
        {0, {6, 3, 100, 100}, true, {6, 3, 2, 1}, "runs past the level"},
        {0, {INT_MAX - 1, 0, INT_MAX, 1}, false, {}, "x beyond the level, no overflow"},
        {0, {0, 0, INT_MAX, INT_MAX}, true, {0, 0, kWidth, kHeight}, "huge size"},
        {0, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false, {}, "ends before the level"},
        {0, {8, 0, 1, 1}, false, {}, "just right of the level"},
        {0, {0, 0, 0, 4}, false, {}, "empty"},
        {0, {0, 0, -4, 4}, false, {}, "negative width"},
        {2, {0, 0, 4, 4}, true, {0, 0, 2, 1}, "a smaller level"},
        {4, {0, 0, 1, 1}, false, {}, "a level the texture lacks"},
        {-1, {0, 0, 1, 1}, false, {}, "negative level"},
        {40, {0, 0, 1, 1}, false, {}, "a shift wider than the word"},
    };
    for (const Case& c : cases) {
        cRITextureRect clamped;
        EXPECT_EQ(ClampToMipLevel(kWidth, kHeight, 4, c.level, &c.rect, &clamped), c.kept) << c.why;
        if (c.kept) {
            EXPECT_EQ(clamped.x, c.clamped.x) << c.why;
            EXPECT_EQ(clamped.y, c.clamped.y) << c.why;
            EXPECT_EQ(clamped.width, c.clamped.width) << c.why;
            EXPECT_EQ(clamped.height, c.clamped.height) << c.why;
        }
        // Through the commands: a full 8 x 4 block of pixels never writes outside the level.
        Write(c.level, &c.rect, Pixels(kWidth * kHeight, 0x30000000u), kTextureChannelsAll);
        uint32_t read[kWidth * kHeight];
        uint32_t written = 0;
        EnqueueReadTextureRegion(m_queue, m_texture, c.level, &c.rect, read, sizeof read, &written);
        // The read packs rows of width × 4 bytes, so a kept rectangle reports width × height × 4
        // bytes.
        EXPECT_EQ(written, c.kept ? uint32_t(c.clamped.width * c.clamped.height * 4) : 0u) << c.why;
    }
    m_queue.EnqueueEndOfBatch();
    m_queue.Drain();
    // Kept cases touching the origin write source pixel 0 there, which is 0x30000000.
    EXPECT_EQ(Read(0, nullptr)[0], 0x30000000u) << "the clamped writes landed";
}

TEST_F(TextureCommandsTest, SourcesAndDestinationsAreNeverOverrun)
{
    const std::vector<uint32_t> pixels = Pixels(4, 0x40000000u);
    // Two rows at pitch 16 need 32 bytes, but only 16 are given.
    const cRISourceLayout pastTheEnd{16, 0, 16, 2};
    EXPECT_FALSE(EnqueueUpdateTextureRegion(m_queue, m_texture, 0, nullptr, pixels.data(), 16, pastTheEnd,
                                            kTextureChannelsAll))
        << "two rows of 16 bytes in 16 bytes";
    const cRISourceLayout offsetPast{0, 8, 16, 1};
    EXPECT_FALSE(EnqueueUpdateTextureRegion(m_queue, m_texture, 0, nullptr, pixels.data(), 16, offsetPast,
                                            kTextureChannelsAll));
    const cRISourceLayout oneRow{16, 0, 16, 1};
    // One 16-byte row writes the first 4 pixels of level 0's 32-byte first row.
    EXPECT_TRUE(EnqueueUpdateTextureRegion(m_queue, m_texture, 0, nullptr, pixels.data(), 16, oneRow,
                                           kTextureChannelsAll))
        << "shorter than the level: only its bytes are written";

    // Capacity 70 holds two 32-byte rows, so 64 bytes, or 16 pixels, are read.
    const std::vector<uint32_t> firstRows = Read(0, nullptr, 70);
    EXPECT_EQ(firstRows.size(), 16u) << "two whole rows of 32 bytes fit in 70";
    EXPECT_EQ(Read(0, nullptr, 31).size(), 0u) << "not one row";
    EXPECT_EQ(firstRows[0], 0x40000000u);
    EXPECT_EQ(firstRows[4], Pixels(kWidth * kHeight, 0x10000000u)[4]) << "the rest of the row is kept";
}

TEST_F(TextureCommandsTest, TexturesWithoutADeviceTextureSkipTheCopy)
{
    cRIHandleCell* absent = AllocateHandleCell();
    cRITextureDesc desc;
    desc.name = "no format";
    EnqueueCreateTexture(m_queue, absent, desc);
    const std::vector<uint32_t> pixels = Pixels(4, 1);
    const cRISourceLayout layout{16, 0, 16, 1};
    EXPECT_TRUE(EnqueueUpdateTextureRegion(m_queue, absent, 0, nullptr, pixels.data(), 16, layout, kTextureChannelsAll));
    uint32_t written = 99;
    uint32_t destination[4] = {};
    // The enqueue still succeeds, but the executor returns before copying, so `written` keeps the
    // 0 set at the start in place of 99.
    EXPECT_TRUE(EnqueueReadTextureRegion(m_queue, absent, 0, nullptr, destination, sizeof destination, &written));
    EXPECT_EQ(written, 0u);
    // The enqueue-time checks do not look at the cell, so a null cell is still accepted.
    EXPECT_TRUE(EnqueueUpdateTextureRegion(m_queue, nullptr, 0, nullptr, pixels.data(), 16, layout, kTextureChannelsAll))
        << "no cell: nothing happens";
    EnqueueDestroyResource(m_queue, absent);
    m_queue.EnqueueEndOfBatch();
    m_queue.Drain();
}
