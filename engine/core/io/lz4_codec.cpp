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
    while (next && done < count) {
        std::size_t got = next->Read(dst + done, count - done);
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

bool cLZ4Codec::NextBlock()
{
    m_readPos = m_blockSize = 0;
    uint8_t header[kBlockHeaderSize] = {};   // a header cut short decodes no stale bytes
    std::size_t got = ReadFromNext(header, kBlockHeaderSize);
    uint32_t compressed = LoadU32BE(header);
    uint32_t decompressed = LoadU32BE(header + 4);
    if (got < kBlockHeaderSize || compressed > kMaxCompressedSize || decompressed > kBlockSize ||
        ReadFromNext(m_compressed, compressed) < compressed) {
        m_ended = true;
        return false;
    }
    int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(m_compressed),
                                      reinterpret_cast<char*>(m_block), int(compressed), int(decompressed));
    if (decoded < 0 || uint32_t(decoded) != decompressed) {
        m_ended = true;
        return false;
    }
    m_blockSize = decompressed;
    return true;
}

std::size_t cLZ4Codec::Read(void* dst, std::size_t count)
{
    std::size_t copied = 0;
    while (copied < count) {
        if (m_readPos == m_blockSize && (m_ended || !NextBlock())) {
            break;
        }
        std::size_t n = std::min(count - copied, m_blockSize - m_readPos);
        std::memcpy(static_cast<uint8_t*>(dst) + copied, m_block + m_readPos, n);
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
