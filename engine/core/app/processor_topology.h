#pragma once
// Physical cores and logical processors, from CPUID and the affinity masks. The thread system
// places engine threads by these counts.

#include <cstdint>

struct cProcessorTopology {
    static constexpr int kMaxProcessors = 32;

    int physicalCores;                  // distinct package and core fields over apicIds
    int systemProcessors;               // set bits of the system affinity mask
    int processProcessors;              // set bits of the process affinity mask
    int apicIdCount;                    // 1..kMaxProcessors
    uint8_t apicIds[kMaxProcessors];    // initial APIC id of each processor of the system mask
};

// Reads CPUID on every processor of the system mask, moving the calling thread from one to
// the next, then restores the process and thread masks.
cProcessorTopology ProbeProcessorTopology();

// Probed once and cached; the callers are the main thread's thread placement.
int CountPhysicalCores();
int CountSystemProcessors();
// Forgets the cached counts, so that the next call probes again: for tests that watch the probe
// through a processor source (win32_host::SetProcessorSource) whichever test probed before.
void ForgetProcessorCounts();
