/*
 * Runs application jobs on a thread. The job container is declared as an owned property and loaded
 * in Init before the common thread start-up. Run then calls each job's Step in a loop and backs
 * off while no job reports work.
 */
#include "engine/core/app/application_thread.h"

#include "engine/core/app/idle_back_off.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_object.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cApplicationJob);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cApplicationThread);

bool cApplicationJob::Step()
{
    return false;
}

void cApplicationThread::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMObj>("ApplicationJobs", &cApplicationThread::m_jobs);
}

cApplicationThread::cApplicationThread()
{
    m_jobs.MarkMemberOwned();
}

void cApplicationThread::Init()
{
    // Loaded before cThread::Init, which initialises the jobs, so that the jobs exist by then.
    m_jobs.Load(false, false, nullptr);
    cThread::Init();
}

void cApplicationThread::Run()
{
    // The container is read through a reference on every pass. Jobs are cast without a check, so
    // every instance must be a cApplicationJob.
    const cMPtrArray<cObject>& jobs = m_jobs.Instances;
    cIdleBackOff idle;
    while (!IsStopRequested()) {
        bool worked = false;
        for (int32_t i = 0; i < jobs.Count(); ++i)
            worked |= static_cast<cApplicationJob*>(jobs[i])->Step();
        // One job that did work is enough to reset the back-off for the whole pass.
        if (worked)
            idle.Reset();
        else
            idle.Wait();
    }
}
