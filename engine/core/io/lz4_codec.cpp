/*
 * Turns the next codec's LZ4 blocks into plain bytes for Read. Read copies out of m_block between
 * m_readPos and m_blockSize, and calls NextBlock only when that range is empty. NextBlock reads a
 * header, gets the compressed bytes through CompressedBytes (in place, or gathered into
 * m_compressed) and decodes them into the caller's bytes or into m_block. m_ended latches a clean
 * end and a failure alike until Open clears it.
 */
#include "engine/core/io/lz4_codec.h"

#include "engine/core/io/stream.h"
#include "engine/core/reflection/class_registry.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cLZ4Codec);

cLZ4Codec::cLZ4Codec() : cStreamCodec(~StreamCapabilities) {}

bool cLZ4Codec::Open(uint32_t flags, cStreamCodec* next)
{
    cStreamCodec::Open(flags, next);
    m_readPos = m_blockSize = 0;
    m_ended = false;
    return !(flags & StreamWrite);
}

std::size_t cLZ4Codec::ReadFromNext(uint8_t* dst, std::size_t count)
{
    cStreamCodec* next = Next();
    std::size_t done = 0;
    // The next codec may hand over fewer bytes than asked, so this loops until the count is met. A
    // return of 0 means it ran dry; with no next codec the result is 0.
    while (next && done < count) {
        std::size_t got = next->Read(dst + done, count - done);
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

const uint8_t* cLZ4Codec::CompressedBytes(std::size_t count)
{
    cStreamCodec* next = Next();
    const uint8_t* inPlace = nullptr;
    std::size_t taken = next ? next->Take(count, inPlace) : 0;
    // With count 0, Take leaves inPlace null, and returning that would look like a block cut
    // short. So a zero-length block falls through and gets the non-null m_compressed.
    if (taken == count && count > 0) {
        return inPlace;
    }
    // A partial take is joined to the rest in m_compressed. For count 1000 and taken 600, the 600
    // bytes are copied to the front and the other 400 are read in right after them.
    if (taken > 0) {
        std::memcpy(m_compressed, inPlace, taken);
    }
    return ReadFromNext(m_compressed + taken, count - taken) == count - taken ? m_compressed : nullptr;
}

std::size_t cLZ4Codec::NextBlock(uint8_t* out, std::size_t room)
{
    m_readPos = m_blockSize = 0;
    uint8_t header[kBlockHeaderSize] = {};   // a header cut short decodes no stale bytes
    std::size_t got = ReadFromNext(header, kBlockHeaderSize);
    uint32_t compressed = LoadU32BE(header);
    uint32_t decompressed = LoadU32BE(header + 4);
    const uint8_t* source = nullptr;
    // The size checks come before CompressedBytes, which writes up to `compressed` bytes into
    // m_compressed. They also keep both sizes within int for the decoder.
    if (got < kBlockHeaderSize || compressed > kMaxCompressedSize || decompressed > kBlockSize ||
        (source = CompressedBytes(compressed)) == nullptr) {
        m_ended = true;
        return 0;
    }
    // Decoding needs the whole block at once. With room 300000, a 262144-byte block goes straight
    // to `out`; with room 20000 it goes to m_block, and Read hands it out in pieces.
    const bool direct = decompressed <= room;
    int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(source),
                                      reinterpret_cast<char*>(direct ? out : m_block), int(compressed),
                                      int(decompressed));
    if (decoded < 0 || uint32_t(decoded) != decompressed) {
        m_ended = true;
        return 0;
    }
    if (direct) {
        return decompressed;
    }
    m_blockSize = decompressed;
    return 0;
}

std::size_t cLZ4Codec::Read(void* dst, std::size_t count)
{
    auto* out = static_cast<uint8_t*>(dst);
    std::size_t copied = 0;
    while (copied < count) {
        // Once the block is used up, NextBlock refills it. The loop then re-checks, because
        // NextBlock may have filled `out` directly, filled m_block, or set m_ended.
        if (m_readPos == m_blockSize) {
            if (m_ended) {
                break;
            }
            copied += NextBlock(out + copied, count - copied);
            continue;
        }
        std::size_t n = std::min(count - copied, m_blockSize - m_readPos);
        std::memcpy(out + copied, m_block + m_readPos, n);
        m_readPos += n;
        copied += n;
    }
    return copied;
}

std::size_t cLZ4Codec::Write(const void*, std::size_t)
{
    return 0;
}

bool cLZ4Codec::Flush()
{
    return true;
}
