#pragma once
// cZLibCodec: raw deflate (RFC 1951, no zlib or gzip wrapper) between a stream's buffer and the
// codec behind it.
//
// Writing deflates at level 1 (window bits -15, memory level 9, default strategy) without
// flushing; every stream flush ends with a full flush point and no final block is ever
// written, so the content ends after the last flush point. Reading inflates (window bits -15)
// everything up to the end of the underlying bytes; the end of the deflate stream or a data
// error stops it for good, and the read comes back short.
// zlib's memory comes from pool 2. Its allowed-mode mask clears StreamCapabilities: the codec
// cannot seek or tell its size or position.

#include "engine/core/io/stream_codec.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

class cZLibCodec : public cStreamCodec {
    BRISOLT_CLASS(cZLibCodec, cStreamCodec);

public:
    static constexpr std::size_t kWorkSize = 16384;

    cZLibCodec();
    ~cZLibCodec() override;

    // Starts deflate with StreamWrite in the flags, inflate otherwise; false when zlib cannot.
    bool Open(uint32_t flags, cStreamCodec* next) override;
    // Ends deflate or inflate; safe to run twice.
    void Close() override;
    std::size_t Read(void* dst, std::size_t count) override;
    std::size_t Write(const void* src, std::size_t count) override;
    // A full flush point, then everything gathered goes to the next codec.
    bool Flush() override;

private:
    enum class eState { Idle, Deflating, Inflating, InflateDone };

    // Writes the gathered output [0, kWorkSize - avail_out) to the next codec. The bytes not
    // taken move to the front and the rest of the work buffer is output space again.
    bool DrainOutput();

    uint8_t m_work[kWorkSize];  // deflate: pending output at the front; inflate: input
    z_stream m_zlib;
    eState m_state = eState::Idle;
};
