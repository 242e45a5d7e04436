// Pool allocation and release against plain malloc, one and four threads. Each iteration
// allocates a batch of blocks of mixed small sizes, then releases them in a shuffled order.
// In a release build plain malloc is jemalloc's own, since the program links jemalloc.

#include "engine/core/memory/memory_pools.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace {

constexpr int kBatch = 256;

struct cBatchPlan {
    std::array<std::size_t, kBatch> sizes;
    std::array<int, kBatch> releaseOrder;
};

const cBatchPlan& Plan()
{
    static const cBatchPlan plan = [] {
        cBatchPlan made;
        std::mt19937 random(1234);
        for (int i = 0; i < kBatch; ++i) {
            made.sizes[i] = 8 + random() % 248;
            made.releaseOrder[i] = i;
        }
        std::shuffle(made.releaseOrder.begin(), made.releaseOrder.end(), random);
        return made;
    }();
    return plan;
}

template <typename Alloc, typename Release>
void RunBatches(benchmark::State& state, Alloc alloc, Release release)
{
    const cBatchPlan& plan = Plan();
    std::array<void*, kBatch> blocks;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = alloc(plan.sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (int i : plan.releaseOrder)
            release(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Malloc(benchmark::State& state)
{
    RunBatches(state, [](std::size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void BM_AllocFromPool(benchmark::State& state)
{
    // Threads use different pools, as subsystems on their own threads do.
    const int pool = 5 + state.thread_index();
    RunBatches(state, [pool](std::size_t size) { return AllocFromPool(pool, size); }, FreeToPool);
}

void BM_AllocFromOnePool(benchmark::State& state)
{
    RunBatches(state, [](std::size_t size) { return AllocFromPool(8, size); }, FreeToPool);
}

void BM_OperatorNew(benchmark::State& state)
{
    RunBatches(state, [](std::size_t size) { return ::operator new(size); },
               [](void* block) { ::operator delete(block); });
}

}  // namespace

BENCHMARK(BM_Malloc)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_AllocFromPool)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_AllocFromOnePool)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_OperatorNew)->Threads(1)->Threads(4)->UseRealTime();
