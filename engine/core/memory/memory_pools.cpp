#include "engine/core/memory/memory_pools.h"

#include "engine/core/memory/pool_block.h"
#include "engine/core/memory/pool_heap.h"
#include "host/win32/performance_counter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

// Pools by index:
//   0  the default: allocations naming no pool (operator new), class records, servers
//   1  one allocation of the 3D scene
//   2  the XML parser's memory and the zlib codec's work memory
//   3  Lua states and their groups
//   4  sound: sound-bank descriptors and the sound system's objects
//   5  3D scene, materials and render objects
//   6  effects and particles
//   7  physics
//   8  message-server subscription buckets, scheduler timers, entities, the world, game objects
//   9, 11, 14, 15, 16  no fixed user
//   10 string buffers
//   12 network transport and multiplayer objects
//   13 the class registry's buckets, localization tables, objects created there explicitly
//   17, 18, 19  online services (17: profile storage)

namespace {

constexpr int kXmlPool = 2;
constexpr std::size_t kHeaderBytes = sizeof(cPoolBlockHeader);

// Every member is constant-initialised, so the manager works during static initialisation,
// before this file's own dynamic initialisers would have run.
cMemoryPool g_pools[kMemoryPoolCount];
// The running manager's generation, 0 while it is not running. Each start takes a new one, so
// a release of a block handed out before a shutdown is recognised and ignored.
std::atomic<uint32_t> g_liveGeneration{0};
// Guarded by g_lifecycleLock.
std::mutex g_lifecycleLock;
uint32_t g_lastGeneration = 0;
cTimeOrigin g_timeOrigin;
// Set once, with release order, when the first start has fixed g_timeOrigin and made the heaps.
std::atomic<bool> g_firstStartDone{false};

// Zero when a thread starts.
thread_local int t_currentPool = 0;

void MakeHeaps()
{
    for (int index = 0; index < kMemoryPoolCount; ++index) {
        g_pools[index].index = index;
        // A pool whose heap cannot be made shares the allocator's default heap.
        if (!PoolHeapCreate(g_pools[index]))
            g_pools[index].heap = 0;
    }
}

// The first start fixes the time origin and makes the heaps; a restart after shutdown keeps
// both, so the clocks never jump. (The calling thread's ideal processor is left to the Linux
// scheduler.)
void Start()
{
    std::lock_guard guard(g_lifecycleLock);
    if (g_liveGeneration.load(std::memory_order_relaxed) != 0)
        return;
    if (!g_firstStartDone.load(std::memory_order_relaxed)) {
        QueryPerformanceFrequency(&g_timeOrigin.frequency);
        QueryPerformanceCounter(&g_timeOrigin.startCounter);
        MakeHeaps();
        g_firstStartDone.store(true, std::memory_order_release);
    }
    if (++g_lastGeneration == 0)
        ++g_lastGeneration;
    g_liveGeneration.store(g_lastGeneration, std::memory_order_release);
}

inline uint32_t LiveGeneration()
{
    uint32_t generation = g_liveGeneration.load(std::memory_order_acquire);
    if (generation == 0) {
        Start();
        generation = g_liveGeneration.load(std::memory_order_acquire);
    }
    return generation;
}

inline cPoolBlockHeader* HeaderOf(const void* block)
{
    return reinterpret_cast<cPoolBlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) - kHeaderBytes);
}

// The header of a block handed out by the running manager, or null.
inline const cPoolBlockHeader* LiveHeaderOf(const void* block)
{
    if (!block)
        return nullptr;
    const cPoolBlockHeader* header = HeaderOf(block);
    return header->generation == g_liveGeneration.load(std::memory_order_acquire) ? header : nullptr;
}

}  // namespace

void* AllocPoolBlock(int poolIndex, std::size_t size, std::size_t alignment)
{
    const uint32_t generation = LiveGeneration();
    if (size == 0)
        return nullptr;
    alignment = std::max(alignment, kHeaderBytes);
    // The header records the alignment as a power of two; bounding it first keeps
    // `alignment + size` from wrapping.
    if (!std::has_single_bit(alignment) || alignment > SIZE_MAX / 4 || size > SIZE_MAX / 2 - alignment)
        return nullptr;
    char* base = static_cast<char*>(PoolHeapAlloc(poolIndex, g_pools[poolIndex].heap, alignment + size, alignment));
    if (!base)
        return nullptr;
    char* block = base + alignment;
    cPoolBlockHeader* header = HeaderOf(block);
    header->size = size;
    header->generation = generation;
    header->pool = static_cast<uint8_t>(poolIndex);
    header->alignmentLog2 = static_cast<uint8_t>(std::countr_zero(alignment));
    return block;
}

cMemoryPool* cMemoryManager::GetPool(int index)
{
    LiveGeneration();
    return &g_pools[index == kCurrentPool ? t_currentPool : index];
}

bool cMemoryManager::IsRunning()
{
    return g_liveGeneration.load(std::memory_order_acquire) != 0;
}

void cMemoryManager::Shutdown()
{
    std::lock_guard guard(g_lifecycleLock);
    g_liveGeneration.store(0, std::memory_order_release);
}

int GetCurrentPoolIndex()
{
    return t_currentPool;
}

void SetCurrentPoolIndex(int index)
{
    t_currentPool = index;
}

void* AllocFromPool(int poolIndex, std::size_t size)
{
    t_currentPool = poolIndex;
    return AllocPoolBlock(poolIndex, size, kHeaderBytes);
}

void* AllocFromPool4(std::size_t size)
{
    return AllocFromPool(4, size);
}

void* AllocFromSlot(cMemoryPool* pool, std::size_t size)
{
    return AllocPoolBlock(pool->index, size, kHeaderBytes);
}

void FreeToPool(void* block)
{
    const cPoolBlockHeader* header = LiveHeaderOf(block);
    if (!header) {
        if (block)
            PoolHeapKeep(block);
        return;
    }
    const std::size_t alignment = std::size_t{1} << header->alignmentLog2;
    PoolHeapFree(header->pool, static_cast<char*>(block) - alignment, alignment + header->size, alignment);
}

int PoolOfBlock(const void* block)
{
    const cPoolBlockHeader* header = LiveHeaderOf(block);
    return header ? header->pool : -1;
}

void* XmlAlloc(std::size_t size)
{
    return AllocPoolBlock(kXmlPool, size, kHeaderBytes);
}

void* XmlRealloc(void* block, std::size_t size)
{
    if (!block)
        return XmlAlloc(size);
    if (size == 0) {
        FreeToPool(block);
        return nullptr;
    }
    const cPoolBlockHeader* header = HeaderOf(block);
    void* resized = AllocPoolBlock(header->pool, size, std::size_t{1} << header->alignmentLog2);
    if (!resized)
        return nullptr;
    std::memcpy(resized, block, std::min<std::size_t>(size, header->size));
    FreeToPool(block);
    return resized;
}

void XmlFree(void* block)
{
    FreeToPool(block);
}

// Reading the clocks after a shutdown must not start a fresh manager: only an allocation does.
const cTimeOrigin& GetTimeOrigin()
{
    if (!g_firstStartDone.load(std::memory_order_acquire))
        Start();
    return g_timeOrigin;
}
