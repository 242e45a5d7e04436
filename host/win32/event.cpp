#include "host/win32/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

struct cHostEvent final : cHostWaitable {
    cHostEvent(bool manual, bool initial) : manualReset(manual), signalled(initial) {}

    DWORD Wait(DWORD milliseconds) override
    {
        std::unique_lock<std::mutex> guard(lock);
        auto isSignalled = [this] { return signalled; };
        if (milliseconds == INFINITE)
            changed.wait(guard, isSignalled);
        else if (!changed.wait_for(guard, std::chrono::milliseconds(milliseconds), isSignalled))
            return WAIT_TIMEOUT;
        if (!manualReset)
            signalled = false;
        return WAIT_OBJECT_0;
    }

    void Set(bool state)
    {
        std::lock_guard<std::mutex> guard(lock);
        signalled = state;
        if (state)
            changed.notify_all();
    }

    const bool manualReset;
    std::mutex lock;
    std::condition_variable changed;
    bool signalled;
};

cHostEvent* EventOf(HANDLE handle)
{
    bool pseudo = handle == GetCurrentProcess() || handle == GetCurrentThread();
    auto* event = handle != nullptr && !pseudo ? dynamic_cast<cHostEvent*>(static_cast<cHostObject*>(handle))
                                               : nullptr;
    if (event == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return event;
}

}  // namespace

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const char* name)
{
    if (name != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return new cHostEvent(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE event)
{
    cHostEvent* host = EventOf(event);
    if (host == nullptr)
        return FALSE;
    host->Set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    cHostEvent* host = EventOf(event);
    if (host == nullptr)
        return FALSE;
    host->Set(false);
    return TRUE;
}
