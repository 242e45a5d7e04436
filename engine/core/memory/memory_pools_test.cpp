/*
 * Checks the memory pools through their public entry points: the pool each block reads back
 * through PoolOfBlock, the per-thread current pool word, alignment, null for zero or impossible
 * sizes, the C++ contract of global operator new, and blocks released on threads other than the
 * one that allocated them. Sanitizer builds also check that an unreachable pool block is reported
 * as a leak. The shutdown test runs in a child process, because a shutdown stops releases for the
 * rest of the process and every later test would then see that.
 */
#include "engine/core/memory/memory_pools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(BRISOLT_SANITIZE)
#include <sanitizer/lsan_interface.h>

// Lets an impossible request fail with null instead of aborting, as the release heap does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

// Works for any power of two, since the address is taken as an integer; used for 16 and 128.
bool IsAligned(const void* block, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

TEST(MemoryPools, BlockRemembersItsPoolAndSetsTheCurrentPoolWord)
{
    const struct {
        int pool;
        std::size_t size;
        const char* why;
    } cases[] = {
        {0, 1, "default pool, smallest block"},
        {5, 64, "3D scene pool"},
        {10, 24, "string buffers"},
        {13, 4096, "class registry, page-sized"},
        {19, 1 << 20, "last pool, large block"},
    };
    for (const auto& c : cases) {
        // The word starts at 3, a pool no case uses, so the check that follows proves the
        // allocation wrote it. The memset touches every byte asked for, and ::operator delete
        // reaches FreeToPool.
        SetCurrentPoolIndex(3);
        void* block = AllocFromPool(c.pool, c.size);
        ASSERT_NE(block, nullptr) << c.why;
        EXPECT_EQ(GetCurrentPoolIndex(), c.pool) << c.why;
        EXPECT_EQ(PoolOfBlock(block), c.pool) << c.why;
        EXPECT_TRUE(IsAligned(block, 16)) << c.why;
        std::memset(block, 0xab, c.size);
        ::operator delete(block);
    }
}

TEST(MemoryPools, ReleasedBlockIsNeverHandedToAnotherPool)
{
    // Frees a pool 0 block and at once asks pool 5 for one of the same size, the moment a shared
    // cache of released blocks would hand back the pool 0 block; 64 rounds give that reuse many
    // chances.
    for (int round = 0; round < 64; ++round) {
        void* block = AllocFromPool(0, 48);
        FreeToPool(block);
        void* other = AllocFromPool(5, 48);
        ASSERT_EQ(PoolOfBlock(other), 5) << "round " << round;
        FreeToPool(other);
    }
}

TEST(MemoryPools, BlocksKeepTheirPoolAcrossThreads)
{
    constexpr int kBlocks = 1000;
    std::vector<void*> blocks(kBlocks);
    // The producer's blocks alternate between pools 5 and 6, sized 16 to 215 bytes, so the
    // consumer releases blocks it never allocated and then asks pool 6 for blocks of the same
    // sizes.
    std::thread producer([&] {
        for (int i = 0; i < kBlocks; ++i)
            blocks[i] = AllocFromPool(5 + i % 2, 16 + i % 200);
    });
    producer.join();
    std::thread consumer([&] {
        EXPECT_EQ(GetCurrentPoolIndex(), 0) << "a new thread starts with pool 0";
        for (int i = 0; i < kBlocks; ++i) {
            EXPECT_EQ(PoolOfBlock(blocks[i]), 5 + i % 2);
            FreeToPool(blocks[i]);
        }
        for (int i = 0; i < kBlocks; ++i) {
            blocks[i] = AllocFromPool(6, 16 + i % 200);
            EXPECT_EQ(PoolOfBlock(blocks[i]), 6);
        }
    });
    consumer.join();
    for (void* block : blocks)
        FreeToPool(block);
}

// Threads run at once, each releasing the blocks its neighbour allocates while allocating its own.
TEST(MemoryPools, BlocksReleasedWhileOtherThreadsAllocateKeepTheirPool)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    struct cHandOver {
        std::mutex lock;
        std::vector<void*> blocks;
    };
    cHandOver handOvers[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            cHandOver& mine = handOvers[t];
            cHandOver& next = handOvers[(t + 1) % kThreads];
            // Thread t pushes into handOvers[t + 1], so it receives from thread t - 1 and expects
            // that thread's pool: for t = 0 that is thread 3, giving 5 + 3 % 2 = 6.
            const int expected = 5 + (t + kThreads - 1) % kThreads % 2;
            for (int i = 0; i < kBlocks; ++i) {
                void* block = AllocFromPool(5 + t % 2, 16 + i % 3000);
                {
                    std::lock_guard guard(next.lock);
                    next.blocks.push_back(block);
                }
                // The received blocks are swapped out under the lock and released after it, so no
                // release holds the lock while a neighbour waits to push.
                std::vector<void*> received;
                {
                    std::lock_guard guard(mine.lock);
                    received.swap(mine.blocks);
                }
                for (void* other : received) {
                    EXPECT_EQ(PoolOfBlock(other), expected);
                    FreeToPool(other);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // A thread's last pushes can land after its neighbour's final swap; those blocks are released
    // here.
    for (cHandOver& handOver : handOvers) {
        for (void* block : handOver.blocks)
            FreeToPool(block);
    }
}

TEST(MemoryPools, ZeroByteRequestGivesNullButStillSetsTheCurrentPoolWord)
{
    SetCurrentPoolIndex(0);
    // AllocFromPool4 writes pool 4 to the word, as the check after it shows; AllocFromSlot's
    // zero-size case gets no check of the word, since it leaves the word alone.
    EXPECT_EQ(AllocFromPool(7, 0), nullptr);
    EXPECT_EQ(GetCurrentPoolIndex(), 7);
    EXPECT_EQ(AllocFromPool4(0), nullptr);
    EXPECT_EQ(GetCurrentPoolIndex(), 4);
    EXPECT_EQ(AllocFromSlot(cMemoryManager::GetPool(9), 0), nullptr);
}

TEST(MemoryPools, CurrentPoolSelectorFollowsTheCallingThreadsWord)
{
    SetCurrentPoolIndex(12);
    // kCurrentPool resolves to the very slot of the word's pool, so the two pointers compare
    // equal.
    EXPECT_EQ(cMemoryManager::GetPool(kCurrentPool), cMemoryManager::GetPool(12));
    EXPECT_EQ(cMemoryManager::GetPool(kCurrentPool)->index, 12);
}

TEST(MemoryPools, SlotAllocationLeavesTheCurrentPoolWordAlone)
{
    SetCurrentPoolIndex(6);
    void* block = AllocFromSlot(cMemoryManager::GetPool(8), 40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetCurrentPoolIndex(), 6);
    EXPECT_EQ(PoolOfBlock(block), 8);
    EXPECT_TRUE(IsAligned(block, 16));
    FreeToPool(block);
}

TEST(MemoryPools, XmlParserMemoryComesFromPoolTwoAndKeepsContentsOnResize)
{
    // Word 11 is neither 0 nor 2, so the final check shows the XML functions never wrote it.
    SetCurrentPoolIndex(11);
    EXPECT_EQ(XmlAlloc(0), nullptr);
    auto* block = static_cast<char*>(XmlAlloc(16));
    ASSERT_NE(block, nullptr);
    // Sixteen bytes copy the terminator too, so the string compare after the resize reads only
    // what was copied.
    std::memcpy(block, "0123456789abcde", 16);
    block = static_cast<char*>(XmlRealloc(block, 100000));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "0123456789abcde");
    EXPECT_EQ(PoolOfBlock(block), 2);
    // A null block makes XmlRealloc allocate, from pool 2 like XmlAlloc.
    void* fresh = XmlRealloc(nullptr, 8);
    EXPECT_EQ(PoolOfBlock(fresh), 2);
    EXPECT_EQ(GetCurrentPoolIndex(), 11);
    XmlFree(block);
    XmlFree(fresh);
    XmlFree(nullptr);
}

TEST(MemoryPools, OperatorNewKeepsTheLanguageContract)
{
    SetCurrentPoolIndex(9);
    // Unlike AllocFromPool, zero bytes give a non-null block, each one distinct, and the word goes
    // from 9 to 0.
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(PoolOfBlock(first), 0);
    EXPECT_EQ(GetCurrentPoolIndex(), 0);
    ::operator delete(first);
    ::operator delete(second);

    struct alignas(128) cWide {
        char bytes[200];
    };
    // An array of an alignas(128) type goes through aligned operator new[]; its pool still reads
    // back as 0, since the header sits right in front of the returned address.
    auto* wide = new cWide[3];
    EXPECT_TRUE(IsAligned(wide, 128));
    EXPECT_EQ(PoolOfBlock(wide), 0);
    delete[] wide;
}

int g_handlerCalls = 0;

TEST(MemoryPools, ExhaustedOperatorNewCallsTheNewHandlerThenThrows)
{
    const std::size_t impossible = SIZE_MAX / 2;
    g_handlerCalls = 0;
    // The handler removes itself on its third call, so NewBlock calls it three times and then,
    // finding no handler, throws.
    std::set_new_handler([] {
        if (++g_handlerCalls == 3)
            std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    EXPECT_EQ(g_handlerCalls, 3);
    // With no handler left, the nothrow form returns null at once; AllocFromPool never calls a
    // handler.
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_EQ(AllocFromPool(0, impossible), nullptr);
}

TEST(MemoryPools, RequestsBeyondTheAddressSpaceFailInsteadOfWrapping)
{
    constexpr std::size_t kTop = std::size_t{1} << 63;
    const struct {
        std::size_t size;
        std::size_t alignment;
        const char* why;
    } cases[] = {
        {SIZE_MAX, 16, "largest size"},
        {SIZE_MAX - 15, 16, "size plus header wraps to zero"},
        {SIZE_MAX / 2 + 1, 4096, "half the address space, page-aligned"},
        {16, kTop, "alignment alone beyond any heap"},
        {kTop + 16, kTop, "alignment plus size wraps to a small block"},
        {1, std::size_t{1} << 62, "alignment of a quarter of the address space"},
    };
    // Each case must give null rather than a block smaller than asked, which a size or alignment
    // sum that wrapped around would produce.
    for (const auto& c : cases)
        EXPECT_EQ(::operator new(c.size, std::align_val_t{c.alignment}, std::nothrow), nullptr) << c.why;
    void* block = AllocFromPool(3, 64);
    // Each failed resize leaves the block where it was, so it is still released afterwards.
    for (std::size_t size : {SIZE_MAX, SIZE_MAX - 15, SIZE_MAX / 2 + 1})
        EXPECT_EQ(XmlRealloc(block, size), nullptr) << "resize to " << size;
    EXPECT_EQ(PoolOfBlock(block), 3) << "a failed resize keeps the block";
    FreeToPool(block);
}

TEST(MemoryPools, AlignmentThatIsNoPowerOfTwoFails)
{
    const struct {
        std::size_t alignment;
        const char* why;
    } cases[] = {
        {24, "between the header's 16 and 32"},
        {48, "a multiple of 16 that is no power of two"},
        {4095, "odd"},
    };
    // NewBlockOrNull turns the failure into null rather than a thrown std::bad_alloc.
    for (const auto& c : cases)
        EXPECT_EQ(::operator new(100, std::align_val_t{c.alignment}, std::nothrow), nullptr) << c.why;
}

TEST(MemoryPools, TimeOriginIsFixedOnce)
{
    const cTimeOrigin& origin = GetTimeOrigin();
    EXPECT_GT(origin.frequency, 0);
    // The origin is read before an allocation that could start the manager; its start counter must
    // not move.
    const int64_t start = origin.startCounter;
    void* block = AllocFromPool(1, 8);
    FreeToPool(block);
    EXPECT_EQ(GetTimeOrigin().startCounter, start);
}

#if defined(BRISOLT_SANITIZE)
// A pool block that nothing points to any more is reported by LeakSanitizer: the pools keep no
// live block reachable. The block is made on a thread that has ended (no stale copy of its
// address on a stack or in a register) and its address kept only masked, which the leak scan
// cannot follow, so that the test can still release it.
TEST(MemoryPoolsLeaks, ABlockNothingPointsToIsReportedAsALeak)
{
    constexpr std::uintptr_t kMask = 0x5A5A5A5A5A5A5A5A;
    std::uintptr_t masked = 0;
    // Only the masked value leaves the thread, and a second XOR with the same mask restores the
    // address for the release.
    std::thread([&masked] {
        void* block = AllocFromPool(3, 48);
        std::memset(block, 0, 48);
        masked = reinterpret_cast<std::uintptr_t>(block) ^ kMask;
    }).join();
    // The recoverable check reports without ending the process, so the test goes on to release the
    // block.
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "an unreachable pool block is a leak";
    FreeToPool(reinterpret_cast<void*>(masked ^ kMask));
}
#endif

// Runs in a child process: a shutdown stops releases for the rest of the process.
int ShutdownKeepsBlocksAndRestarts()
{
    // Each failed check returns its own code, so the child's exit code names the check that
    // failed.
    char* block = static_cast<char*>(AllocFromPool(5, 32));
    std::memcpy(block, "kept after shutdown", 20);
    const int64_t start = GetTimeOrigin().startCounter;
    cMemoryManager::Shutdown();
    if (cMemoryManager::IsRunning())
        return 1;
    if (std::strcmp(block, "kept after shutdown") != 0)
        return 2;
    if (GetTimeOrigin().startCounter != start || cMemoryManager::IsRunning())
        return 7;   // a clock read is not an allocation: the manager stays stopped
    // This release comes after the shutdown and is ignored: the block stays readable, and
    // PoolOfBlock reads -1.
    FreeToPool(block);
    if (PoolOfBlock(block) != -1)
        return 3;
    // An allocation after the shutdown starts a fresh manager.
    void* fresh = AllocFromPool(5, 32);
    if (!cMemoryManager::IsRunning() || PoolOfBlock(fresh) != 5)
        return 4;
    // The old block's release stays ignored under the fresh manager, and its contents survive.
    FreeToPool(block);
    if (PoolOfBlock(block) != -1 || std::strcmp(block, "kept after shutdown") != 0)
        return 5;
    // The restart keeps the time origin from the first start.
    if (GetTimeOrigin().startCounter != start)
        return 6;
    FreeToPool(fresh);
    return 0;
}

// A shutdown keeps every block readable and ignores its release, also once a fresh manager
// runs. The child ends with a second shutdown and a normal exit, as a program does: statics
// destroyed afterwards still read their memory, which the sanitizers would report (use after
// free, or blocks left unreachable) through the exit code.
TEST(MemoryPoolsDeathTest, ShutdownKeepsBlocksIgnoresTheirReleaseAndAllocationRestarts)
{
    // The threadsafe style re-runs the test binary for the child, so the child starts from a fresh
    // process instead of a fork of one with threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const int result = ShutdownKeepsBlocksAndRestarts();
            cMemoryManager::Shutdown();
            std::exit(result);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
