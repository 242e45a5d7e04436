/*
 * Decodes a sample file held in memory into interleaved float PCM through libsndfile's virtual
 * I/O, so libsndfile picks the format from the content. DecodeMemory first refuses a RIFF whose
 * declared sizes reach past the buffer. It then wraps the bytes in a read cursor that the five
 * callbacks share through the user pointer, and passes the opened handle to ReadAll. ReadAll
 * checks the reported format against the header's limits and reads in fixed-size chunks, and `out`
 * is assigned only on success.
 */
#include "host/fmod/fmod_decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace fmod_host {

namespace {

// Read cursor over caller-owned bytes; `position` stays within [0, size], and `data` must outlive
// the SNDFILE that reads through it.
struct cMemoryFile {
    const uint8_t* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<cMemoryFile*>(user)->size;
}

// SEEK_SET, or any other `whence`, counts from 0. A target outside [0, size] returns -1 and leaves
// the position as it was, and seeking exactly to `size` is allowed. Example: size 100, position
// 40, SEEK_CUR -50 gives -10, so -1.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    cMemoryFile& file = *static_cast<cMemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.size : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > file.size)
        return -1;
    file.position = target;
    return target;
}

// Copies at most the bytes left; at the end it returns 0, which libsndfile takes as end of data.
sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user)
{
    cMemoryFile& file = *static_cast<cMemoryFile*>(user);
    sf_count_t available = file.size - file.position;
    sf_count_t n = count < available ? count : available;
    if (n <= 0)
        return 0;
    std::memcpy(buffer, file.data + file.position, static_cast<size_t>(n));
    file.position += n;
    return n;
}

// The file is opened with SFM_READ, so writes only report that nothing was written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<cMemoryFile*>(user)->position;
}

// Little-endian 32-bit value; `p` must have four readable bytes.
uint32_t ReadLittle32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A RIFF file whose declared size or chunks reach past the bytes given is cut.
bool RiffChunksFit(const uint8_t* data, size_t size)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0)
        return true;
    // The RIFF size field counts bytes after the 8-byte id and size, hence +8; widening to 64 bits
    // keeps 0xFFFFFFFF + 8 from wrapping.
    const uint64_t riffEnd = uint64_t{ReadLittle32(data + 4)} + 8;
    if (riffEnd > size)
        return false;
    uint64_t at = 12;
    // The loop needs at + 8 <= riffEnd <= size, so reading the size field at at + 4 never leaves
    // the buffer; fewer than 8 trailing bytes end the walk.
    while (at + 8 <= riffEnd) {
        const uint64_t chunkEnd = at + 8 + ReadLittle32(data + at + 4);
        if (chunkEnd > riffEnd)
            return false;
        // Chunks are padded to even length: a chunk ending at 45 puts the next header at 46.
        at = chunkEnd + (chunkEnd & 1);
    }
    return true;
}

struct cCloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

FMOD_RESULT ReadAll(SNDFILE* opened, const SF_INFO& info, cPcm& out)
{
    // Owning the handle here makes sf_close run on every return, including the format refusal just
    // below.
    std::unique_ptr<SNDFILE, cCloseFile> file(opened);
    // The frame limit is divided by the channel count so frames × channels never has to be
    // computed unchecked; with 2 channels at most 28,800,000 frames pass.
    if (info.channels <= 0 || info.channels > kMaxInputChannels || info.samplerate <= 0 ||
        info.samplerate > kMaxSampleRate || info.frames <= 0 || info.frames > kMaxDecodedSamples / info.channels)
        return FMOD_ERR_FORMAT;
    // Asks for integer PCM to be scaled to floats in the ±1 range.
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    constexpr sf_count_t kChunkFrames = 16384;
    cPcm pcm;
    pcm.channels = info.channels;
    pcm.rate = info.samplerate;
    sf_count_t decoded = 0;
    while (decoded < info.frames) {
        const sf_count_t want = std::min(kChunkFrames, info.frames - decoded);
        // The buffer grows only by the chunk about to be read, so a header that claims many frames
        // costs memory only as real frames arrive.
        pcm.samples.resize(static_cast<size_t>((decoded + want) * info.channels));
        const sf_count_t read = sf_readf_float(file.get(), pcm.samples.data() + decoded * info.channels, want);
        if (read <= 0)
            break;
        decoded += read;
    }
    // A short read means the data was cut; the partial `pcm` is dropped and `out` is left as it
    // was.
    if (decoded != info.frames)
        return FMOD_ERR_FILE_BAD;
    pcm.samples.resize(static_cast<size_t>(decoded * info.channels));
    // Fits in 32 bits because frames were capped at kMaxDecodedSamples above.
    pcm.frames = static_cast<uint32_t>(decoded);
    out = std::move(pcm);
    return FMOD_OK;
}

}  // namespace

FMOD_RESULT DecodeMemory(const uint8_t* data, size_t size, cPcm& out)
{
    // Null or empty input is refused before libsndfile sees it.
    if (data == nullptr || size == 0)
        return FMOD_ERR_FORMAT;
    // The RIFF check runs first, so cut or oversized chunk sizes give FMOD_ERR_FILE_BAD rather
    // than whatever libsndfile makes of them.
    if (!RiffChunksFit(data, size))
        return FMOD_ERR_FILE_BAD;
    // The cursor lives on this stack frame; ReadAll closes the file before this function returns,
    // so no callback runs after it is gone.
    cMemoryFile memory{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    // Zeroed SF_INFO: for reading, a format of 0 lets libsndfile detect the format and fill in the
    // fields.
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (file == nullptr)
        return FMOD_ERR_FORMAT;
    return ReadAll(file, info, out);
}

}  // namespace fmod_host
