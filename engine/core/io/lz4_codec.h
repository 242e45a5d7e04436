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
// codec; reading allocates nothing. It works in place where it can: a block is decoded from the
// next codec's bytes when they are held in memory (cStreamCodec::Take), and straight into the
// reader's bytes when the reader asks for at least the whole block.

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
    // Reads the next block and decodes it into `out` when it fits in `room` bytes, else into the
    // codec's block. The bytes decoded into `out`; 0 also when the content ended or proved broken
    // (m_ended).
    std::size_t NextBlock(uint8_t* out, std::size_t room);
    // The block's `count` compressed bytes: in place when the next codec holds them, else copied
    // into m_compressed. Null when the content is cut short.
    const uint8_t* CompressedBytes(std::size_t count);
    // Reads exactly `count` bytes from the next codec unless it runs dry; the bytes read.
    std::size_t ReadFromNext(uint8_t* dst, std::size_t count);

    uint8_t m_compressed[kMaxCompressedSize];
    uint8_t m_block[kBlockSize];
    std::size_t m_readPos = 0;      // <= m_blockSize
    std::size_t m_blockSize = 0;    // bytes decoded into m_block
    bool m_ended = false;           // the content ended or proved broken
};
