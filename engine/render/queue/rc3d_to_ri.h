#pragma once
// cRC3DToRI, the render command queue: the one channel from the game side (any producing
// thread) to the render interface objects, which only the visualization thread touches.
//
// A command is a command type (its executor and name, render_command.h) and a payload record
// built in place in a fixed arena; its slot in a fixed ring is claimed without a lock by one
// 64-bit compare-exchange of the producer cursor and published by its ready byte (release).
// Exactly one consumer runs the commands in queue order. Ring, arena and the placement rules:
// queue_positions.h. Nothing is allocated or locked per command.
//
// The same object paces frames (a frame marker opens each frame; the game thread waits until
// the visualization thread has reached the previous one), carries fences, the flush that
// presents once the queue is empty, device recovery and the device-reset flag.
//
// Modes: with a visualization thread that the thread system has woken, it alone drains
// (cRIJob), and the waits below back off (cIdleBackOff) until it has done the work: a few yields,
// then short sleeps that the visualization thread ends as soon as it has drained the queue or run
// the fence or frame marker waited for (an engine thread's, through its waiter slot); between
// them the waiter looks again, so that no wait sleeps on a wake-up that may never come. Every
// wait on the visualization thread, a claim's wait for room included, first wakes it from an idle
// sleep. Without one (single-threaded mode: tools, tests, servers made and destroyed before the
// thread system's Init; a thread started but not yet woken counts as none), nothing
// drains on its own: tests call Drain, and the synchronous waits (EnqueueAndWait, fences,
// WaitForRenderThread, Flush, RecoverDevice, destruction) execute what is pending inline on the
// calling thread. An enqueue into a full ring or arena still waits for a Drain (from another
// thread), so that there is never more than one consumer.
//
// Waits do not give up: a consumer that stops draining blocks its producers for good.
// Executors may enqueue, but never wait on the queue (EnqueueAndWait, fences, Flush): they
// would wait for themselves.

#include "engine/core/app/idle_back_off.h"
#include "engine/core/object/object.h"
#include "engine/render/queue/queue_journal.h"
#include "engine/render/queue/queue_positions.h"
#include "engine/render/queue/render_command.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

class cThread;

// One ring entry. `ready` is 1 from the producer's publish until the consumer has executed it.
struct cRICommandSlot {
    std::atomic<uint8_t> ready;
    const cRICommandType* command;
    uint8_t* payloadBegin;
    uint8_t* payloadEnd;    // begin + the record's size
};

// The payload of a frame marker: the frame's number.
struct alignas(16) cRIFrameMarker {
    uint32_t frame;
};

class cRC3DToRI : public cObject {
    BRISOLT_CLASS(cRC3DToRI, cObject);

public:
    // The ring and arena come from memory pool 5, zeroed. Becomes the current queue.
    cRC3DToRI();
    // Lets what is pending execute, has the platform release its device objects, then runs an
    // end-of-batch marker, so that a visualization thread inside Drain returns; the current
    // queue is cleared and the ring and arena freed once no drain is running on it.
    ~cRC3DToRI() override;

    // The queue producers and the visualization thread use; null when there is none.
    static cRC3DToRI* Current();
    // Drains the current queue (the visualization thread's job). True when it executed a
    // command; false when there is no queue or it was empty. The queue is not freed while a
    // drain started here still runs on it.
    static bool DrainCurrent();

    // ---- Producer side (any thread) ----

    // Claims a slot and arena room, waiting while either is full, builds the record from `args`
    // in place and publishes it. False, queuing nothing, when the record is larger than
    // ri_queue::kMaxReservedBytes allows (such a record could wait for good) or the queue has
    // no storage.
    template <typename Payload, typename... Args>
    bool Enqueue(const cRICommand<Payload>& command, Args&&... args);
    // A synchronous command: Enqueue, then wait until everything queued so far has executed.
    template <typename Payload, typename... Args>
    bool EnqueueAndWait(const cRICommand<Payload>& command, Args&&... args);

    // The marker at which Drain returns.
    bool EnqueueEndOfBatch();
    // Counts a new frame, queues its marker and wakes the visualization thread.
    bool EnqueueFrameMarker();
    // Returns once the visualization thread has executed the marker of the latest frame.
    void WaitForRenderThread();
    // Queues a fence and waits until it has executed. One fencing thread at a time: the fence
    // flag is shared.
    bool EnqueueFence();
    // Ends the batch, waits until the queue is empty, then runs the platform's Present here.
    void Flush();
    // Waits until the queue is empty, then runs the platform's RecoverLostDevice here.
    void RecoverDevice();

    // ---- Consumer side (the visualization thread, or a test in single-threaded mode) ----

    // Executes commands in queue order up to and including the next end-of-batch marker,
    // waiting for further commands while the batch is open. Returns at once, false, when the
    // queue is empty; true once it has executed the batch.
    bool Drain();

    static void ExecEndOfBatch(cRINoPayload& record);
    static void ExecFence(cRINoPayload& record);
    // Stores the marker's frame as the completed frame and wakes the waiting threads.
    static void ExecFrameMarker(cRIFrameMarker& marker);

    // ---- Device-reset flag: raised by the platform after a device reset, taken by the renderer ----

    void RaiseDeviceReset() { m_deviceReset.store(true, std::memory_order_release); }
    // True when the flag was raised; clears it.
    bool TakeDeviceReset() { return m_deviceReset.exchange(false, std::memory_order_acq_rel); }

    // ---- State ----

    // True when every claimed command has executed.
    bool IsEmpty() const;
    // True when no visualization thread drains: waits execute pending commands inline.
    bool IsSingleThreaded() const;
    uint32_t SubmittedFrames() const { return m_submittedFrames.load(std::memory_order_acquire); }
    uint32_t CompletedFrame() const { return m_completedFrame.load(std::memory_order_acquire); }
    uint32_t ProducerSlot() const { return ri_queue::CursorSlot(m_producer.load(std::memory_order_acquire)); }
    uint32_t ProducerArena() const { return ri_queue::CursorArena(m_producer.load(std::memory_order_acquire)); }
    uint32_t ConsumerSlot() const { return m_consumerSlot.load(std::memory_order_acquire); }
    uint32_t ConsumerArena() const { return m_consumerArena.load(std::memory_order_acquire); }
    cRIQueueJournal& Journal() { return m_journal; }

    // Test seam: the length of each sleep of a waiter in a waiter slot (an engine thread). A
    // test makes it INFINITE, so that such a waiter leaves its sleep only through the wake-up
    // that the visualization thread sends it: a wake-up that does not come then hangs the wait.
    static inline std::atomic<uint32_t> s_slotWaiterSleepMilliseconds{cIdleBackOff::kIdleWaitMilliseconds};

private:
    struct cClaim {
        cRICommandSlot* slot;
        uint8_t* payload;
    };

    // The claim: a slot and `reserved` arena bytes of this producer's own. False when the
    // record is refused.
    bool Claim(std::size_t recordBytes, cClaim* claim);
    // Fills the slot and sets its ready byte, last, with release.
    void Publish(const cClaim& claim, const cRICommandType& command, std::size_t recordBytes);
    // Runs the command at the consumer's slot once it is published and moves the consumer on;
    // returns the command's type.
    const cRICommandType* ExecuteNext();
    // Single-threaded mode: executes until the queue is empty.
    void ExecutePending();
    // Until the queue is empty (WaitWhile).
    void WaitUntilEmpty();
    // Waits while `busy` holds: backs off as a waiter, or in single-threaded mode executes what
    // is pending inline.
    template <typename Busy>
    void WaitWhile(Busy busy);
    // Enters the calling engine thread among the waiters; its slot, or -1 when it has no thread
    // object or every slot is taken (it then sleeps a little at a time).
    int32_t AddWaiter();
    void RemoveWaiter(int32_t slot);
    // Consumer side: wakes every waiter, once the queue has drained or a fence or frame marker
    // has run.
    void WakeWaiters();

    // The producers' and the consumer's positions are a cache line apart, so that claims and
    // executions do not slow each other down through a shared line. (Engine objects are only
    // 16-byte aligned, so the gaps are padding rather than alignment.)
    using cCacheLineGap = uint8_t[64];
    std::atomic<uint32_t> m_submittedFrames{0};
    cCacheLineGap m_gapBeforeProducer;
    std::atomic<uint64_t> m_producer{ri_queue::PackCursor(0, 0)};
    cCacheLineGap m_gapAfterProducer;
    std::atomic<uint32_t> m_completedFrame{0};
    cCacheLineGap m_gapBeforeConsumer;
    std::atomic<uint32_t> m_consumerSlot{0};
    std::atomic<uint32_t> m_consumerArena{0};
    cCacheLineGap m_gapAfterConsumer;
    cRICommandSlot* m_slots = nullptr;      // ri_queue::kSlotCount, pool 5
    uint8_t* m_arena = nullptr;             // ri_queue::kArenaBytes, pool 5
    std::atomic<bool> m_deviceReset{false};
    std::atomic<bool> m_fence{false};
    // The threads in WaitWhile's sleep, and the wakes running: a waiter leaves only once no wake
    // that may have read its slot still runs, so that no wake reaches a thread that has gone.
    static constexpr int32_t kWaiterSlots = 4;
    std::atomic<cThread*> m_waiters[kWaiterSlots] = {};
    std::atomic<uint32_t> m_runningWakes{0};
    cRIQueueJournal m_journal;
};

template <typename Payload, typename... Args>
bool cRC3DToRI::Enqueue(const cRICommand<Payload>& command, Args&&... args)
{
    static_assert(alignof(Payload) <= ri_queue::kRecordAlignment, "payload records are 16-byte aligned");
    cClaim claim;
    if (!Claim(sizeof(Payload), &claim))
        return false;
    new (claim.payload) Payload{std::forward<Args>(args)...};
    Publish(claim, command, sizeof(Payload));
    return true;
}

template <typename Payload, typename... Args>
bool cRC3DToRI::EnqueueAndWait(const cRICommand<Payload>& command, Args&&... args)
{
    if (!Enqueue(command, std::forward<Args>(args)...))
        return false;
    WaitUntilEmpty();
    return true;
}
