#pragma once
// The visualization thread: the one thread that uses render interface objects and the device,
// because it alone runs the render command queue's executors. The thread system starts it at
// engine start-up (it is a leaf application thread with a factory, on ideal processor 1) and
// stops it at shut-down. Its jobs are one instance of every leaf class below
// cVisualizationJob: in this program exactly one cRIJob, which drains the queue, or only
// backs off while there is nothing to drain.

#include "engine/core/app/application_thread.h"

// The base of the visualization thread's jobs; its Step does nothing.
class cVisualizationJob : public cApplicationJob {
    BRISOLT_CLASS(cVisualizationJob, cApplicationJob);

public:
    bool Step() override;
};

class cRIJob : public cVisualizationJob {
    BRISOLT_CLASS(cRIJob, cVisualizationJob);

public:
    // Drains the render command queue up to its next end-of-batch marker. Reports work when it
    // executed a batch, so that the thread goes straight on to the next one; only passes that
    // find no queue or an empty one let the thread back off into its idle sleep.
    bool Step() override;
};

class cVisualizationThread : public cApplicationThread {
    BRISOLT_CLASS(cVisualizationThread, cApplicationThread);

public:
    static void DeclareProperties(cClassRecord& record);

    // Names the job class, becomes the current visualization thread and seeds the thread's
    // generator with the low word of the packed local time, so threads made in the same
    // second draw the same numbers.
    cVisualizationThread();
    ~cVisualizationThread() override;

    // The thread the frame markers wake; null when none exists.
    static cVisualizationThread* Current();
    // True when the thread exists and is not waiting for the wake that the thread system's Init
    // gives it: only a woken thread drains the queue. A thread made but never woken (servers made
    // and destroyed without that Init) leaves the queue in its single-threaded mode, from its
    // start on, also before it has reached its wait.
    static bool IsDraining();
};
