// Pool allocation and release beside glibc's malloc and free, one and four threads, each in the
// same run (bench_ratio.h). glibc's functions are called by their own names: the program links
// jemalloc, which replaces malloc. One iteration allocates a working set of 256 blocks, writes
// each, then releases them in a shuffled order; the blocks are of one size (64 bytes) or of
// mixed small sizes (8 to 255 bytes).

#include "bench/bench_ratio.h"
#include "engine/core/memory/memory_pools.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <random>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* block);

namespace {

constexpr int kBatch = 256;

struct cBatchPlan {
    std::array<std::size_t, kBatch> sizes;
    std::array<int, kBatch> releaseOrder;
};

// Sizes of 64 bytes when `oneSize`, else mixed.
cBatchPlan MakePlan(bool oneSize)
{
    cBatchPlan plan;
    std::mt19937 random(1234);
    for (int i = 0; i < kBatch; ++i) {
        plan.sizes[i] = oneSize ? 64 : 8 + random() % 248;
        plan.releaseOrder[i] = i;
    }
    std::shuffle(plan.releaseOrder.begin(), plan.releaseOrder.end(), random);
    return plan;
}

// One working set: allocates, writes each block's index into it, sums the indices back while
// releasing. The sum shows every block was usable.
template <typename Alloc, typename Release>
uint64_t RunBatch(const cBatchPlan& plan, Alloc alloc, Release release)
{
    std::array<void*, kBatch> blocks;
    for (int i = 0; i < kBatch; ++i) {
        blocks[i] = alloc(plan.sizes[i]);
        *static_cast<uint64_t*>(blocks[i]) = uint64_t(i);
    }
    uint64_t sum = 0;
    for (int i : plan.releaseOrder) {
        sum += *static_cast<uint64_t*>(blocks[i]);
        release(blocks[i]);
    }
    return sum;
}

template <typename Alloc, typename Release>
void VersusLibc(benchmark::State& state, Alloc alloc, Release release)
{
    const cBatchPlan plan = MakePlan(state.range(0) == 64);
    uint64_t engineSum = 0;
    uint64_t libcSum = 0;
    MeasureRatio(
        state, [&] { engineSum = RunBatch(plan, alloc, release); },
        [&] { libcSum = RunBatch(plan, __libc_malloc, __libc_free); },
        [&] { return engineSum == libcSum && engineSum == uint64_t(kBatch) * (kBatch - 1) / 2; });
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_AllocFromPoolVsLibc(benchmark::State& state)
{
    // Threads use different pools, as subsystems on their own threads do.
    const int pool = 5 + state.thread_index();
    VersusLibc(state, [pool](std::size_t size) { return AllocFromPool(pool, size); }, FreeToPool);
}

void BM_AllocFromOnePoolVsLibc(benchmark::State& state)
{
    VersusLibc(state, [](std::size_t size) { return AllocFromPool(8, size); }, FreeToPool);
}

void BM_OperatorNewVsLibc(benchmark::State& state)
{
    VersusLibc(state, [](std::size_t size) { return ::operator new(size); },
               [](void* block) { ::operator delete(block); });
}

}  // namespace

// Argument: 64 for blocks of one size, 0 for mixed sizes.
BENCHMARK(BM_AllocFromPoolVsLibc)->Arg(64)->Arg(0)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_AllocFromOnePoolVsLibc)->Arg(64)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_OperatorNewVsLibc)->Arg(64)->Arg(0)->Threads(1)->Threads(4)->UseRealTime();
