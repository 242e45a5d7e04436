#pragma once
// cLZ4Codec: reads LZ4-compressed stream content, a sequence of blocks, each:
//
//     compressed size c     U32 big-endian, at most kMaxCompressedSize
//     decompressed size d   U32 big-endian, at most kBlockSize
//     c bytes               one LZ4 block that decodes to exactly d bytes
//
// The content ends where the next block header would begin. A header cut short, a size above
// the buffers, a block cut short or one that does not decode to exactly d bytes stops the
// codec for good: reads then come back short and the stream reports a read error.
// The codec only decodes: opening it for writing fails. Its allowed-mode mask clears
// StreamCapabilities: it cannot seek or tell its size or position. Both buffers live in the
// codec; reading allocates nothing.

#include "engine/core/io/stream_codec.h"

#include <cstddef>
#include <cstdint>

class cLZ4Codec : public cStreamCodec {
    BRISOLT_CLASS(cLZ4Codec, cStreamCodec);

public:
    static constexpr std::size_t kMaxCompressedSize = 264000;
    static constexpr std::size_t kBlockSize = 262144;
    static constexpr std::size_t kBlockHeaderSize = 8;

    cLZ4Codec();

    // Empties the block. False with StreamWrite in the flags.
    bool Open(uint32_t flags, cStreamCodec* next) override;
    std::size_t Read(void* dst, std::size_t count) override;
    // Takes nothing: there is no LZ4 writer.
    std::size_t Write(const void* src, std::size_t count) override;
    bool Flush() override;

private:
    // Reads and decodes the next block; false at the end of the content or when it is broken.
    bool NextBlock();
    // Reads exactly `count` bytes from the next codec unless it runs dry; the bytes read.
    std::size_t ReadFromNext(uint8_t* dst, std::size_t count);

    uint8_t m_compressed[kMaxCompressedSize];
    uint8_t m_block[kBlockSize];
    std::size_t m_readPos = 0;      // <= m_blockSize
    std::size_t m_blockSize = 0;    // bytes decoded into m_block
    bool m_ended = false;           // the content ended or proved broken
};
