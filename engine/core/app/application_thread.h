#pragma once
// Application threads: the thread system starts one thread of every leaf class below
// cApplicationThread. Such a thread steps its jobs until it is asked to stop: one instance of
// every leaf class below the job base class its subclass names, kept in its "ApplicationJobs"
// container.

#include "engine/core/app/thread.h"
#include "engine/core/object/instance_container.h"

class cApplicationJob : public cObject {
    BRISOLT_CLASS(cApplicationJob, cObject);

public:
    // True when the step did work; the base does none.
    virtual bool Step();
};

class cApplicationThread : public cThread {
    BRISOLT_CLASS(cApplicationThread, cThread);

public:
    static void DeclareProperties(cClassRecord& record);

    cApplicationThread();

    // Loads the jobs container (its jobs in initialisation order, attribute 65), then the
    // common Init, which also initialises the jobs.
    void Init() override;
    // Steps every job in order until a stop is requested. When none did work it yields, and
    // after a run of such passes sleeps a little at a time (cIdleBackOff), so that an idle
    // application thread does not keep a processor busy; a stop request or a queued call ends
    // the sleep at once.
    void Run() override;

    // Owned member object, the property "ApplicationJobs"; its instances are cApplicationJobs.
    const cInstanceContainer& Jobs() const { return m_jobs; }

protected:
    // Subclass constructors name the base class of their jobs (a class below cApplicationJob).
    void SetJobClass(const cClassRecord* jobBaseClass) { m_jobs.Setup(jobBaseClass, "", ""); }

private:
    cInstanceContainer m_jobs;
};
