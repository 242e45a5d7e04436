// The stream's big-endian 32-bit primitives on a memory stream (256 KB of values), each beside
// its baseline in the same run (bench_ratio.h): the array writer and reader against a plain loop
// that byte-swaps and stores the same values, and against memcpy of the same bytes (the floor);
// ReadU32 one value at a time against the array reader. Every side is timed on the thread's CPU
// time. The array reader's swap loop is vectorised only at -O3 (Release; the game's build): at
// -O2 (the RelWithDebInfo test build) it swaps one value at a time, four times slower, so the
// per-value read shows about a third of its Release ratio there.

#include "bench/bench_ratio.h"
#include "engine/core/io/memory_stream.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kValues = 1 << 16;

std::vector<uint32_t> Values()
{
    std::vector<uint32_t> values(kValues);
    for (uint32_t i = 0; i < kValues; ++i) {
        values[i] = i * 2654435761u;
    }
    return values;
}

void SwapCopy(const uint8_t* from, uint8_t* to, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t value;
        std::memcpy(&value, from + 4 * i, 4);
        value = __builtin_bswap32(value);
        std::memcpy(to + 4 * i, &value, 4);
    }
}

bool SameBytes(const cByteArray& bytes, const std::vector<uint8_t>& expected)
{
    return bytes.GetLength() == expected.size() && std::memcmp(bytes.GetData(), expected.data(), expected.size()) == 0;
}

// Leaves the stream holding the values in big-endian order, closed.
void WriteArray(cMemoryStream& stream, const std::vector<uint32_t>& values)
{
    stream.Open(StreamWrite | StreamNoHeader);
    stream.WriteU32Array(values.data(), values.size());
    stream.Close();
}

void ReadArray(cMemoryStream& stream, std::vector<uint32_t>& values)
{
    stream.Open(StreamRead | StreamNoHeader);
    values.resize(stream.ReadU32Array(values.data(), kValues));
    stream.Close();
}

void ReadOneByOne(cMemoryStream& stream, std::vector<uint32_t>& values)
{
    stream.Open(StreamRead | StreamNoHeader);
    for (uint32_t& value : values) {
        stream.ReadU32(value);
    }
    stream.Close();
}

// A memory stream holding the values big-endian, and room for what each side reads back.
struct cWrittenValues {
    cWrittenValues() { WriteArray(stream, expected); }
    // The floor: a copy of the stream's bytes as they stand.
    void CopyBytes() { std::memcpy(baseline.data(), stream.GetBytes().GetData(), kValues * 4); }

    const std::vector<uint32_t> expected = Values();
    cMemoryStream stream;
    std::vector<uint32_t> engine = std::vector<uint32_t>(kValues);
    std::vector<uint32_t> baseline = std::vector<uint32_t>(kValues);
};

void CountBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * int64_t(kValues) * 4);
}

void BM_WriteU32ArrayVsSwapLoop(benchmark::State& state)
{
    const std::vector<uint32_t> values = Values();
    std::vector<uint8_t> plain(kValues * 4);
    cMemoryStream stream;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { WriteArray(stream, values); },
        [&] { SwapCopy(reinterpret_cast<const uint8_t*>(values.data()), plain.data(), kValues); },
        [&] { return SameBytes(stream.GetBytes(), plain); });
    CountBytes(state);
}
BENCHMARK(BM_WriteU32ArrayVsSwapLoop);

void BM_WriteU32ArrayVsMemcpy(benchmark::State& state)
{
    const std::vector<uint32_t> values = Values();
    std::vector<uint8_t> plain(kValues * 4);
    cMemoryStream stream;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { WriteArray(stream, values); },
        [&] { std::memcpy(plain.data(), values.data(), plain.size()); },
        [&] { return stream.GetBytes().GetLength() == plain.size(); });
    CountBytes(state);
}
BENCHMARK(BM_WriteU32ArrayVsMemcpy);

void BM_ReadU32ArrayVsSwapLoop(benchmark::State& state)
{
    cWrittenValues v;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { ReadArray(v.stream, v.engine); },
        [&] { SwapCopy(v.stream.GetBytes().GetData(), reinterpret_cast<uint8_t*>(v.baseline.data()), kValues); },
        [&] { return v.engine == v.expected && v.baseline == v.expected; });
    CountBytes(state);
}
BENCHMARK(BM_ReadU32ArrayVsSwapLoop);

void BM_ReadU32ArrayVsMemcpy(benchmark::State& state)
{
    cWrittenValues v;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { ReadArray(v.stream, v.engine); }, [&] { v.CopyBytes(); },
        [&] { return v.engine == v.expected; });
    CountBytes(state);
}
BENCHMARK(BM_ReadU32ArrayVsMemcpy);

// Float properties read one value at a time.
void BM_ReadU32VsArray(benchmark::State& state)
{
    cWrittenValues v;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { ReadOneByOne(v.stream, v.engine); }, [&] { ReadArray(v.stream, v.baseline); },
        [&] { return v.engine == v.expected && v.baseline == v.expected; });
    CountBytes(state);
}
BENCHMARK(BM_ReadU32VsArray);

void BM_ReadU32VsMemcpy(benchmark::State& state)
{
    cWrittenValues v;
    MeasureRatio<cThreadCpuClock>(
        state, [&] { ReadOneByOne(v.stream, v.engine); }, [&] { v.CopyBytes(); },
        [&] { return v.engine == v.expected; });
    CountBytes(state);
}
BENCHMARK(BM_ReadU32VsMemcpy);

}  // namespace
