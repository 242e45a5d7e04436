#pragma once
// The streams without a file: cMemoryStream (its own growable bytes), cFixMemoryStream (a
// caller's block, read only), cNullStream (counts what is written) and cPartStream (a window
// of a given length on another stream, the entries of a package).
//
// Each supplies cStream's raw operations plus an Open and a Close. Every Open first runs its
// Close, sets StreamRead or StreamWrite, then runs the envelope (cStream::OpenEnvelope); a
// refused envelope closes again and sets StreamErrorOpen. Close runs cStream::Finish; the
// memory and null streams are then seekable, sized and positioned (StreamCapabilities).

#include "engine/core/io/byte_array.h"
#include "engine/core/io/stream.h"
#include "engine/core/object/weak_ptr.h"

#include <cstddef>
#include <cstdint>

class cMemoryStream : public cStream {
    BRISOLT_CLASS(cMemoryStream, cStream);

public:
    cMemoryStream();
    // Frees the bytes without finishing: bytes still in the stream buffer are lost unless closed.
    ~cMemoryStream() override;

    // Exactly one of StreamRead and StreamWrite (else false, no error). Writing empties the
    // bytes (storage kept); a stream written, closed and opened for reading reads them back.
    bool Open(uint32_t flags);
    void Close();

    const cByteArray& GetBytes() const { return m_bytes; }

    std::size_t ReadRaw(void* dst, std::size_t count) override;
    std::size_t WriteRaw(const void* src, std::size_t count) override;
    int64_t GetSizeRaw() override;
    int64_t TellRaw() override;
    // Clamped to [0, length].
    int64_t SeekRaw(int64_t offset, int origin) override;
    std::size_t TakeRaw(std::size_t count, const uint8_t*& data) override;

private:
    cByteArray m_bytes;         // storage from the pool the stream was created in
    std::size_t m_position = 0; // <= m_bytes length
};

// Reads a caller's block, which must outlive the stream. Sets no capability bits, so
// GetTotalSize, Tell and SetPosition fail on it (errors 5, 6, 3).
class cFixMemoryStream : public cStream {
    BRISOLT_CLASS(cFixMemoryStream, cStream);

public:
    cFixMemoryStream(const void* block = nullptr, std::size_t size = 0);
    ~cFixMemoryStream() override;

    // StreamRead without StreamWrite, else false.
    bool Open(uint32_t flags);
    // Finish only; the mode word stays.
    void Close();

    std::size_t ReadRaw(void* dst, std::size_t count) override;
    int64_t GetSizeRaw() override;
    int64_t TellRaw() override;
    int64_t SeekRaw(int64_t offset, int origin) override;
    std::size_t TakeRaw(std::size_t count, const uint8_t*& data) override;

private:
    const uint8_t* m_block;
    std::size_t m_size;
    std::size_t m_position = 0; // <= m_size
};

// Write-only; counts the bytes. Writing objects to it measures their encoded size.
class cNullStream : public cStream {
    BRISOLT_CLASS(cNullStream, cStream);

public:
    cNullStream() = default;
    ~cNullStream() override;

    // StreamWrite without StreamRead, else false.
    bool Open(uint32_t flags);
    void Close();

    std::size_t WriteRaw(const void* src, std::size_t count) override;
    int64_t GetSizeRaw() override;
    int64_t TellRaw() override;

private:
    uint64_t m_counter = 0;
};

// A read-only window of `length` bytes on a parent stream, starting at the parent's position.
// Reads never pass the window's end; Close skips what was not read, leaving the parent just
// behind the window. Its bytes left (cStream::GetBytesLeft) never exceed its parent's, so a
// window longer than the data behind it cannot vouch for a hostile string length.
class cPartStream : public cStream {
    BRISOLT_CLASS(cPartStream, cStream);

public:
    cPartStream() = default;
    ~cPartStream() override;

    // The parent must be open for reading. Binary-object content follows the parent's mode.
    bool Open(cStream* parent, uint64_t length);
    void Close();

    std::size_t ReadRaw(void* dst, std::size_t count) override;
    int64_t GetSizeRaw() override;
    int64_t TellRaw() override;

protected:
    int64_t RawBytesLeft() override;

private:
    cStream* Parent() const { return static_cast<cStream*>(m_parent.Get()); }
    void SkipRest();

    cWPtr m_parent;
    uint64_t m_consumed = 0;    // <= m_length
    uint64_t m_length = 0;
};
