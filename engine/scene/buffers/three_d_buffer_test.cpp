#include "engine/scene/buffers/three_d_buffer.h"

#include "engine/render/platform/platform_test_fixture.h"

#include <cstring>
#include <vector>

class GeometryBufferTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        m_queue = new cRC3DToRI();
    }

    void TearDown() override
    {
        Run();
        delete m_queue;
        RenderPlatformTest::TearDown();
    }

    void Run()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    c3DIndexBuffer* MakeIndexBuffer(uint32_t usage, int32_t count, int32_t format = 1)
    {
        auto* buffer = new c3DIndexBuffer({usage, count, format});
        buffer->AddRef();
        buffer->SetupProperties(0);
        return buffer;
    }

    static std::vector<uint16_t> DeviceIndices(const c3DBuffer& buffer, int32_t count)
    {
        auto* twin = TwinOf<cRIIndexBufferWDX9>(buffer.RenderCell());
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
        m_queue->Journal().Start();
        work(buffer);
        m_queue->Journal().Stop();
        return m_queue->Journal().Commands();
    }

    cRC3DToRI* m_queue = nullptr;
};

TEST_F(GeometryBufferTest, WrittenIndicesReachTheTwin)
{
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 6);
    ASSERT_TRUE(buffer->HasCpuCopy());
    auto* indices = reinterpret_cast<uint16_t*>(buffer->Lock(2, 0, 0));
    ASSERT_NE(indices, nullptr) << "count 0 from element 0 locks the whole buffer";
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices, quad, sizeof quad);
    buffer->Unlock(0);
    EXPECT_EQ(buffer->LastLock().count, 6);
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 6), std::vector<uint16_t>(quad, quad + 6));

    auto* tail = reinterpret_cast<uint16_t*>(buffer->Lock(2, 4, 0));
    ASSERT_EQ(tail, indices + 4);
    tail[0] = 9;
    tail[1] = 8;
    buffer->Unlock(0);
    EXPECT_EQ(buffer->LastLock().first, 4);
    EXPECT_EQ(buffer->LastLock().count, 2) << "count 0 means the rest after the first element";
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 6), std::vector<uint16_t>({0, 1, 2, 2, 9, 8}));
    buffer->Release();
    Run();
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
    EXPECT_TRUE(Commands([](c3DBuffer& b) { b.Unlock(0); }, *buffer).empty()) << "a refused lock sends nothing";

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
        b.Lock(1, 0, 0);
        b.Unlock(0);
    };
    EXPECT_TRUE(Commands(readOnly, *buffer).empty());
    const auto writeOnce = [](c3DBuffer& b) {
        std::memset(b.Lock(2 | 8, 0, 0), 0x11, 8);
        b.Unlock(0);
    };
    const std::vector<std::string> sent = Commands(writeOnce, *buffer);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "cRC3DToRI::ExecUploadBuffer"), 1) << "written once";
    EXPECT_FALSE(buffer->HasCpuCopy());
    EXPECT_EQ(buffer->Lock(2, 0, 0), nullptr) << "the copy is gone";
    Run();
    EXPECT_EQ(DeviceIndices(*buffer, 4), std::vector<uint16_t>(4, 0x1111));
    buffer->Create();
    EXPECT_TRUE(buffer->HasCpuCopy()) << "Create makes a new copy";
    buffer->ReleaseRenderBuffer();
    buffer->Release();
}

TEST_F(GeometryBufferTest, BuffersMadeWithoutAQueueQueueNothing)
{
    cRC3DToRI* queue = m_queue;
    Run();
    m_queue = nullptr;
    delete queue;
    c3DIndexBuffer* buffer = MakeIndexBuffer(15, 4);
    ASSERT_NE(buffer->Lock(2 | 8, 0, 0), nullptr);
    buffer->Unlock(0);
    EXPECT_FALSE(buffer->HasCpuCopy());
    buffer->Create();
    buffer->Release();
    m_queue = new cRC3DToRI();
}
