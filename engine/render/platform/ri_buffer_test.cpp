/*
 * Tests the buffers through the platform fixture, reading back the host Direct3D layer's call
 * journal to check offsets, sizes and lock flags. Covered are shared-range alignment and ring
 * wrap-around, range starts of shared index buffers, the lock-flag mapping, and byte ranges of own
 * buffers. The tests also check which buffers survive a device reset and how a buffer with no
 * device buffer behaves.
 */
#include "engine/render/platform/ri_buffer.h"

#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/vertex_format.h"

#include <string>

namespace {

// Position, normal and a third 12-byte element: 36 bytes a vertex.
cRIVertexFormat* Stride36Format(cRIPlatformWDX9& platform)
{
    const cRIVertexElement elements[] = {{0, 3, 1}, {12, 3, 2}, {24, 3, 3}};
    return platform.FindOrCreateVertexFormat(elements, 3);
}

// The argument text of the call's last journal entry, or empty when the call never ran.
std::string LastLock(const char* call)
{
    const auto entries = d3d9_host::JournalOf(call);
    return entries.empty() ? std::string() : entries.back().arguments;
}

}  // namespace

class RenderBufferTest : public RenderPlatformTest {};

TEST_F(RenderBufferTest, SharedRangesAlignToTheStrideAndWrapWithADiscard)
{
    cRIVertexFormat* format = Stride36Format(*m_platform);
    ASSERT_EQ(format->Stride(), 36u);
    cRISharedBuffer* shared = m_platform->Registry().sharedVertexBuffer;
    // Seeded with a nonzero value so the check below proves Lock wrote the offset.
    uint32_t offset = 1;
    // Takes 100 bytes first, so the buffer's own range has to move up to 108, the next multiple of
    // the 36-byte stride.
    ASSERT_NE(shared->Lock(100, 1, &offset), nullptr);
    shared->Unlock();
    EXPECT_EQ(offset, 0u);

    cRIVertexBufferDesc desc;
    desc.usage = 9;
    desc.count = 2;
    desc.format = format;
    cRIVertexBufferWDX9* buffer = m_platform->CreateVertexBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->DeviceBuffer(), nullptr) << "a share, no buffer of its own";
    // Flags 6 map to NOOVERWRITE (4096). Two vertices of 36 bytes make 72 bytes at offset 108.
    ASSERT_NE(buffer->Lock(6, 0, 2), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->RangeOffset(), 108u);
    EXPECT_NE(LastLock("VertexBuffer::Lock").find(", 108, 72, 4096"), std::string::npos) << LastLock("VertexBuffer::Lock");

    // One byte more than what remains cannot fit. The ring restarts at 0 and locks with DISCARD
    // and NOOVERWRITE together (8192 + 4096 = 12288).
    const uint32_t rest = shared->Capacity() - shared->Position();
    ASSERT_NE(shared->Lock(rest + 1, 1, &offset), nullptr);
    shared->Unlock();
    EXPECT_EQ(offset, 0u) << "the ring restarts";
    EXPECT_NE(LastLock("VertexBuffer::Lock").find(", 12288"), std::string::npos) << "DISCARD | NOOVERWRITE";

    const uint32_t before = shared->Position();
    // A request larger than the whole buffer fails without moving the write position.
    EXPECT_EQ(shared->Lock(shared->Capacity() + 1, 1, &offset), nullptr) << "larger than the whole buffer";
    EXPECT_EQ(shared->Position(), before);
    buffer->ReleaseDeviceBuffers();
    buffer->Release();
    format->Release();
}

TEST_F(RenderBufferTest, SharedIndexRangesStartAtTheirFirstIndex)
{
    cRIIndexBufferDesc desc;
    desc.usage = 9;
    desc.count = 100;
    desc.indexFormat = 1;
    cRIIndexBufferWDX9* buffer = m_platform->CreateIndexBuffer(desc);
    // Each lock takes 200 bytes, so the second range begins at index 100.
    ASSERT_NE(buffer->Lock(6, 0, 100), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->RangeStart(), 0u);
    ASSERT_NE(buffer->Lock(6, 0, 100), nullptr);
    buffer->Unlock();
    EXPECT_EQ(buffer->RangeStart(), 100u) << "byte 200 of 16-bit indices";
    buffer->Release();
}

TEST_F(RenderBufferTest, LockFlagsAndOwnBufferRanges)
{
    // Pairs of engine flags and expected Direct3D flags. 3 and 0x100 each lack one of the bits
    // needed, so both map to 0.
    const uint32_t flags[][2] = {{1, D3DLOCK_READONLY}, {6, D3DLOCK_NOOVERWRITE}, {0x106, D3DLOCK_DISCARD},
                                 {2, 0},                {3, 0},                   {0x100, 0}};
    for (const auto& f : flags)
        EXPECT_EQ(cRIBuffer::LockFlagsOf(f[0]), f[1]) << "flags " << f[0];

    cRIIndexBufferDesc desc;
    // The default usage 15 gives the buffer its own managed storage.
    desc.count = 10;
    desc.indexFormat = 2;
    cRIIndexBufferWDX9* buffer = m_platform->CreateIndexBuffer(desc);
    ASSERT_NE(buffer->DeviceBuffer(), nullptr);
    // Read-only lock of indices 2 to 4 in 4-byte format: offset 8, size 12, flag 16
    // (D3DLOCK_READONLY).
    ASSERT_NE(buffer->Lock(1, 2, 3), nullptr);
    buffer->Unlock();
    EXPECT_NE(LastLock("IndexBuffer::Lock").find(", 8, 12, 16"), std::string::npos) << LastLock("IndexBuffer::Lock");
    // Indices 8 to 10 run past a 10-index buffer; the host refuses the lock, so Lock returns null.
    EXPECT_EQ(buffer->Lock(0, 8, 3), nullptr) << "beyond the buffer";
    buffer->Release();
}

TEST_F(RenderBufferTest, LostDeviceKeepsManagedBuffersAndRemakesDefaultPoolOnes)
{
    // Usage 15 has the keep bit 0x4, while usage 3 does not. The reset therefore keeps the first
    // buffer but releases and remakes both copies of the second. Host ids tell a remade object
    // from a reused pointer.
    cRIIndexBufferDesc managed;
    managed.count = 4;
    cRIIndexBufferDesc device;
    device.usage = 3 | kBufferSecondCopy;
    device.count = 4;
    cRIIndexBufferWDX9* kept = m_platform->CreateIndexBuffer(managed);
    cRIIndexBufferWDX9* remade = m_platform->CreateIndexBuffer(device);
    ASSERT_NE(remade->SecondDeviceBuffer(), nullptr);
    IDirect3DIndexBuffer9* keptDevice = kept->DeviceBuffer();
    const uint32_t keptId = keptDevice->HostId();
    const uint32_t oldId = remade->DeviceBuffer()->HostId();

    m_platform->ResetDevice();
    EXPECT_EQ(kept->DeviceBuffer(), keptDevice);
    EXPECT_EQ(kept->DeviceBuffer()->HostId(), keptId);
    ASSERT_NE(remade->DeviceBuffer(), nullptr);
    EXPECT_NE(remade->DeviceBuffer()->HostId(), oldId) << "released and made again";
    EXPECT_NE(remade->SecondDeviceBuffer(), nullptr);
    EXPECT_NE(m_platform->Registry().sharedVertexBuffer->DeviceBuffer(), nullptr);
    kept->Release();
    remade->Release();
}

TEST_F(RenderBufferTest, ABufferWithoutDeviceBufferLocksNothing)
{
    // With index-buffer creation failing, the platform still returns a buffer object. It has no
    // device buffer, so Lock yields null and Unlock must tolerate that.
    d3d9_host::FailCreation(eD3D9Kind::IndexBuffer);
    cRIIndexBufferDesc desc;
    desc.count = 4;
    cRIIndexBufferWDX9* buffer = m_platform->CreateIndexBuffer(desc);
    d3d9_host::FailCreation(eD3D9Kind::IndexBuffer, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->DeviceBuffer(), nullptr);
    EXPECT_EQ(buffer->Lock(0, 0, 4), nullptr);
    buffer->Unlock();
    buffer->Release();
}
