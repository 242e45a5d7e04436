#pragma once
// cRISharedBuffer: one of the platform's two shared dynamic buffers (16 MB of vertices, 4 MB of
// 16-bit indices), handed out as a ring of write-once ranges. Ranges are locked with
// NOOVERWRITE until the ring wraps; the wrapping lock restarts at 0 with DISCARD | NOOVERWRITE.
// A request larger than the whole buffer is refused.

#include "engine/core/object/object.h"
#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRISharedBuffer : public cObject {
    BRISOLT_CLASS(cRISharedBuffer, cObject);

public:
    explicit cRISharedBuffer(uint32_t capacity) : m_capacity(capacity) {}

    // Makes the device buffer when there is none (after a lost device).
    virtual void CreateDeviceBuffers() = 0;
    virtual void ReleaseDeviceBuffers() = 0;
    // A range of `size` bytes starting at a multiple of `stride`; its byte offset through
    // `offset`. Null for a size beyond the capacity or without a device buffer.
    void* Lock(uint32_t size, uint32_t stride, uint32_t* offset);
    virtual void Unlock() = 0;

    uint32_t Capacity() const { return m_capacity; }
    uint32_t Position() const { return m_position; }

protected:
    virtual void* LockDevice(uint32_t offset, uint32_t size, DWORD flags) = 0;

private:
    uint32_t m_capacity;
    uint32_t m_position = 0;
};

class cRISharedVertexBufferDX9 : public cRISharedBuffer {
    BRISOLT_CLASS(cRISharedVertexBufferDX9, cRISharedBuffer);

public:
    explicit cRISharedVertexBufferDX9(uint32_t capacity) : cRISharedBuffer(capacity) {}
    ~cRISharedVertexBufferDX9() override { ReleaseDeviceBuffers(); }
    void CreateDeviceBuffers() override;
    void ReleaseDeviceBuffers() override;
    void Unlock() override;
    IDirect3DVertexBuffer9* DeviceBuffer() const { return m_buffer; }

protected:
    void* LockDevice(uint32_t offset, uint32_t size, DWORD flags) override;

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};

class cRISharedIndexBufferDX9 : public cRISharedBuffer {
    BRISOLT_CLASS(cRISharedIndexBufferDX9, cRISharedBuffer);

public:
    explicit cRISharedIndexBufferDX9(uint32_t capacity) : cRISharedBuffer(capacity) {}
    ~cRISharedIndexBufferDX9() override { ReleaseDeviceBuffers(); }
    void CreateDeviceBuffers() override;
    void ReleaseDeviceBuffers() override;
    void Unlock() override;
    IDirect3DIndexBuffer9* DeviceBuffer() const { return m_buffer; }

protected:
    void* LockDevice(uint32_t offset, uint32_t size, DWORD flags) override;

private:
    IDirect3DIndexBuffer9* m_buffer = nullptr;
};

class cRISharedVertexBufferWDX9 : public cRISharedVertexBufferDX9 {
    BRISOLT_CLASS(cRISharedVertexBufferWDX9, cRISharedVertexBufferDX9);

public:
    using cRISharedVertexBufferDX9::cRISharedVertexBufferDX9;
};

class cRISharedIndexBufferWDX9 : public cRISharedIndexBufferDX9 {
    BRISOLT_CLASS(cRISharedIndexBufferWDX9, cRISharedIndexBufferDX9);

public:
    using cRISharedIndexBufferDX9::cRISharedIndexBufferDX9;
};
