/*
 * Spreads engine threads over logical processors through one process-wide usage table, guarded by
 * a static lock and created on the first pick with a preference.
 */
#include "engine/core/app/thread_placement.h"

#include "engine/core/app/processor_topology.h"
#include "engine/core/app/thread_lock.h"
#include "engine/core/memory/memory_pools.h"

#include <algorithm>

namespace {

constexpr uint32_t kMainThreadUsage = 99;

cProcessorUsageTable* gUsage = nullptr;   // under UsageLock

cThreadLock& UsageLock()
{
    static cThreadLock lock;
    return lock;
}

}  // namespace

cProcessorUsageTable::~cProcessorUsageTable()
{
    FreeToPool(m_counters);
}

// Example, 4 cores and 8 logical processors: perCore is 2. Value 3 gives first 6 and last 8;
// counters at 0 pick 6, then 7, then 6 again. A failed counter allocation returns -1 and leaves
// the table unmade.
int32_t cProcessorUsageTable::Pick(int32_t value, int32_t cores, int32_t logical)
{
    if (value == -1)
        return -1;
    cores = std::max(cores, 1);
    logical = std::max(logical, 1);
    if (m_counters == nullptr) {
        m_counters = static_cast<uint32_t*>(AllocFromSlot(cMemoryManager::GetPool(0), sizeof(uint32_t) * logical));
        if (m_counters == nullptr)
            return -1;
        m_count = logical;
        std::fill_n(m_counters, m_count, 0u);
        m_counters[0] = kMainThreadUsage;
    }
    int32_t core = std::clamp(value, 0, cores - 1);
    int32_t perCore = std::max(logical / cores, 1);
    int32_t first = std::min(core * perCore, m_count - 1);
    int32_t last = std::min(first + perCore, m_count);
    int32_t best = first;
    for (int32_t processor = first + 1; processor < last; ++processor) {
        if (m_counters[processor] < m_counters[best])
            best = processor;
    }
    ++m_counters[best];
    return best;
}

int32_t PickIdealProcessor(int32_t value)
{
    if (value == -1)
        return -1;   // no preference: the machine's processors are not counted
    // The lock covers both creating the table and counting, since threads may be placed from
    // several threads.
    cThreadLockGuard guard(UsageLock());
    if (gUsage == nullptr)
        gUsage = new cProcessorUsageTable;
    return gUsage->Pick(value, CountPhysicalCores(), CountSystemProcessors());
}

void FreeProcessorUsage()
{
    cThreadLockGuard guard(UsageLock());
    delete gUsage;
    gUsage = nullptr;
}
