#pragma once
// Game-side geometry buffers: c3DResource, the base of the geometry resources, c3DBuffer, the
// common part of vertex and index buffers, and c3DIndexBuffer.
//
// A buffer whose usage asks for it (usage bit 2 or 3) keeps a CPU copy of its elements. Lock
// hands out the copy from an element on; Unlock after a write lock (flag bit 1) sends the locked
// range to the render twin, copied into the commands. A shared dynamic vertex buffer (usage kind
// 9 without bit 17) keeps two halves and sends each update by reference to the half just
// written, then switches halves, so the game fills one half while the visualization thread
// copies the other: it must not be written twice in one frame. A lock with flag bit 3 (8) frees
// the copy once it is sent.
//
// Copies that a queued command may still read are freed by a command behind it; without a
// render command queue nothing is queued and copies are freed at once. Game thread only.

#include "engine/core/object/object.h"
#include "engine/render/commands/buffer_commands.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/geometry/geometry_properties.h"

#include <cstdint>

inline constexpr uint32_t kBufferLockFreeCopy = 0x8;
inline constexpr uint32_t kBufferUsageCpuCopy = 0x4 | 0x8;

class c3DResource : public cObject {
    BRISOLT_CLASS(c3DResource, cObject);
};

class c3DBuffer : public c3DResource {
    BRISOLT_CLASS(c3DBuffer, c3DResource);

public:
    ~c3DBuffer() override;

    // Elements first to first + count (count 0: to the end); null, recording nothing, without a
    // CPU copy or for a range outside the buffer.
    uint8_t* Lock(uint32_t flags, int32_t first, int32_t count);
    // Sends the locked range after a write lock; a non-zero count replaces the locked count.
    void Unlock(int32_t count);
    // A new CPU copy (when the usage asks for one) and a new render twin.
    virtual void Create() = 0;
    // Queues the release of the twin's device buffers.
    void ReleaseRenderBuffer();
    // Vertex buffers: sends the last update of a shared dynamic buffer again.
    virtual void Resubmit() {}

    int32_t ElementCount() const { return m_count; }
    uint32_t Usage() const { return m_usage; }
    bool HasCpuCopy() const { return m_copy != nullptr; }
    bool IsSharedDynamic() const { return IsSharedDynamicUsage(m_usage); }
    cRIHandleCell* RenderCell() const { return m_cell; }
    // 0 or 1: the half of a shared dynamic buffer written next.
    uint32_t Half() const { return m_half; }
    const cRIBufferRange& LastLock() const { return m_last; }

protected:
    c3DBuffer(uint32_t usage, int32_t count);

    // How the "ElementCount" data kinds reach a buffer: allocating sets the element count and
    // runs Create; locks and unlocks are the buffer's own.
    static cBufferDataAccess DataAccess();

    // Bytes per element.
    virtual uint32_t ElementSize() const = 0;
    // Whether the copy has two halves that updates alternate between (shared dynamic vertex
    // buffers).
    virtual bool HasHalves() const { return false; }
    // Makes the handle cell once.
    void MakeCell();
    // Frees the old CPU copy and allocates `elements` elements (plus 16 bytes of slack).
    void ReplaceCpuCopy(int32_t elements);
    uint8_t* CpuCopy() const { return m_copy; }
    // Element `element` of half `half` of the copy.
    const uint8_t* HalfData(uint32_t half, int32_t element) const;

    int32_t m_count;
    uint32_t m_usage;

private:
    // Queues the range: by reference to the half just written, or copied.
    void Send(cRC3DToRI& queue, const cRIBufferRange& range);
    // Frees the copy behind every queued command that may read it.
    void FreeCpuCopy();

    cRIHandleCell* m_cell = nullptr;
    uint8_t* m_copy = nullptr;             // pool 5; 16-byte aligned
    cRIBufferRange m_lock{0, -1, 0};       // the lock in progress; first -1 when none
    uint32_t m_half = 0;
    cRIBufferRange m_last{0, -1, 0};
};

// {usage, element count, index format (0, 1 or 2: 1-, 2- or 4-byte indices)}.
struct c3DIndexBufferDesc {
    uint32_t usage = 15;
    int32_t count = 0;
    int32_t indexFormat = 0;
};

class c3DIndexBuffer : public c3DBuffer {
    BRISOLT_CLASS(c3DIndexBuffer, c3DBuffer);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DIndexBuffer();
    explicit c3DIndexBuffer(const c3DIndexBufferDesc& desc);

    // The common set-up, the handle cell, then Create when the index format is not 0.
    void SetupProperties(int flag) override;
    void Create() override;

    int32_t IndexFormat() const { return m_indexFormat; }

protected:
    uint32_t ElementSize() const override { return IndexSizeOf(m_indexFormat); }

private:
    int32_t m_indexFormat = 0;
};
