/*
 * Drives index and vertex buffers against the render platform fixture. Each case locks, writes and
 * unlocks a buffer, drains the queue, then reads the twin's device buffer back. Every case gets a
 * fresh queue, and TearDown drains it, so the destroy commands queued by the releases at the end
 * of a case still run. Commands() lists the command names that one action queues, taken from the
 * queue's journal.
 */
#include "engine/scene/buffers/three_d_buffer.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "tests/support/fixture_bytes.h"

#include "engine/render/platform/platform_test_fixture.h"

#include <cstring>
#include <vector>

class GeometryBufferTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        // Buffers reach this queue through cRC3DToRI::Current(), so deleting it leaves them with
        // no queue.
        m_queue = new cRC3DToRI();
    }

    void TearDown() override
    {
        // The queue is drained before it is deleted so that commands queued by the last releases
        // run.
        Run();
        delete m_queue;
        RenderPlatformTest::TearDown();
    }

    void Run()
    {
        // Closes the batch and drains it, so its commands have run before any check.
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    c3DIndexBuffer* MakeIndexBuffer(uint32_t usage, int32_t count, int32_t format = 1)
    {
        // The initializer is {usage, count, index format}. AddRef gives this code the reference it
        // releases, and SetupProperties makes the cell and runs Create unless the format is 0.
        auto* buffer = new c3DIndexBuffer({usage, count, format});
        buffer->AddRef();
        buffer->SetupProperties(0);
        return buffer;
    }

    static std::vector<uint16_t> DeviceIndices(const c3DBuffer& buffer, int32_t count)
    {
        auto* twin = TwinOf<cRIIndexBufferWDX9>(buffer.RenderCell());
        // Any failure to reach the device buffer returns an empty vector, which fails the
        // comparisons.
        std::vector<uint16_t> indices(size_t(std::max(count, 0)));
        void* data = nullptr;
        if (twin == nullptr || twin->DeviceBuffer() == nullptr ||
            twin->DeviceBuffer()->Lock(0, uint32_t(count) * 2, &data, D3DLOCK_READONLY) != S_OK)
            return {};
        std::memcpy(indices.data(), data, indices.size() * 2);
        twin->DeviceBuffer()->Unlock();
        return indices;
    }

    std::vector<std::string> Commands(void (*work)(c3DBuffer&), c3DBuffer& buffer)
    {
        // Only commands queued between Start and Stop are listed.
        m_queue->Journal().Start();
        work(buffer);
        m_queue->Journal().Stop();
        return m_queue->Journal().Commands();
    }

    // Position (three floats) and a colour word: 16 bytes a vertex.
    c3DVertexBuffer* MakeVertexBuffer(uint32_t usage, int32_t count)
    {
        c3DVertexFormatDesc format;
        format.AddElement(3, 1);
        format.AddElement(6, 11);
        c3DVertexBufferDesc desc;
        desc.usage = usage;
        desc.count = count;
        desc.SetFormat(c3DVertexFormat::Shared(format));
        // The description keeps its own reference after SetFormat, so the reference from Shared is
        // dropped here.
        desc.format->Release();
        desc.unpack.PushBack({2.0f, 0.25f});
        auto* buffer = new c3DVertexBuffer(desc);
        buffer->AddRef();
        buffer->SetupProperties(0);
        return buffer;
    }

    static std::vector<uint8_t> DeviceVertices(const c3DBuffer& buffer, uint32_t bytes)
    {
        auto* twin = TwinOf<cRIVertexBufferWDX9>(buffer.RenderCell());
        std::vector<uint8_t> vertices(bytes);
        void* data = nullptr;
        if (twin == nullptr || twin->DeviceBuffer() == nullptr ||
            twin->DeviceBuffer()->Lock(0, bytes, &data, D3DLOCK_READONLY) != S_OK)
            return {};
        std::memcpy(vertices.data(), data, bytes);
        twin->DeviceBuffer()->Unlock();
        return vertices;
    }

    cRC3DToRI* m_queue = nullptr;
};

TEST_F(GeometryBufferTest, WrittenIndicesReachTheTwin)
{
    // Usage 15 keeps a copy; the buffer holds 6 two-byte indices.
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 6);
    ASSERT_TRUE(buffer->HasCpuCopy());
    // Flag 2 is the write bit, so Unlock sends the range.
    auto* indices = reinterpret_cast<uint16_t*>(buffer->Lock(2, 0, 0));
    ASSERT_NE(indices, nullptr) << "count 0 from element 0 locks the whole buffer";
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices, quad, sizeof quad);
    buffer->Unlock(0);
    EXPECT_EQ(buffer->LastLock().count, 6);
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 6), std::vector<uint16_t>(quad, quad + 6));

    // Without halves, a lock from element 4 returns the same copy offset by 4 indices.
    auto* tail = reinterpret_cast<uint16_t*>(buffer->Lock(2, 4, 0));
    ASSERT_EQ(tail, indices + 4);
    tail[0] = 9;
    tail[1] = 8;
    buffer->Unlock(0);
    EXPECT_EQ(buffer->LastLock().first, 4);
    EXPECT_EQ(buffer->LastLock().count, 2) << "count 0 means the rest after the first element";
    Run();
    // Only the tail was sent again, and the device keeps the first four indices from before.
    EXPECT_EQ(DeviceIndices(*buffer, 6), std::vector<uint16_t>({0, 1, 2, 2, 9, 8}));
    buffer->Release();
    Run();
    // Releasing and draining destroys the twin, leaving no index buffers in the registry.
    EXPECT_EQ(m_platform->Registry().indexBuffers.Count(), 0);
}

TEST_F(GeometryBufferTest, LocksOutsideTheBufferOrWithoutACopyGiveNull)
{
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 6);
    struct Case {
        int32_t first;
        int32_t count;
        const char* why;
    } const cases[] = {
        {7, 0, "first beyond the end"},
        {2, 5, "runs past the end"},
        {-1, 1, "negative first"},
        {0, -1, "negative count"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer->Lock(2, c.first, c.count), nullptr) << c.why;
    // After the refused locks, the lock record still has first -1, so Unlock queues nothing.
    EXPECT_TRUE(Commands([](c3DBuffer& b) { b.Unlock(0); }, *buffer).empty()) << "a refused lock sends nothing";

    // Usage 3 has neither bit 4 nor bit 8 set, so Create makes no copy.
    c3DIndexBuffer* noCopy = MakeIndexBuffer(3, 6);
    EXPECT_FALSE(noCopy->HasCpuCopy()) << "usage without bit 2 or 3";
    EXPECT_EQ(noCopy->Lock(2, 0, 0), nullptr);
    buffer->Release();
    noCopy->Release();
}

TEST_F(GeometryBufferTest, ReadLocksSendNothingAndWriteOnceFreesTheCopy)
{
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 4);
    const auto readOnly = [](c3DBuffer& b) {
        // Flag 1 lacks the write bit.
        b.Lock(1, 0, 0);
        b.Unlock(0);
    };
    EXPECT_TRUE(Commands(readOnly, *buffer).empty());
    const auto writeOnce = [](c3DBuffer& b) {
        // 2 | 8 writes and then frees the copy once it is sent; 8 bytes fill all 4 two-byte
        // indices.
        std::memset(b.Lock(2 | 8, 0, 0), 0x11, 8);
        b.Unlock(0);
    };
    const std::vector<std::string> sent = Commands(writeOnce, *buffer);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "cRC3DToRI::ExecUploadBuffer"), 1) << "written once";
    EXPECT_FALSE(buffer->HasCpuCopy());
    EXPECT_EQ(buffer->Lock(2, 0, 0), nullptr) << "the copy is gone";
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 4), std::vector<uint16_t>(4, 0x1111));
    // Create allocates a fresh copy and queues a new twin description.
    buffer->Create();
    EXPECT_TRUE(buffer->HasCpuCopy()) << "Create makes a new copy";
    buffer->ReleaseRenderBuffer();
    buffer->Release();
}

TEST_F(GeometryBufferTest, BuffersMadeWithoutAQueueQueueNothing)
{
    // The fixture queue is drained and deleted so Current() finds none; a new queue is made at the
    // end for TearDown.
    cRC3DToRI* queue = m_queue;
    Run();
    m_queue = nullptr;
    delete queue;
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 4);
    ASSERT_NE(buffer->Lock(2 | 8, 0, 0), nullptr);
    buffer->Unlock(0);
    // Without a queue, the write-once free happens at once.
    EXPECT_FALSE(buffer->HasCpuCopy());
    buffer->Create();
    buffer->Release();
    m_queue = new cRC3DToRI();
}

TEST_F(GeometryBufferTest, VertexBuffersMakeTheirTwinFromFormatAndUnpackValues)
{
    c3DVertexBuffer* buffer = MakeVertexBuffer(15, 4);
    // 16 = 12 bytes of position plus a 4-byte colour word.
    EXPECT_EQ(buffer->Format()->Stride(), 16u);
    uint8_t* vertices = buffer->Lock(kBufferLockWrite, 0, 0);
    ASSERT_NE(vertices, nullptr);
    // 64 bytes are 4 vertices of 16 bytes each.
    for (int32_t i = 0; i < 64; ++i)
        vertices[i] = uint8_t(i);
    buffer->Unlock(0);
    Run();
    auto* twin = TwinOf<cRIVertexBufferWDX9>(buffer->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Stride(), 16u);
    ASSERT_EQ(twin->UnpackValues().Count(), 1);
    EXPECT_EQ(twin->UnpackValues()[0].bias, 0.25f);
    const std::vector<uint8_t> device = DeviceVertices(*buffer, 64);
    ASSERT_EQ(device.size(), 64u);
    EXPECT_EQ(device[63], 63);
    buffer->Release();
    Run();
    EXPECT_EQ(m_platform->Registry().vertexBuffers.Count(), 0);
}

TEST_F(GeometryBufferTest, SharedDynamicUpdatesAlternateHalvesAndResubmitSendsTheLastAgain)
{
    // Usage 9 is shared dynamic, so the copy holds 2 * 8 vertices.
    c3DVertexBuffer* buffer = MakeVertexBuffer(9, 8);
    ASSERT_TRUE(buffer->IsSharedDynamic());
    uint8_t* first = buffer->Lock(kBufferLockWrite, 0, 0);
    buffer->Unlock(0);
    // Each write unlock switches the half, here from 0 to 1.
    EXPECT_EQ(buffer->Half(), 1u);
    uint8_t* second = buffer->Lock(kBufferLockWrite, 0, 0);
    // Half 1 starts m_count vertices in: 8 * 16 = 128 bytes.
    EXPECT_EQ(second, first + 8 * 16) << "the second half follows the first";
    std::memset(second, 0x7F, 8 * 16);
    buffer->Unlock(0);
    EXPECT_EQ(buffer->Half(), 0u);
    // Element 2 of half 0 is 2 * 16 bytes in.
    EXPECT_EQ(buffer->Lock(kBufferLockWrite, 2, 0), first + 2 * 16) << "back to half 0";
    buffer->Unlock(3);
    // 3 fits in the 6 elements after element 2, so it replaces the locked count.
    EXPECT_EQ(buffer->LastLock().count, 3) << "the unlock's count replaces the locked one";

    const auto resubmit = [](c3DBuffer& b) { b.Resubmit(); };
    // Resubmit sends again only when the last lock started at element 0.
    EXPECT_TRUE(Commands(resubmit, *buffer).empty()) << "the last lock did not start at element 0";
    // This whole-buffer lock writes half 1, and its unlock switches back to half 0.
    buffer->Lock(kBufferLockWrite, 0, 0);
    buffer->Unlock(0);
    // Entries() reads this recording back with payloads, so the data pointer can be compared.
    m_queue->Journal().Start(true);
    buffer->Resubmit();
    m_queue->Journal().Stop();
    const auto entries = m_queue->Journal().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].command, "cRC3DToRI::ExecUpdateBuffer");
    EXPECT_EQ(entries[0].PayloadAs<const void*>(), second) << "from the half the last unlock sent";
    EXPECT_EQ(buffer->Half(), 0u) << "the current half is unchanged";

    c3DVertexBuffer* plain = MakeVertexBuffer(15, 8);
    plain->Lock(kBufferLockWrite, 0, 0);
    plain->Unlock(0);
    // Usage 15 is not shared dynamic.
    EXPECT_TRUE(Commands(resubmit, *plain).empty()) << "only shared dynamic buffers resubmit";
    buffer->Release();
    plain->Release();
}

TEST_F(GeometryBufferTest, ASharedWriteOnceFreesTheCopyBehindTheUpdateThatReadsIt)
{
    c3DVertexBuffer* buffer = MakeVertexBuffer(9, 8);
    std::memset(buffer->Lock(kBufferLockWriteOnce, 0, 0), 0x22, 8 * 16);
    buffer->Unlock(0);
    EXPECT_FALSE(buffer->HasCpuCopy()) << "the copy pointer is null at once";
    Run();   // under AddressSanitizer: the update read the block before it was freed
    buffer->Release();
}

TEST_F(GeometryBufferTest, ContentsReadFromAnObjectFileReachTheTwin)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    // The buffer is made through the class record, so it starts with usage 15, count 0 and format
    // 0.
    auto* buffer = static_cast<c3DIndexBuffer*>(cClassRecord::CreateInstance(c3DIndexBuffer::Class(), 5));
    ASSERT_NE(buffer, nullptr);
    buffer->AddRef();
    const auto* format = c3DIndexBuffer::Class()->Properties().FindProperty("Format");
    const auto* data = dynamic_cast<const cPropertyIndexBufferData*>(
        c3DIndexBuffer::Class()->Properties().FindProperty("ElementCount"));
    ASSERT_NE(format, nullptr);
    ASSERT_NE(data, nullptr);
    // The format must be set before the data, because the data property reads it for each object.
    format->FromString(buffer, -1, cStringW(u"1"));
    EXPECT_EQ(buffer->IndexFormat(), 1);
    // A 32-bit count of 3, followed by three 16-bit indices.
    const FixtureBytes bytes = FixtureBytes().U32(3).U16(7).U16(8).U16(9);
    cFixMemoryStream stream(bytes.Bytes().data(), bytes.Bytes().size());
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    // Reading reaches the buffer through the DataAccess callbacks, which set the count and run
    // Create.
    ASSERT_TRUE(data->ReadBinary(buffer, stream));
    EXPECT_EQ(buffer->ElementCount(), 3);
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 3), std::vector<uint16_t>({7, 8, 9}));
    buffer->Release();
}
