/*
 * Counts physical cores by reading each processor's initial APIC id while running on that
 * processor, then dropping the thread field. ProbeApicLayout works out the field widths from
 * CPUID. RecordApicIds pins the calling thread to each processor of the system mask in turn and
 * restores the masks afterwards. CountDistinctCores then counts the distinct package-and-core
 * values. The public counts are cached in file statics until ForgetProcessorCounts clears them.
 */
#include "engine/core/app/processor_topology.h"

#include <bit>
#include <cstring>

#include "host/win32/processor.h"
#include "host/win32/threads.h"

namespace {

struct cCpuIdRegisters {
    uint32_t eax, ebx, ecx, edx;
};

cCpuIdRegisters ReadCpuId(int leaf, int subLeaf = 0)
{
    int registers[4] = {};
    // CpuIdEx fills the four ints in EAX, EBX, ECX, EDX order.
    CpuIdEx(registers, leaf, subLeaf);
    return {static_cast<uint32_t>(registers[0]), static_cast<uint32_t>(registers[1]),
            static_cast<uint32_t>(registers[2]), static_cast<uint32_t>(registers[3])};
}

// Where the thread, core and package numbers lie in an 8-bit initial APIC id.
struct cApicLayout {
    int threadBits;
    uint32_t threadMask;
    uint32_t coreMask;
    uint32_t packageMask;
};

cApicLayout ProbeApicLayout()
{
    cCpuIdRegisters basic = ReadCpuId(0);
    // The highest extended leaf, checked before leaf 0x80000008 is read.
    uint32_t highestExtended = ReadCpuId(static_cast<int>(0x80000000u)).eax;
    char vendor[12];
    // The vendor string lies in EBX, EDX, ECX, in that order.
    std::memcpy(vendor, &basic.ebx, 4);
    std::memcpy(vendor + 4, &basic.edx, 4);
    std::memcpy(vendor + 8, &basic.ecx, 4);
    bool intel = std::memcmp(vendor, "GenuineIntel", 12) == 0;

    uint32_t logicalPerPackage = 1;
    uint32_t coresPerPackage = 1;
    if (basic.eax >= 1) {
        cCpuIdRegisters features = ReadCpuId(1);
        // EDX bit 28 says that EBX bits 16-23 hold a logical-processor count; without it both
        // counts stay 1.
        if (features.edx & (1u << 28)) {
            logicalPerPackage = (features.ebx >> 16) & 0xFF;
            if (intel && basic.eax >= 4) {
                // Leaf 4 EAX bits 26-31 hold the cores per package minus one.
                coresPerPackage = (ReadCpuId(4, 0).eax >> 26) + 1;
            } else if (!intel && highestExtended >= 0x80000008u) {
                uint32_t ecx = ReadCpuId(static_cast<int>(0x80000008u)).ecx;
                uint32_t idBits = (ecx >> 12) & 0xF;
                // ECX bits 12-15 give the width of the core-id field (3 gives 8 cores); when they
                // are 0, bits 0-7 hold the cores minus one.
                coresPerPackage = idBits != 0 ? 1u << idBits : (ecx & 0xFF) + 1;
            }
        }
    }

    // A processor that reports fewer logical processors than cores has one thread per core.
    uint32_t threadsPerCore = logicalPerPackage > coresPerPackage ? logicalPerPackage / coresPerPackage : 1;
    cApicLayout layout;
    // Example: 8 logical processors on 4 cores give threadsPerCore 2 and threadBits 1, coreBits 2,
    // threadMask 0x1, coreMask 0x6 and packageMask 0xF8. A count of 1 gives bit_width(0), which is
    // 0 bits.
    layout.threadBits = std::bit_width(threadsPerCore - 1);
    int coreBits = std::bit_width(coresPerPackage - 1);
    layout.threadMask = (1u << layout.threadBits) - 1;
    layout.coreMask = ((1u << coreBits) - 1) << layout.threadBits;
    // The package field is every bit above both fields, cut to the 8 bits of the id.
    layout.packageMask = (0xFFu << (layout.threadBits + coreBits)) & 0xFF;
    return layout;
}

// The initial APIC id of every processor of the system mask, read on that processor.
void RecordApicIds(cProcessorTopology& topology, DWORD_PTR processMask, DWORD_PTR systemMask)
{
    topology.apicIdCount = 0;
    // A single processor needs no pinning and is recorded as id 0.
    if (systemMask == 1) {
        topology.apicIds[topology.apicIdCount++] = 0;
        return;
    }
    // Widened so that the thread can also be pinned to processors outside the process mask.
    if (processMask != systemMask)
        SetProcessAffinityMask(GetCurrentProcess(), systemMask);
    DWORD_PTR previousThreadMask = 0;
    for (int bit = 0; bit < static_cast<int>(sizeof(DWORD_PTR) * 8); ++bit) {
        DWORD_PTR processor = DWORD_PTR{1} << bit;
        if (!(systemMask & processor))
            continue;
        // Processors past kMaxProcessors are not recorded and so add no cores.
        if (topology.apicIdCount == cProcessorTopology::kMaxProcessors)
            break;
        DWORD_PTR previous = SetThreadAffinityMask(GetCurrentThread(), processor);
        // Only the first returned mask is kept, since it is the thread's mask from before the
        // probe.
        if (previousThreadMask == 0)
            previousThreadMask = previous;
        // Yields so that the thread runs on the processor it was just pinned to before CPUID is
        // read.
        Sleep(0);
        // The initial APIC id is EBX bits 24-31 of leaf 1.
        topology.apicIds[topology.apicIdCount++] = static_cast<uint8_t>(ReadCpuId(1).ebx >> 24);
    }
    SetProcessAffinityMask(GetCurrentProcess(), processMask);
    if (previousThreadMask != 0)
        SetThreadAffinityMask(GetCurrentThread(), previousThreadMask);
    Sleep(0);
}

int CountDistinctCores(const cProcessorTopology& topology, const cApicLayout& layout)
{
    bool seen[256] = {};
    int count = 0;
    for (int i = 0; i < topology.apicIdCount; ++i) {
        // With threadBits 1, ids 0 and 1 give key 0 and ids 2 and 3 give key 1. Ids are 8 bits, so
        // a key always indexes seen.
        uint32_t core = (topology.apicIds[i] & (layout.packageMask | layout.coreMask)) >> layout.threadBits;
        if (!seen[core]) {
            seen[core] = true;
            ++count;
        }
    }
    return count;
}

}

cProcessorTopology ProbeProcessorTopology()
{
    cProcessorTopology topology = {};
    cApicLayout layout = ProbeApicLayout();
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // A failed query or an empty system mask is treated as a single processor.
    if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) || systemMask == 0)
        processMask = systemMask = 1;
    topology.systemProcessors = std::popcount(systemMask);
    topology.processProcessors = std::popcount(processMask);
    RecordApicIds(topology, processMask, systemMask);
    topology.physicalCores = CountDistinctCores(topology, layout);
    return topology;
}

namespace {

// The counts once probed; -1 before.
int gPhysicalCores = -1;
int gSystemProcessors = -1;

}

int CountPhysicalCores()
{
    // Only the first call probes, which briefly moves the calling thread across processors.
    if (gPhysicalCores < 0)
        gPhysicalCores = ProbeProcessorTopology().physicalCores;
    return gPhysicalCores;
}

int CountSystemProcessors()
{
    if (gSystemProcessors < 0) {
        DWORD_PTR processMask = 0;
        DWORD_PTR systemMask = 0;
        GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask);
        // An empty system mask counts as one processor.
        gSystemProcessors = systemMask != 0 ? std::popcount(systemMask) : 1;
    }
    return gSystemProcessors;
}

void ForgetProcessorCounts()
{
    gPhysicalCores = -1;
    gSystemProcessors = -1;
}
