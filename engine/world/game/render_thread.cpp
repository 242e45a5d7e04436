/*
 * Registers the loading-screen render thread class and gives the game object its start and stop
 * calls. StartRenderThread fences the render queue, starts a cRenderThread and tries to wake it
 * within two seconds, keeping a reference only when it woke. StopRenderThread fences the queue
 * again, reads the thread's result, asks it to stop, yields until it is no longer running and
 * drops the reference. The two calls pair through m_renderThreadRunning, so a second start or stop
 * returns at once.
 */
#include "engine/world/game/render_thread.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/world/game/game.h"

#include <chrono>
#include <cstdio>

BRISOLT_REGISTER_CLASS(cRenderThread);

namespace {

constexpr int32_t kIdealProcessor = 3;
// How long the main thread tries to release a started render thread before it loads alone.
constexpr std::chrono::milliseconds kWakeLimit{2000};

// Waits until the render side has executed every earlier command.
void WaitForRenderSide()
{
    // Without a current queue no fence is enqueued.
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        queue->EnqueueFence();
}

// Wakes the thread; false once it has ended, been asked to stop, or the limit has passed.
bool WakeWithinLimit(cThread* thread)
{
    const auto deadline = std::chrono::steady_clock::now() + kWakeLimit;
    while (!cThread::Wake(thread)) {
        const uint32_t flags = thread->Flags();
        if ((flags & kThreadRunning) == 0 || (flags & kThreadStopRequested) != 0)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Sleep(0) yields between wake attempts instead of blocking for the whole limit.
        Sleep(0);
    }
    return true;
}

}  // namespace

void cRenderThread::DeclareProperties(cClassRecord& record)
{
    // The attribute is static because the class record keeps a pointer to it, so it must outlive
    // this call.
    static cAttributeInt processor(kClassAttrIdealProcessor, kIdealProcessor);
    record.Attributes().Insert(&processor);
}

void cRenderThread::Run()
{
    while (!IsStopRequested() && cRC3DToRI::Current() != nullptr && cWindowManager::Instance() != nullptr)
        Sleep(1);
}

void cGame::StartRenderThread(int32_t)
{
    if (m_renderThreadRunning)
        return;
    WaitForRenderSide();
    cThread* thread = cThreadSystem::StartThread(0, cRenderThread::Class());
    if (thread == nullptr) {
        std::fprintf(stderr, "The loading-screen render thread did not start: the level loads without it\n");
        return;
    }
    // The reference keeps the thread object alive while the game holds it. It is released on a
    // failed wake here, or in StopRenderThread.
    thread->AddRef();
    if (!WakeWithinLimit(thread)) {
        std::fprintf(stderr, "The loading-screen render thread did not run: the level loads without it\n");
        thread->RequestStop();
        thread->Release();
        return;
    }
    m_renderThread = static_cast<cRenderThread*>(thread);
    m_renderThreadRunning = true;
}

int32_t cGame::StopRenderThread()
{
    if (!m_renderThreadRunning)
        return kRenderThreadNotRunning;
    WaitForRenderSide();
    // The result is read before the stop request; for cRenderThread it is kResult, 2.
    const int32_t result = m_renderThread->Result();
    m_renderThread->RequestStop();
    // The reference is released only after kThreadRunning has cleared.
    while ((m_renderThread->Flags() & kThreadRunning) != 0)
        Sleep(0);
    m_renderThread->Release();
    m_renderThread = nullptr;
    m_renderThreadRunning = false;
    return result;
}
