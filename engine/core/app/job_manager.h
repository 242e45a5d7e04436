#pragma once
// The job manager: short jobs that any thread queues and two worker threads run. A job is a
// fixed-size record copied into a ring of 1024 and out again, so queueing and taking allocate
// nothing. A job runs on a worker, or on a thread waiting for a job (WaitForJob helps by
// running queued jobs).

#include "engine/core/app/thread.h"
#include "engine/core/app/thread_lock.h"
#include "engine/core/containers/array.h"
#include "engine/core/object/ptr_arrays.h"

#include <atomic>
#include <cstdint>

struct cJobRecord {
    static constexpr int32_t kPayloadSize = 160;

    uint32_t number;                        // given by AddJob
    void (*function)(cJobRecord* job);      // called with the taken copy
    alignas(8) uint8_t payload[kPayloadSize];
    uint32_t reserved[2];                   // zeroed by AddJob
};

class cJobManager;

// A worker: runs queued jobs until asked to stop or until its manager lets it go. When it finds
// no job it waits on its own event, which every queued job and a stop request set.
class cJobThread : public cThread {
    BRISOLT_CLASS(cJobThread, cThread);

public:
    static void DeclareProperties(cClassRecord& record);

    cJobThread();
    ~cJobThread() override;

    // Also ends the wait for a job.
    void RequestStop() override;
    void Run() override;

    // Test seam: when set, every worker calls it right before it calls its manager, so that a
    // test can hold a worker there across the shut-down.
    static inline std::atomic<void (*)()> s_beforeManagerCall{nullptr};

private:
    friend class cJobManager;

    // Finds the manager and calls it in one step under m_managerLock, which lives as long as
    // the worker (longer than the manager): false, without a call, once the manager has let
    // the worker go.
    template <typename Call>
    bool CallManager(Call call);

    // A job was queued (auto-reset): set by the manager under its lock after every AddJob, so
    // that a worker that found the ring empty under that lock never misses a later job.
    void SignalJob();

    cThreadLock m_managerLock;
    cJobManager* m_manager = nullptr;       // under m_managerLock; null once let go
    HANDLE m_jobQueued;
};

class cJobManager : public cObject {
    BRISOLT_CLASS(cJobManager, cObject);

public:
    static constexpr int32_t kRingSize = 1024;
    static constexpr int32_t kWorkerCount = 2;

    cJobManager();
    ~cJobManager() override;

    // The current job manager (its Init to its StopWorkers), null when none.
    static cJobManager* Current();

    // The common Init, then starts and wakes the workers.
    void Init() override;
    // Asks the workers to stop, waits 100 ms for them, kills those still running and
    // releases them; empties the ring.
    void StopWorkers();

    // Queues a copy of the record and returns its number. At most kRingSize jobs wait at a
    // time; a job that finds the ring full runs at once on the caller instead of overwriting
    // a queued one.
    uint32_t AddJob(const cJobRecord& job);
    // Returns once the job is done, running queued jobs on the caller meanwhile.
    void WaitForJob(uint32_t number);
    // Neither queued nor taken and unfinished.
    bool IsJobDone(uint32_t number);
    // Takes the oldest queued job: false when none waits.
    bool TryTakeJob(cJobRecord* job);
    void FinishJob(uint32_t number);

    // The next job is numbered number + 1 (wrapping); continues a sequence.
    void SetLastJobNumber(uint32_t number);
    const cSPtrArray<cJobThread>& Workers() const { return m_workers; }

private:
    int32_t QueuedCount() const;
    bool IsQueued(uint32_t number) const;
    static void Advance(int32_t& index, bool& wrapped);

    cThreadLock m_lock;                     // guards everything below
    cArray<cJobRecord> m_ring;              // kRingSize records
    int32_t m_read = 0;                     // oldest queued record
    int32_t m_write = 0;                    // next free record
    bool m_wrapped = false;                 // flips whenever either index wraps to 0
    cArray<uint32_t> m_inProgress;          // taken and not finished, in taking order
    cSPtrArray<cJobThread> m_workers;
    uint32_t m_lastNumber = 0;
};
