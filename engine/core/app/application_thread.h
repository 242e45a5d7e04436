#pragma once
// Application threads: the thread system starts one thread of every leaf class below
// cApplicationThread. Such a thread steps its jobs, one instance of every leaf class below
// the job class its subclass names, until it is asked to stop.

#include "engine/core/app/thread.h"
#include "engine/core/object/ptr_arrays.h"

class cApplicationJob : public cObject {
    BRISOLT_CLASS(cApplicationJob, cObject);

public:
    // True when the step did work; the base does none.
    virtual bool Step();
};

class cApplicationThread : public cThread {
    BRISOLT_CLASS(cApplicationThread, cThread);

public:
    // Makes the jobs (in initialisation order, attribute 65), then the common Init.
    void Init() override;
    // Steps every job in order until a stop is requested; yields when none did work. Never
    // blocks: an idle application thread keeps a processor busy with yields.
    void Run() override;

    const cMPtrArray<cApplicationJob>& Jobs() const { return m_jobs; }

protected:
    // Subclass constructors name the base class of their jobs.
    void SetJobClass(const cClassRecord* jobClass) { m_jobClass = jobClass; }

private:
    void CreateJobs();

    const cClassRecord* m_jobClass = nullptr;
    cMPtrArray<cApplicationJob> m_jobs;
};
