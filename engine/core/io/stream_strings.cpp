// The string and array readers and writers of cStream: 8-bit and wide strings, arrays of
// 16-bit and 32-bit values. Counts read from a stream are never trusted: a string larger than
// the stream can still hold fails the read without allocating for it.

#include "engine/core/io/stream.h"

#include "engine/core/io/byte_array.h"

#include <algorithm>
#include <cstring>

namespace {

// Strings up to this size are allocated at once whatever the stream can tell about its size.
constexpr std::size_t kTrustedStringBytes = 64 * 1024;
// The most characters a string value can hold.
constexpr uint64_t kMaxStringUnits = INT32_MAX - 4;

}  // namespace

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

namespace {

template <typename Unit>
Unit SwapBytes(Unit value)
{
    if constexpr (sizeof(Unit) == 2) {
        return __builtin_bswap16(value);
    } else {
        return __builtin_bswap32(value);
    }
}

// `n` values into big-endian bytes; a plain loop the compiler vectorises.
template <typename Unit>
void StoreUnitsBE(uint8_t* bytes, const Unit* src, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const Unit value = SwapBytes(src[i]);
        std::memcpy(bytes + i * sizeof(Unit), &value, sizeof(Unit));
    }
}

// `n` big-endian values from bytes.
template <typename Unit>
void LoadUnitsBE(Unit* dst, const uint8_t* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        Unit value;
        std::memcpy(&value, bytes + i * sizeof(Unit), sizeof(Unit));
        dst[i] = SwapBytes(value);
    }
}

}  // namespace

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
        StoreUnitsBE(m_buffer + m_fill, src, batch);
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

// The bytes of a value cut short by the target's end go back into the buffer, which a short
// read leaves empty.
void cStream::KeepCutValue(const uint8_t* bytes, std::size_t count)
{
    if (count > 0) {
        std::memcpy(m_buffer, bytes, count);
        m_readPos = 0;
        m_fill = count;
    }
}

// Whole values come from the buffer, then straight from the target's memory while it holds them
// in place (TakeRaw), and the rest through Read, which reports a short read.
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
    std::size_t done = std::min(n, Buffered() / sizeof(Unit));
    LoadUnitsBE(dst, m_buffer + m_readPos, done);
    m_readPos += done * sizeof(Unit);
    while (done < n && Buffered() == 0) {
        const uint8_t* bytes = nullptr;
        std::size_t got = ChainTake((n - done) * sizeof(Unit), bytes);
        std::size_t whole = got / sizeof(Unit);
        LoadUnitsBE(dst + done, bytes, whole);
        done += whole;
        KeepCutValue(bytes + whole * sizeof(Unit), got % sizeof(Unit));
        if (got == 0) {
            break;
        }
    }
    return done == n ? n : done + ReadUnitsCopied(dst + done, n - done);
}

// Reads the values' bytes into `dst` and swaps them there.
template <typename Unit>
std::size_t cStream::ReadUnitsCopied(Unit* dst, std::size_t n)
{
    auto* bytes = reinterpret_cast<uint8_t*>(dst);
    std::size_t got = Read(n * sizeof(Unit), bytes);
    std::size_t whole = got / sizeof(Unit);
    KeepCutValue(bytes + whole * sizeof(Unit), got % sizeof(Unit));
    LoadUnitsBE(dst, bytes, whole);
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

// Reads `bytes` of string data for a string of `units` characters into the storage that
// `prepare` gives. Storage is prepared only for bytes the stream holds or has already staged.
template <typename Prepare>
bool cStream::ReadStringBytes(uint64_t bytes, uint64_t units, Prepare prepare)
{
    switch (units <= kMaxStringUnits ? PlanStringRead(bytes) : eStringRead::TooLong) {
    case eStringRead::Direct:
        return Read(std::size_t(bytes), prepare()) == bytes;
    case eStringRead::Staged: {
        cByteArray staging;
        if (!ReadStaged(std::size_t(bytes), staging)) {
            return false;
        }
        std::memcpy(prepare(), staging.GetData(), std::size_t(bytes));
        return true;
    }
    case eStringRead::TooLong:
        break;
    }
    m_error = StreamErrorRead;
    return false;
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
    if (!ReadStringBytes(length, length, [&] { return value.PrepareBuffer(int32_t(length)); })) {
        value.Clear();
        return false;
    }
    return true;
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
    char16_t* storage = nullptr;
    bool ok = ReadStringBytes(uint64_t(count) * 4, units, [&] {
        storage = value.PrepareBuffer(int32_t(units));
        return storage;
    });
    if (!ok) {
        value.ClearKeepBuffer();
        return false;
    }
    value.SetLength(CodePointsToUtf16(storage, count));
    return true;
}
