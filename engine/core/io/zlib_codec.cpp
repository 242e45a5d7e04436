/*
 * Connects zlib's raw deflate and inflate to the next codec in a stream chain. Open picks a
 * direction and sets up the z_stream; after that only the matching Read or Write does anything,
 * and Close ends the zlib state. m_work is shared by both directions. When deflating it holds
 * compressed bytes that DrainOutput has not yet passed on. When inflating it holds input pulled
 * from the next codec.
 */
#include "engine/core/io/zlib_codec.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/class_registry.h"

#include <algorithm>
#include <climits>
#include <cstring>

BRISOLT_REGISTER_CLASS(cZLibCodec);

namespace {

constexpr int kLevel = 1;
constexpr int kWindowBits = -15;    // raw deflate, 32 KB window
constexpr int kMemoryLevel = 9;

// Ignores zlib's opaque pointer. The byte count is computed in std::size_t rather than uInt, and a
// zero-byte request gets nullptr without touching the pool.
voidpf AllocFromZLibPool(voidpf, uInt items, uInt size)
{
    std::size_t bytes = std::size_t(items) * size;
    return bytes ? AllocFromSlot(cMemoryManager::GetPool(2), bytes) : nullptr;
}

void FreeToZLibPool(voidpf, voidpf block)
{
    if (block) {
        FreeToPool(block);
    }
}

// avail_in and avail_out are uInt, so a larger request goes through in pieces. For a 5 GB count
// the first piece is UINT_MAX bytes and the loop feeds the rest.
uInt ChunkOf(std::size_t remaining)
{
    return uInt(std::min<std::size_t>(remaining, UINT_MAX));
}

}  // namespace

// Starts Idle with a zeroed z_stream, so a Close or destructor before any Open ends no zlib state.
cZLibCodec::cZLibCodec() : cStreamCodec(~StreamCapabilities)
{
    std::memset(&m_zlib, 0, sizeof m_zlib);
}

cZLibCodec::~cZLibCodec()
{
    Close();
}

bool cZLibCodec::Open(uint32_t flags, cStreamCodec* next)
{
    // Ends any earlier deflate or inflate before the memset below wipes its z_stream, so reopening
    // does not strand zlib memory from the last session.
    Close();
    cStreamCodec::Open(flags, next);
    std::memset(&m_zlib, 0, sizeof m_zlib);
    m_zlib.zalloc = AllocFromZLibPool;
    m_zlib.zfree = FreeToZLibPool;
    if (flags & StreamWrite) {
        if (deflateInit2(&m_zlib, kLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
            return false;
        }
        m_zlib.next_out = m_work;
        m_zlib.avail_out = kWorkSize;
        m_state = eState::Deflating;
    } else {
        // avail_in stays 0 after the memset, so the first Read pulls input from the next codec.
        if (inflateInit2(&m_zlib, kWindowBits) != Z_OK) {
            return false;
        }
        m_state = eState::Inflating;
    }
    return true;
}

void cZLibCodec::Close()
{
    if (m_state == eState::Deflating) {
        deflateEnd(&m_zlib);
    } else if (m_state != eState::Idle) {
        inflateEnd(&m_zlib);
    }
    m_state = eState::Idle;
}

std::size_t cZLibCodec::Read(void* dst, std::size_t count)
{
    std::size_t produced = 0;
    while (m_state == eState::Inflating && produced < count) {
        if (m_zlib.avail_in == 0) {
            cStreamCodec* next = Next();
            // With no next codec, or when it has nothing more, the loop ends but the state stays
            // Inflating. A later Read can still pull input that arrives then.
            std::size_t got = next ? next->Read(m_work, kWorkSize) : 0;
            if (got == 0) {
                break;
            }
            m_zlib.next_in = m_work;
            m_zlib.avail_in = uInt(got);
        }
        uInt chunk = ChunkOf(count - produced);
        // Inflates straight into the caller's buffer. `produced` grows by the part of `chunk` that
        // inflate filled.
        m_zlib.next_out = static_cast<Bytef*>(dst) + produced;
        m_zlib.avail_out = chunk;
        int result = inflate(&m_zlib, Z_NO_FLUSH);
        produced += chunk - m_zlib.avail_out;
        // The end of the deflate stream, a data error, or no progress with input and room
        // left: nothing more will come out of this stream.
        if (result != Z_OK && !(result == Z_BUF_ERROR && m_zlib.avail_in == 0)) {
            m_state = eState::InflateDone;
        }
    }
    return produced;
}

bool cZLibCodec::DrainOutput()
{
    // Example: with 10000 of 16384 gathered bytes taken, 6384 move to the front, next_out points
    // at offset 6384, avail_out is 10000, and the result is false. With no next codec nothing is
    // taken.
    std::size_t gathered = kWorkSize - m_zlib.avail_out;
    cStreamCodec* next = Next();
    std::size_t taken = next ? std::min(next->Write(m_work, gathered), gathered) : 0;
    std::size_t left = gathered - taken;
    if (left > 0 && taken > 0) {
        std::memmove(m_work, m_work + taken, left);
    }
    m_zlib.next_out = m_work + left;
    m_zlib.avail_out = uInt(kWorkSize - left);
    return left == 0;
}

std::size_t cZLibCodec::Write(const void* src, std::size_t count)
{
    std::size_t consumed = 0;
    while (m_state == eState::Deflating && consumed < count) {
        uInt chunk = ChunkOf(count - consumed);
        m_zlib.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(src)) + consumed;
        m_zlib.avail_in = chunk;
        int result = deflate(&m_zlib, Z_NO_FLUSH);
        uInt untaken = m_zlib.avail_in;
        consumed += chunk - untaken;
        m_zlib.avail_in = 0;    // the caller's bytes are not kept past this call
        if (result != Z_OK && result != Z_BUF_ERROR) {
            break;
        }
        // Output is drained only when the work buffer is full. Partial output waits for a later
        // Write or for Flush. A drain that leaves bytes behind stops the write, and `consumed`
        // counts only what deflate took.
        if (m_zlib.avail_out == 0) {
            if (!DrainOutput()) {
                break;
            }
        } else if (untaken != 0) {
            break;  // room left yet input refused: no progress is possible
        }
    }
    return consumed;
}

bool cZLibCodec::Flush()
{
    if (m_state != eState::Deflating) {
        return true;
    }
    m_zlib.avail_in = 0;
    // With no input, a full flush writes out everything pending and ends with an empty stored
    // block. The tests read that block as 00 00 FF FF.
    deflate(&m_zlib, Z_FULL_FLUSH);
    // A full output buffer means the flush may not be done. Each drain frees room, then deflate is
    // called again to go on with the same flush. The drain after the loop sends the remainder.
    while (m_zlib.avail_out == 0) {
        if (!DrainOutput()) {
            return false;
        }
        deflate(&m_zlib, Z_FULL_FLUSH);
    }
    return DrainOutput();
}
