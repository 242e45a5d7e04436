#pragma once
// The engine's twenty memory pools. Every allocation of the program names a pool; a block
// carries its pool in a 16-byte header in front of it, so releasing needs no pool index.
//
// Pool 0 is the default (operator new), 2 the XML parser and zlib, 8 messages and timers,
// 10 string buffers, 13 the class registry; see memory_pools.cpp for the full table.
//
// Global operator new and delete (every form, aligned ones too) allocate from pool 0 and set
// the current pool word to 0; unlike the entry points below they keep the C++ contract:
// new(0) gives a unique block, exhaustion runs the new-handler and then throws std::bad_alloc.
// Release builds back each pool with a jemalloc arena, sanitizer builds with malloc blocks.

#include <cstddef>
#include <cstdint>

inline constexpr int kMemoryPoolCount = 20;
inline constexpr int kCurrentPool = -2;   // GetPool(kCurrentPool): the calling thread's current pool

// One pool slot. Containers keep a pointer to the slot they allocate from, fixed at construction.
struct cMemoryPool {
    int32_t index;      // 0..19
    unsigned heap;      // heap handle of the backing allocator
};

class cMemoryManager {
public:
    // The slot of a pool index, or of the calling thread's current pool for kCurrentPool.
    // Starts the manager when it is not running.
    static cMemoryPool* GetPool(int index);
    static bool IsRunning();
    // Stops the manager: every later release is ignored, also once a later allocation has
    // started a fresh manager. The memory still allocated is not freed: statics destroyed at
    // process exit may still read it, and the system reclaims it with the process.
    static void Shutdown();
};

// The per-thread current pool word: written by every allocation entry point, read by the
// constructors of engine objects to record their pool.
int  GetCurrentPoolIndex();
void SetCurrentPoolIndex(int index);

// Sets the current pool word to `poolIndex` and allocates from that pool (16-byte aligned).
// Size 0 or an exhausted heap gives null.
void* AllocFromPool(int poolIndex, std::size_t size);
void* AllocFromPool4(std::size_t size);

// Array and bucket storage: 16-byte aligned, from the slot's heap; the current pool word is
// left alone. Size 0 or exhaustion gives null.
void* AllocFromSlot(cMemoryPool* pool, std::size_t size);

// Returns a block to the heap that owns it. Null, and anything after shutdown, is ignored.
void FreeToPool(void* block);

// The pool index a live block came from: -1 for null, while the manager is shut down, and for
// a block handed out before the last shutdown.
int PoolOfBlock(const void* block);

// The XML parser's memory functions: pool 2, current pool word untouched. XmlRealloc resizes
// within the block's own pool; size 0 releases the block and gives null.
void* XmlAlloc(std::size_t size);
void* XmlRealloc(void* block, std::size_t size);
void  XmlFree(void* block);

// The process's time origin, fixed when the manager first starts (started here if it never
// has); reading it after a shutdown leaves the manager stopped.
struct cTimeOrigin {
    int64_t frequency;      // counter ticks per second
    int64_t startCounter;   // counter value at start-up
};
const cTimeOrigin& GetTimeOrigin();
