#pragma once
// CPUID and processor affinity masks, read through a replaceable source so that tests can
// describe any machine. Bit i of a mask stands for logical processor i.

#include "host/win32/win32_types.h"

// The four result registers EAX, EBX, ECX, EDX of the CPUID instruction, as seen by the
// processor the calling thread runs on.
void CpuId(int registers[4], int leaf);
void CpuIdEx(int registers[4], int leaf, int subLeaf);

// Only the calling process and thread (their pseudo handles) can be named.
BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask);
BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR mask);
// Returns the thread's previous mask, 0 on failure.
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);

namespace win32_host {

class cProcessorSource {
public:
    virtual ~cProcessorSource() = default;
    virtual void CpuId(int leaf, int subLeaf, int registers[4]) = 0;
    virtual DWORD_PTR ProcessMask() = 0;
    virtual DWORD_PTR SystemMask() = 0;
    virtual bool SetProcessMask(DWORD_PTR mask) = 0;
    virtual DWORD_PTR SetThreadMask(DWORD_PTR mask) = 0;
};

// Replaces the machine's own source; null restores it. The source must outlive its use.
//
// The machine's source executes CPUID and moves the calling thread with
// pthread_setaffinity_np. Linux has no process-wide mask: the system mask is the set of
// processors this process may use, read once; the process mask is held by the source and
// starts equal to it.
void SetProcessorSource(cProcessorSource* source);

}
