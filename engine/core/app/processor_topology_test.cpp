/*
 * Checks the topology probe against fake machines installed as win32_host's processor source. It
 * covers core counts for several vendor layouts, the restoring of the process and thread masks,
 * and the counts on the real machine.
 */
#include "engine/core/app/processor_topology.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>

#include "host/win32/processor.h"

namespace {

// A machine of `processors` logical processors whose CPUID answers as the processor the
// calling thread is bound to.
class cFakeProcessors : public win32_host::cProcessorSource {
public:
    struct Layout {
        const char* vendor;
        int processors;             // logical processors in the system
        uint32_t logicalPerPackage; // leaf 1 EBX bits 16-23
        uint32_t coresPerPackage;   // Intel: leaf 4; others: leaf 0x80000008 ECX bits 0-7 + 1
    };

    explicit cFakeProcessors(const Layout& layout) : m_layout(layout)
    {
        // One low bit per processor; the thread starts unpinned across all of them.
        m_systemMask = (DWORD_PTR{1} << layout.processors) - 1;
        m_processMask = m_systemMask;
        m_threadMask = m_systemMask;
    }

    void CpuId(int leaf, int, int registers[4]) override
    {
        uint32_t r[4] = {};
        // Once pinned to a single processor, the lowest set bit is that processor's index, so the
        // ids run from 0 to processors minus 1.
        uint32_t apicId = static_cast<uint32_t>(std::countr_zero(m_threadMask));
        switch (static_cast<uint32_t>(leaf)) {
        case 0:
            // The highest basic leaf is 4, so the Intel path can reach leaf 4.
            r[0] = 4;
            std::memcpy(&r[1], m_layout.vendor, 4);
            std::memcpy(&r[3], m_layout.vendor + 4, 4);
            std::memcpy(&r[2], m_layout.vendor + 8, 4);
            break;
        case 1:
            r[1] = apicId << 24 | m_layout.logicalPerPackage << 16;
            // The leaf 1 count is only advertised above one logical processor, so a
            // single-processor layout keeps both counts at 1.
            r[3] = m_layout.logicalPerPackage > 1 ? 1u << 28 : 0;
            break;
        case 4:
            r[0] = (m_layout.coresPerPackage - 1) << 26;
            break;
        case 0x80000000u:
            // The highest extended leaf is 0x80000008, so other vendors reach their core-count
            // leaf.
            r[0] = 0x80000008u;
            break;
        case 0x80000008u:
            // Bits 12-15 stay 0, so the probe takes bits 0-7 plus one.
            r[2] = m_layout.coresPerPackage - 1;
            break;
        }
        std::memcpy(registers, r, sizeof(r));
    }
    DWORD_PTR ProcessMask() override { return m_processMask; }
    DWORD_PTR SystemMask() override { return m_systemMask; }
    bool SetProcessMask(DWORD_PTR mask) override
    {
        m_processMask = mask;
        return true;
    }
    DWORD_PTR SetThreadMask(DWORD_PTR mask) override
    {
        DWORD_PTR previous = m_threadMask;
        m_threadMask = mask;
        return previous;
    }

    // Public so that tests can narrow the masks beforehand and inspect them afterwards.
    DWORD_PTR m_threadMask;
    DWORD_PTR m_processMask;

private:
    Layout m_layout;
    DWORD_PTR m_systemMask;
};

TEST(ProcessorTopologyTest, PhysicalCoresCountDistinctCoresOverEveryProcessor)
{
    struct Case {
        cFakeProcessors::Layout layout;
        int physicalCores;
        int systemProcessors;
        const char* why;
    };
    // Last case traced: 2 threads per core gives threadBits 1 and coreBits 2. Ids 0 to 15 shifted
    // right by one give keys 0 to 7, so 8 cores.
    const Case cases[] = {
        {{"GenuineIntel", 1, 1, 1}, 1, 1, "one processor: one entry, one core"},
        {{"GenuineIntel", 8, 8, 4}, 4, 8, "four cores of two threads each"},
        {{"GenuineIntel", 4, 4, 4}, 4, 4, "four cores without hardware threads"},
        {{"AuthenticAMD", 4, 4, 4}, 4, 4, "other vendors read the core count from the extended leaf"},
        {{"GenuineIntel", 16, 8, 4}, 8, 16, "two packages of four cores with two threads"},
    };
    for (const Case& c : cases) {
        cFakeProcessors machine(c.layout);
        win32_host::SetProcessorSource(&machine);
        cProcessorTopology topology = ProbeProcessorTopology();
        win32_host::SetProcessorSource(nullptr);

        EXPECT_EQ(topology.physicalCores, c.physicalCores) << c.why;
        EXPECT_EQ(topology.systemProcessors, c.systemProcessors) << c.why;
        EXPECT_EQ(topology.apicIdCount, c.layout.processors) << c.why;
        // Pinning returned the full mask first, so the probe must put the thread back on all
        // processors.
        EXPECT_EQ(machine.m_threadMask, (DWORD_PTR{1} << c.layout.processors) - 1)
            << "the thread's mask is restored: " << c.why;
    }
}

TEST(ProcessorTopologyTest, NarrowProcessMaskIsWidenedForTheProbeAndRestored)
{
    cFakeProcessors machine({"GenuineIntel", 8, 8, 4});
    // Only processors 0 and 1 are in the process mask, yet all 8 must be probed for 4 cores.
    machine.m_processMask = 0x3;
    win32_host::SetProcessorSource(&machine);
    cProcessorTopology topology = ProbeProcessorTopology();
    win32_host::SetProcessorSource(nullptr);
    EXPECT_EQ(topology.physicalCores, 4);
    EXPECT_EQ(topology.processProcessors, 2);
    // The narrow mask is restored once the probe ends.
    EXPECT_EQ(machine.m_processMask, DWORD_PTR{0x3});
}

TEST(ProcessorTopologyTest, MachineHasAtLeastOneCoreAndProcessor)
{
    EXPECT_GE(CountPhysicalCores(), 1);
    // Cores are distinct keys over at most one id per system processor, so they cannot exceed the
    // processor count.
    EXPECT_GE(CountSystemProcessors(), CountPhysicalCores());
}

}
