#pragma once
// cStream: the engine's buffered byte stream and the base of every file and memory stream.
//
// A 16 KB buffer sits between the callers and six raw operations that each concrete stream
// supplies (ReadRaw ... SeekRaw). On top of it: big-endian primitives, the two string forms,
// 16-bit and 32-bit arrays, 64-bit positioning, stream-to-stream copying, the "BRIS" envelope
// header with its codec chain, and the XML-like text writer of object files.
//
// When the codec chain is not empty, the buffered operations reach the target through its
// first codec instead of the raw operations; the chain's last codec (a loopback) hands the
// transformed bytes back to the raw operations.
//
// Failures are results plus a sticky error code (eStreamError): an error stays until the next
// successful file open; a stream keeps working after one.

#include "engine/core/io/stream_codec.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>

class cByteArray;

// Open flags and mode word. The envelope's header flag bit of each is given after it.
enum : uint32_t {
    StreamRead = 0x0001,
    StreamWrite = 0x0002,
    StreamCanSeek = 0x0004,         // mode only: SetPosition possible
    StreamHasSize = 0x0008,         // mode only: GetTotalSize possible
    StreamHasPosition = 0x0010,     // mode only: Tell possible
    StreamNoHeader = 0x0040,        // open only: no envelope read or written
    StreamBinaryObjects = 0x0080,   // header bit 0; kept in the mode
    StreamZLib = 0x0100,            // header bit 1; a cZLibCodec in the chain
    StreamCompactObjects = 0x0200,  // header bit 2; kept in the mode
    StreamWriterOption = 0x0400,    // never in the header; kept in the mode
    StreamReserved = 0x0800,        // header bit 3; carried to the codecs, no effect
    StreamNoRootHeader = 0x1000,    // header bit 4; kept in the mode
    StreamLZ4 = 0x2000,             // header bit 5; a cLZ4Codec in the chain; wins over zlib
};
inline constexpr uint32_t StreamCapabilities = StreamCanSeek | StreamHasSize | StreamHasPosition;

enum eStreamError : int32_t {
    StreamErrorNone = 0,
    StreamErrorRead = 1,        // no StreamRead, or fewer bytes delivered than asked
    StreamErrorWrite = 2,       // no StreamWrite, or a raw write took fewer bytes than offered
    StreamErrorSeek = 3,        // SetPosition without StreamCanSeek or without read/write
    StreamErrorFlush = 4,       // Flush or a bulk writer's full-buffer write fell short
    StreamErrorSize = 5,        // GetTotalSize without StreamHasSize, or no raw size
    StreamErrorPosition = 6,    // Tell without StreamHasPosition, or no raw position
    StreamErrorOpen = 7,        // an open failed (file interface or envelope)
};

enum eSeekOrigin : int {
    SeekBegin = 0,
    SeekEnd = 1,
    SeekCurrent = 2,
};

class cStream : public cObject {
    BRISOLT_CLASS(cStream, cObject);

public:
    static constexpr std::size_t kBufferSize = 16384;
    // Room behind the buffer: a primitive crossing the 16 KB mark is stored whole (at most 7
    // bytes pass it), and a refill keeping up to 7 unread bytes still asks for a full buffer.
    static constexpr std::size_t kSpillRoom = 8;
    static constexpr std::size_t kEnvelopeSize = 8;

    cStream();
    // Releases the codec chain without flushing: buffered bytes are lost unless closed.
    ~cStream() override;

    // Raw operations: what a concrete stream supplies. The base has no target.
    virtual std::size_t ReadRaw(void* dst, std::size_t count);          // bytes read
    virtual std::size_t WriteRaw(const void* src, std::size_t count);   // bytes taken
    virtual bool FlushRaw();
    virtual int64_t GetSizeRaw();                                       // -1: not available
    virtual int64_t TellRaw();                                          // -1: not available
    virtual int64_t SeekRaw(int64_t offset, int origin);                // new position or -1
    // In place: points `data` at up to `count` of the target's next bytes, which it holds in
    // memory, and moves past them; the bytes taken. The base holds none: 0.
    virtual std::size_t TakeRaw(std::size_t count, const uint8_t*& data);

    // Buffered bytes.
    std::size_t Read(std::size_t count, void* dst);
    std::size_t Write(std::size_t count, const void* src);

    // Big-endian primitives. A failed read leaves the value 0 and the bytes that were there
    // in the buffer. Fast path inline: a bounds check and a byte shuffle.
    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    bool WriteByte(uint8_t value);
    bool WriteU16(uint16_t value);
    bool WriteU32(uint32_t value);
    bool WriteU64(uint64_t value);

    // 8-bit string: U32 byte count, bytes. Written as WriteU32(length) + Write(bytes).
    // Wide string: U32 code-point count, code points as U32 (UTF-32).
    // A count larger than what the stream still holds fails the read (error 1, target
    // cleared) without allocating for it.
    bool ReadString(cString& value);
    bool ReadStringW(cStringW& value);
    bool WriteStringW(const cStringW& value);

    // Arrays without a count. Reads return whole values read; a trailing partial value's
    // bytes go back into the buffer.
    std::size_t ReadWideChars(uint16_t* dst, std::size_t n);
    std::size_t ReadU32Array(uint32_t* dst, std::size_t n);
    bool WriteWideChars(const uint16_t* src, std::size_t n);
    bool WriteU32Array(const uint32_t* src, std::size_t n);

    bool Flush();
    int64_t GetTotalSize();
    int64_t Tell();
    int64_t SetPosition(int origin, int64_t offset);
    // Copies `count` bytes (negative: the source's total size; -1 when unknown: until the
    // source ends) from `source` into this stream. Bytes written.
    int64_t CopyFrom(cStream& source, int64_t count);
    // Bytes still to be read when the target can tell (buffered plus raw size minus raw
    // position), else -1. Readers that size storage from a count in the stream check it here.
    int64_t GetBytesLeft();
    // How many elements a count read from the stream may reserve, each element taking at least
    // `elementBytes` stored bytes: no more than the stream still holds; when it cannot tell, what
    // its buffer holds shows, else 0.
    // Readers reserve this much and let further elements grow the storage as they arrive.
    int32_t ReservableCount(uint32_t count, int64_t elementBytes);

    // The envelope: reads or writes the "BRIS" header and builds the codec chain. Every
    // concrete stream's open runs it after setting StreamRead or StreamWrite.
    bool SetupHeaderAndCodecs(uint32_t flags);
    // Flushes, closes and deletes the codec chain, empties the buffer. Every close runs it.
    void Finish();

    // Text writer: one tag per line, children indented by one space per level.
    bool BeginElement(const cString& name);
    bool EndElement(const cString& name);
    bool WriteAttributeU32(const cString& name, uint32_t value);
    bool WriteAttributeString(const cString& name, const cStringW& value);

    uint32_t GetMode() const { return m_mode; }
    int32_t GetError() const { return m_error; }
    const cString& GetName() const { return m_name; }
    int32_t GetObjectPool() const { return m_objectPool; }
    void SetObjectPool(int32_t pool) { m_objectPool = pool; }

protected:
    void SetMode(uint32_t mode) { m_mode = mode; }
    void SetError(int32_t error) { m_error = error; }
    void SetName(const cString& name) { m_name = name; }

    // Bytes the target still holds behind its raw position, -1 when it cannot tell; the base
    // answers the raw size minus the raw position. GetBytesLeft builds on it.
    virtual int64_t RawBytesLeft();

    // The last step of every concrete stream's Open: `direction` (StreamRead or StreamWrite)
    // joins the mode and the envelope runs. A refused envelope runs `close` and sets
    // StreamErrorOpen.
    template <typename CloseFn>
    bool OpenEnvelope(uint32_t direction, uint32_t flags, CloseFn close)
    {
        m_mode |= direction;
        if (SetupHeaderAndCodecs(flags)) {
            return true;
        }
        close();
        m_error = StreamErrorOpen;
        return false;
    }

private:
    // Through the chain: the first codec when there is one, else the raw operations.
    std::size_t ChainRead(void* dst, std::size_t count);
    std::size_t ChainWrite(const void* src, std::size_t count);
    bool ChainFlush();
    int64_t ChainSize();
    int64_t ChainTell();
    int64_t ChainSeek(int64_t offset, int origin);
    std::size_t ChainTake(std::size_t count, const uint8_t*& data);

    std::size_t Buffered() const { return m_fill - m_readPos; }
    void Refill();
    bool FlushBuffer();
    bool ReadPrimitive(uint8_t* bytes, std::size_t size);
    bool WritePrimitive(const uint8_t* bytes, std::size_t size);
    bool WriteFullBlock();
    template <typename Unit> bool WriteUnits(const Unit* src, std::size_t n);
    template <typename Unit> std::size_t ReadUnits(Unit* dst, std::size_t n);
    template <typename Unit> std::size_t ReadUnitsCopied(Unit* dst, std::size_t n);
    void KeepCutValue(const uint8_t* bytes, std::size_t count);
    enum class eStringRead { Direct, Staged, TooLong };
    eStringRead PlanStringRead(uint64_t bytes);
    bool ReadStaged(std::size_t bytes, cByteArray& staging);
    template <typename Prepare> bool ReadStringBytes(uint64_t bytes, uint64_t units, Prepare prepare);
    enum class eEnvelope { Plain, Header, Refused };
    eEnvelope ReadEnvelope(uint32_t& flags);
    bool WriteEnvelope(uint32_t flags);
    bool BuildCodecChain(uint32_t flags);
    int64_t CopyUnsized(cStream& source);
    bool WriteIndent(int32_t depth);
    bool WriteTagName(const cString& name);
    bool WriteAttributeName(const cString& name);

    // read position <= fill <= kBufferSize + kSpillRoom - 1. Reading: [read position, fill)
    // are unread bytes; writing: [0, fill) wait to be written out and read position is 0.
    uint8_t m_buffer[kBufferSize + kSpillRoom];
    std::size_t m_readPos = 0;
    std::size_t m_fill = 0;
    uint32_t m_mode = 0;
    int32_t m_error = StreamErrorNone;
    cString m_name;
    cMPtrArray<cStreamCodec> m_codecs;  // empty, or a compression codec then the loopback
    int32_t m_objectPool = 0;           // pool the object reader uses for "the stream's pool"
    int32_t m_textDepth = 0;
    bool m_tagOpen = false;             // a start tag is written without its closing ">"
};

inline bool cStream::ReadU8(uint8_t& value)
{
    if ((m_mode & StreamRead) && Buffered() >= 1) [[likely]] {
        value = m_buffer[m_readPos++];
        return true;
    }
    return ReadPrimitive(&value, 1);
}

inline bool cStream::ReadU16(uint16_t& value)
{
    if ((m_mode & StreamRead) && Buffered() >= 2) [[likely]] {
        const uint8_t* p = m_buffer + m_readPos;
        value = static_cast<uint16_t>(p[0] << 8 | p[1]);
        m_readPos += 2;
        return true;
    }
    uint8_t bytes[2];
    bool ok = ReadPrimitive(bytes, 2);
    value = ok ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : 0;
    return ok;
}

inline uint32_t LoadU32BE(const uint8_t* p)
{
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

inline void StoreU32BE(uint8_t* p, uint32_t v)
{
    v = __builtin_bswap32(v);
    __builtin_memcpy(p, &v, 4);
}

inline bool cStream::ReadU32(uint32_t& value)
{
    if ((m_mode & StreamRead) && Buffered() >= 4) [[likely]] {
        value = LoadU32BE(m_buffer + m_readPos);
        m_readPos += 4;
        return true;
    }
    uint8_t bytes[4];
    bool ok = ReadPrimitive(bytes, 4);
    value = ok ? LoadU32BE(bytes) : 0;
    return ok;
}

inline bool cStream::ReadU64(uint64_t& value)
{
    if ((m_mode & StreamRead) && Buffered() >= 8) [[likely]] {
        const uint8_t* p = m_buffer + m_readPos;
        value = uint64_t(LoadU32BE(p)) << 32 | LoadU32BE(p + 4);
        m_readPos += 8;
        return true;
    }
    uint8_t bytes[8];
    bool ok = ReadPrimitive(bytes, 8);
    value = ok ? uint64_t(LoadU32BE(bytes)) << 32 | LoadU32BE(bytes + 4) : 0;
    return ok;
}

inline bool cStream::WriteByte(uint8_t value)
{
    if ((m_mode & StreamWrite) && m_fill < kBufferSize) [[likely]] {
        m_buffer[m_fill++] = value;
        return true;
    }
    return WritePrimitive(&value, 1);
}

inline bool cStream::WriteU16(uint16_t value)
{
    uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    if ((m_mode & StreamWrite) && m_fill + 2 <= kBufferSize) [[likely]] {
        m_buffer[m_fill] = bytes[0];
        m_buffer[m_fill + 1] = bytes[1];
        m_fill += 2;
        return true;
    }
    return WritePrimitive(bytes, 2);
}

inline bool cStream::WriteU32(uint32_t value)
{
    if ((m_mode & StreamWrite) && m_fill + 4 <= kBufferSize) [[likely]] {
        StoreU32BE(m_buffer + m_fill, value);
        m_fill += 4;
        return true;
    }
    uint8_t bytes[4];
    StoreU32BE(bytes, value);
    return WritePrimitive(bytes, 4);
}

inline bool cStream::WriteU64(uint64_t value)
{
    uint8_t bytes[8];
    StoreU32BE(bytes, uint32_t(value >> 32));
    StoreU32BE(bytes + 4, uint32_t(value));
    if ((m_mode & StreamWrite) && m_fill + 8 <= kBufferSize) [[likely]] {
        __builtin_memcpy(m_buffer + m_fill, bytes, 8);
        m_fill += 8;
        return true;
    }
    return WritePrimitive(bytes, 8);
}
