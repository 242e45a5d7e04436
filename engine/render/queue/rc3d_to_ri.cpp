#include "engine/render/queue/rc3d_to_ri.h"

#include "engine/core/app/idle_back_off.h"
#include "engine/core/app/thread.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/render/queue/queue_platform.h"
#include "engine/render/queue/visualization_thread.h"
#include "host/win32/threads.h"

#include <cstring>

BRISOLT_REGISTER_CLASS(cRC3DToRI);

namespace {

constexpr int kRenderPool = 5;

constexpr auto kEndOfBatch = MakeRICommand<cRINoPayload, cRC3DToRI::ExecEndOfBatch>("cRC3DToRI::ExecEndOfBatch");
constexpr auto kFence = MakeRICommand<cRINoPayload, cRC3DToRI::ExecFence>("cRC3DToRI::ExecFence");
constexpr auto kFrameMarker =
    MakeRICommand<cRIFrameMarker, cRC3DToRI::ExecFrameMarker>("cRC3DToRI::ExecFrameMarker");

std::atomic<cRC3DToRI*> gCurrentQueue{nullptr};
// Drains started through DrainCurrent that may still run; the destructor waits for 0.
std::atomic<int32_t> gRunningDrains{0};

// The routine of the wake-up calls: queuing it ends the target's alertable sleep.
void WakeCall(ULONG_PTR) {}

void Wake(cThread* thread)
{
    if (thread != nullptr)
        QueueUserAPC(WakeCall, thread->Handle(), 0);
}

// The waits of the claim and the drain: runs queued wake-up calls, else gives up the time slice.
void YieldAlertably()
{
    if (SleepEx(0, TRUE) != WAIT_IO_COMPLETION)
        Sleep(0);
}

// The wait for the consumer's next lap: the consumer is executing what lies between, so the
// first polls only pause the processor briefly; later ones yield, so that a consumer sharing
// the processor gets its turn.
void WaitForLap(uint32_t& polls)
{
    constexpr uint32_t kPausingPolls = 64;
    if (polls < kPausingPolls) {
        ++polls;
        __builtin_ia32_pause();
    } else {
        YieldAlertably();
    }
}

}  // namespace

cRC3DToRI::cRC3DToRI()
{
    gCurrentQueue.store(this);
    // A slot is an aggregate whose zero bytes are its empty state, so one memset makes the ring
    // (constructing 163,840 slots one by one is slow under the sanitizers).
    m_slots = static_cast<cRICommandSlot*>(AllocFromPool(kRenderPool, sizeof(cRICommandSlot) * ri_queue::kSlotCount));
    if (m_slots != nullptr)
        std::memset(static_cast<void*>(m_slots), 0, sizeof(cRICommandSlot) * ri_queue::kSlotCount);
    m_arena = static_cast<uint8_t*>(AllocFromPool(kRenderPool, ri_queue::kArenaBytes));
    if (m_arena != nullptr)
        std::memset(m_arena, 0, ri_queue::kArenaBytes);
}

cRC3DToRI::~cRC3DToRI()
{
    WaitUntilEmpty();
    if (cRIQueuePlatform* platform = cRIQueuePlatform::Current())
        platform->ReleaseDeviceObjects();
    EnqueueEndOfBatch();
    WaitUntilEmpty();

    cRC3DToRI* self = this;
    gCurrentQueue.compare_exchange_strong(self, nullptr);
    while (gRunningDrains.load() != 0)
        Sleep(0);
    FreeToPool(m_slots);
    FreeToPool(m_arena);
}

cRC3DToRI* cRC3DToRI::Current()
{
    return gCurrentQueue.load();
}

bool cRC3DToRI::DrainCurrent()
{
    gRunningDrains.fetch_add(1);
    cRC3DToRI* queue = gCurrentQueue.load();
    const bool executed = queue != nullptr && queue->Drain();
    gRunningDrains.fetch_sub(1);
    return executed;
}

// ---- Producer side ----

bool cRC3DToRI::Claim(std::size_t recordBytes, cClaim* claim)
{
    using namespace ri_queue;
    const uint32_t reserved = ReservedBytes(recordBytes);
    if (reserved == 0 || m_slots == nullptr || m_arena == nullptr)
        return false;
    // The consumer's positions are read after the cursor: while the cursor stays unchanged up
    // to the compare-exchange, they can only have freed more room since. Every wait starts over
    // from the cursor, which another producer may have moved meanwhile.
    uint64_t cursor = m_producer.load(std::memory_order_acquire);
    uint32_t lapPolls = 0;
    bool waited = false;
    for (;;) {
        const uint32_t slot = CursorSlot(cursor);
        const cPlacement placement =
            PlaceRecord(CursorArena(cursor), reserved, m_consumerArena.load(std::memory_order_acquire));
        const bool lapWait = placement.kind == cPlacementKind::WaitForConsumerLap;
        if (lapWait || placement.kind == cPlacementKind::WaitForConsumer ||
            IsRingFull(slot, m_consumerSlot.load(std::memory_order_acquire))) {
            // The queue filled up while the visualization thread may have been in an idle sleep
            // (it polled between batches or found the open batch empty): room comes only once it
            // runs again.
            if (!waited) {
                waited = true;
                Wake(cVisualizationThread::Current());
            }
            if (lapWait)
                WaitForLap(lapPolls);
            else
                YieldAlertably();
            cursor = m_producer.load(std::memory_order_acquire);
            continue;
        }
        if (m_producer.compare_exchange_weak(cursor, PackCursor(NextSlot(slot), placement.begin + reserved),
                                             std::memory_order_acq_rel, std::memory_order_acquire)) {
            claim->slot = &m_slots[slot];
            claim->payload = m_arena + placement.begin;
            return true;
        }
    }
}

void cRC3DToRI::Publish(const cClaim& claim, const cRICommandType& command, std::size_t recordBytes)
{
    claim.slot->command = &command;
    claim.slot->payloadBegin = claim.payload;
    claim.slot->payloadEnd = claim.payload + recordBytes;
    if (m_journal.IsRecording())
        m_journal.Record(command.name, claim.payload, recordBytes);
    claim.slot->ready.store(1, std::memory_order_release);
}

bool cRC3DToRI::EnqueueEndOfBatch()
{
    return Enqueue(kEndOfBatch);
}

bool cRC3DToRI::EnqueueFrameMarker()
{
    const uint32_t frame = m_submittedFrames.fetch_add(1, std::memory_order_acq_rel) + 1;
    const bool queued = Enqueue(kFrameMarker, frame);
    Wake(cVisualizationThread::Current());
    return queued;
}

void cRC3DToRI::WaitForRenderThread()
{
    // The completed frame never passes the submitted one, so "not equal" is "behind", also
    // once the counters wrap.
    WaitWhile([this] { return CompletedFrame() != SubmittedFrames(); });
}

bool cRC3DToRI::EnqueueFence()
{
    if (!Enqueue(kFence))
        return false;
    WaitWhile([this] { return !m_fence.load(std::memory_order_acquire); });
    m_fence.store(false, std::memory_order_release);
    return true;
}

void cRC3DToRI::Flush()
{
    EnqueueEndOfBatch();
    WaitUntilEmpty();
    if (cRIQueuePlatform* platform = cRIQueuePlatform::Current())
        platform->Present();
}

void cRC3DToRI::RecoverDevice()
{
    WaitUntilEmpty();
    if (cRIQueuePlatform* platform = cRIQueuePlatform::Current())
        platform->RecoverLostDevice();
}

// ---- Consumer side ----

// Each time the queue has drained, the threads waiting for that are woken. While the batch is
// open and empty the wait backs off to short sleeps (cIdleBackOff): the frame marker, the
// synchronous waits and a claim that waits for room wake the thread.
bool cRC3DToRI::Drain()
{
    if (IsEmpty())
        return false;
    cIdleBackOff idle;
    for (;;) {
        const bool batchEnded = ExecuteNext() == &kEndOfBatch;
        const bool drained = IsEmpty();
        if (drained)
            WakeWaiters();
        if (batchEnded)
            return true;
        if (drained) {
            while (IsEmpty())
                idle.Wait();
            idle.Reset();
        }
    }
}

const cRICommandType* cRC3DToRI::ExecuteNext()
{
    const uint32_t index = m_consumerSlot.load(std::memory_order_relaxed);
    cRICommandSlot& slot = m_slots[index];
    while (slot.ready.load(std::memory_order_acquire) == 0)
        YieldAlertably();
    const cRICommandType* command = slot.command;
    uint8_t* payloadEnd = slot.payloadEnd;
    command->run(slot.payloadBegin);
    slot.ready.store(0, std::memory_order_relaxed);
    m_consumerSlot.store(ri_queue::NextSlot(index), std::memory_order_release);
    m_consumerArena.store(uint32_t(payloadEnd - m_arena), std::memory_order_release);
    return command;
}

void cRC3DToRI::ExecutePending()
{
    while (!IsEmpty())
        ExecuteNext();
}

void cRC3DToRI::WaitUntilEmpty()
{
    WaitWhile([this] { return !IsEmpty(); });
}

// A waiting caller first wakes the visualization thread, which may be in an idle sleep. A waiter
// in a slot sleeps once its yields are over, and the visualization thread wakes it whenever its
// wait may be over (WakeWaiters). Entering the slot comes before the checks of `busy` and the
// consumer's progress before its look at the slots, each pair with a full fence between, so that
// either the waiter sees the progress or the consumer sees the waiter; a wake that comes before
// the sleep ends it at once. Each sleep is short all the same, so that a waiter whose wake never
// comes looks again, and executes inline once the queue is single-threaded.
template <typename Busy>
void cRC3DToRI::WaitWhile(Busy busy)
{
    if (!busy())
        return;
    int32_t slot = -1;
    if (!IsSingleThreaded()) {
        Wake(cVisualizationThread::Current());
        slot = AddWaiter();
    }
    cIdleBackOff backOff(slot >= 0 ? s_slotWaiterSleepMilliseconds.load() : cIdleBackOff::kIdleWaitMilliseconds);
    while (busy()) {
        if (IsSingleThreaded())
            ExecutePending();
        else
            backOff.Wait();
    }
    RemoveWaiter(slot);
}

int32_t cRC3DToRI::AddWaiter()
{
    cThread* self = CurrentThread();
    if (self == nullptr)
        return -1;
    for (int32_t slot = 0; slot < kWaiterSlots; ++slot) {
        cThread* free = nullptr;
        if (m_waiters[slot].compare_exchange_strong(free, self)) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            return slot;
        }
    }
    return -1;
}

void cRC3DToRI::RemoveWaiter(int32_t slot)
{
    if (slot < 0)
        return;
    m_waiters[slot].store(nullptr);
    while (m_runningWakes.load() != 0)
        Sleep(0);
}

void cRC3DToRI::WakeWaiters()
{
    m_runningWakes.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (std::atomic<cThread*>& waiter : m_waiters)
        Wake(waiter.load());
    m_runningWakes.fetch_sub(1);
}

void cRC3DToRI::ExecEndOfBatch(cRINoPayload&) {}

void cRC3DToRI::ExecFence(cRINoPayload&)
{
    if (cRC3DToRI* queue = Current()) {
        queue->m_fence.store(true, std::memory_order_release);
        queue->WakeWaiters();
    }
}

void cRC3DToRI::ExecFrameMarker(cRIFrameMarker& marker)
{
    if (cRC3DToRI* queue = Current()) {
        queue->m_completedFrame.exchange(marker.frame, std::memory_order_acq_rel);
        queue->WakeWaiters();
    }
}

// ---- State ----

bool cRC3DToRI::IsEmpty() const
{
    return ProducerSlot() == ConsumerSlot();
}

bool cRC3DToRI::IsSingleThreaded() const
{
    return !cVisualizationThread::IsDraining();
}
