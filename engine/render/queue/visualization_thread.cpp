/*
 * Registers the visualization job classes and the thread, and keeps a process-wide pointer to the
 * current visualization thread. The constructor publishes the thread there and the destructor
 * clears it. cRIJob's Step drains the queue through cRC3DToRI::DrainCurrent. IsDraining reports
 * whether the queue can hand work to that thread: one exists and it is not waiting for its wake.
 */
#include "engine/render/queue/visualization_thread.h"

#include "engine/core/app/elapsed_time.h"
#include "engine/core/object/random.h"
#include "engine/core/reflection/attribute.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "host/win32/threads.h"

#include <atomic>

BRISOLT_REGISTER_CLASS(cVisualizationJob);
BRISOLT_REGISTER_CLASS(cRIJob);
BRISOLT_REGISTER_CLASS(cVisualizationThread);

namespace {

std::atomic<cVisualizationThread*> gVisualizationThread{nullptr};

}  // namespace

bool cVisualizationJob::Step()
{
    // The base job reports no work, so it never keeps the thread busy.
    return false;
}

bool cRIJob::Step()
{
    // The drain's result decides whether the thread goes straight on to another pass or may back
    // off.
    return cRC3DToRI::DrainCurrent();
}

void cVisualizationThread::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 1);
    record.Attributes().Insert(&idealProcessor);
}

cVisualizationThread::cVisualizationThread()
{
    SetJobClass(cVisualizationJob::Class());
    // A newer thread replaces an older one as current.
    gVisualizationThread.store(this);
    Random().Seed(static_cast<uint32_t>(GetPackedLocalTime()));
}

cVisualizationThread::~cVisualizationThread()
{
    cVisualizationThread* self = this;
    // The pointer is cleared only if it still names this thread, so destroying an older thread
    // leaves a newer current thread in place.
    gVisualizationThread.compare_exchange_strong(self, nullptr);
}

cVisualizationThread* cVisualizationThread::Current()
{
    return gVisualizationThread.load();
}

bool cVisualizationThread::IsDraining()
{
    const cVisualizationThread* thread = Current();
    // While kThreadWaiting is set, the queue stays single-threaded and drains inline on its
    // callers.
    return thread != nullptr && (thread->Flags() & kThreadWaiting) == 0;
}
