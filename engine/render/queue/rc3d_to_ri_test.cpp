/*
 * Edge cases of the render command queue in its single-threaded mode, where Drain, Flush and the
 * waits run the pending executors inline on the test's thread and gQueueLog records what ran. An
 * enqueue that must block is moved onto a cProducer thread. The test then checks that it is still
 * waiting, drains from the main thread to make room, and waits for the producer to finish. Cursor
 * tests read ProducerSlot, ProducerArena and ConsumerArena to check the 16-byte reservations, ring
 * slot limits and arena wrap rules. The last test checks that the watchdog ends the program when a
 * frame runs past its limit.
 */
#include "engine/render/queue/rc3d_to_ri.h"

#include "engine/render/queue/queue_test_support.h"
#include "host/win32/threads.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace ri_queue;

namespace {

constexpr std::size_t kMiB = 1 << 20;

// A producer on a thread of its own, for enqueues that must wait.
class cProducer {
public:
    // The thread starts inside the member initializer list. It relies on m_done being declared
    // before m_thread, so the flag already exists when the thread first touches it.
    explicit cProducer(std::function<void()> enqueue)
        : m_thread([this, enqueue] {
              enqueue();
              m_done.store(true);
          })
    {
    }
    // Joining in the destructor keeps a producer that never unblocks from outliving the test; the
    // watchdog then fails the run.
    ~cProducer() { m_thread.join(); }

    // After a pause long enough for an enqueue with room to have finished.
    bool IsStillWaiting()
    {
        // This is a heuristic: true means the enqueue had not returned after 50 ms, not that it is
        // waiting forever.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return !m_done.load();
    }
    void WaitUntilDone()
    {
        while (!m_done.load())
            Sleep(0);
    }

private:
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// For example, Logged(1, 2) gives {"command 1", "command 2"}, matching what kLogged's executor
// appends.
std::vector<std::string> Logged(uint32_t first, uint32_t count)
{
    std::vector<std::string> log;
    for (uint32_t i = 0; i < count; ++i)
        log.push_back("command " + std::to_string(first + i));
    return log;
}

}  // namespace

// Single-threaded mode throughout: no visualization thread exists in these tests.
using RenderQueueEdges = RenderQueueTest;

// With nothing queued, Drain returns without running anything and both consumer cursors stay at
// their start.
TEST_F(RenderQueueEdges, EmptyDrainReturnsAtOnce)
{
    EXPECT_TRUE(queue->IsSingleThreaded());
    queue->Drain();
    EXPECT_EQ(queue->ConsumerSlot(), 0u);
    EXPECT_EQ(queue->ConsumerArena(), 0u);
}

// Each Drain stops after the first end-of-batch marker it runs. The first runs commands 1 and 2;
// the second runs only command 3.
TEST_F(RenderQueueEdges, DrainRunsUpToAndIncludingTheEndOfBatchMarkerInQueueOrder)
{
    queue->Enqueue(kLogged, 1u);
    queue->Enqueue(kLogged, 2u);
    queue->EnqueueEndOfBatch();
    queue->Enqueue(kLogged, 3u);
    queue->EnqueueEndOfBatch();
    queue->Drain();
    EXPECT_EQ(gQueueLog, Logged(1, 2));
    queue->Drain();
    EXPECT_EQ(gQueueLog, Logged(1, 3));
    EXPECT_TRUE(queue->IsEmpty());
}

// Each reservation is rounded up to a multiple of 16 bytes. The consumer's arena position is the
// end of the last payload it ran, not the end of that payload's reservation.
TEST_F(RenderQueueEdges, RecordsAdvanceTheArenaBySixteenByteReservations)
{
    struct Case {
        std::function<void()> enqueue;
        uint32_t advance;
        uint32_t payloadEnd;   // offset from the record's begin
        const char* why;
    };
    const Case cases[] = {
        {[this] { queue->EnqueueEndOfBatch(); }, 16, 1, "a command without payload: 16 bytes, its end is begin + 1"},
        {[this] { queue->Enqueue(kLogged, 7u); }, 16, 4, "a 4-byte record"},
        {[this] { queue->Enqueue(kStamped<17>, 7u); }, 32, 17, "17 bytes take the next multiple of 16"},
        {[this] { queue->EnqueueFrameMarker(); }, 16, 16, "the frame marker's 16-byte record"},
    };
    for (const Case& c : cases) {
        const uint32_t begin = queue->ProducerArena();
        c.enqueue();
        EXPECT_EQ(queue->ProducerArena() - begin, c.advance) << c.why;
        queue->Flush();
        // Flush adds its own payload-free marker at the producer's position. For the first case,
        // with begin 0: the end-of-batch takes 0 to 16, the flush marker sits at 16, and the
        // consumer stops at 17.
        EXPECT_EQ(queue->ConsumerArena(), begin + c.advance + 1) << c.why << ": the flush's marker ends at its begin + 1";
    }
    const uint32_t begin = queue->ProducerArena();
    queue->Enqueue(kLogged, 8u);
    queue->EnqueueAndWait(kLogged, 9u);
    // Command 8 reserves 16 bytes at begin. Command 9's 4-byte payload starts at begin + 16 and
    // ends at begin + 20.
    EXPECT_EQ(queue->ConsumerArena(), begin + 16 + 4) << "the consumer's position is the last payload end";
}

// The two end-of-batch markers take slots 0 and 1, and the loop fills slots 2 to 163,837. That
// leaves kMaxPendingCommands pending, so the next enqueue has no free slot.
TEST_F(RenderQueueEdges, AtMost163838CommandsPendNextProducerWaitsAndTheLastSlotIsSkipped)
{
    queue->EnqueueEndOfBatch();
    queue->EnqueueEndOfBatch();
    for (uint32_t i = 2; i < kMaxPendingCommands; ++i) {
        queue->Enqueue(kLogged, i);
        // Ticking the watchdog every 16,384 enqueues keeps this long fill inside one frame's
        // limit.
        if (i % 16384 == 0)
            watchdog.Frame();   // a long run of enqueues: seconds under ThreadSanitizer on a loaded machine
    }
    EXPECT_EQ(queue->ProducerSlot(), kMaxPendingCommands);

    cProducer producer([this] { queue->Enqueue(kLogged, kMaxPendingCommands); });
    EXPECT_TRUE(producer.IsStillWaiting()) << "the ring is full";
    EXPECT_EQ(queue->ProducerSlot(), kMaxPendingCommands);

    // This batch is just the first marker, so running it frees exactly one slot for the waiting
    // producer.
    queue->Drain();   // the first end-of-batch marker only
    producer.WaitUntilDone();
    EXPECT_EQ(queue->ProducerSlot(), 0u) << "slot 163,838 was the last one used; the cursor wraps past 163,839";
    queue->Drain();   // the second one: room for the flush's marker
    watchdog.Frame();
    queue->Flush();
    // The log holds commands 2 to 163,837 (163,836 entries), then the waiting command, then the
    // Present from Flush: 163,838 entries in all.
    EXPECT_EQ(gQueueLog.size(), kMaxPendingCommands);
    EXPECT_EQ(gQueueLog[kMaxPendingCommands - 2], "command " + std::to_string(kMaxPendingCommands))
        << "the waiting command runs last";
}

TEST_F(RenderQueueEdges, RecordWrapsToTheArenaStartOnlyOnceTheConsumerIsInItsLap)
{
    // Lap 1, executed: eleven 1 MiB records, one of 1 MiB - 32, the end-of-batch marker just
    // before the arena end.
    for (uint32_t i = 0; i < 11; ++i)
        queue->Enqueue(kStamped<kMiB>, i);
    queue->Enqueue(kStamped<kMiB - 32>, 11u);
    queue->EnqueueEndOfBatch();
    queue->Drain();
    // The 16-byte marker reserved from kArenaBytes - 32 to the arena's end, and its one-byte
    // payload ends at kArenaBytes - 31.
    EXPECT_EQ(queue->ConsumerArena(), kArenaBytes - 31);

    // Lap 2, pending: from the start up to 64 bytes before the arena end, which is still
    // before the consumer's position.
    for (uint32_t i = 20; i < 31; ++i)
        queue->Enqueue(kStamped<kMiB>, i);
    // The first 1 MiB record did not fit in the 16 bytes left before the arena's end, so it went
    // to offset 0, ahead of the consumer's lap-1 position.
    EXPECT_EQ(queue->ProducerArena(), 11 * kMiB) << "the first record of the lap went to the start";
    queue->Enqueue(kStamped<kMiB - 64>, 31u);
    queue->EnqueueEndOfBatch();
    // 11 MiB + (1 MiB - 64) + 16 for the marker, which lands 48 bytes before the arena's end.
    EXPECT_EQ(queue->ProducerArena(), kArenaBytes - 48);

    // The next record does not fit before the end, and the consumer is still in the previous lap.
    cProducer producer([this] { queue->Enqueue(kStamped<kMiB>, 40u); });
    EXPECT_TRUE(producer.IsStillWaiting());
    EXPECT_EQ(queue->ProducerArena(), kArenaBytes - 48);

    queue->Drain();
    producer.WaitUntilDone();
    // Once Drain has run all of lap 2, the start of the arena is free, so the 1 MiB record takes 0
    // to kMiB.
    EXPECT_EQ(queue->ProducerArena(), kMiB) << "placed at the start once the consumer had passed it";
    queue->Flush();
    // The last log entry is the Present from Flush, so the waiting command is second to last.
    EXPECT_EQ(gQueueLog[gQueueLog.size() - 2], "stamped 40") << "the last before the flush's Present";
    EXPECT_EQ(gCorruptRecords, 0) << "no record was overwritten before it ran";
}

// Nothing has run yet, so the consumer still sits at 0, on the pending first record, when the
// producer needs to wrap.
TEST_F(RenderQueueEdges, BeforeAnythingHasRunARecordWrappingToTheStartWaitsForTheFirstRecord)
{
    queue->Enqueue(kStamped<16>, 1u);
    queue->EnqueueEndOfBatch();
    for (uint32_t i = 2; i < 13; ++i)
        queue->Enqueue(kStamped<kMiB>, i);
    queue->Enqueue(kStamped<kMiB - 48>, 13u);
    queue->EnqueueEndOfBatch();
    // 16 + 16 + 11 MiB + (1 MiB - 48) + 16 fills the arena to its last byte.
    EXPECT_EQ(queue->ProducerArena(), kArenaBytes) << "the arena is exactly full";
    EXPECT_EQ(queue->ConsumerArena(), 0u);

    cProducer producer([this] { queue->Enqueue(kStamped<16>, 14u); });
    EXPECT_TRUE(producer.IsStillWaiting()) << "the arena start still holds the first, pending record";

    // This Drain runs stamped 1 and its marker, which frees the first 32 bytes, so the 16-byte
    // record can take 0 to 16.
    queue->Drain();
    producer.WaitUntilDone();
    EXPECT_EQ(queue->ProducerArena(), 16u);
    queue->Drain();   // the rest of the lap: room for the flush's marker
    queue->Flush();
    EXPECT_EQ(gQueueLog.front(), "stamped 1");
    EXPECT_EQ(gQueueLog[gQueueLog.size() - 2], "stamped 14");
    EXPECT_EQ(gCorruptRecords, 0);
}

TEST_F(RenderQueueEdges, RecordTooLargeToBeSureOfRoomIsRefusedAndChangesNothing)
{
    const uint32_t slot = queue->ProducerSlot();
    queue->Journal().Start();
    // The refused enqueue returns false before touching anything: the slot and arena cursors are
    // unchanged and the journal gets no entry.
    EXPECT_FALSE(queue->Enqueue(kStamped<kMaxReservedBytes + 16>, 1u));
    EXPECT_EQ(queue->ProducerSlot(), slot);
    EXPECT_EQ(queue->ProducerArena(), 0u);
    EXPECT_TRUE(queue->Journal().Commands().empty());

    EXPECT_TRUE(queue->Enqueue(kStamped<kMaxReservedBytes>, 2u)) << "the largest record accepted";
    queue->Flush();
    EXPECT_EQ(gQueueLog.front(), "stamped 2");
}

// SubmittedFrames counts enqueued frame markers, and CompletedFrame counts the ones that have run.
TEST_F(RenderQueueEdges, WaitForRenderThreadReturnsOnceTheLatestMarkerHasRun)
{
    queue->WaitForRenderThread();
    EXPECT_EQ(queue->CompletedFrame(), 0u) << "nothing submitted: returns at once";

    queue->EnqueueFrameMarker();
    queue->Enqueue(kLogged, 1u);
    queue->EnqueueFrameMarker();
    queue->Enqueue(kLogged, 2u);
    EXPECT_EQ(queue->SubmittedFrames(), 2u);
    EXPECT_EQ(queue->CompletedFrame(), 0u);
    queue->WaitForRenderThread();
    EXPECT_EQ(queue->CompletedFrame(), 2u);
    EXPECT_EQ(gQueueLog, Logged(1, 2)) << "single-threaded, the wait runs everything pending inline";
}

// A second fence succeeding shows that each fence can be used again after the first.
TEST_F(RenderQueueEdges, FenceReturnsOnceEverythingBeforeItHasRunAndCanBeUsedAgain)
{
    queue->Enqueue(kLogged, 1u);
    EXPECT_TRUE(queue->EnqueueFence());
    EXPECT_EQ(gQueueLog, Logged(1, 1));
    queue->Enqueue(kLogged, 2u);
    EXPECT_TRUE(queue->EnqueueFence()) << "the first fence cleared its flag";
    EXPECT_EQ(gQueueLog, Logged(1, 2));
}

// In the expected log, Present follows command 1 and RecoverLostDevice follows command 2. So each
// platform call runs only after the commands queued before it.
TEST_F(RenderQueueEdges, FlushAndRecoverDeviceCallThePlatformOnlyOnceTheQueueIsEmpty)
{
    queue->Enqueue(kLogged, 1u);
    queue->Flush();
    queue->Enqueue(kLogged, 2u);
    queue->RecoverDevice();
    EXPECT_EQ(gQueueLog, (std::vector<std::string>{"command 1", "Present (empty)", "command 2",
                                                   "RecoverLostDevice (empty)"}));
}

// DestroyQueue runs the pending commands and releases the device objects. It also clears the
// queue's Current pointer.
TEST_F(RenderQueueEdges, DestructionRunsPendingCommandsReleasesTheDeviceObjectsThenEndsTheBatch)
{
    queue->Enqueue(kLogged, 1u);
    queue->Enqueue(kLogged, 2u);
    DestroyQueue();
    EXPECT_EQ(gQueueLog,
              (std::vector<std::string>{"command 1", "command 2", "ReleaseDeviceObjects (empty)"}));
    EXPECT_EQ(cRC3DToRI::Current(), nullptr);
}

TEST_F(RenderQueueEdges, SynchronousCommandReturnsOnceItHasRun)
{
    queue->Enqueue(kLogged, 1u);
    EXPECT_TRUE(queue->EnqueueAndWait(kLogged, 2u));
    EXPECT_EQ(gQueueLog, Logged(1, 2));
    EXPECT_TRUE(queue->IsEmpty());
}

// Taking the flag clears it, so a single raise is reported once.
TEST_F(RenderQueueEdges, DeviceResetFlagIsTakenOnce)
{
    EXPECT_FALSE(queue->TakeDeviceReset());
    queue->RaiseDeviceReset();
    EXPECT_TRUE(queue->TakeDeviceReset());
    EXPECT_FALSE(queue->TakeDeviceReset());
}

// Start(true) also records each payload. Command 0, enqueued before Start, and command 6, enqueued
// after Stop, are absent. Flush adds the end-of-batch entry, whose payload is the one byte of a
// payload-free record.
TEST_F(RenderQueueEdges, JournalRecordsEachEnqueueWithItsThreadAndOnRequestItsPayload)
{
    queue->Enqueue(kLogged, 0u);
    queue->Journal().Start(true);
    queue->Enqueue(kLogged, 5u);
    queue->EnqueueFrameMarker();
    queue->Flush();
    queue->Journal().Stop();
    queue->Enqueue(kLogged, 6u);

    const auto entries = queue->Journal().Entries();
    EXPECT_EQ(queue->Journal().Commands(), (std::vector<std::string>{"ExecLogged", "cRC3DToRI::ExecFrameMarker",
                                                                     "cRC3DToRI::ExecEndOfBatch"}))
        << "only while recording";
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.thread, GetCurrentThreadId());
    EXPECT_EQ(entries[0].PayloadAs<cLoggedRecord>().number, 5u);
    // This is the first frame marker enqueued, so its frame number is 1.
    EXPECT_EQ(entries[1].PayloadAs<cRIFrameMarker>().frame, 1u);
    EXPECT_EQ(entries[1].payload.size(), 16u);
    EXPECT_EQ(entries[2].payload.size(), 1u);

    // Start without the payload flag drops the earlier entries and records commands only.
    queue->Journal().Start();
    queue->Enqueue(kLogged, 7u);
    EXPECT_TRUE(queue->Journal().Entries()[0].payload.empty()) << "payloads only on request";
    EXPECT_EQ(queue->Journal().Entries().size(), 1u) << "a new start drops the old entries";
}

TEST(RenderQueueWatchdog, FrameOverTheLimitEndsTheTestProgramWithAFailure)
{
    // The threadsafe style runs the death test in a freshly started child process, which suits a
    // program that has its own watchdog thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Frame() sets the frame count to 1 and restarts the 2 s limit. The 10 s sleep then runs past
    // that limit, so the watchdog prints frame 1 and exits with code 1.
    EXPECT_EXIT(
        {
            // A limit far above the start-up of a loaded machine, so frame 0 never trips it.
            cTestWatchdog watchdog(std::chrono::seconds(2));
            watchdog.Frame();
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        ::testing::ExitedWithCode(1), "watchdog: frame 1 of .* took over 2000 ms");
}
