/*
 * Queues and runs the render commands that create, fill and destroy vertex and index buffer twins.
 * A create runs on the render side against the current platform and stores the made buffer in the
 * cell. The device buffer commands and both fill commands look the twin up as a cRIBuffer. The
 * update command carries the caller's pointer and copies from it only when it runs, while the
 * upload command copies the data into pool blocks at enqueue time. Those blocks are split into
 * pieces of at most kMaxUploadBytes, or of one element when an element is larger than that.
 */
#include "engine/render/commands/buffer_commands.h"

#include "engine/core/memory/memory_pools.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/vertex_format.h"

#include <algorithm>
#include <cstring>

namespace {

struct alignas(16) cCreateVertexBufferRecord {
    cRIHandleCell* cell;
    uint32_t usage;
    int32_t count;
    cRIHandleCell* formatCell;
    int32_t unpackCount;
    // At most kMaxUnpackValues entries are held inline, so the record owns them, and unpackCount
    // says how many are in use.
    cRIUnpackValue unpack[cRIVertexBuffer::kMaxUnpackValues];
};

struct alignas(16) cCreateIndexBufferRecord {
    cRIHandleCell* cell;
    uint32_t usage;
    int32_t count;
    int32_t indexFormat;
};

struct alignas(16) cBufferRecord {
    cRIHandleCell* cell;
};

struct alignas(16) cUpdateBufferRecord {
    // The caller's pointer, not a copy, so the caller's memory must outlive the queued command.
    const void* data;
    uint32_t bytes;
    cRIBufferRange range;
    cRIHandleCell* cell;
};

// The bytes live in a pool block the record owns.
struct alignas(16) cUploadBufferRecord {
    void* bytes;
    uint32_t size;
    cRIBufferRange range;
    cRIHandleCell* cell;

    ~cUploadBufferRecord() { FreeToPool(bytes); }
};

struct alignas(16) cDestroyBufferRecord {
    // A pool block that the destroy command frees when it runs.
    void* cpuCopy;
    cRIHandleCell* cell;
};

void ExecCreateVertexBuffer(cCreateVertexBufferRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    // With no current platform, the create is dropped and the cell gets no twin.
    if (platform == nullptr)
        return;
    cRIVertexBufferDesc desc;
    desc.usage = record.usage;
    desc.count = record.count;
    // The format comes from the twin in its own cell, so that cell must be filled by an earlier
    // command.
    desc.format = TwinOf<cRIVertexFormat>(record.formatCell);
    // desc.unpack points into the record and is valid only during this call.
    desc.unpack = record.unpack;
    desc.unpackCount = record.unpackCount;
    StoreMadeTwin(record.cell, platform->CreateVertexBuffer(desc));
}

void ExecCreateIndexBuffer(cCreateIndexBufferRecord& record)
{
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    StoreMadeTwin(record.cell, platform->CreateIndexBuffer({record.usage, record.count, record.indexFormat}));
}

void ExecCreateDeviceBuffer(cBufferRecord& record)
{
    if (cRIBuffer* buffer = TwinOf<cRIBuffer>(record.cell))
        buffer->CreateDeviceBuffers();
}

void ExecReleaseDeviceBuffer(cBufferRecord& record)
{
    if (cRIBuffer* buffer = TwinOf<cRIBuffer>(record.cell))
        buffer->ReleaseDeviceBuffers();
}

// Lock, copy, unlock; nothing is copied when the lock fails.
void CopyIntoTwin(cRIHandleCell* cell, const void* data, uint32_t bytes, const cRIBufferRange& range)
{
    cRIBuffer* buffer = TwinOf<cRIBuffer>(cell);
    if (buffer == nullptr || data == nullptr)
        return;
    // The lock covers the range's elements with its flags, and the copy writes bytes from the
    // start of the locked memory, so the byte count must fit within that span.
    void* locked = buffer->Lock(range.flags, range.first, range.count);
    if (locked == nullptr)
        return;
    std::memcpy(locked, data, bytes);
    buffer->Unlock();
}

void ExecUpdateBuffer(cUpdateBufferRecord& record)
{
    CopyIntoTwin(record.cell, record.data, record.bytes, record.range);
}

void ExecUploadBuffer(cUploadBufferRecord& record)
{
    CopyIntoTwin(record.cell, record.bytes, record.size, record.range);
}

void ExecDestroyBuffer(cDestroyBufferRecord& record)
{
    // The CPU copy is freed first, and the device buffers are released before the twin. The cell
    // is freed even when it holds no buffer twin.
    FreeToPool(record.cpuCopy);
    if (cRIBuffer* buffer = TwinOf<cRIBuffer>(record.cell))
        buffer->ReleaseDeviceBuffers();
    ReleaseTwinAndFreeCell(record.cell);
}

constexpr auto kCreateVertexBuffer =
    MakeRICommand<cCreateVertexBufferRecord, ExecCreateVertexBuffer>("cRC3DToRI::ExecCreateVertexBuffer");
constexpr auto kCreateIndexBuffer =
    MakeRICommand<cCreateIndexBufferRecord, ExecCreateIndexBuffer>("cRC3DToRI::ExecCreateIndexBuffer");
constexpr auto kCreateDeviceBuffer =
    MakeRICommand<cBufferRecord, ExecCreateDeviceBuffer>("cRC3DToRI::ExecCreateDeviceBuffer");
constexpr auto kReleaseDeviceBuffer =
    MakeRICommand<cBufferRecord, ExecReleaseDeviceBuffer>("cRC3DToRI::ExecReleaseDeviceBuffer");
constexpr auto kUpdateBuffer = MakeRICommand<cUpdateBufferRecord, ExecUpdateBuffer>("cRC3DToRI::ExecUpdateBuffer");
constexpr auto kUploadBuffer = MakeRICommand<cUploadBufferRecord, ExecUploadBuffer>("cRC3DToRI::ExecUploadBuffer");
constexpr auto kDestroyBuffer =
    MakeRICommand<cDestroyBufferRecord, ExecDestroyBuffer>("cRC3DToRI::ExecDestroyBuffer");

// Later pieces of a split upload keep what the earlier ones wrote: no discard.
constexpr uint32_t kDiscardRequest = 0x100;

bool EnqueueUploadPiece(cRC3DToRI& queue, cRIHandleCell* cell, const uint8_t* data, uint32_t elementSize,
                        const cRIBufferRange& piece)
{
    // The piece size in bytes: for example, 100 elements of 12 bytes give 1200 bytes.
    const uint32_t size = uint32_t(piece.count) * elementSize;
    // At least one byte is requested, so a zero-length piece still gets a block and a null result
    // can only mean failure.
    void* bytes = AllocFromPool(5, std::max<uint32_t>(size, 1));
    if (bytes == nullptr)
        return false;
    std::memcpy(bytes, data, size);
    // If the queue refuses the record, the block is freed here and false is returned.
    if (!queue.Enqueue(kUploadBuffer, bytes, size, piece, cell)) {
        FreeToPool(bytes);
        return false;
    }
    return true;
}

}  // namespace

bool EnqueueCreateVertexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t usage, int32_t count,
                               cRIHandleCell* formatCell, const cRIUnpackValue* unpack, int32_t unpackCount)
{
    // The array starts zeroed, and the count is clamped to the range from 0 to kMaxUnpackValues. A
    // negative count copies nothing, and a count above the limit copies only the first
    // kMaxUnpackValues values. unpack must point to at least the clamped count of values.
    cCreateVertexBufferRecord record{cell, usage, count, formatCell, 0, {}};
    record.unpackCount = std::clamp(unpackCount, 0, cRIVertexBuffer::kMaxUnpackValues);
    std::copy_n(unpack, record.unpackCount, record.unpack);
    return queue.Enqueue(kCreateVertexBuffer, record);
}

bool EnqueueCreateIndexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, uint32_t usage, int32_t count,
                              int32_t indexFormat)
{
    return queue.Enqueue(kCreateIndexBuffer, cell, usage, count, indexFormat);
}

bool EnqueueCreateDeviceBuffer(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kCreateDeviceBuffer, cell);
}

bool EnqueueReleaseDeviceBuffer(cRC3DToRI& queue, cRIHandleCell* cell)
{
    return queue.Enqueue(kReleaseDeviceBuffer, cell);
}

bool EnqueueUpdateVertexBuffer(cRC3DToRI& queue, cRIHandleCell* cell, const void* data, uint32_t bytes,
                               const cRIBufferRange& range)
{
    // The pointer is queued as it is, so its bytes must stay valid and unchanged until the command
    // runs.
    return queue.Enqueue(kUpdateBuffer, data, bytes, range, cell);
}

bool EnqueueUploadBuffer(cRC3DToRI& queue, cRIHandleCell* cell, const void* data, uint32_t elementSize,
                         const cRIBufferRange& range)
{
    // Bad input is refused before anything is queued. A zero count passes the check, queues
    // nothing and returns true.
    if (data == nullptr || elementSize == 0 || range.first < 0 || range.count < 0)
        return false;
    // Elements per piece. With 24-byte elements and a limit of 4096 bytes, for example, 4096 / 24
    // gives 170. An element larger than the limit still gets one element per piece.
    const int32_t perPiece = int32_t(std::max<uint32_t>(kMaxUploadBytes / elementSize, 1));
    const auto* bytes = static_cast<const uint8_t*>(data);
    cRIBufferRange piece = range;
    // done advances by the count just queued. For example, 400 elements at 170 per piece queue
    // pieces of 170, 170 and 60, starting at first, first + 170 and first + 340.
    for (int32_t done = 0; done < range.count; done += piece.count) {
        piece.first = range.first + done;
        piece.count = std::min(perPiece, range.count - done);
        // The loop stops at the first failed piece and returns false; pieces already queued stay
        // queued.
        if (!EnqueueUploadPiece(queue, cell, bytes + std::size_t(done) * elementSize, elementSize, piece))
            return false;
        // Only the first piece keeps a discard request from the caller's flags.
        piece.flags &= ~kDiscardRequest;
    }
    return true;
}

bool EnqueueDestroyBuffer(cRC3DToRI& queue, void* cpuCopy, cRIHandleCell* cell)
{
    // The cpuCopy block passes to the command, which frees it when the command runs.
    return queue.Enqueue(kDestroyBuffer, cpuCopy, cell);
}
