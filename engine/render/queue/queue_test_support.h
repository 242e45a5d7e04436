#pragma once
// Shared pieces of the render queue tests: a test platform that logs its calls, commands that
// log their execution, stamped records of any size whose executor checks every byte, and a
// fixture that makes a queue and the test platform under a watchdog.
//
// The logs are written by the one consumer (the test thread in single-threaded mode, else the
// visualization thread) and read by the test once the queue is empty.

#include "engine/render/queue/queue_platform.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/queue/test_watchdog.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline std::vector<std::string> gQueueLog;   // executed commands and platform calls, in order
inline int gCorruptRecords = 0;              // stamped records whose bytes changed before they ran

struct cLoggedRecord {
    uint32_t number;
};

inline void ExecLogged(cLoggedRecord& record)
{
    gQueueLog.push_back("command " + std::to_string(record.number));
}

inline constexpr auto kLogged = MakeRICommand<cLoggedRecord, ExecLogged>("ExecLogged");

// A record of exactly Bytes bytes, every byte after the stamp holding the stamp's low byte.
template <std::size_t Bytes>
struct cStampedRecord {
    static_assert(Bytes >= 8);
    explicit cStampedRecord(uint32_t value) : stamp(value)
    {
        for (uint8_t& byte : fill)
            byte = uint8_t(value);
    }
    uint32_t stamp;
    uint8_t fill[Bytes - 4];
};

template <std::size_t Bytes>
void ExecStamped(cStampedRecord<Bytes>& record)
{
    for (uint8_t byte : record.fill) {
        if (byte != uint8_t(record.stamp)) {
            ++gCorruptRecords;
            break;
        }
    }
    gQueueLog.push_back("stamped " + std::to_string(record.stamp));
}

template <std::size_t Bytes>
inline constexpr auto kStamped = MakeRICommand<cStampedRecord<Bytes>, ExecStamped<Bytes>>("ExecStamped");

class cTestQueuePlatform : public cRIQueuePlatform {
public:
    // Logs each call with whether the queue was empty when it came.
    void Present() override { Log("Present"); }
    void RecoverLostDevice() override { Log("RecoverLostDevice"); }
    void ReleaseDeviceObjects() override { Log("ReleaseDeviceObjects"); }

private:
    static void Log(const char* call)
    {
        cRC3DToRI* queue = cRC3DToRI::Current();
        gQueueLog.push_back(std::string(call) + (queue != nullptr && queue->IsEmpty() ? " (empty)" : " (pending)"));
    }
};

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gQueueLog.clear();
        gCorruptRecords = 0;
        cRIQueuePlatform::SetCurrent(&m_platform);
        queue = new (5) cRC3DToRI();
        ASSERT_NE(queue, nullptr);
    }
    void TearDown() override
    {
        DestroyQueue();
        cRIQueuePlatform::SetCurrent(nullptr);
    }
    void DestroyQueue()
    {
        if (queue != nullptr)
            queue->Destroy();
        queue = nullptr;
    }

    cTestWatchdog watchdog;
    cRC3DToRI* queue = nullptr;

private:
    cTestQueuePlatform m_platform;
};
