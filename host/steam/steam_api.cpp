/*
 * Simulates the platform's game API inside the process for tests. Mutable state sits in one
 * cSteamState plus separate lists of registered callbacks, call results and pumps, and gLock
 * guards every access. SteamAPI_Init and SteamAPI_Shutdown switch the running flag, and the
 * accessor functions hand out their singletons only while it is set. The steam_host functions let
 * a test queue callback events and complete calls. SteamAPI_RunCallbacks then runs the pumps, the
 * completed call results and the queued callbacks in that order, releasing the lock around all
 * outside code so that code may call back in.
 */
#include "host/steam/steam_api.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// One posted event: its callback id and a private copy of the payload bytes.
struct cQueuedCallback {
    int id;
    std::vector<uint8_t> payload;
};

// A finished call waiting for SteamAPI_RunCallbacks to pass its payload and failure flag to the
// registered result.
struct cCompletedCall {
    SteamAPICall_t call;
    std::vector<uint8_t> payload;
    bool ioFailure;
};

struct cSteamState {
    bool initSucceeds = true;
    std::string language = "english";
    bool running = false;
    int shutdownCount = 0;
    SteamWarningMessageHook warningHook = nullptr;
    // Stays -1 until the game sets a position.
    int notificationPosition = -1;
    std::deque<cQueuedCallback> queued;
    std::deque<cCompletedCall> completed;
    // NewCallHandle pre-increments this, so the first handle is 1 and 0 is never issued.
    SteamAPICall_t lastCall = 0;

    cSteamState()
    {
        // Any value except "0" lets init succeed; when the variable is unset, the default true
        // stands.
        if (const char* init = std::getenv("ZARNITH_HOST_STEAM_INIT"))
            initSucceeds = std::strcmp(init, "0") != 0;
        if (const char* language = std::getenv("ZARNITH_HOST_STEAM_LANGUAGE"))
            this->language = language;
    }
};

std::mutex gLock;

// Function-local so that it is made after, and destroyed before, any static object that
// owns the heap it allocates from.
std::vector<std::pair<cSteamCallback*, int>>& Registrations()
{
    static std::vector<std::pair<cSteamCallback*, int>> registrations;
    return registrations;
}

std::vector<std::pair<cSteamCallResult*, SteamAPICall_t>>& CallResults()
{
    static std::vector<std::pair<cSteamCallResult*, SteamAPICall_t>> results;
    return results;
}

std::vector<void (*)()>& Pumps()
{
    static std::vector<void (*)()> pumps;
    return pumps;
}

cSteamState& State()
{
    static cSteamState state;
    return state;
}

// Handed out by the accessors only while running.
cSteamClient gClient;
cSteamUtils gUtils;
cSteamApps gApps;

bool IsRegistered(cSteamCallback* callback, int id)
{
    // Matches the pair exactly, so the same object registered for another id does not count.
    return std::find(Registrations().begin(), Registrations().end(), std::make_pair(callback, id)) !=
           Registrations().end();
}

// The objects registered for `id`, taken under the lock.
std::vector<cSteamCallback*> RegisteredFor(int id)
{
    std::vector<cSteamCallback*> callbacks;
    for (const auto& [callback, callbackId] : Registrations()) {
        if (callbackId == id)
            callbacks.push_back(callback);
    }
    return callbacks;
}

// Runs the result registered for each completed call, unregistering it first. Called with the
// lock held; it is released around each run.
void RunCompletedCalls(std::unique_lock<std::mutex>& guard)
{
    // Swapping takes every completed call at once, so a call completed while a result runs lands
    // in the fresh queue and waits for the next SteamAPI_RunCallbacks.
    std::deque<cCompletedCall> due;
    due.swap(State().completed);
    for (cCompletedCall& done : due) {
        auto& results = CallResults();
        const auto found = std::find_if(results.begin(), results.end(),
                                        [&done](const auto& entry) { return entry.second == done.call; });
        // A completion with no registered result is dropped, not kept for a later registration.
        if (found == results.end())
            continue;
        cSteamCallResult* result = found->first;
        // Erased before the lock is released, so each registration runs at most once.
        results.erase(found);
        guard.unlock();
        // The lock is released so that Run can call the registration and posting functions without
        // deadlock.
        result->Run(done.payload.data(), done.ioFailure);
        guard.lock();
    }
}

}

void cSteamClient::SetWarningMessageHook(SteamWarningMessageHook hook)
{
    std::lock_guard<std::mutex> guard(gLock);
    State().warningHook = hook;
}

void cSteamUtils::SetOverlayNotificationPosition(int position)
{
    std::lock_guard<std::mutex> guard(gLock);
    State().notificationPosition = position;
}

const char* cSteamApps::GetCurrentGameLanguage()
{
    std::lock_guard<std::mutex> guard(gLock);
    // The pointer stays valid only until the language is changed or the state is reset.
    return State().language.c_str();
}

bool SteamAPI_Init()
{
    std::lock_guard<std::mutex> guard(gLock);
    // Init reflects the configured outcome each time it is called; a failed init also clears
    // running.
    State().running = State().initSucceeds;
    return State().running;
}

void SteamAPI_RunCallbacks()
{
    std::unique_lock<std::mutex> guard(gLock);
    // Before Init or after Shutdown nothing runs, and queued events and completions stay queued.
    if (!State().running)
        return;
    // The pumps are copied so that one may add another pump while the list is walked without the
    // lock.
    const std::vector<void (*)()> pumps = Pumps();
    guard.unlock();
    // Pumps run first, so events they post and calls they complete are handled in this same pass.
    for (void (*pump)() : pumps)
        pump();
    guard.lock();
    RunCompletedCalls(guard);
    std::deque<cQueuedCallback> due;
    // As with completed calls, events posted by a callback wait for the next pass.
    due.swap(State().queued);
    for (cQueuedCallback& event : due) {
        // RegisteredFor takes a snapshot, so a callback registered while this event is being
        // handled does not run for it.
        for (cSteamCallback* callback : RegisteredFor(event.id)) {
            // An earlier callback may have unregistered this one.
            if (!IsRegistered(callback, event.id))
                continue;
            guard.unlock();
            callback->Run(event.payload.data());
            guard.lock();
        }
    }
}

void SteamAPI_Shutdown()
{
    std::lock_guard<std::mutex> guard(gLock);
    State().running = false;
    // Counts every call, even one without a prior successful init.
    ++State().shutdownCount;
}

void SteamAPI_RegisterCallback(cSteamCallback* callback, int callbackId)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Registering the same pair twice keeps one entry, so a callback runs once per event.
    if (!IsRegistered(callback, callbackId))
        Registrations().emplace_back(callback, callbackId);
}

void SteamAPI_UnregisterCallback(cSteamCallback* callback)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Removes the object for every id it was registered under.
    std::erase_if(Registrations(), [callback](const auto& entry) { return entry.first == callback; });
}

void SteamAPI_RegisterCallResult(cSteamCallResult* result, SteamAPICall_t call)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Duplicates are not filtered; the run loop removes one entry per completion.
    CallResults().emplace_back(result, call);
}

void SteamAPI_UnregisterCallResult(cSteamCallResult* result, SteamAPICall_t call)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Removes every entry equal to this pair.
    std::erase(CallResults(), std::make_pair(result, call));
}

cSteamClient* SteamClient()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().running ? &gClient : nullptr;
}

cSteamUtils* SteamUtils()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().running ? &gUtils : nullptr;
}

cSteamApps* SteamApps()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().running ? &gApps : nullptr;
}

namespace steam_host {

// Replaces only cSteamState and rereads the environment; registrations, call results and pumps
// live outside it and survive.
void Reset()
{
    std::lock_guard<std::mutex> guard(gLock);
    State() = cSteamState();
}

void SetInitSucceeds(bool succeeds)
{
    std::lock_guard<std::mutex> guard(gLock);
    State().initSucceeds = succeeds;
}

void SetGameLanguage(const std::string& language)
{
    std::lock_guard<std::mutex> guard(gLock);
    State().language = language;
}

void PostCallback(int callbackId, const void* payload, std::size_t size)
{
    // The bytes are copied here, so the caller's buffer need not outlive the call.
    const auto* bytes = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> guard(gLock);
    State().queued.push_back({callbackId, std::vector<uint8_t>(bytes, bytes + size)});
}

SteamAPICall_t NewCallHandle()
{
    std::lock_guard<std::mutex> guard(gLock);
    return ++State().lastCall;
}

void CompleteCall(SteamAPICall_t call, const void* payload, std::size_t size, bool ioFailure)
{
    const auto* bytes = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> guard(gLock);
    // The payload is copied likewise. The handle need not come from NewCallHandle, and a
    // completion nothing waits on is dropped at the next run.
    State().completed.push_back({call, std::vector<uint8_t>(bytes, bytes + size), ioFailure});
}

void AddRunCallbacksPump(void (*pump)())
{
    std::lock_guard<std::mutex> guard(gLock);
    // Adding the same pump twice keeps one entry.
    if (std::find(Pumps().begin(), Pumps().end(), pump) == Pumps().end())
        Pumps().push_back(pump);
}

void PostOverlayActivated(bool shown)
{
    // The single byte is 1 when shown and 0 when hidden.
    cSteamOverlayActivated payload{static_cast<uint8_t>(shown ? 1 : 0)};
    PostCallback(kSteamOverlayActivatedCallback, &payload, sizeof(payload));
}

bool IsRunning()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().running;
}

int ShutdownCount()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().shutdownCount;
}

SteamWarningMessageHook WarningMessageHook()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().warningHook;
}

int OverlayNotificationPosition()
{
    std::lock_guard<std::mutex> guard(gLock);
    return State().notificationPosition;
}

int QueuedCallbackCount(int callbackId)
{
    std::lock_guard<std::mutex> guard(gLock);
    // Counts only events still waiting, not ones already taken by a SteamAPI_RunCallbacks pass.
    return static_cast<int>(std::count_if(State().queued.begin(), State().queued.end(),
                                          [callbackId](const cQueuedCallback& event) { return event.id == callbackId; }));
}

int RegisteredCallbackCount(int callbackId)
{
    std::lock_guard<std::mutex> guard(gLock);
    return static_cast<int>(RegisteredFor(callbackId).size());
}

}
