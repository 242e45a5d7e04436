// String value throughput beside std::string: copy (a count increment against a deep copy
// beyond the small-string buffer), append, and the name hash beside a plain byte loop.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/text/string.h"

namespace {

// Arg(0) benchmarks pick this 7-character name and Arg(1) the 44-character path, which is longer
// than the inline small-string buffer of the common std::string implementations, so std::string
// copies the path on the heap.
const char kShortName[] = "cObject";
const char kPath[] = "exports/levels/canyon_run/racegraph_main.exp";

void BM_CopyString(benchmark::State& state)
{
    cString source(state.range(0) ? kPath : kShortName);
    for (auto _ : state) {
        cString copy = source;
        // Passing the text pointer to DoNotOptimize keeps the copy from being removed as unused.
        benchmark::DoNotOptimize(copy.Text());
    }
}
BENCHMARK(BM_CopyString)->Arg(0)->Arg(1);

void BM_CopyStdString(benchmark::State& state)
{
    std::string source(state.range(0) ? kPath : kShortName);
    for (auto _ : state) {
        std::string copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyStdString)->Arg(0)->Arg(1);

// Builds a text of state.range(0) pieces of 8 characters from empty.
void BM_AppendString(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared inside the timed loop, so each iteration starts empty and pays for every buffer
        // growth up to state.range(0) * 8 bytes: 32 for Arg(4) and 512 for Arg(64).
        cString text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text.AppendChars("piece_08", 8);
        benchmark::DoNotOptimize(text.Text());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_AppendString)->Arg(4)->Arg(64);

void BM_AppendStdString(benchmark::State& state)
{
    for (auto _ : state) {
        std::string text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text.append("piece_08", 8);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_AppendStdString)->Arg(4)->Arg(64);

// Appending into a reserved buffer: the in-place path.
void BM_AppendStringReserved(benchmark::State& state)
{
    cString text;
    // Reserving happens once, outside the timed loop; each iteration only clears the text and
    // appends the 512 bytes of Arg(64).
    text.Reserve(static_cast<int32_t>(state.range(0) * 8));
    for (auto _ : state) {
        text.Clear();
        for (int64_t i = 0; i < state.range(0); ++i)
            text.AppendChars("piece_08", 8);
        benchmark::DoNotOptimize(text.Text());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_AppendStringReserved)->Arg(64);

void BM_AppendStdStringReserved(benchmark::State& state)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(state.range(0) * 8));
    for (auto _ : state) {
        text.clear();
        for (int64_t i = 0; i < state.range(0); ++i)
            text.append("piece_08", 8);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_AppendStdStringReserved)->Arg(64);

void BM_HashString(benchmark::State& state)
{
    cString name(state.range(0) ? kPath : kShortName);
    for (auto _ : state) {
        // Marking the string as possibly changed on each pass stops the compiler from hoisting the
        // loop-invariant Hash call out of the loop.
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(name.Hash());
    }
    // Bytes per iteration are the name's length: 7 or 44.
    state.SetBytesProcessed(state.iterations() * name.Length());
}
BENCHMARK(BM_HashString)->Arg(0)->Arg(1);

// The same hash as one multiply-add per byte.
void BM_HashPlainLoop(benchmark::State& state)
{
    std::string name(state.range(0) ? kPath : kShortName);
    for (auto _ : state) {
        benchmark::DoNotOptimize(name);
        uint32_t h = 0;
        for (unsigned char c : name)
            h = h * 31 + c;
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(name.size()));
}
BENCHMARK(BM_HashPlainLoop)->Arg(0)->Arg(1);

void BM_HashStd(benchmark::State& state)
{
    std::string name(state.range(0) ? kPath : kShortName);
    std::hash<std::string> hash;
    for (auto _ : state) {
        benchmark::DoNotOptimize(name);
        // The algorithm behind std::hash is implementation-defined, so this compares speed only,
        // not hash values.
        benchmark::DoNotOptimize(hash(name));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(name.size()));
}
BENCHMARK(BM_HashStd)->Arg(0)->Arg(1);

} // namespace
