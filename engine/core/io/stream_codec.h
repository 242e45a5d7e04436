#pragma once
// Stream codecs: transformers between a stream's 16 KB buffer and its raw operations.
//
// The stream envelope builds the chain when a stream opens: at most one compression codec
// (made by class name through the registry, e.g. "cZLibCodec", "cLZ4Codec"), then a
// cLoopbackCodec that hands the transformed bytes back to the stream's raw operations. The
// stream owns the chain and deletes it in cStream::Finish.
//
// A codec is opened once, from the back of the chain to the front, with the stream's open
// flags and the codec behind it; each codec reaches the next through a weak pointer. The base
// passes every operation on to the next codec. After opening, the stream's mode is ANDed with
// each codec's allowed-mode mask: a codec that cannot seek or tell its size clears
// StreamCapabilities (0x1C) there, and the base then answers -1 for what the mask clears.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"

#include <cstddef>
#include <cstdint>

class cStream;

class cStreamCodec : public cObject {
    BRISOLT_CLASS(cStreamCodec, cObject);

public:
    cStreamCodec() = default;

    // Keeps the flags as the mode and links the next codec (null for the last). True.
    virtual bool Open(uint32_t flags, cStreamCodec* next);
    // Closes the next codec; mode 0.
    virtual void Close();
    virtual std::size_t Read(void* dst, std::size_t count);         // bytes delivered
    virtual std::size_t Write(const void* src, std::size_t count);  // bytes taken
    virtual bool Flush();
    // The next codec's answer, or -1 when there is none or the mask clears the capability.
    virtual int64_t GetSize();
    virtual int64_t Tell();
    virtual int64_t Seek(int64_t offset, int origin);               // new position or -1
    // In place, as cStream::TakeRaw: up to `count` of the next bytes in memory; the bytes taken.
    // The base answers 0: a codec's bytes are not those behind it.
    virtual std::size_t Take(std::size_t count, const uint8_t*& data);

    uint32_t GetMode() const { return m_mode; }
    uint32_t GetAllowedModeMask() const { return m_allowedModeMask; }

protected:
    explicit cStreamCodec(uint32_t allowedModeMask) : m_allowedModeMask(allowedModeMask) {}
    cStreamCodec* Next() const { return static_cast<cStreamCodec*>(m_next.Get()); }

private:
    uint32_t m_mode = 0;                    // the stream's open flags; 0 when closed
    uint32_t m_allowedModeMask = ~0u;
    cWPtr m_next;                           // empty for the last codec
};

// The last codec of every chain: passes each operation to the raw operations of the stream it
// was built for. Made by the stream envelope only.
class cLoopbackCodec : public cStreamCodec {
    BRISOLT_CLASS(cLoopbackCodec, cStreamCodec);

public:
    explicit cLoopbackCodec(cStream* stream = nullptr);

    bool Open(uint32_t flags, cStreamCodec* next) override;
    void Close() override;
    std::size_t Read(void* dst, std::size_t count) override;
    std::size_t Write(const void* src, std::size_t count) override;
    bool Flush() override;
    int64_t GetSize() override;
    int64_t Tell() override;
    int64_t Seek(int64_t offset, int origin) override;
    std::size_t Take(std::size_t count, const uint8_t*& data) override;

private:
    cStream* Stream() const;

    cWPtr m_stream;
};
