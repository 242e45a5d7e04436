/*
 * Builds and drives the engine's input devices and tracks a global pointer to the input update
 * thread. The manager's constructor creates one instance of every factory-backed leaf class below
 * cInputHID, opens it and keeps the list sorted by device kind. Update runs phase 2 of each device
 * once per frame. TickStep, run by the scheduler, holds every input update job's lock while the
 * devices swap sample buffers, then runs phase 1 with the synchronised time. Hubs are kept as weak
 * pointers, so a hub may be destroyed without unregistering first.
 */
#include "engine/platform/input/input_manager.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/synchronised_clock.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/input/input_hid.h"
#include "engine/platform/input/input_hub.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cInputUpdateJob);
BRISOLT_REGISTER_CLASS(cInputUpdateThread);
BRISOLT_REGISTER_CLASS(cInputManager);

namespace {

// Set by the thread's constructor and cleared by its destructor; atomic so Current can be read
// from a thread other than the one that created it.
std::atomic<cInputUpdateThread*> gInputUpdateThread{nullptr};

// Runs `step` on every job of the input update thread that is an input update job.
template <typename Step>
void ForEachInputJob(Step step)
{
    cInputUpdateThread* thread = cInputUpdateThread::Current();
    if (thread == nullptr)
        return;
    // Jobs() can hold objects of other classes and null entries, so only non-null cInputUpdateJob
    // instances reach `step`.
    for (cObject* job : thread->Jobs().GetInstances()) {
        if (job != nullptr && job->IsA(cInputUpdateJob::Class()))
            step(static_cast<cInputUpdateJob*>(job));
    }
}

}

void cInputUpdateThread::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt idealProcessor(kClassAttrIdealProcessor, 3);
    record.Attributes().Insert(&idealProcessor);
}

cInputUpdateThread::cInputUpdateThread()
{
    // Makes this thread step cInputUpdateJob classes, the jobs that ForEachInputJob later locks.
    SetJobClass(cInputUpdateJob::Class());
    gInputUpdateThread.store(this);
}

cInputUpdateThread::~cInputUpdateThread()
{
    cInputUpdateThread* self = this;
    // Clears the global only if it still points at this thread, so a newer thread's registration
    // is not erased.
    gInputUpdateThread.compare_exchange_strong(self, nullptr);
}

cInputUpdateThread* cInputUpdateThread::Current()
{
    return gInputUpdateThread.load();
}

cInputManager::cInputManager()
{
    // Instance() returns the most recently constructed manager.
    s_instance = this;
    cArray<const cClassRecord*> classes;
    // Leaf classes without a factory are skipped, and a failed CreateInstance is ignored, so a
    // class that cannot be built never blocks the others.
    cClassRecord::CollectLeafClasses(cInputHID::Class(), classes);
    for (const cClassRecord* deviceClass : classes) {
        if (!deviceClass->HasFactory())
            continue;
        auto* device = static_cast<cInputHID*>(cClassRecord::CreateInstance(deviceClass, PoolIndex()));
        if (device == nullptr)
            continue;
        AddDevice(device);
        // Devices already open are left as they are.
        if (!device->IsOpen())
            device->Open();
    }
}

cInputManager::~cInputManager()
{
    // The periodic tick is cancelled first, so TickStep cannot run while devices are being closed.
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveOwner(this);
    for (int32_t i = 0; i < m_devices.Count(); ++i) {
        if (m_devices[i]->IsOpen())
            m_devices[i]->Close();
    }
    // Cleared only if no later manager has replaced this one.
    if (s_instance == this)
        s_instance = nullptr;
    m_hubs.Clear();
    m_devices.Clear();
}

void cInputManager::Init()
{
    cStubContent::Init();
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(1, 0, 1, this, &cInputManager::TickStep);
}

void cInputManager::Update()
{
    for (int32_t i = 0; i < m_devices.Count(); ++i)
        m_devices[i]->Update(2, 0, 0);
}

void cInputManager::TickStep(float)
{
    // Swapping while a job writes samples would mix two frames; each job's Lock override decides
    // what it holds.
    ForEachInputJob([](cInputUpdateJob* job) { job->Lock(); });
    for (int32_t i = 0; i < m_devices.Count(); ++i)
        m_devices[i]->SwapBuffers();
    ForEachInputJob([](cInputUpdateJob* job) { job->Unlock(); });
    // Phase 1 runs after the swap, so devices read the buffers the jobs just filled.
    const uint64_t now = GetSynchronisedTime();
    for (int32_t i = 0; i < m_devices.Count(); ++i)
        m_devices[i]->Update(1, 0, now);
}

void cInputManager::AddDevice(cInputHID* device)
{
    int32_t index = 0;
    // The index moves past every device whose kind is less than or equal to the new one. For kinds
    // [-1, 5], a new kind 5 goes to index 2 and a kind 0 to index 1, so devices of equal kind keep
    // insertion order.
    while (index < m_devices.Count() && m_devices[index]->GetDeviceKind() <= device->GetDeviceKind())
        ++index;
    m_devices.InsertAt(index, device);
}

cInputHID* cInputManager::FindDevice(const cString& name) const
{
    for (int32_t i = 0; i < m_devices.Count(); ++i) {
        // The search follows the kind order, so when several devices share a name, the one of
        // smallest kind wins.
        if (m_devices[i]->Name == name)
            return m_devices[i];
    }
    return nullptr;
}

cInputHID* cInputManager::FindDevice(const char* name) const
{
    cString text;
    text.AssignLiteral(name);
    return FindDevice(text);
}

void cInputManager::RegisterHub(cInputHub* hub)
{
    // Duplicates are ignored, so registering the same hub twice leaves one entry.
    if (m_hubs.IndexOf(cWPtr(hub)) < 0)
        m_hubs.PushBack(cWPtr(hub));
}

void cInputManager::UnregisterHub(cInputHub* hub)
{
    m_hubs.Remove(cWPtr(hub));
}
