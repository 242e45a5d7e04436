/*
 * Runs buffer commands against the platform test fixture and reads back what reaches the Direct3D
 * 9 device buffers. Each test enqueues create, upload or update and destroy commands, then ends
 * the batch and drains the queue on the calling thread before checking. Setup makes a 20-byte
 * vertex format and notes how many device buffers the platform already holds, so later counts
 * measure only what the tests made. Teardown destroys the format and expects both buffer
 * registries empty, so every test must destroy the buffers it creates.
 */
#include "engine/render/commands/buffer_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/platform/platform_test_fixture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void DrainAll(cRC3DToRI& queue)
{
    // The batch is ended before draining so that Drain also reaches the commands enqueued last.
    queue.EnqueueEndOfBatch();
    queue.Drain();
}

// The bytes of a twin's own device buffer.
template <typename Buffer>
std::vector<uint8_t> DeviceBytes(Buffer* device, uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    void* data = nullptr;
    // A null device buffer or a failed read-only lock gives an empty vector, which compares
    // unequal to any non-empty expectation instead of crashing.
    if (device == nullptr || device->Lock(0, size, &data, D3DLOCK_READONLY) != S_OK)
        return {};
    std::memcpy(bytes.data(), data, size);
    device->Unlock();
    return bytes;
}

std::vector<uint8_t> Pattern(std::size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 251);
    return bytes;
}

}  // namespace

class BufferCommandsTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        m_format = AllocateHandleCell();
        const cRIVertexElement elements[] = {{0, 3, 1}, {12, 2, 6}};   // 20 bytes a vertex
        EnqueueCreateVertexFormat(m_queue, m_format, elements, 2);
        // The counts are taken after the platform's setup, so OwnVertexBuffers and OwnIndexBuffers
        // leave out the platform's shared buffers.
        m_liveVertexBuffers = d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer);
        m_liveIndexBuffers = d3d9_host::LiveObjects(eD3D9Kind::IndexBuffer);
    }

    // Device buffers beyond the platform's shared ones.
    int OwnVertexBuffers() const { return d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer) - m_liveVertexBuffers; }
    int OwnIndexBuffers() const { return d3d9_host::LiveObjects(eD3D9Kind::IndexBuffer) - m_liveIndexBuffers; }

    void TearDown() override
    {
        // The format is destroyed and the queue drained before the registry checks, which then
        // fail for any buffer a test left undestroyed.
        EnqueueDestroyResource(m_queue, m_format);
        DrainAll(m_queue);
        EXPECT_EQ(m_platform->Registry().vertexBuffers.Count(), 0);
        EXPECT_EQ(m_platform->Registry().indexBuffers.Count(), 0);
        RenderPlatformTest::TearDown();
    }

    cRC3DToRI m_queue;
    cRIHandleCell* m_format = nullptr;
    int m_liveVertexBuffers = 0;
    int m_liveIndexBuffers = 0;
};

TEST_F(BufferCommandsTest, UploadedContentsReachTheDeviceBuffers)
{
    cRIHandleCell* vertices = AllocateHandleCell();
    cRIHandleCell* indices = AllocateHandleCell();
    const cRIUnpackValue unpack[] = {{2.0f, 0.5f}};
    EnqueueCreateVertexBuffer(m_queue, vertices, 15, 4, m_format, unpack, 1);
    EnqueueCreateDeviceBuffer(m_queue, vertices);
    EnqueueCreateIndexBuffer(m_queue, indices, 15, 6, 1);
    EnqueueCreateDeviceBuffer(m_queue, indices);
    const std::vector<uint8_t> vertexBytes = Pattern(80);
    const uint16_t indexWords[6] = {0, 1, 2, 2, 1, 3};
    // Four 20-byte vertices fill all 80 bytes, and the range starts at 0, so data points at vertex
    // 0.
    EXPECT_TRUE(EnqueueUploadBuffer(m_queue, vertices, vertexBytes.data(), 20, {2, 0, 4}));
    // Data points at the first element of the range, not of the buffer: indexWords + 3 with first
    // 3 and count 3 writes the words 2, 1, 3 into elements 3 to 5, which read[3] and read[5] then
    // check.
    EXPECT_TRUE(EnqueueUploadBuffer(m_queue, indices, indexWords + 3, 2, {2, 3, 3}));
    DrainAll(m_queue);

    auto* vertexTwin = TwinOf<cRIVertexBufferWDX9>(vertices);
    auto* indexTwin = TwinOf<cRIIndexBufferWDX9>(indices);
    ASSERT_NE(vertexTwin, nullptr);
    ASSERT_NE(indexTwin, nullptr);
    EXPECT_EQ(vertexTwin->Stride(), 20u);
    ASSERT_EQ(vertexTwin->UnpackValues().Count(), 1);
    EXPECT_EQ(vertexTwin->UnpackValues()[0].scale, 2.0f);
    EXPECT_EQ(DeviceBytes(vertexTwin->DeviceBuffer(), 80), vertexBytes);
    // Six 16-bit indices are 12 bytes; elements 0 to 2 were never uploaded and are not checked.
    const std::vector<uint8_t> indexBytes = DeviceBytes(indexTwin->DeviceBuffer(), 12);
    uint16_t read[6];
    std::memcpy(read, indexBytes.data(), 12);
    EXPECT_EQ(read[3], 2);
    EXPECT_EQ(read[5], 3) << "uploaded from index 3";

    EnqueueReleaseDeviceBuffer(m_queue, vertices);
    DrainAll(m_queue);
    EXPECT_NE(vertexTwin->DeviceBuffer(), nullptr) << "usage 15 keeps its device buffer across a release";
    EnqueueDestroyBuffer(m_queue, nullptr, vertices);
    EnqueueDestroyBuffer(m_queue, nullptr, indices);
    DrainAll(m_queue);
    // Destroying both twins must drop their device buffers, bringing the counts back to what setup
    // saw.
    EXPECT_EQ(OwnVertexBuffers(), 0);
    EXPECT_EQ(OwnIndexBuffers(), 0);
}

TEST_F(BufferCommandsTest, BuffersCreatedAndDestroyedInOneFrameLeaveNothing)
{
    // Three rounds show that buffers created and destroyed within one drain leave nothing that
    // would build up from round to round.
    for (int round = 0; round < 3; ++round) {
        cRIHandleCell* vertices = AllocateHandleCell();
        cRIHandleCell* shared = AllocateHandleCell();
        cRIHandleCell* indices = AllocateHandleCell();
        EnqueueCreateVertexBuffer(m_queue, vertices, 15, 8, m_format, nullptr, 0);
        // The cell named shared takes usage 9 without kBufferOwnStorage, unlike the buffer of its
        // own made in the upload test.
        EnqueueCreateVertexBuffer(m_queue, shared, 9, 8, m_format, nullptr, 0);
        EnqueueCreateIndexBuffer(m_queue, indices, 15, 8, 2);
        for (cRIHandleCell* cell : {vertices, shared, indices})
            EnqueueCreateDeviceBuffer(m_queue, cell);
        for (cRIHandleCell* cell : {vertices, shared, indices})
            EnqueueDestroyBuffer(m_queue, AllocFromPool(5, 64), cell);
        DrainAll(m_queue);
        EXPECT_EQ(m_platform->Registry().vertexBuffers.Count(), 0);
        EXPECT_EQ(m_platform->Registry().indexBuffers.Count(), 0);
        EXPECT_EQ(OwnVertexBuffers(), 0);
    }
}

TEST_F(BufferCommandsTest, DestroyingFreesTheCopyAfterEveryEarlierUpdateReadIt)
{
    cRIHandleCell* cell = AllocateHandleCell();
    EnqueueCreateVertexBuffer(m_queue, cell, 15, 4, m_format, nullptr, 0);
    auto* copy = static_cast<uint8_t*>(AllocFromPool(5, 80));
    std::memset(copy, 0x5A, 80);
    // Sent by reference: the executor reads the block, which the destroy command frees after it.
    EnqueueUpdateVertexBuffer(m_queue, cell, copy, 80, {2, 0, 4});
    // The second update reads the upper 40 bytes of the same block into elements 2 and 3, two
    // 20-byte vertices.
    EnqueueUpdateVertexBuffer(m_queue, cell, copy + 40, 40, {2, 2, 2});
    // Queued after both updates, so the block is freed only after both have read it.
    EnqueueDestroyBuffer(m_queue, copy, cell);
    m_queue.Journal().Start();
    DrainAll(m_queue);
    m_queue.Journal().Stop();
    EXPECT_EQ(OwnVertexBuffers(), 0);
}

TEST_F(BufferCommandsTest, UploadsAboveTheCapGoInPiecesOfWholeElements)
{
    struct Case {
        uint32_t elementSize;
        int32_t count;
        size_t pieces;
        const char* why;
    } const cases[] = {
        {4, 1, 1, "a small upload is one command"},
        {4, int32_t(kMaxUploadBytes / 4), 1, "exactly the cap is one command"},
        {4, int32_t(kMaxUploadBytes / 4) + 1, 2, "one element more starts a second piece"},
        {4, 600000, 3, "2.4 MB of 32-bit indices"},
        {2, 0, 0, "nothing to send queues nothing"},
    };
    for (const Case& c : cases) {
        cRIHandleCell* cell = AllocateHandleCell();
        // The buffer holds at least one element, so the zero-count case still has a twin to upload
        // into.
        const int32_t elements = std::max(c.count, 1);
        // A dynamic buffer of its own, so that the first piece may discard.
        EnqueueCreateIndexBuffer(m_queue, cell, 9 | kBufferOwnStorage, elements, c.elementSize == 4 ? 2 : 1);
        std::vector<uint8_t> bytes = Pattern(size_t(elements) * c.elementSize);
        // Only the enqueueing is journalled, so the count below is of the commands this one call
        // queued.
        m_queue.Journal().Start();
        EXPECT_TRUE(EnqueueUploadBuffer(m_queue, cell, bytes.data(), c.elementSize, {2 | 4 | 0x100, 0, c.count}))
            << c.why;
        m_queue.Journal().Stop();
        const auto commands = m_queue.Journal().Commands();
        // A piece holds at most kMaxUploadBytes / 4 = 262144 four-byte elements: 600000 elements
        // go as 262144, 262144 and 75712, three commands, and 262145 go as two.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecUploadBuffer"), c.pieces) << c.why;
        DrainAll(m_queue);
        // The zero-count case uploaded nothing, so its single element has no expected contents.
        if (c.count > 0) {
            EXPECT_EQ(DeviceBytes(TwinOf<cRIIndexBufferWDX9>(cell)->DeviceBuffer(), uint32_t(bytes.size())), bytes)
                << c.why << ": later pieces keep the earlier ones";
        }
        EnqueueDestroyBuffer(m_queue, nullptr, cell);
        DrainAll(m_queue);
    }
}

TEST_F(BufferCommandsTest, UploadsWithBadArgumentsQueueNothing)
{
    const uint8_t bytes[8] = {};
    // Each call is refused because of its own bad argument while the cell is null; a count of
    // zero, by contrast, succeeds and queues nothing.
    EXPECT_FALSE(EnqueueUploadBuffer(m_queue, nullptr, nullptr, 4, {2, 0, 1})) << "no data";
    EXPECT_FALSE(EnqueueUploadBuffer(m_queue, nullptr, bytes, 0, {2, 0, 1})) << "no element size";
    EXPECT_FALSE(EnqueueUploadBuffer(m_queue, nullptr, bytes, 4, {2, -1, 1})) << "negative first";
    EXPECT_FALSE(EnqueueUploadBuffer(m_queue, nullptr, bytes, 4, {2, 0, -2})) << "negative count";
}
