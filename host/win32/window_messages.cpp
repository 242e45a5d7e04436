/*
 * Keeps one message queue per thread and a table from window handle to its procedure and the queue
 * of the thread that made it. PostMessageA appends to the window's queue, or to the caller's own
 * for a null window. SendMessageA and DispatchMessageA call the procedure directly on the calling
 * thread. PeekMessageA scans only the caller's queue, and a removing peek that finds nothing
 * counts as the end of one pump pass, which drives the pump, kill and quit-after-frames counters.
 * Window handles are plain numbers with nothing behind them.
 */
#include "host/win32/window_messages.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "host/win32/kill_after_line.h"
#include "host/win32/performance_counter.h"
#include "host/win32/stepped_clock.h"
#include "host/win32/windows.h"

namespace {

struct cMessageQueue {
    std::mutex lock;
    std::deque<MSG> messages;
};

std::shared_ptr<cMessageQueue>& ThreadQueue()
{
    // Held by shared_ptr so a window's record keeps its owner thread's queue alive after that
    // thread ends.
    thread_local std::shared_ptr<cMessageQueue> queue = std::make_shared<cMessageQueue>();
    return queue;
}

struct cMessageTarget {
    WNDPROC procedure;
    std::shared_ptr<cMessageQueue> queue;
};

std::mutex gWindowsLock;

// Function-local so that it is made after, and destroyed before, any static object that
// owns the heap it allocates from.
std::unordered_map<HWND, cMessageTarget>& Windows()
{
    static std::unordered_map<HWND, cMessageTarget> windows;
    return windows;
}

// Copies the record out so the procedure is later called without gWindowsLock held; a procedure
// that creates or destroys windows then takes the lock again without deadlock.
bool LookUpWindow(HWND window, cMessageTarget* record)
{
    std::lock_guard<std::mutex> guard(gWindowsLock);
    auto found = Windows().find(window);
    if (found == Windows().end())
        return false;
    *record = found->second;
    return true;
}

DWORD MessageTime()
{
    int64_t frequency = 1;
    int64_t counter = 0;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    // Milliseconds of the performance counter: a frequency of 10,000,000 and a counter of
    // 25,000,000 give 2500.
    return static_cast<DWORD>(counter / (frequency / 1000));
}

void Enqueue(cMessageQueue& queue, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.messages.push_back({window, message, wParam, lParam, MessageTime(), {0, 0}});
}

// The quit-after-frames setting: pump passes of one thread counted up to a limit.
struct cQuitAfterFrames {
    std::mutex lock;
    uint64_t limit = 0;         // 0: never
    uint64_t passes = 0;
    std::thread::id pumper;     // the counted thread; none until one pumps

    cQuitAfterFrames()
    {
        if (const char* frames = std::getenv("ZARNITH_HOST_QUIT_AFTER_FRAMES"))
            limit = std::strtoull(frames, nullptr, 10);
    }

    // True once, when the calling thread ends the limit-th pass.
    bool EndPass()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (limit == 0)
            return false;
        // The first thread to end a pass becomes the counted one; passes by any other thread are
        // ignored.
        if (pumper == std::thread::id())
            pumper = std::this_thread::get_id();
        if (pumper != std::this_thread::get_id())
            return false;
        // With a limit of 3, the third pass returns true; later passes count 4, 5 and so on, so
        // the result is true only once.
        return ++passes == limit;
    }
};

cQuitAfterFrames& QuitAfterFrames()
{
    static cQuitAfterFrames setting;
    return setting;
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax)
{
    if (window != nullptr && message.hwnd != window)
        return false;
    // A range of 0 to 0 matches every message; a null window matches messages for any window and
    // thread messages alike.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message.message >= filterMin && message.message <= filterMax;
}

}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == nullptr) {
        Enqueue(*ThreadQueue(), nullptr, message, wParam, lParam);
        return TRUE;
    }
    cMessageTarget record;
    if (!LookUpWindow(window, &record))
        return FALSE;
    Enqueue(*record.queue, window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    cMessageTarget record;
    if (!LookUpWindow(window, &record))
        return 0;
    return record.procedure(window, message, wParam, lParam);
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removal)
{
    cMessageQueue& queue = *ThreadQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        auto found = std::find_if(queue.messages.begin(), queue.messages.end(), [&](const MSG& waiting) {
            return Matches(waiting, window, filterMin, filterMax);
        });
        // The first matching message in queue order is returned; without PM_REMOVE it stays
        // queued.
        if (found != queue.messages.end()) {
            *message = *found;
            if (removal & PM_REMOVE)
                queue.messages.erase(found);
            return TRUE;
        }
    }
    // Only a removing peek that finds the queue empty ends a pass, so each drained pump loop
    // counts once.
    if (removal & PM_REMOVE) {
        win32_host::EndPumpPass();
        win32_host::EndKillPass();
    }
    if ((removal & PM_REMOVE) && QuitAfterFrames().EndPass()) {
        // When a headless main window exists, it gets WM_CLOSE so its procedure can shut down
        // through its usual path. Otherwise WM_QUIT goes to the caller's queue.
        if (HWND mainWindow = win32_host::HeadlessMainWindow())
            PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    cMessageTarget record;
    // Thread messages such as WM_QUIT have a null window and reach no procedure.
    if (message->hwnd == nullptr || !LookUpWindow(message->hwnd, &record))
        return 0;
    return record.procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode)
{
    // The exit code travels in wParam.
    Enqueue(*ThreadQueue(), nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

BOOL DestroyWindow(HWND window)
{
    cMessageTarget record;
    if (!LookUpWindow(window, &record))
        return FALSE;
    // WM_DESTROY is sent while the window is still listed, so its procedure can still reach it.
    record.procedure(window, WM_DESTROY, 0, 0);
    {
        std::lock_guard<std::mutex> guard(gWindowsLock);
        // If the entry is already gone, another call removed it while the procedure ran and has
        // purged its messages.
        if (Windows().erase(window) == 0)
            return TRUE;
    }
    {
        std::lock_guard<std::mutex> guard(record.queue->lock);
        // Drops the window's waiting messages so that PeekMessageA no longer returns them.
        std::erase_if(record.queue->messages, [window](const MSG& waiting) { return waiting.hwnd == window; });
    }
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard<std::mutex> guard(gWindowsLock);
    return Windows().count(window) != 0 ? TRUE : FALSE;
}

namespace win32_host {

HWND CreateHeadlessWindow(WNDPROC procedure)
{
    // A handle is a number never given before; nothing lies behind it.
    std::lock_guard<std::mutex> guard(gWindowsLock);
    // Kept under gWindowsLock; handles run 0x10010, 0x10020, and so on, so none repeats.
    static uintptr_t lastHandle = 0x10000;
    lastHandle += 0x10;
    HWND window = reinterpret_cast<HWND>(lastHandle);
    // The window is bound to the creating thread's queue, so its posted messages are pumped by
    // that thread.
    Windows()[window] = {procedure, ThreadQueue()};
    return window;
}

void SetQuitAfterFrames(uint64_t passes)
{
    cQuitAfterFrames& setting = QuitAfterFrames();
    std::lock_guard<std::mutex> guard(setting.lock);
    setting.limit = passes;
    // Restarts the count and frees the counted thread, so the next pumping thread is counted from
    // 1. A limit of 0 turns the quit off.
    setting.passes = 0;
    setting.pumper = std::thread::id();
}

}
