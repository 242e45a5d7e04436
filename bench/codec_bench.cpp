// Codec throughput through a memory stream, side by side with zlib and liblz4 called directly
// on the same data: the ratio shows what the stream and its codec chain cost. LZ4 runs on
// incompressible data and on asset-like data, each read whole and in 16 KB pieces.

#include "bench/bench_ratio.h"
#include "engine/core/io/lz4_codec.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/io/zlib_codec.h"

#include <lz4.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// 4 << 20 is 4,194,304 bytes, exactly 256 pieces of kChunk, so every chunked loop below moves
// whole 16,384-byte pieces.
constexpr std::size_t kDataSize = 4 << 20;
constexpr std::size_t kChunk = 16384;

// Semi-compressible bytes: runs, a repeating pattern and noise.
const std::vector<uint8_t>& Data()
{
    // Built once, on the first call; every later call returns the same vector, so all benchmarks
    // that read it see identical bytes.
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kDataSize);
        uint32_t state = 1;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            state = state * 1664525 + 1013904223;
            // Every fifth byte (i = 0, 5, 10, …) is the top byte of the generator state; the rest
            // follow a pattern, e.g. i = 130 gives (130 >> 7) ^ (130 % 13) = 1 ^ 0 = 1.
            bytes[i] = (i % 5 == 0) ? uint8_t(state >> 24) : uint8_t((i >> 7) ^ (i % 13));
        }
        return bytes;
    }();
    return data;
}

void WriteThroughStream(cMemoryStream& stream, uint32_t flags)
{
    const std::vector<uint8_t>& data = Data();
    stream.Open(StreamWrite | flags);
    // Since the data is 256 whole chunks, each Write hands the stream a full kChunk.
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        stream.Write(kChunk, data.data() + at);
    }
    stream.Close();
}

// The same deflate the codec runs, without the stream: level 1, raw, memory level 9, a full
// flush at the end.
std::vector<uint8_t> DeflateDirect(const std::vector<uint8_t>& data)
{
    // Zero-initialising leaves zalloc, zfree and opaque null, so zlib uses its default allocator.
    z_stream zs{};
    // Window bits of -15 select raw deflate with no zlib header, matching the -15 that
    // InflateDirect passes.
    deflateInit2(&zs, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out;
    uint8_t work[kChunk];
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    // The first pass consumes all input without flushing; the second drains what deflate still
    // holds with a full flush.
    for (int flush : {Z_NO_FLUSH, Z_FULL_FLUSH}) {
        do {
            zs.next_out = work;
            zs.avail_out = kChunk;
            deflate(&zs, flush);
            // Only the bytes deflate actually produced, kChunk minus what is left of avail_out,
            // are kept.
            out.insert(out.end(), work, work + (kChunk - zs.avail_out));
        } while (zs.avail_out == 0 || zs.avail_in > 0);
    }
    deflateEnd(&zs);
    return out;
}

std::size_t InflateDirect(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out)
{
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = const_cast<Bytef*>(compressed.data());
    zs.avail_in = uInt(compressed.size());
    std::size_t total = 0;
    do {
        // The same kChunk-sized buffer is overwritten on every call, so only the running byte
        // count survives; `out` must hold at least kChunk bytes.
        zs.next_out = out.data();
        zs.avail_out = kChunk;
        inflate(&zs, Z_NO_FLUSH);
        total += kChunk - zs.avail_out;
    } while (zs.avail_out == 0);
    inflateEnd(&zs);
    return total;
}

std::size_t ReadThroughStream(cMemoryStream& stream, std::vector<uint8_t>& out)
{
    stream.Open(StreamRead);
    std::size_t total = 0;
    // Reads continue until Read returns 0, which ends the loop.
    while (std::size_t got = stream.Read(kChunk, out.data())) {
        total += got;
    }
    stream.Close();
    return total;
}

void BM_DeflateThroughStream(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh stream each iteration makes every pass compress from an empty buffer.
        cMemoryStream stream;
        WriteThroughStream(stream, StreamZLib);
        benchmark::DoNotOptimize(stream.GetBytes().GetLength());
    }
    // Throughput counts the uncompressed bytes, so both deflate benchmarks report on the same
    // scale.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_DeflateThroughStream);

void BM_DeflateZLibDirect(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(DeflateDirect(Data()).size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_DeflateZLibDirect);

void BM_InflateThroughStream(benchmark::State& state)
{
    // Compression happens once, before timing; each iteration only reopens the stream and decodes.
    cMemoryStream stream;
    WriteThroughStream(stream, StreamZLib);
    std::vector<uint8_t> out(kChunk);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadThroughStream(stream, out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_InflateThroughStream);

void BM_InflateZLibDirect(benchmark::State& state)
{
    // Compressed once outside the loop, so only inflate is timed.
    const std::vector<uint8_t> compressed = DeflateDirect(Data());
    std::vector<uint8_t> out(kChunk);
    for (auto _ : state) {
        benchmark::DoNotOptimize(InflateDirect(compressed, out));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kDataSize));
}
BENCHMARK(BM_InflateZLibDirect);

// LZ4 content of the stream framing and the same blocks bare, for LZ4_decompress_safe called
// directly on them.
struct cLZ4Content {
    cMemoryStream stream;       // envelope with the LZ4 flag, then the framed blocks
    std::vector<std::vector<char>> blocks;
};

void BuildLZ4Content(const std::vector<uint8_t>& data, cLZ4Content& content)
{
    content.stream.Open(StreamWrite | StreamNoHeader);
    const uint8_t header[8] = {'B', 'R', 'I', 'S', 1, 0, 0x20, 0};
    content.stream.Write(sizeof header, header);
    for (std::size_t at = 0; at < data.size(); at += cLZ4Codec::kBlockSize) {
        std::vector<char> block(LZ4_compressBound(int(cLZ4Codec::kBlockSize)));
        int size = LZ4_compress_default(reinterpret_cast<const char*>(data.data() + at), block.data(),
                                        int(cLZ4Codec::kBlockSize), int(block.size()));
        block.resize(std::size_t(size));
        // Each block is framed by its compressed size, then its raw size, then its bytes.
        content.stream.WriteU32(uint32_t(size));
        content.stream.WriteU32(uint32_t(cLZ4Codec::kBlockSize));
        content.stream.Write(block.size(), block.data());
        content.blocks.push_back(std::move(block));
    }
    content.stream.Close();
}

// Random bytes: LZ4 stores them as literals, so the decoder does little more than copy.
const std::vector<uint8_t>& IncompressibleData()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kDataSize);
        // Xorshift64 with shifts 13, 7 and 17; each byte is bits 32 to 39 of the state.
        uint64_t state = 88172645463325252u;
        for (uint8_t& byte : bytes) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            byte = uint8_t(state >> 32);
        }
        return bytes;
    }();
    return data;
}

// Decodes the whole content through the stream, in reads of `piece` bytes (0: one read).
void BM_LZ4ThroughStreamVsDirect(benchmark::State& state, const std::vector<uint8_t>& (*source)(), std::size_t piece)
{
    const std::vector<uint8_t>& data = source();
    cLZ4Content content;
    BuildLZ4Content(data, content);
    std::vector<uint8_t> viaStream(data.size());
    std::vector<uint8_t> direct(data.size());
    MeasureRatio(
        state,
        [&] {
            content.stream.Open(StreamRead);
            // With piece 0 there is a single read of the whole buffer; with kChunk there are
            // 4,194,304 / 16,384 = 256 reads.
            const std::size_t step = piece ? piece : viaStream.size();
            for (std::size_t at = 0; at < viaStream.size(); at += step) {
                content.stream.Read(step, viaStream.data() + at);
            }
            content.stream.Close();
        },
        [&] {
            char* out = reinterpret_cast<char*>(direct.data());
            for (const std::vector<char>& block : content.blocks) {
                // LZ4_decompress_safe returns the number of bytes it wrote, which advances `out`
                // to where the next block belongs.
                out += LZ4_decompress_safe(block.data(), out, int(block.size()), int(cLZ4Codec::kBlockSize));
            }
        },
        [&] { return viaStream == data && direct == data; });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
// Each capture passes the data source and the piece size; 0 means the whole buffer in one read.
BENCHMARK_CAPTURE(BM_LZ4ThroughStreamVsDirect, incompressible_whole, IncompressibleData, 0);
BENCHMARK_CAPTURE(BM_LZ4ThroughStreamVsDirect, incompressible_16k_reads, IncompressibleData, kChunk);
BENCHMARK_CAPTURE(BM_LZ4ThroughStreamVsDirect, asset_like_whole, Data, 0);
BENCHMARK_CAPTURE(BM_LZ4ThroughStreamVsDirect, asset_like_16k_reads, Data, kChunk);

}  // namespace
