// Throughput of the stream's big-endian primitives against a naive byte-by-byte peer: a
// std::vector sink that appends one byte at a time, and a cursor that checks bounds per byte.

#include "engine/core/io/memory_stream.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kValues = 1 << 16;

struct NaiveWriter {
    std::vector<uint8_t> bytes;
    void U32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(uint8_t(v >> shift));
        }
    }
};

struct NaiveReader {
    const std::vector<uint8_t>& bytes;
    std::size_t at = 0;
    bool Byte(uint8_t& b)
    {
        if (at >= bytes.size()) {
            return false;
        }
        b = bytes[at++];
        return true;
    }
    bool U32(uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) {
                return false;
            }
            v = v << 8 | b;
        }
        return true;
    }
};

void BM_StreamWriteU32(benchmark::State& state)
{
    cMemoryStream stream;
    for (auto _ : state) {
        stream.Open(StreamWrite);
        for (uint32_t i = 0; i < kValues; ++i) {
            stream.WriteU32(i * 2654435761u);
        }
        stream.Close();
        benchmark::DoNotOptimize(stream.GetBytes().GetData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kValues) * 4);
}
BENCHMARK(BM_StreamWriteU32);

void BM_NaiveWriteU32(benchmark::State& state)
{
    NaiveWriter writer;
    for (auto _ : state) {
        writer.bytes.clear();
        for (uint32_t i = 0; i < kValues; ++i) {
            writer.U32(i * 2654435761u);
        }
        benchmark::DoNotOptimize(writer.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kValues) * 4);
}
BENCHMARK(BM_NaiveWriteU32);

std::vector<uint8_t> EncodedValues()
{
    NaiveWriter writer;
    for (uint32_t i = 0; i < kValues; ++i) {
        writer.U32(i * 2654435761u);
    }
    return writer.bytes;
}

void BM_StreamReadU32(benchmark::State& state)
{
    std::vector<uint8_t> bytes = EncodedValues();
    cFixMemoryStream stream(bytes.data(), bytes.size());
    for (auto _ : state) {
        stream.Open(StreamRead | StreamNoHeader);
        uint32_t sum = 0;
        uint32_t v = 0;
        while (stream.ReadU32(v)) {
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StreamReadU32);

void BM_NaiveReadU32(benchmark::State& state)
{
    std::vector<uint8_t> bytes = EncodedValues();
    for (auto _ : state) {
        NaiveReader reader{bytes};
        uint32_t sum = 0;
        uint32_t v = 0;
        while (reader.U32(v)) {
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_NaiveReadU32);

void BM_StreamReadU32Array(benchmark::State& state)
{
    std::vector<uint8_t> bytes = EncodedValues();
    std::vector<uint32_t> values(kValues);
    cFixMemoryStream stream(bytes.data(), bytes.size());
    for (auto _ : state) {
        stream.Open(StreamRead | StreamNoHeader);
        benchmark::DoNotOptimize(stream.ReadU32Array(values.data(), values.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StreamReadU32Array);

}  // namespace
