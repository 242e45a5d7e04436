#pragma once
// Physics platform stand-in: the byte stream the SDK reads cooked data from. Values are
// big-endian. A read past the end yields zero and marks the stream failed, so a reader checks
// `failed()` once after a run of reads.

#include "host/physx/nx_foundation.h"

class NxStream {
public:
    virtual ~NxStream() = default;
    virtual NxU8 readByte() const = 0;
    virtual NxU16 readWord() const = 0;
    virtual NxU32 readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, NxU32 size) const = 0;
    // Bytes left to read; a reader checks a stored count against it before allocating.
    virtual size_t remaining() const = 0;
    virtual bool failed() const = 0;
};

// Reads bytes in memory of a known length; never past it.
class NxMemoryReadStream : public NxStream {
public:
    NxMemoryReadStream(const void* bytes, size_t size) : m_bytes(static_cast<const NxU8*>(bytes)), m_size(size) {}

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;
    size_t remaining() const override { return m_size - m_at; }
    bool failed() const override { return m_failed; }

private:
    // The next `count` bytes, or null (and failed) when fewer are left.
    const NxU8* take(size_t count) const;

    const NxU8* m_bytes;
    size_t m_size;
    mutable size_t m_at = 0;
    mutable bool m_failed = false;
};
