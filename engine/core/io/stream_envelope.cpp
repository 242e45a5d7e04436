// The stream envelope of cStream: the 8-byte "BRIS" header that opens a stream, and the codec
// chain its flags select.

#include "engine/core/io/stream.h"

#include "engine/core/reflection/class_registry.h"

#include <algorithm>
#include <cstring>

namespace {

// The header is 8 bytes: the magic, the version, a byte that must be 0, the flag byte, and a last
// byte written as 0 and never checked on read.
constexpr uint8_t kEnvelopeMagic[4] = {'B', 'R', 'I', 'S'};
constexpr uint8_t kEnvelopeVersion = 1;

// Open flags and the header flag bit that carries each, in bit order.
constexpr uint32_t kHeaderFlags[] = {StreamBinaryObjects, StreamZLib, StreamCompactObjects,
                                     StreamReserved, StreamNoRootHeader, StreamLZ4};
// ReadEnvelope clears all of these from the caller's flags before copying in the header's bits, so
// a header replaces those flags rather than adding to them.
constexpr uint32_t kAllHeaderFlags = StreamBinaryObjects | StreamZLib | StreamCompactObjects |
                                     StreamReserved | StreamNoRootHeader | StreamLZ4;
// Open flags the envelope copies into the mode.
constexpr uint32_t kModeFlags = StreamBinaryObjects | StreamCompactObjects | StreamWriterOption |
                                StreamNoRootHeader;

}  // namespace

// Reads the header into the buffer. A stream without the magic keeps the bytes as data.
cStream::eEnvelope cStream::ReadEnvelope(uint32_t& flags)
{
    m_readPos = 0;
    // Clamped to kEnvelopeSize, so m_fill never counts more than the 8 bytes asked for.
    m_fill = std::min(ReadRaw(m_buffer, kEnvelopeSize), kEnvelopeSize);
    // Fewer than 8 bytes, or no magic, gives Plain and leaves the bytes in the buffer as data. For
    // example, a 7-byte file 'B','R','I','S',1,0,1 reads back whole.
    if (m_fill < kEnvelopeSize || std::memcmp(m_buffer, kEnvelopeMagic, 4) != 0) {
        return eEnvelope::Plain;
    }
    // A version other than 1, or a non-zero byte 5, refuses the stream.
    if (m_buffer[4] != kEnvelopeVersion || m_buffer[5] != 0) {
        return eEnvelope::Refused;
    }
    flags &= ~kAllHeaderFlags;
    // Bit n of byte 6 sets kHeaderFlags[n]. For example, 0x11 sets StreamBinaryObjects and
    // StreamNoRootHeader; bits 6 and 7 map to nothing.
    for (std::size_t bit = 0; bit < std::size(kHeaderFlags); ++bit) {
        if (m_buffer[6] & (1u << bit)) {
            flags |= kHeaderFlags[bit];
        }
    }
    // The header is consumed, so none of its bytes reach the reader.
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
    // With no header flag set, no header is written and the stream starts directly with its data.
    if (flagByte == 0) {
        return true;
    }
    const uint8_t header[kEnvelopeSize] = {'B', 'R', 'I', 'S', kEnvelopeVersion, 0, flagByte, 0};
    // A short header write fails the open.
    return WriteRaw(header, kEnvelopeSize) >= kEnvelopeSize;
}

bool cStream::BuildCodecChain(uint32_t flags)
{
    // LZ4 is chosen when both compression flags are set; with neither, no codec chain is built.
    const char* codecName = (flags & StreamLZ4) ? "cLZ4Codec" : (flags & StreamZLib) ? "cZLibCodec" : nullptr;
    if (!codecName) {
        return true;
    }
    const cClassRecord* record = cClassRegistry::Global().FindClass(codecName);
    cObject* codec = record ? cClassRecord::CreateInstance(record, PoolIndex()) : nullptr;
    // A missing class, or an object not derived from cStreamCodec, fails the open; a wrong object
    // is destroyed first.
    if (!codec || !codec->IsA(cStreamCodec::Class())) {
        if (codec) {
            codec->Destroy();
        }
        return false;
    }
    // The compression codec goes in first, so m_codecs[0] is the front of the chain and the
    // loopback the back.
    if (!m_codecs.PushBack(codec)) {
        codec->Destroy();
        return false;
    }
    auto* loopback = new (PoolIndex()) cLoopbackCodec(this);
    if (!loopback || !m_codecs.PushBack(loopback)) {
        delete loopback;
        return false;
    }
    // The codecs are opened back to front so each one's next is already open: index i gets i + 1
    // as next, and the last gets null.
    for (int32_t i = m_codecs.Count() - 1; i >= 0; --i) {
        cStreamCodec* next = i + 1 < m_codecs.Count() ? m_codecs[i + 1] : nullptr;
        if (!m_codecs[i]->Open(flags, next)) {
            return false;
        }
    }
    // A mask can only remove mode bits. A compression codec that clears StreamCapabilities leaves
    // the mode without size, position and seek.
    for (int32_t i = 0; i < m_codecs.Count(); ++i) {
        m_mode &= m_codecs[i]->GetAllowedModeMask();
    }
    return true;
}

bool cStream::SetupHeaderAndCodecs(uint32_t flags)
{
    // StreamNoHeader skips the envelope in both directions and keeps the caller's flags as given.
    if (!(flags & StreamNoHeader)) {
        if (m_mode & StreamRead) {
            eEnvelope envelope = ReadEnvelope(flags);
            if (envelope != eEnvelope::Header) {
                // Plain data opens but returns before the mode flags are copied and before any
                // chain is built; a refused header fails the open.
                return envelope == eEnvelope::Plain;
            }
        } else if (!WriteEnvelope(flags)) {
            return false;
        }
    }
    // Only kModeFlags reach the mode. StreamReserved goes into the header but never into the mode,
    // while StreamWriterOption, which no header bit carries, survives ReadEnvelope.
    m_mode |= flags & kModeFlags;
    return BuildCodecChain(flags);
}

void cStream::Finish()
{
    // Flushing first passes buffered bytes through the chain before its codecs close.
    Flush();
    if (!(m_codecs.Count() == 0)) {
        m_codecs[0]->Close();
    }
    m_codecs.ResizeRange(0);
    // The buffer is emptied so that a later open starts with nothing buffered.
    m_readPos = m_fill = 0;
}
