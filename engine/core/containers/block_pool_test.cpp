/*
 * Checks cBlockPool through its Chunks view and BlocksInUse. It covers blocks handed out highest
 * first, the 65th allocation adding a chunk and a freed block in an earlier chunk being reused. It
 * also covers chunks surviving being emptied, foreign addresses being ignored and Destroy
 * resetting the pool.
 */
#include "engine/core/containers/block_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kBlockSize = 28;

// Block number of an address within chunk `chunk` (in address order), or -1.
int BlockIndex(const cBlockPool& pool, int chunk, const void* block)
{
    const uint8_t* base = pool.Chunks()[chunk].base;
    auto offset = static_cast<const uint8_t*>(block) - base;
    // Assumes the default 64 blocks per chunk.
    if (offset < 0 || offset >= 64 * kBlockSize) {
        return -1;
    }
    return static_cast<int>(offset / kBlockSize);
}

TEST(BlockPool, HandsOutTheHighestFreeBlockFirst)
{
    cBlockPool pool(kBlockSize);
    const int expected[] = {63, 62, 61, 60};
    for (int block : expected) {
        void* p = pool.Alloc();
        ASSERT_EQ(pool.Chunks().Count(), 1);
        EXPECT_EQ(BlockIndex(pool, 0, p), block);
    }
    EXPECT_EQ(pool.BlocksInUse(), 4);
}

TEST(BlockPool, TheSixtyFifthAllocationCreatesASecondChunk)
{
    cBlockPool pool(kBlockSize);
    for (int i = 0; i < 64; ++i) {
        pool.Alloc();
    }
    EXPECT_EQ(pool.Chunks().Count(), 1);
    EXPECT_EQ(pool.Chunks()[0].freeMask, 0u);
    void* p = pool.Alloc();
    ASSERT_EQ(pool.Chunks().Count(), 2);
    EXPECT_LT(pool.Chunks()[0].base, pool.Chunks()[1].base) << "chunks stay in address order";
    // The new chunk's address decides whether it sorts before or after the first one, so the block
    // is looked for in either.
    int chunk = BlockIndex(pool, 0, p) >= 0 ? 0 : 1;
    EXPECT_EQ(BlockIndex(pool, chunk, p), 63);
    EXPECT_EQ(pool.BlocksInUse(), 65);
}

TEST(BlockPool, AFreedBlockOfAnEarlierChunkIsReusedFirst)
{
    cBlockPool pool(kBlockSize);
    std::vector<void*> blocks;
    // 133 allocations fill two chunks and take 5 blocks of a third.
    for (int i = 0; i < 64 * 2 + 5; ++i) {
        blocks.push_back(pool.Alloc());
    }
    ASSERT_EQ(pool.Chunks().Count(), 3);
    void* block10 = pool.Chunks()[0].base + 10 * kBlockSize;
    pool.Free(block10);
    EXPECT_EQ(pool.BlocksInUse(), 64 * 2 + 4);
    // Free lowered the hint to 0, so Alloc takes bit 10, the only free one in chunk 0.
    EXPECT_EQ(pool.Alloc(), block10) << "the hint falls back to chunk 0";
    void* next = pool.Alloc();
    // That fills chunk 0 again and moves the hint past it.
    EXPECT_EQ(BlockIndex(pool, 0, next), -1) << "chunk 0 is full again";
}

TEST(BlockPool, FreeingEveryBlockMakesTheWholeChunkAvailableAgain)
{
    // Four blocks per chunk, so a fresh mask is 0xF.
    cBlockPool pool(kBlockSize, 4);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(pool.Alloc());
    }
    for (void* block : blocks) {
        pool.Free(block);
    }
    EXPECT_EQ(pool.Chunks()[0].freeMask, 0xFu) << "bits above blocks per chunk stay 0";
    EXPECT_EQ(pool.BlocksInUse(), 0);
    for (int i = 0; i < 4; ++i) {
        pool.Alloc();
    }
    EXPECT_EQ(pool.Chunks().Count(), 1) << "chunks are kept and reused";
}

TEST(BlockPool, AnAddressOutsideEveryChunkIsIgnored)
{
    cBlockPool pool(kBlockSize);
    pool.Alloc();
    int local = 0;
    // A stack address lies in no chunk, so ChunkIndexOf gives -1 and Free returns early.
    pool.Free(&local);
    EXPECT_EQ(pool.BlocksInUse(), 1);
}

TEST(BlockPool, DestroyEmptiesThePool)
{
    cBlockPool pool(kBlockSize);
    pool.Alloc();
    pool.Destroy();
    EXPECT_EQ(pool.Chunks().Count(), 0);
    EXPECT_EQ(pool.BlocksInUse(), 0);
    EXPECT_NE(pool.Alloc(), nullptr) << "a destroyed pool starts over";
}

}  // namespace
