/*
 * Implements four streams without a file on top of cStream's raw operations. Three of them keep a
 * position over a byte range and share three helpers that hold position <= length. ClampedSeek
 * moves the position within that range, TakeOut lends bytes in place, and CopyOut copies them.
 * cNullStream only counts, and cPartStream forwards reads to a parent through a weak pointer,
 * capped by the window length.
 */
#include "engine/core/io/memory_stream.h"

#include "engine/core/reflection/class_registry.h"

#include <algorithm>
#include <cstring>

BRISOLT_REGISTER_CLASS(cMemoryStream);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFixMemoryStream);
BRISOLT_REGISTER_CLASS(cNullStream);
BRISOLT_REGISTER_CLASS(cPartStream);

namespace {

constexpr uint32_t kReadWrite = StreamRead | StreamWrite;
// A closed part stream keeps its size and position bits but cannot seek.
constexpr uint32_t kPartStreamClosedMode = StreamHasSize | StreamHasPosition;
// This caps the scratch buffer used to skip a window on a parent that cannot seek.
constexpr std::size_t kSkipBlock = 1024 * 1024;

// The clamped seek of the streams on memory: the target within [0, length].
std::size_t ClampedSeek(std::size_t length, std::size_t position, int64_t offset, int origin)
{
    // Any origin other than SeekEnd or SeekCurrent counts from 0.
    std::size_t base = origin == SeekEnd ? length : origin == SeekCurrent ? position : 0;
    if (offset < 0) {
        // This takes the magnitude in unsigned arithmetic, so INT64_MIN gives 2^63 without signed
        // overflow. For example, offset -5 gives 4 + 1 = 5.
        uint64_t back = uint64_t(-(offset + 1)) + 1;
        // Seeking back past the start clamps to 0. With base 10, offset -3 gives 7 and offset -20
        // gives 0.
        return back >= base ? 0 : base - std::size_t(back);
    }
    // Comparing against length - base avoids overflow in base + offset and relies on base <=
    // length. With length 100, position 40, SeekCurrent and +70, the 70 >= 60 test clamps the
    // result to 100.
    return uint64_t(offset) >= length - base ? length : base + std::size_t(offset);
}

// Up to `count` bytes at the position, in place; moves the position past them.
std::size_t TakeOut(const uint8_t* data, std::size_t length, std::size_t& position, const uint8_t*& taken,
                    std::size_t count)
{
    std::size_t n = std::min(count, length - position);
    // When nothing is left, `taken` is not touched and the position stays.
    if (n > 0) {
        taken = data + position;
        position += n;
    }
    return n;
}

std::size_t CopyOut(const uint8_t* data, std::size_t length, std::size_t& position, void* dst,
                    std::size_t count)
{
    const uint8_t* taken = nullptr;
    std::size_t n = TakeOut(data, length, position, taken, count);
    if (n > 0) {
        std::memcpy(dst, taken, n);
    }
    return n;
}

}  // namespace

// --- cMemoryStream ---------------------------------------------------------------------------

cMemoryStream::cMemoryStream() : m_bytes(cMemoryManager::GetPool(PoolIndex())) {}

cMemoryStream::~cMemoryStream() = default;

bool cMemoryStream::Open(uint32_t flags)
{
    Close();
    uint32_t direction = flags & kReadWrite;
    // Both directions, or neither, are refused before the envelope runs, so no error is set.
    if (direction != StreamRead && direction != StreamWrite) {
        return false;
    }
    if (direction == StreamWrite) {
        m_bytes.Resize(0);
    }
    m_position = 0;
    return OpenEnvelope(direction, flags, [this] { Close(); });
}

void cMemoryStream::Close()
{
    Finish();
    SetMode(StreamCapabilities);
}

std::size_t cMemoryStream::ReadRaw(void* dst, std::size_t count)
{
    return CopyOut(m_bytes.GetData(), m_bytes.GetLength(), m_position, dst, count);
}

std::size_t cMemoryStream::WriteRaw(const void* src, std::size_t count)
{
    // Keeping end at or below SIZE_MAX / 2 leaves room for end + end / 2 below. A count of 0
    // writes nothing and returns 0.
    if (count == 0 || count > SIZE_MAX / 2 - m_position) {
        return 0;
    }
    std::size_t end = m_position + count;
    // This first tries 1.5 times the needed size so repeated appends grow rarely, then falls back
    // to the exact size. With end 150 it asks for 225, then 150.
    if (end > m_bytes.GetCapacity() && !m_bytes.Reserve(end + end / 2) && !m_bytes.Reserve(end)) {
        return 0;
    }
    // A write after seeking back overwrites in place, and the length grows only when the write
    // passes it.
    if (end > m_bytes.GetLength()) {
        m_bytes.Resize(end);
    }
    std::memcpy(m_bytes.GetData() + m_position, src, count);
    m_position = end;
    return count;
}

std::size_t cMemoryStream::TakeRaw(std::size_t count, const uint8_t*& data)
{
    return TakeOut(m_bytes.GetData(), m_bytes.GetLength(), m_position, data, count);
}

int64_t cMemoryStream::GetSizeRaw()
{
    return int64_t(m_bytes.GetLength());
}

int64_t cMemoryStream::TellRaw()
{
    return int64_t(m_position);
}

int64_t cMemoryStream::SeekRaw(int64_t offset, int origin)
{
    m_position = ClampedSeek(m_bytes.GetLength(), m_position, offset, origin);
    return int64_t(m_position);
}

// --- cFixMemoryStream ------------------------------------------------------------------------

cFixMemoryStream::cFixMemoryStream(const void* block, std::size_t size)
    : m_block(static_cast<const uint8_t*>(block)), m_size(block ? size : 0)
{
}

cFixMemoryStream::~cFixMemoryStream() = default;

bool cFixMemoryStream::Open(uint32_t flags)
{
    Close();
    // The block is read only, so the stream opens only for StreamRead.
    if ((flags & kReadWrite) != StreamRead) {
        return false;
    }
    m_position = 0;
    return OpenEnvelope(StreamRead, flags, [this] { Close(); });
}

void cFixMemoryStream::Close()
{
    Finish();
}

std::size_t cFixMemoryStream::ReadRaw(void* dst, std::size_t count)
{
    return CopyOut(m_block, m_size, m_position, dst, count);
}

std::size_t cFixMemoryStream::TakeRaw(std::size_t count, const uint8_t*& data)
{
    return TakeOut(m_block, m_size, m_position, data, count);
}

int64_t cFixMemoryStream::GetSizeRaw()
{
    return int64_t(m_size);
}

int64_t cFixMemoryStream::TellRaw()
{
    return int64_t(m_position);
}

int64_t cFixMemoryStream::SeekRaw(int64_t offset, int origin)
{
    m_position = ClampedSeek(m_size, m_position, offset, origin);
    return int64_t(m_position);
}

// --- cNullStream -----------------------------------------------------------------------------

cNullStream::~cNullStream() = default;

bool cNullStream::Open(uint32_t flags)
{
    Close();
    if ((flags & kReadWrite) != StreamWrite) {
        return false;
    }
    m_counter = 0;
    return OpenEnvelope(StreamWrite, flags, [this] { Close(); });
}

void cNullStream::Close()
{
    Finish();
    SetMode(StreamCapabilities);
}

std::size_t cNullStream::WriteRaw(const void*, std::size_t count)
{
    // The counter is both the size and the position, since nothing is stored.
    m_counter += count;
    return count;
}

int64_t cNullStream::GetSizeRaw()
{
    return int64_t(m_counter);
}

int64_t cNullStream::TellRaw()
{
    return int64_t(m_counter);
}

// --- cPartStream -----------------------------------------------------------------------------

cPartStream::~cPartStream()
{
    // Closing here skips the unread rest, so destroying the window still leaves its parent just
    // behind it.
    Close();
}

bool cPartStream::Open(cStream* parent, uint64_t length)
{
    Close();
    // A parent that is not open for reading is refused before anything is stored.
    if (!parent || !(parent->GetMode() & StreamRead)) {
        return false;
    }
    m_parent = parent;
    m_length = length;
    m_consumed = 0;
    // Of the parent's mode, only StreamBinaryObjects is passed on, with StreamNoHeader added.
    return OpenEnvelope(StreamRead, (parent->GetMode() & StreamBinaryObjects) | StreamNoHeader,
                        [this] { Close(); });
}

void cPartStream::Close()
{
    // SkipRest must run before m_length is reset, because it works out the rest from m_length -
    // m_consumed.
    SkipRest();
    m_consumed = m_length = 0;
    Finish();
    SetMode(kPartStreamClosedMode);
}

// Moves the parent past the unread rest of the window: a seek when the parent can, else reads
// until the rest is gone or the parent runs dry.
void cPartStream::SkipRest()
{
    cStream* parent = Parent();
    uint64_t rest = m_length - m_consumed;
    // A parent that is gone, or a window read to its end, needs no skip.
    if (!parent || rest == 0) {
        return;
    }
    if (parent->GetMode() & StreamCanSeek) {
        // The seek distance is clamped to INT64_MAX because the position argument is signed.
        parent->SetPosition(SeekCurrent, int64_t(std::min<uint64_t>(rest, INT64_MAX)));
        return;
    }
    cByteArray work;
    // The buffer holds at most 1 MiB, so a rest of 3.5 MiB takes reads of 1, 1, 1 and 0.5 MiB. If
    // the buffer cannot be allocated, the parent stays where it is.
    if (!work.Resize(std::size_t(std::min<uint64_t>(rest, kSkipBlock)))) {
        return;
    }
    while (rest > 0) {
        std::size_t want = std::size_t(std::min<uint64_t>(rest, work.GetLength()));
        std::size_t got = parent->Read(want, work.GetData());
        rest -= got;
        // A short read means the parent ran dry, so nothing more can be skipped.
        if (got < want) {
            return;
        }
    }
}

std::size_t cPartStream::ReadRaw(void* dst, std::size_t count)
{
    cStream* parent = Parent();
    if (!parent || m_consumed >= m_length) {
        return 0;
    }
    std::size_t want = std::size_t(std::min<uint64_t>(count, m_length - m_consumed));
    // The min guards against a parent that reports more than asked, which keeps m_consumed <=
    // m_length.
    std::size_t got = std::min(parent->Read(want, dst), want);
    m_consumed += got;
    return got;
}

int64_t cPartStream::GetSizeRaw()
{
    return int64_t(std::min<uint64_t>(m_length, INT64_MAX));
}

int64_t cPartStream::TellRaw()
{
    return int64_t(std::min<uint64_t>(m_consumed, INT64_MAX));
}

// A window that reaches past its parent's end holds only what the parent still has.
int64_t cPartStream::RawBytesLeft()
{
    cStream* parent = Parent();
    // A parent that is gone counts as having 0 bytes left, and an unknown count from the parent
    // (-1) stays unknown.
    int64_t parentLeft = parent ? parent->GetBytesLeft() : 0;
    if (parentLeft < 0) {
        return -1;
    }
    // For a window of 500 with 100 bytes read and 300 bytes left in the parent, this gives
    // min(400, 300) = 300.
    return int64_t(std::min<uint64_t>(m_length - m_consumed, uint64_t(parentLeft)));
}
