/*
 * Four producer threads each enqueue 100,000 numbered commands into one queue while the
 * visualization thread drains it. The commands cycle through four record sizes. Each executor
 * checks that its record's fill bytes are intact and that its number is the next one expected from
 * its producer. The executor also counts executions and ticks the watchdog. The globals are read
 * after the final Flush, once everything queued has run.
 */
#include "engine/render/queue/rc3d_to_ri.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/render/queue/queue_test_support.h"
#include "engine/render/queue/visualization_thread.h"

#include <array>
#include <thread>

namespace {

// 4 × 100,000 = 400,000 commands in all, enough for several ring and arena laps.
constexpr int kProducers = 4;
constexpr uint32_t kCommandsPerProducer = 100000;

// Written by the visualization thread only; read once the queue is empty.
std::array<uint32_t, kProducers> gNextNumber;
int gOrderErrors = 0;
int gFillErrors = 0;
uint32_t gExecuted = 0;
cTestWatchdog* gWatchdog = nullptr;

// A numbered record of Bytes bytes whose fill depends on producer and number, so that a record
// overwritten by another one's bytes is noticed.
template <std::size_t Bytes>
struct cNumberedRecord {
    cNumberedRecord(uint32_t producerIndex, uint32_t value) : producer(producerIndex), number(value)
    {
        for (uint8_t& byte : fill)
            byte = Pattern(producerIndex, value);
    }
    // The pattern is truncated to one byte, e.g. producer 1, number 3 gives 61 + 3 = 64, so
    // neighbouring records of one producer differ in their fill.
    static uint8_t Pattern(uint32_t producer, uint32_t number) { return uint8_t(producer * 61 + number); }

    uint32_t producer;
    uint32_t number;
    // The two 32-bit fields take 8 bytes, so the record is Bytes bytes in all.
    uint8_t fill[Bytes - 8];
};

template <std::size_t Bytes>
void ExecNumbered(cNumberedRecord<Bytes>& record)
{
    const uint8_t pattern = cNumberedRecord<Bytes>::Pattern(record.producer, record.number);
    for (uint8_t byte : record.fill) {
        if (byte != pattern) {
            ++gFillErrors;
            break;
        }
    }
    // The bounds check keeps a corrupt producer index from reading past gNextNumber. The expected
    // number only advances on a match, so one lost or repeated record is counted as an order
    // error.
    if (record.producer >= kProducers || record.number != gNextNumber[record.producer])
        ++gOrderErrors;
    else
        ++gNextNumber[record.producer];
    // This runs on the visualization thread, so gWatchdog must be set before the first enqueue.
    if (++gExecuted % 10000 == 0)
        gWatchdog->Frame();
}

template <std::size_t Bytes>
constexpr auto kNumbered = MakeRICommand<cNumberedRecord<Bytes>, ExecNumbered<Bytes>>("ExecNumbered");

void Produce(cRC3DToRI* queue, uint32_t producer)
{
    for (uint32_t number = 0; number < kCommandsPerProducer; ++number) {
        // Successive records of one producer take different sizes, so arena reservations of 16,
        // 80, 160 and 512 bytes interleave across producers.
        switch (number % 4) {
        case 0: queue->Enqueue(kNumbered<16>, producer, number); break;
        case 1: queue->Enqueue(kNumbered<72>, producer, number); break;
        case 2: queue->Enqueue(kNumbered<160>, producer, number); break;
        default: queue->Enqueue(kNumbered<504>, producer, number); break;
        }
    }
}

}  // namespace

TEST(RenderQueueStress, FourProducersKeepTheirOrderThroughRingAndArenaWrapsNothingLostOrDoubled)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    cThreadSystem* system = new cThreadSystem();
    system->Init();
    cTestWatchdog watchdog;
    gWatchdog = &watchdog;
    gNextNumber.fill(0);
    gOrderErrors = 0;
    gFillErrors = 0;
    gExecuted = 0;
    // The queue is made after the thread system's Init has woken the visualization thread, so that
    // thread drains it rather than the producers.
    auto* queue = new (5) cRC3DToRI();
    ASSERT_FALSE(queue->IsSingleThreaded()) << "the visualization thread drains";

    std::array<std::thread, kProducers> producers;
    for (uint32_t i = 0; i < kProducers; ++i)
        producers[i] = std::thread(Produce, queue, i);
    for (std::thread& producer : producers)
        producer.join();
    // Flush returns only after everything queued before it has run, which is what makes reading
    // the globals below race-free.
    queue->Flush();

    EXPECT_EQ(gExecuted, kProducers * kCommandsPerProducer) << "none lost or doubled";
    for (uint32_t next : gNextNumber)
        EXPECT_EQ(next, kCommandsPerProducer);
    EXPECT_EQ(gOrderErrors, 0) << "each producer's order kept";
    EXPECT_EQ(gFillErrors, 0) << "no record overwritten before it ran";
    // Each size is used by a quarter of the commands: 400,000 / 4 × (16 + 80 + 160 + 512) =
    // 76,800,000 bytes reserved.
    const uint64_t arenaBytes = uint64_t(kCommandsPerProducer) * kProducers / 4 * (16 + 80 + 160 + 512);
    EXPECT_GT(arenaBytes, 5 * uint64_t(ri_queue::kArenaBytes)) << "several arena laps";
    EXPECT_GT(kProducers * kCommandsPerProducer, 2 * ri_queue::kLastSlot) << "several ring laps";

    queue->EnqueueEndOfBatch();
    queue->Destroy();
    // The queue is destroyed before the thread system whose visualization thread drains it.
    system->Destroy();
    gWatchdog = nullptr;
}
