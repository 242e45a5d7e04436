// cStream's buffer: raw-operation defaults, the codec chain, buffered reads and writes, the
// slow paths of the primitives, flushing, positions and copying. Strings and arrays live in
// stream_strings.cpp, the envelope in stream_envelope.cpp, the text writer in text_writer.cpp.

#include "engine/core/io/stream.h"

#include "engine/core/io/byte_array.h"
#include "engine/core/reflection/class_registry.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cStream);

namespace {

// Used for unsized copies and for copies under 16 KB; larger known counts use the 128 KB block.
constexpr std::size_t kCopyBlockSmall = 16 * 1024;
constexpr std::size_t kCopyBlockLarge = 128 * 1024;

}  // namespace

cStream::cStream() = default;

cStream::~cStream() = default;

// The base has no target, so buffered reads on it come up short and set StreamErrorRead.
std::size_t cStream::ReadRaw(void*, std::size_t)
{
    return 0;
}

std::size_t cStream::WriteRaw(const void*, std::size_t)
{
    return 0;
}

bool cStream::FlushRaw()
{
    return true;
}

// -1 from the size, tell or seek defaults makes the buffered callers set their matching error
// code.
int64_t cStream::GetSizeRaw()
{
    return -1;
}

int64_t cStream::TellRaw()
{
    return -1;
}

int64_t cStream::SeekRaw(int64_t, int)
{
    return -1;
}

// 0 tells callers the target holds no bytes in memory to point at.
std::size_t cStream::TakeRaw(std::size_t, const uint8_t*&)
{
    return 0;
}

// --- The chain -------------------------------------------------------------------------------
// Answers are clamped to what was asked so that a misbehaving target cannot push the buffer
// bookkeeping past its end.

std::size_t cStream::ChainRead(void* dst, std::size_t count)
{
    std::size_t got = (m_codecs.Count() == 0) ? ReadRaw(dst, count) : m_codecs[0]->Read(dst, count);
    return std::min(got, count);
}

std::size_t cStream::ChainWrite(const void* src, std::size_t count)
{
    std::size_t put = (m_codecs.Count() == 0) ? WriteRaw(src, count) : m_codecs[0]->Write(src, count);
    return std::min(put, count);
}

bool cStream::ChainFlush()
{
    return (m_codecs.Count() == 0) ? FlushRaw() : m_codecs[0]->Flush();
}

int64_t cStream::ChainSize()
{
    return (m_codecs.Count() == 0) ? GetSizeRaw() : m_codecs[0]->GetSize();
}

int64_t cStream::ChainTell()
{
    return (m_codecs.Count() == 0) ? TellRaw() : m_codecs[0]->Tell();
}

int64_t cStream::ChainSeek(int64_t offset, int origin)
{
    return (m_codecs.Count() == 0) ? SeekRaw(offset, origin) : m_codecs[0]->Seek(offset, origin);
}

std::size_t cStream::ChainTake(std::size_t count, const uint8_t*& data)
{
    std::size_t got = (m_codecs.Count() == 0) ? TakeRaw(count, data) : m_codecs[0]->Take(count, data);
    return std::min(got, count);
}

// --- Buffered bytes --------------------------------------------------------------------------

std::size_t cStream::Read(std::size_t count, void* dst)
{
    if (!(m_mode & StreamRead)) {
        m_error = StreamErrorRead;
        return 0;
    }
    if (count == 0) {
        return 0;
    }
    auto* out = static_cast<uint8_t*>(dst);
    // Unread bytes, [m_readPos, m_fill).
    std::size_t held = Buffered();
    if (count <= held) {
        std::memcpy(out, m_buffer + m_readPos, count);
        m_readPos += count;
        return count;
    }
    std::memcpy(out, m_buffer + m_readPos, held);
    m_readPos = m_fill = 0;
    std::size_t rest = count - held;
    // A remainder of at least 16 KB bypasses the buffer and lands directly in the caller's memory.
    // For example, 100 held and 20000 asked leaves 19900, which is read directly.
    if (rest >= kBufferSize) {
        std::size_t got = ChainRead(out + held, rest);
        if (got < rest) {
            m_error = StreamErrorRead;
        }
        return held + got;
    }
    // A smaller remainder refills the whole buffer, so the surplus serves later reads. For
    // example, a remainder of 50 with 16384 delivered leaves m_readPos at 50 and 16334 bytes
    // unread.
    m_fill = ChainRead(m_buffer, kBufferSize);
    if (m_fill >= rest) {
        std::memcpy(out + held, m_buffer, rest);
        m_readPos = rest;
        return count;
    }
    std::size_t got = m_fill;
    std::memcpy(out + held, m_buffer, got);
    m_fill = 0;
    m_error = StreamErrorRead;
    return held + got;
}

std::size_t cStream::Write(std::size_t count, const void* src)
{
    if (!(m_mode & StreamWrite)) {
        m_error = StreamErrorWrite;
        return 0;
    }
    if (count == 0) {
        return 0;
    }
    auto* in = static_cast<const uint8_t*>(src);
    // Checking m_fill first keeps the subtraction from wrapping when a failed primitive left the
    // buffer in the spill room.
    if (m_fill <= kBufferSize && count <= kBufferSize - m_fill) {
        std::memcpy(m_buffer + m_fill, in, count);
        m_fill += count;
        return count;
    }
    // Top the buffer up to 16 KB and write it out. A buffer left over the mark by a failed
    // primitive write gets nothing and is written whole.
    std::size_t earlier = m_fill;
    // For example, with 16000 waiting and 1000 offered, top is 384. The full 16384 go out, and the
    // remaining 616 are buffered.
    std::size_t top = earlier < kBufferSize ? kBufferSize - earlier : 0;
    std::memcpy(m_buffer + earlier, in, top);
    std::size_t total = earlier + top;
    std::size_t put = ChainWrite(m_buffer, total);
    m_fill = 0;
    if (put < total) {
        m_error = StreamErrorWrite;
        // The target took none of the caller's bytes. The earlier bytes it refused move to the
        // front for a later flush, and the call reports 0.
        if (put < earlier) {
            std::memmove(m_buffer, m_buffer + put, earlier - put);
            m_fill = earlier - put;
            return 0;
        }
        // Caller bytes the target accepted, not counting the earlier buffered ones.
        return put - earlier;
    }
    std::size_t rest = count - top;
    if (rest < kBufferSize) {
        std::memcpy(m_buffer, in + top, rest);
        m_fill = rest;
        return count;
    }
    // A remainder of 16 KB or more skips the buffer.
    std::size_t direct = ChainWrite(in + top, rest);
    if (direct < rest) {
        m_error = StreamErrorWrite;
    }
    return top + direct;
}

// --- Primitives: the slow paths behind the inline fast paths ----------------------------------

void cStream::Refill()
{
    // Refill is only reached when fewer than 8 bytes are unread, so at most 7 move to the front.
    // The full 16 KB read behind them fits within the spill room.
    std::size_t tail = Buffered();
    std::memmove(m_buffer, m_buffer + m_readPos, tail);
    m_readPos = 0;
    m_fill = tail + ChainRead(m_buffer + tail, kBufferSize);
}

bool cStream::ReadPrimitive(uint8_t* bytes, std::size_t size)
{
    if (m_mode & StreamRead) {
        if (Buffered() < size) {
            Refill();
        }
        if (Buffered() >= size) {
            std::memcpy(bytes, m_buffer + m_readPos, size);
            m_readPos += size;
            return true;
        }
    }
    // Also the path for a stream not open for reading.
    std::memset(bytes, 0, size);
    m_error = StreamErrorRead;
    return false;
}

bool cStream::FlushBuffer()
{
    std::size_t put = ChainWrite(m_buffer, m_fill);
    if (put == m_fill) {
        m_fill = 0;
        return true;
    }
    // The unwritten bytes move to the front so the next attempt sends them in order, once.
    std::memmove(m_buffer, m_buffer + put, m_fill - put);
    m_fill -= put;
    m_error = StreamErrorWrite;
    return false;
}

bool cStream::WritePrimitive(const uint8_t* bytes, std::size_t size)
{
    if (!(m_mode & StreamWrite)) {
        m_error = StreamErrorWrite;
        return false;
    }
    // A buffer at or past the mark must drain first. After that m_fill is below kBufferSize, so an
    // 8-byte value still fits the spill room.
    if (m_fill >= kBufferSize && !FlushBuffer()) {
        return false;
    }
    std::memcpy(m_buffer + m_fill, bytes, size);
    m_fill += size;
    // Crossing the mark: the value sits whole in the spill room; write everything at once.
    return m_fill <= kBufferSize || FlushBuffer();
}

// --- Flushing and positioning ----------------------------------------------------------------

bool cStream::Flush()
{
    // With nothing to write, a read or closed stream's flush succeeds.
    if (!(m_mode & StreamWrite)) {
        return true;
    }
    // The bytes the target took are dropped from the buffer even when it took too few, so
    // that a later flush does not send them twice.
    if (m_fill > 0) {
        std::size_t put = ChainWrite(m_buffer, m_fill);
        std::memmove(m_buffer, m_buffer + put, m_fill - put);
        m_fill -= put;
    }
    if (m_fill > 0 || !ChainFlush()) {
        m_error = StreamErrorFlush;
        return false;
    }
    return true;
}

int64_t cStream::GetTotalSize()
{
    if (!(m_mode & StreamHasSize)) {
        m_error = StreamErrorSize;
        return -1;
    }
    // Flushing first lets bytes still buffered count in the size.
    if (!Flush()) {
        return -1;
    }
    int64_t size = ChainSize();
    if (size < 0) {
        m_error = StreamErrorSize;
        return -1;
    }
    return size;
}

int64_t cStream::Tell()
{
    if (!(m_mode & StreamHasPosition)) {
        m_error = StreamErrorPosition;
        return -1;
    }
    int64_t position = ChainTell();
    if (position < 0) {
        m_error = StreamErrorPosition;
        return -1;
    }
    // In reading, the target is ahead by the unread bytes. For example, a raw position of 16384
    // with 100 unread gives 16284.
    if (m_mode & StreamRead) {
        return position - int64_t(Buffered());
    }
    if (m_mode & StreamWrite) {
        // In writing, the target lags by the bytes still waiting.
        return position + int64_t(m_fill);
    }
    return 0;
}

int64_t cStream::SetPosition(int origin, int64_t offset)
{
    if (!(m_mode & StreamCanSeek) || !(m_mode & (StreamRead | StreamWrite))) {
        m_error = StreamErrorSeek;
        return -1;
    }
    // Pending bytes must land at the old position before moving.
    if ((m_mode & StreamWrite) && !Flush()) {
        return -1;
    }
    if (m_mode & StreamRead) {
        if (origin == SeekCurrent) {
            int64_t unread = int64_t(Buffered());
            // The target is ahead of the logical position by the unread bytes, so a relative
            // offset is shifted back, saturating instead of wrapping. For example, logical 100
            // with 50 unread means raw 150, so an offset of 10 becomes -40 and ends at 110. Begin
            // and End offsets pass unchanged.
            offset = offset < INT64_MIN + unread ? INT64_MIN : offset - unread;
        }
        m_readPos = m_fill = 0;
    }
    return ChainSeek(offset, origin);
}

int64_t cStream::RawBytesLeft()
{
    int64_t size = GetSizeRaw();
    int64_t position = TellRaw();
    if (size < 0 || position < 0) {
        return -1;
    }
    // A raw position past the size counts as nothing left.
    return std::max<int64_t>(size - position, 0);
}

int64_t cStream::GetBytesLeft()
{
    if (!(m_mode & StreamRead)) {
        return -1;
    }
    // Behind a codec the target's bytes are not the bytes the stream delivers.
    int64_t raw = m_codecs.Count() == 0 ? RawBytesLeft() : -1;
    return raw < 0 ? -1 : int64_t(Buffered()) + raw;
}

int32_t cStream::ReservableCount(uint32_t count, int64_t elementBytes)
{
    // Most stored counts are small: the buffer alone shows their elements are there.
    const uint64_t least = uint64_t(std::clamp<int64_t>(elementBytes, 1, kBufferSize));
    if ((m_mode & StreamRead) && count * least <= Buffered()) {
        return static_cast<int32_t>(count);
    }
    const int64_t bytesLeft = GetBytesLeft();
    if (bytesLeft <= 0) {
        return 0;
    }
    // For example, 1000 bytes left at 8 bytes each, with a count of 500, allows 125.
    const int64_t held = bytesLeft / std::max<int64_t>(elementBytes, 1);
    return static_cast<int32_t>(std::min<int64_t>({count, held, INT32_MAX}));
}

// --- Copying ---------------------------------------------------------------------------------

int64_t cStream::CopyUnsized(cStream& source)
{
    cByteArray block;
    if (!block.Resize(kCopyBlockSmall)) {
        return 0;
    }
    int64_t copied = 0;
    std::size_t got = 0;
    do {
        got = source.Read(kCopyBlockSmall, block.GetData());
        std::size_t put = Write(got, block.GetData());
        copied += int64_t(put);
        // This stream took less than it was given, so further blocks would be lost as well.
        if (put < got) {
            break;
        }
    } while (got == kCopyBlockSmall);
    return copied;
}

int64_t cStream::CopyFrom(cStream& source, int64_t count)
{
    if (count == 0) {
        return 0;
    }
    if (count < 0) {
        count = source.GetTotalSize();
    }
    // GetTotalSize answers -1 when the source cannot tell, so the copy runs until the source ends.
    if (count == -1) {
        return CopyUnsized(source);
    }
    // Counts under 16 KB need only the small block.
    std::size_t blockSize = uint64_t(count) < kCopyBlockSmall ? kCopyBlockSmall : kCopyBlockLarge;
    cByteArray work;
    if (!work.Resize(blockSize)) {
        return 0;
    }
    int64_t copied = 0;
    while (copied < count) {
        std::size_t want = std::size_t(std::min<int64_t>(int64_t(blockSize), count - copied));
        std::size_t got = source.Read(want, work.GetData());
        std::size_t put = Write(got, work.GetData());
        copied += int64_t(put);
        // Stops on a short read from the source or a short write here; the bytes written so far
        // are still returned.
        if (put < got || got < want) {
            break;
        }
    }
    return copied;
}
