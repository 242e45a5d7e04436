#include "engine/core/memory/memory_pools.h"

#include "engine/core/memory/pool_heap.h"
#include "host/win32/performance_counter.h"

#include <atomic>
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
constexpr std::size_t kBlockAlignment = 16;

// Every member is constant-initialised, so the manager works during static initialisation,
// before this file's own dynamic initialisers would have run.
cMemoryPool g_pools[kMemoryPoolCount];
std::atomic<bool> g_running{false};
std::mutex g_lifecycleLock;
cTimeOrigin g_timeOrigin;
bool g_timeOriginFixed = false;

// Zero when a thread starts.
thread_local int t_currentPool = 0;

// The first start fixes the time origin; a restart after shutdown keeps it, so the clocks never
// jump. (The calling thread's ideal processor is left to the Linux scheduler.)
void Start()
{
    std::lock_guard guard(g_lifecycleLock);
    if (g_running.load(std::memory_order_relaxed))
        return;
    if (!g_timeOriginFixed) {
        QueryPerformanceFrequency(&g_timeOrigin.frequency);
        QueryPerformanceCounter(&g_timeOrigin.startCounter);
        g_timeOriginFixed = true;
    }
    for (int index = 0; index < kMemoryPoolCount; ++index) {
        g_pools[index].index = index;
        // A pool whose heap cannot be made shares the allocator's default heap.
        if (!PoolHeapCreate(g_pools[index]))
            g_pools[index].heap = 0;
    }
    g_running.store(true, std::memory_order_release);
}

inline void EnsureRunning()
{
    if (!g_running.load(std::memory_order_acquire))
        Start();
}

}  // namespace

cMemoryPool* cMemoryManager::GetPool(int index)
{
    EnsureRunning();
    return &g_pools[index == kCurrentPool ? t_currentPool : index];
}

bool cMemoryManager::IsRunning()
{
    return g_running.load(std::memory_order_acquire);
}

void cMemoryManager::Shutdown()
{
    std::lock_guard guard(g_lifecycleLock);
    if (!g_running.load(std::memory_order_relaxed))
        return;
    g_running.store(false, std::memory_order_release);
    for (int index = kMemoryPoolCount - 1; index >= 0; --index)
        PoolHeapDestroy(g_pools[index]);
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
    return AllocFromSlot(cMemoryManager::GetPool(poolIndex), size);
}

void* AllocFromPool4(std::size_t size)
{
    return AllocFromPool(4, size);
}

void* AllocFromSlot(cMemoryPool* pool, std::size_t size)
{
    EnsureRunning();
    if (size == 0)
        return nullptr;
    return PoolHeapAlloc(*pool, size, kBlockAlignment);
}

void FreeToPool(void* block)
{
    if (block && g_running.load(std::memory_order_acquire))
        PoolHeapFree(block);
}

int PoolOfBlock(const void* block)
{
    if (!block || !g_running.load(std::memory_order_acquire))
        return -1;
    return PoolHeapIndexOf(block);
}

void* XmlAlloc(std::size_t size)
{
    return AllocFromSlot(cMemoryManager::GetPool(kXmlPool), size);
}

void* XmlRealloc(void* block, std::size_t size)
{
    if (!block)
        return XmlAlloc(size);
    if (size == 0) {
        FreeToPool(block);
        return nullptr;
    }
    return PoolHeapRealloc(block, size);
}

void XmlFree(void* block)
{
    FreeToPool(block);
}

const cTimeOrigin& GetTimeOrigin()
{
    EnsureRunning();
    return g_timeOrigin;
}
