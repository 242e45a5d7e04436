/*
 * Routes CPUID and affinity-mask calls through an atomically swappable cProcessorSource, by
 * default one that reads the real machine. The machine source loads its system mask lazily on the
 * first mask call. It keeps a process mask of its own, which SetProcessAffinityMask only records;
 * only SetThreadAffinityMask moves a thread. The public calls accept nothing but the current
 * process and thread pseudo handles.
 */
#include "host/win32/processor.h"

#include "host/win32/threads.h"

#include <atomic>
#include <mutex>
#include <pthread.h>
#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// Processors 0 and 2 give 0b101. Processors numbered past the width of DWORD_PTR are dropped.
DWORD_PTR MaskOf(const cpu_set_t& set)
{
    DWORD_PTR mask = 0;
    for (unsigned cpu = 0; cpu < sizeof(DWORD_PTR) * 8 && cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            mask |= DWORD_PTR{1} << cpu;
    }
    return mask;
}

class cMachineProcessorSource final : public win32_host::cProcessorSource {
public:
    void CpuId(int leaf, int subLeaf, int registers[4]) override
    {
        unsigned a = 0, b = 0, c = 0, d = 0;
#if defined(__x86_64__) || defined(__i386__)
        // On other architectures all four registers stay 0.
        __cpuid_count(static_cast<unsigned>(leaf), static_cast<unsigned>(subLeaf), a, b, c, d);
#else
        (void)leaf;
        (void)subLeaf;
#endif
        registers[0] = static_cast<int>(a);
        registers[1] = static_cast<int>(b);
        registers[2] = static_cast<int>(c);
        registers[3] = static_cast<int>(d);
    }

    DWORD_PTR ProcessMask() override
    {
        std::lock_guard<std::mutex> guard(mLock);
        LoadMasks();
        return mProcessMask;
    }

    DWORD_PTR SystemMask() override
    {
        std::lock_guard<std::mutex> guard(mLock);
        LoadMasks();
        return mSystemMask;
    }

    bool SetProcessMask(DWORD_PTR mask) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        LoadMasks();
        // An empty mask, or one naming a processor outside the system mask, is refused. With
        // system mask 0b0011, 0b0100 fails and 0b0010 succeeds.
        if (mask == 0 || (mask & ~mSystemMask) != 0)
            return false;
        mProcessMask = mask;
        return true;
    }

    DWORD_PTR SetThreadMask(DWORD_PTR mask) override
    {
        cpu_set_t previous;
        CPU_ZERO(&previous);
        // The old affinity is read first so it can be returned; a failure here or in the set below
        // returns 0.
        if (pthread_getaffinity_np(pthread_self(), sizeof(previous), &previous) != 0)
            return 0;
        cpu_set_t wanted;
        CPU_ZERO(&wanted);
        for (unsigned cpu = 0; cpu < sizeof(DWORD_PTR) * 8; ++cpu) {
            if (mask & (DWORD_PTR{1} << cpu))
                CPU_SET(cpu, &wanted);
        }
        if (pthread_setaffinity_np(pthread_self(), sizeof(wanted), &wanted) != 0)
            return 0;
        return MaskOf(previous);
    }

private:
    void LoadMasks()
    {
        // Nonzero means already loaded, which is why a zero result is forced to 1 below.
        if (mSystemMask != 0)
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        // If sched_getaffinity fails, or reports no processor that fits the mask, only processor 0
        // is assumed.
        mSystemMask = sched_getaffinity(0, sizeof(set), &set) == 0 ? MaskOf(set) : 1;
        if (mSystemMask == 0)
            mSystemMask = 1;
        // Runs once, so the process mask starts equal to the system mask and is never reset by
        // later loads.
        mProcessMask = mSystemMask;
    }

    std::mutex mLock;
    DWORD_PTR mSystemMask = 0;
    DWORD_PTR mProcessMask = 0;
};

cMachineProcessorSource gMachineSource;
// Atomic so a test may swap sources while other threads query; the pointer does not keep its
// target alive.
std::atomic<win32_host::cProcessorSource*> gSource{&gMachineSource};

}

void CpuId(int registers[4], int leaf)
{
    gSource.load()->CpuId(leaf, 0, registers);
}

void CpuIdEx(int registers[4], int leaf, int subLeaf)
{
    gSource.load()->CpuId(leaf, subLeaf, registers);
}

BOOL GetProcessAffinityMask(HANDLE process, DWORD_PTR* processMask, DWORD_PTR* systemMask)
{
    // Only the pseudo handle from GetCurrentProcess is accepted.
    if (process != GetCurrentProcess())
        return FALSE;
    *processMask = gSource.load()->ProcessMask();
    *systemMask = gSource.load()->SystemMask();
    return TRUE;
}

BOOL SetProcessAffinityMask(HANDLE process, DWORD_PTR mask)
{
    if (process != GetCurrentProcess())
        return FALSE;
    return gSource.load()->SetProcessMask(mask) ? TRUE : FALSE;
}

DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask)
{
    if (thread != GetCurrentThread())
        return 0;
    return gSource.load()->SetThreadMask(mask);
}

namespace win32_host {

void SetProcessorSource(cProcessorSource* source)
{
    // Null restores the machine source, so gSource never holds null.
    gSource.store(source != nullptr ? source : &gMachineSource);
}

}
