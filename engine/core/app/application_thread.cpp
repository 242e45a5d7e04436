#include "engine/core/app/application_thread.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cApplicationJob);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cApplicationThread);

bool cApplicationJob::Step()
{
    return false;
}

void cApplicationThread::Init()
{
    CreateJobs();
    cThread::Init();
}

void cApplicationThread::CreateJobs()
{
    m_jobs.Clear();
    if (m_jobClass == nullptr)
        return;
    cArray<const cClassRecord*> classes;
    cClassRecord::CollectLeafClasses(m_jobClass, classes);
    cClassRecord::SortByInitOrder(classes);
    for (const cClassRecord* jobClass : classes) {
        cObject* job = cClassRecord::CreateInstance(jobClass, 0);
        if (job != nullptr)
            m_jobs.PushBack(job);
    }
}

void cApplicationThread::Run()
{
    while (!IsStopRequested()) {
        bool worked = false;
        for (int32_t i = 0; i < m_jobs.Count(); ++i)
            worked |= m_jobs[i]->Step();
        if (!worked)
            Sleep(0);
    }
}
