#include "engine/core/io/stream.h"

#include "engine/core/io/byte_array.h"
#include "engine/core/reflection/class_registry.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cStream);

namespace {

constexpr uint8_t kEnvelopeMagic[4] = {'B', 'R', 'I', 'S'};
constexpr uint8_t kEnvelopeVersion = 1;

// Open flags and the header flag bit that carries each, in bit order.
constexpr uint32_t kHeaderFlags[] = {StreamBinaryObjects, StreamZLib, StreamCompactObjects,
                                     StreamReserved, StreamNoRootHeader, StreamLZ4};
constexpr uint32_t kAllHeaderFlags = StreamBinaryObjects | StreamZLib | StreamCompactObjects |
                                     StreamReserved | StreamNoRootHeader | StreamLZ4;
// Open flags the envelope copies into the mode.
constexpr uint32_t kModeFlags = StreamBinaryObjects | StreamCompactObjects | StreamWriterOption |
                                StreamNoRootHeader;

// Strings up to this size are allocated at once whatever the stream can tell about its size.
constexpr std::size_t kTrustedStringBytes = 64 * 1024;
// The most characters a string value can hold.
constexpr uint64_t kMaxStringUnits = INT32_MAX - 4;

constexpr std::size_t kCopyBlockSmall = 16 * 1024;
constexpr std::size_t kCopyBlockLarge = 128 * 1024;

}  // namespace

cStream::cStream() = default;

cStream::~cStream() = default;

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
    std::size_t held = Buffered();
    if (count <= held) {
        std::memcpy(out, m_buffer + m_readPos, count);
        m_readPos += count;
        return count;
    }
    std::memcpy(out, m_buffer + m_readPos, held);
    m_readPos = m_fill = 0;
    std::size_t rest = count - held;
    if (rest >= kBufferSize) {
        std::size_t got = ChainRead(out + held, rest);
        if (got < rest) {
            m_error = StreamErrorRead;
        }
        return held + got;
    }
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
    if (m_fill <= kBufferSize && count <= kBufferSize - m_fill) {
        std::memcpy(m_buffer + m_fill, in, count);
        m_fill += count;
        return count;
    }
    // Top the buffer up to 16 KB and write it out. A buffer left over the mark by a failed
    // primitive write gets nothing and is written whole.
    std::size_t earlier = m_fill;
    std::size_t top = earlier < kBufferSize ? kBufferSize - earlier : 0;
    std::memcpy(m_buffer + earlier, in, top);
    std::size_t total = earlier + top;
    std::size_t put = ChainWrite(m_buffer, total);
    m_fill = 0;
    if (put < total) {
        m_error = StreamErrorWrite;
        if (put < earlier) {
            std::memmove(m_buffer, m_buffer + put, earlier - put);
            m_fill = earlier - put;
            return 0;
        }
        return put - earlier;
    }
    std::size_t rest = count - top;
    if (rest < kBufferSize) {
        std::memcpy(m_buffer, in + top, rest);
        m_fill = rest;
        return count;
    }
    std::size_t direct = ChainWrite(in + top, rest);
    if (direct < rest) {
        m_error = StreamErrorWrite;
    }
    return top + direct;
}

// --- Primitives: the slow paths behind the inline fast paths ----------------------------------

void cStream::Refill()
{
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
    if (m_fill >= kBufferSize && !FlushBuffer()) {
        return false;
    }
    std::memcpy(m_buffer + m_fill, bytes, size);
    m_fill += size;
    // Crossing the mark: the value sits whole in the spill room; write everything at once.
    return m_fill <= kBufferSize || FlushBuffer();
}

// --- Wide strings and arrays -----------------------------------------------------------------

// Writes out exactly 16 KB of a buffer filled to at least that and moves the spilled bytes to
// the front. A short write loses the buffer.
bool cStream::WriteFullBlock()
{
    if (ChainWrite(m_buffer, kBufferSize) < kBufferSize) {
        m_fill = 0;
        m_error = StreamErrorFlush;
        return false;
    }
    m_fill -= kBufferSize;
    std::memmove(m_buffer, m_buffer + kBufferSize, m_fill);
    return true;
}

template <typename Unit>
bool cStream::WriteUnits(const Unit* src, std::size_t n)
{
    if (!(m_mode & StreamWrite)) {
        m_error = StreamErrorWrite;
        return false;
    }
    while (n > 0) {
        if (m_fill >= kBufferSize && !WriteFullBlock()) {
            return false;
        }
        // Every value that starts below the mark; the last one may end in the spill room.
        std::size_t batch = std::min(n, (kBufferSize - m_fill + sizeof(Unit) - 1) / sizeof(Unit));
        uint8_t* out = m_buffer + m_fill;
        for (std::size_t i = 0; i < batch; ++i, out += sizeof(Unit)) {
            if constexpr (sizeof(Unit) == 2) {
                out[0] = uint8_t(src[i] >> 8);
                out[1] = uint8_t(src[i]);
            } else {
                StoreU32BE(out, src[i]);
            }
        }
        m_fill += batch * sizeof(Unit);
        src += batch;
        n -= batch;
    }
    return m_fill < kBufferSize || WriteFullBlock();
}

bool cStream::WriteWideChars(const uint16_t* src, std::size_t n)
{
    return WriteUnits(src, n);
}

bool cStream::WriteU32Array(const uint32_t* src, std::size_t n)
{
    return WriteUnits(src, n);
}

template <typename Unit>
std::size_t cStream::ReadUnits(Unit* dst, std::size_t n)
{
    if (!(m_mode & StreamRead)) {
        m_error = StreamErrorRead;
        return 0;
    }
    if (n > SIZE_MAX / sizeof(Unit)) {
        n = SIZE_MAX / sizeof(Unit);
    }
    auto* bytes = reinterpret_cast<uint8_t*>(dst);
    std::size_t got = Read(n * sizeof(Unit), bytes);
    std::size_t whole = got / sizeof(Unit);
    std::size_t partial = got % sizeof(Unit);
    if (partial) {
        // Only a short read leaves a partial value, and a short read leaves the buffer empty.
        std::memcpy(m_buffer, bytes + whole * sizeof(Unit), partial);
        m_readPos = 0;
        m_fill = partial;
    }
    for (std::size_t i = 0; i < whole; ++i) {
        const uint8_t* p = bytes + i * sizeof(Unit);
        if constexpr (sizeof(Unit) == 2) {
            dst[i] = static_cast<Unit>(p[0] << 8 | p[1]);
        } else {
            dst[i] = LoadU32BE(p);
        }
    }
    return whole;
}

std::size_t cStream::ReadWideChars(uint16_t* dst, std::size_t n)
{
    return ReadUnits(dst, n);
}

std::size_t cStream::ReadU32Array(uint32_t* dst, std::size_t n)
{
    return ReadUnits(dst, n);
}

bool cStream::WriteStringW(const cStringW& value)
{
    const char16_t* units = value.Text();
    int32_t length = value.Length();
    uint32_t count = static_cast<uint32_t>(CountCodePoints(units, length));
    if (!WriteU32(count)) {
        return false;
    }
    int32_t i = 0;
    for (uint32_t written = 0; written < count && i < length; ++written) {
        uint32_t u = units[i++];
        if (u >= 0xD800 && u <= 0xDFFF && i < length) {
            uint32_t v = units[i++];
            u = (u - 0xD800) * 0x400 + (v - 0xDC00) + 0x10000;
        }
        if (m_fill >= kBufferSize && !WriteFullBlock()) {
            return false;
        }
        StoreU32BE(m_buffer + m_fill, u);
        m_fill += 4;
    }
    return m_fill < kBufferSize || WriteFullBlock();
}

// How string data of `bytes` is read: small strings at once; larger ones at once when the
// stream can tell it holds them, staged when it cannot tell, and not at all (read error) when
// it can tell it holds fewer.
cStream::eStringRead cStream::PlanStringRead(uint64_t bytes)
{
    if (bytes <= kTrustedStringBytes) {
        return eStringRead::Direct;
    }
    int64_t left = GetBytesLeft();
    if (left < 0) {
        return eStringRead::Staged;
    }
    if (uint64_t(left) < bytes) {
        m_error = StreamErrorRead;
        return eStringRead::TooLong;
    }
    return eStringRead::Direct;
}

// Reads `bytes` into a staging array that grows with what actually arrives, so that a count
// the stream cannot back allocates no more than twice what came.
bool cStream::ReadStaged(std::size_t bytes, cByteArray& staging)
{
    std::size_t done = 0;
    while (done < bytes) {
        std::size_t step = std::min(bytes - done, std::max(kTrustedStringBytes, done));
        if (!staging.Resize(done + step)) {
            m_error = StreamErrorRead;
            return false;
        }
        if (Read(step, staging.GetData() + done) != step) {
            return false;
        }
        done += step;
    }
    return true;
}

bool cStream::ReadString(cString& value)
{
    uint32_t length = 0;
    if (!ReadU32(length)) {
        return false;
    }
    if (length == 0) {
        value.Clear();
        return true;
    }
    bool ok = false;
    switch (length <= kMaxStringUnits ? PlanStringRead(length) : eStringRead::TooLong) {
    case eStringRead::Direct:
        ok = Read(length, value.PrepareBuffer(int32_t(length))) == length;
        break;
    case eStringRead::Staged: {
        cByteArray staging;
        ok = ReadStaged(length, staging);
        if (ok) {
            value.Assign(reinterpret_cast<const char*>(staging.GetData()), int32_t(length));
        }
        break;
    }
    case eStringRead::TooLong:
        m_error = StreamErrorRead;
        break;
    }
    if (!ok) {
        value.Clear();
    }
    return ok;
}

namespace {

// Converts `count` big-endian UTF-32 code points stored at the front of `units` into UTF-16 in
// place, stopping at a 0. Room for 2 * count + 1 units. Returns the units produced.
int32_t CodePointsToUtf16(char16_t* units, uint32_t count)
{
    const auto* in = reinterpret_cast<const uint8_t*>(units);
    char16_t* out = units;
    int32_t room = int32_t(2 * count + 1);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t c = LoadU32BE(in + 4 * std::size_t(i));
        if (c == 0) {
            break;
        }
        EncodeUtf16(c, out, room);
    }
    return int32_t(out - units);
}

}  // namespace

bool cStream::ReadStringW(cStringW& value)
{
    uint32_t count = 0;
    if (!ReadU32(count)) {
        return false;
    }
    if (count == 0) {
        value.ClearKeepBuffer();
        return true;
    }
    // Room for 2 * count + 1 units; the code points are read into that very storage.
    uint64_t units = uint64_t(count) * 2 + 1;
    std::size_t bytes = std::size_t(count) * 4;
    bool ok = false;
    switch (units <= kMaxStringUnits ? PlanStringRead(bytes) : eStringRead::TooLong) {
    case eStringRead::Direct: {
        char16_t* storage = value.PrepareBuffer(int32_t(units));
        ok = Read(bytes, storage) == bytes;
        if (ok) {
            value.SetLength(CodePointsToUtf16(storage, count));
        }
        break;
    }
    case eStringRead::Staged: {
        cByteArray staging;
        ok = ReadStaged(bytes, staging);
        if (ok) {
            char16_t* storage = value.PrepareBuffer(int32_t(units));
            std::memcpy(storage, staging.GetData(), bytes);
            value.SetLength(CodePointsToUtf16(storage, count));
        }
        break;
    }
    case eStringRead::TooLong:
        m_error = StreamErrorRead;
        break;
    }
    if (!ok) {
        value.ClearKeepBuffer();
    }
    return ok;
}

// --- Flushing and positioning ----------------------------------------------------------------

bool cStream::Flush()
{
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
    if (m_mode & StreamRead) {
        return position - int64_t(Buffered());
    }
    if (m_mode & StreamWrite) {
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
    if ((m_mode & StreamWrite) && !Flush()) {
        return -1;
    }
    if (m_mode & StreamRead) {
        if (origin == SeekCurrent) {
            int64_t unread = int64_t(Buffered());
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
    if (count == -1) {
        return CopyUnsized(source);
    }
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
        if (put < got || got < want) {
            break;
        }
    }
    return copied;
}

// --- Envelope and codec chain ----------------------------------------------------------------

// Reads the header into the buffer. A stream without the magic keeps the bytes as data.
cStream::eEnvelope cStream::ReadEnvelope(uint32_t& flags)
{
    m_readPos = 0;
    m_fill = std::min(ReadRaw(m_buffer, kEnvelopeSize), kEnvelopeSize);
    if (m_fill < kEnvelopeSize || std::memcmp(m_buffer, kEnvelopeMagic, 4) != 0) {
        return eEnvelope::Plain;
    }
    if (m_buffer[4] != kEnvelopeVersion || m_buffer[5] != 0) {
        return eEnvelope::Refused;
    }
    flags &= ~kAllHeaderFlags;
    for (std::size_t bit = 0; bit < std::size(kHeaderFlags); ++bit) {
        if (m_buffer[6] & (1u << bit)) {
            flags |= kHeaderFlags[bit];
        }
    }
    m_fill = 0;
    return eEnvelope::Header;
}

bool cStream::WriteEnvelope(uint32_t flags)
{
    uint8_t flagByte = 0;
    for (std::size_t bit = 0; bit < std::size(kHeaderFlags); ++bit) {
        if (flags & kHeaderFlags[bit]) {
            flagByte |= uint8_t(1u << bit);
        }
    }
    if (flagByte == 0) {
        return true;
    }
    const uint8_t header[kEnvelopeSize] = {'B', 'R', 'I', 'S', kEnvelopeVersion, 0, flagByte, 0};
    return WriteRaw(header, kEnvelopeSize) >= kEnvelopeSize;
}

bool cStream::BuildCodecChain(uint32_t flags)
{
    const char* codecName = (flags & StreamLZ4) ? "cLZ4Codec" : (flags & StreamZLib) ? "cZLibCodec" : nullptr;
    if (!codecName) {
        return true;
    }
    const cClassRecord* record = cClassRegistry::Global().FindClass(codecName);
    cObject* codec = record ? cClassRecord::CreateInstance(record, PoolIndex()) : nullptr;
    if (!codec || !codec->IsA(cStreamCodec::Class())) {
        if (codec) {
            codec->Destroy();
        }
        return false;
    }
    if (!m_codecs.PushBack(codec)) {
        codec->Destroy();
        return false;
    }
    auto* loopback = new (PoolIndex()) cLoopbackCodec(this);
    if (!loopback || !m_codecs.PushBack(loopback)) {
        delete loopback;
        return false;
    }
    for (int32_t i = m_codecs.Count() - 1; i >= 0; --i) {
        cStreamCodec* next = i + 1 < m_codecs.Count() ? m_codecs[i + 1] : nullptr;
        if (!m_codecs[i]->Open(flags, next)) {
            return false;
        }
    }
    for (int32_t i = 0; i < m_codecs.Count(); ++i) {
        m_mode &= m_codecs[i]->GetAllowedModeMask();
    }
    return true;
}

bool cStream::SetupHeaderAndCodecs(uint32_t flags)
{
    if (!(flags & StreamNoHeader)) {
        if (m_mode & StreamRead) {
            eEnvelope envelope = ReadEnvelope(flags);
            if (envelope != eEnvelope::Header) {
                return envelope == eEnvelope::Plain;
            }
        } else if (!WriteEnvelope(flags)) {
            return false;
        }
    }
    m_mode |= flags & kModeFlags;
    return BuildCodecChain(flags);
}

void cStream::Finish()
{
    Flush();
    if (!(m_codecs.Count() == 0)) {
        m_codecs[0]->Close();
    }
    m_codecs.ResizeRange(0);
    m_readPos = m_fill = 0;
}
