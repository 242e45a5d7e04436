#pragma once
// Render-side vertex and index buffers. A buffer owns Direct3D buffers (a second one of the same
// size with usage bit 0x10000), or, when its usage kind is 9 without bit 0x20000, takes a fresh
// range of the platform's shared dynamic buffer each time it is locked for writing. Every buffer
// is in the platform's list while it lives; on a lost device the platform releases them all and
// creates them again after the reset.
//
// Usage word: kind in bits 0-4 (memory class: 3 default pool, 9 dynamic, 16 system memory, else
// managed); kind bit 2 keeps the own buffers across ReleaseDeviceBuffers.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/render/platform/ri_shared_buffer.h"
#include "host/d3d9/d3d9.h"

#include <cstdint>

class cRIVertexFormat;

struct cRIUnpackValue {
    float scale = 1.0f;
    float bias = 0.0f;
};

inline constexpr uint32_t kBufferSecondCopy = 0x10000;
inline constexpr uint32_t kBufferOwnStorage = 0x20000;
inline constexpr uint32_t kBufferKeepOnRelease = 0x4;

// Usage kind 9 without 0x20000: ranges of the shared dynamic buffer instead of own storage.
bool IsSharedDynamicUsage(uint32_t usage);
// Bytes per index of index format 0 (bytes), 1 (16-bit) or 2 (32-bit).
uint32_t IndexSizeOf(int32_t indexFormat);

// What the platform makes a buffer from; the format and unpack values are the caller's.
struct cRIVertexBufferDesc {
    uint32_t usage = 15;
    int32_t count = 0;
    cRIVertexFormat* format = nullptr;
    const cRIUnpackValue* unpack = nullptr;
    int32_t unpackCount = 0;
};

struct cRIIndexBufferDesc {
    uint32_t usage = 15;
    int32_t count = 0;
    int32_t indexFormat = 1;
};

class cRIBuffer : public cObject {
    BRISOLT_CLASS(cRIBuffer, cObject);

public:
    // Exactly 1 is read-only; 2 and 4 together are DISCARD with 0x100, else NOOVERWRITE; any
    // other value locks with no flags.
    static DWORD LockFlagsOf(uint32_t flags);

    cRIBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared);
    ~cRIBuffer() override;

    // Elements `first` to `first + count`; a shared dynamic buffer takes a new range instead.
    // Null without a device buffer: the caller then copies nothing.
    virtual void* Lock(uint32_t flags, int32_t first, int32_t count) = 0;
    virtual void Unlock() = 0;
    // The own device buffers, when missing; run by the create command and after a reset.
    virtual void CreateDeviceBuffers() = 0;
    // Drops the own device buffers unless the usage keeps them.
    virtual void ReleaseDeviceBuffers() = 0;

    bool IsSharedDynamic() const;
    int32_t Count() const { return m_count; }
    uint32_t Usage() const { return m_usage; }
    cRISharedBuffer* Shared() const { return m_shared; }

protected:
    int32_t m_count;
    uint32_t m_usage;
    cRISharedBuffer* m_shared;   // counted
};

class cRIVertexBuffer : public cRIBuffer {
    BRISOLT_CLASS(cRIVertexBuffer, cRIBuffer);

public:
    static constexpr int32_t kMaxUnpackValues = 16;

    // Takes a reference to `format`; keeps up to 16 unpack values.
    cRIVertexBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared, cRIVertexFormat* format,
                    const cRIUnpackValue* unpack, int32_t unpackCount);
    ~cRIVertexBuffer() override;
    uint32_t GetMemoryUsage(cObjectSet* visited, uint32_t flags) const override;

    cRIVertexFormat* Format() const { return m_format; }
    uint32_t Stride() const;
    const cArray<cRIUnpackValue>& UnpackValues() const { return m_unpack; }
    // Byte offset of the last range taken from the shared buffer.
    uint32_t RangeOffset() const { return m_rangeOffset; }

protected:
    cRIVertexFormat* m_format;   // counted
    cArray<cRIUnpackValue> m_unpack;
    uint32_t m_rangeOffset = 0;
};

class cRIIndexBuffer : public cRIBuffer {
    BRISOLT_CLASS(cRIIndexBuffer, cRIBuffer);

public:
    // Index format 0: bytes, 1: 16-bit, 2: 32-bit.
    cRIIndexBuffer(int32_t count, uint32_t usage, cRISharedBuffer* shared, int32_t indexFormat);
    uint32_t GetMemoryUsage(cObjectSet* visited, uint32_t flags) const override;

    int32_t IndexFormat() const { return m_indexFormat; }
    uint32_t IndexSize() const;
    // First index of the last range taken from the shared buffer.
    uint32_t RangeStart() const { return m_rangeStart; }

protected:
    int32_t m_indexFormat;
    uint32_t m_rangeStart = 0;
};

class cRIVertexBufferDX9 : public cRIVertexBuffer {
    BRISOLT_CLASS(cRIVertexBufferDX9, cRIVertexBuffer);

public:
    // Takes a reference to `device` (may be null); makes the second buffer when the usage asks.
    cRIVertexBufferDX9(IDirect3DVertexBuffer9* device, int32_t count, uint32_t usage, cRISharedBuffer* shared,
                       cRIVertexFormat* format, const cRIUnpackValue* unpack, int32_t unpackCount);
    ~cRIVertexBufferDX9() override;

    void* Lock(uint32_t flags, int32_t first, int32_t count) override;
    void Unlock() override;
    void CreateDeviceBuffers() override;
    void ReleaseDeviceBuffers() override;

    IDirect3DVertexBuffer9* DeviceBuffer() const { return m_buffer; }
    IDirect3DVertexBuffer9* SecondDeviceBuffer() const { return m_second; }

private:
    IDirect3DVertexBuffer9* m_buffer = nullptr;
    IDirect3DVertexBuffer9* m_second = nullptr;
};

class cRIIndexBufferDX9 : public cRIIndexBuffer {
    BRISOLT_CLASS(cRIIndexBufferDX9, cRIIndexBuffer);

public:
    cRIIndexBufferDX9(IDirect3DIndexBuffer9* device, int32_t count, uint32_t usage, cRISharedBuffer* shared,
                      int32_t indexFormat);
    ~cRIIndexBufferDX9() override;

    void* Lock(uint32_t flags, int32_t first, int32_t count) override;
    void Unlock() override;
    void CreateDeviceBuffers() override;
    void ReleaseDeviceBuffers() override;

    IDirect3DIndexBuffer9* DeviceBuffer() const { return m_buffer; }
    IDirect3DIndexBuffer9* SecondDeviceBuffer() const { return m_second; }

private:
    IDirect3DIndexBuffer9* m_buffer = nullptr;
    IDirect3DIndexBuffer9* m_second = nullptr;
};

class cRIVertexBufferWDX9 : public cRIVertexBufferDX9 {
    BRISOLT_CLASS(cRIVertexBufferWDX9, cRIVertexBufferDX9);

public:
    using cRIVertexBufferDX9::cRIVertexBufferDX9;
};

class cRIIndexBufferWDX9 : public cRIIndexBufferDX9 {
    BRISOLT_CLASS(cRIIndexBufferWDX9, cRIIndexBufferDX9);

public:
    using cRIIndexBufferDX9::cRIIndexBufferDX9;
};
