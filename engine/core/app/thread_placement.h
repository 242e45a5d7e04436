#pragma once
// Ideal processors of engine threads. A thread class's attribute 96 names a physical core
// (-1: no preference); the thread goes to the least used logical processor of that core, and
// the usage table starts with processor 0 (the main thread's) counted 99 so that it is avoided.

#include <cstdint>

class cProcessorUsageTable {
public:
    cProcessorUsageTable() = default;
    ~cProcessorUsageTable();
    cProcessorUsageTable(const cProcessorUsageTable&) = delete;
    cProcessorUsageTable& operator=(const cProcessorUsageTable&) = delete;

    // The logical processor for the attribute value on a machine of `cores` physical cores and
    // `logical` logical processors; -1 for -1. The value is clamped to the cores; the first
    // least used processor of the core is taken and counted. The table is made on first use.
    int32_t Pick(int32_t value, int32_t cores, int32_t logical);

private:
    uint32_t* m_counters = nullptr;     // one per logical processor
    int32_t m_count = 0;
};

// Pick on this machine (CountPhysicalCores, CountSystemProcessors) with the process-wide table.
int32_t PickIdealProcessor(int32_t value);
// Forgets the process-wide table; the next pick makes a new one.
void FreeProcessorUsage();
