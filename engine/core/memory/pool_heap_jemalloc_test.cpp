// Release builds: the pools' thread caches never hand a block of one pool to another. Checked
// against jemalloc's own record of each block's arena, not the block header.
#if defined(BRISOLT_POOLS_JEMALLOC)

#include "engine/core/memory/memory_pools.h"
#include "engine/core/memory/pool_heap.h"

#include <gtest/gtest.h>

#include <jemalloc/jemalloc.h>

#include <new>
#include <thread>
#include <vector>

namespace {

unsigned ArenaOf(const void* block)
{
    unsigned arena = 0;
    std::size_t size = sizeof(arena);
    mallctl("arenas.lookup", &arena, &size, &block, sizeof(block));
    return arena;
}

bool InArenaOf(const void* block, int pool)
{
    return ArenaOf(block) == cMemoryManager::GetPool(pool)->heap;
}

// Sizes that reach each path: size-class free lists, their largest class, jemalloc's cache.
const std::size_t kSizes[] = {1, 24, 200, 1000, 1008, 4000, 100000};

TEST(PoolHeapJemalloc, EveryPoolHasItsOwnArena)
{
    for (int pool = 1; pool < kMemoryPoolCount; ++pool)
        EXPECT_NE(cMemoryManager::GetPool(pool)->heap, cMemoryManager::GetPool(0)->heap) << "pool " << pool;
}

TEST(PoolHeapJemalloc, BlockReleasedByOnePoolIsNotHandedToAnother)
{
    for (std::size_t size : kSizes) {
        for (int round = 0; round < 100; ++round) {
            FreeToPool(AllocFromPool(0, size));
            void* other = AllocFromPool(5, size);
            ASSERT_TRUE(InArenaOf(other, 5)) << "size " << size << ", round " << round;
            FreeToPool(other);
        }
    }
}

TEST(PoolHeapJemalloc, BlocksReleasedOnAnotherThreadStayInTheirPool)
{
    std::vector<void*> blocks;
    std::thread producer([&] {
        for (int i = 0; i < 500; ++i)
            blocks.push_back(AllocFromPool(5, kSizes[i % std::size(kSizes)]));
    });
    producer.join();
    std::thread consumer([&] {
        for (void* block : blocks)
            FreeToPool(block);
        for (int i = 0; i < 500; ++i) {
            blocks[i] = AllocFromPool(6, kSizes[i % std::size(kSizes)]);
            EXPECT_TRUE(InArenaOf(blocks[i], 6)) << "block " << i << " of pool 6";
        }
        for (void* block : blocks)
            FreeToPool(block);
        for (int i = 0; i < 500; ++i) {
            blocks[i] = AllocFromPool(5, kSizes[i % std::size(kSizes)]);
            EXPECT_TRUE(InArenaOf(blocks[i], 5)) << "block " << i << " of pool 5";
        }
    });
    consumer.join();
    for (void* block : blocks)
        FreeToPool(block);
}

// jemalloc has room for 4095 explicit caches; each thread takes one per pool it uses, so threads
// that kept theirs would exhaust them long before this loop ends.
TEST(PoolHeapJemalloc, EndingThreadHandsItsCachesBack)
{
    for (int round = 0; round < 250; ++round) {
        std::thread([] {
            for (int pool = 0; pool < kMemoryPoolCount; ++pool)
                FreeToPool(AllocFromPool(pool, 4000));
        }).join();
    }
    unsigned id = 0;
    std::size_t size = sizeof(id);
    ASSERT_EQ(mallctl("tcache.create", &id, &size, nullptr, 0), 0) << "explicit caches exhausted";
    mallctl("tcache.destroy", nullptr, nullptr, &id, sizeof(id));
}

std::vector<void*> AllocBlocks(int pool, std::size_t size, std::size_t count)
{
    std::vector<void*> blocks(count);
    for (void*& block : blocks)
        block = AllocFromPool(pool, size);
    return blocks;
}

void FreeBlocks(const std::vector<void*>& blocks)
{
    for (void* block : blocks)
        FreeToPool(block);
}

// A thread's free lists grow by the blocks it allocated past them, so the next round of the same
// work is served from them; the growth stays within the budget. A thread that only releases
// blocks allocated elsewhere keeps lists of the starting size (32 KB each).
TEST(PoolHeapJemalloc, FreeListsHoldTheBlocksAThreadReusesWithinTheirBudget)
{
    std::thread([] {
        constexpr std::size_t kRound = 20000;
        FreeBlocks(AllocBlocks(9, 100, kRound));
        const std::size_t afterFirstRound = PoolHeapListedBytes();
        EXPECT_GE(afterFirstRound, kRound * 100) << "the round's blocks are kept for the next one";
        const std::vector<void*> again = AllocBlocks(9, 100, kRound);
        EXPECT_LT(PoolHeapListedBytes(), afterFirstRound / 100) << "the next round takes them back";
        FreeBlocks(again);
        EXPECT_EQ(PoolHeapListedBytes(), afterFirstRound);

        const std::size_t bigRound = 2 * kPoolListGrowthBudget / 500;
        FreeBlocks(AllocBlocks(9, 500, bigRound));
        EXPECT_LE(PoolHeapListedBytes(), kPoolListGrowthBudget + (std::size_t(1) << 20)) << "growth stays within the budget";
    }).join();

    const std::vector<void*> foreign = AllocBlocks(9, 500, 4000);
    std::thread([&] {
        FreeBlocks(foreign);
        EXPECT_LE(PoolHeapListedBytes(), std::size_t(32768)) << "releases alone do not grow the lists";
    }).join();
}

TEST(PoolHeapJemalloc, OverAlignedOperatorNewUsesPoolZerosArena)
{
    void* block = ::operator new(300, std::align_val_t{256});
    EXPECT_TRUE(InArenaOf(block, 0));
    ::operator delete(block, std::align_val_t{256});
}

}  // namespace

#endif
