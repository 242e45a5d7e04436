/*
 * Queues completed asynchronous calls and pairs of result object and call handle under one mutex.
 * CompleteCall gives each completion a handle from a counter and copies its payload.
 * DeliverCallResults takes the whole queue and runs, once, the object registered for each handle.
 */
#include "host/steam/steam_call_result.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The payload is copied into owned bytes, so the caller's buffer may go once CompleteCall returns.
struct cCompletedCall {
    SteamAPICall_t call;
    int callbackId;
    std::vector<uint8_t> payload;
    bool ioFailure;
};

struct cCallResultState {
    // Pre-incremented before use, so the first handle is 1 and a handle is never
    // kSteamAPICallInvalid.
    SteamAPICall_t lastCall = 0;
    std::deque<cCompletedCall> completed;
    // Duplicate pairs are allowed, and one object may wait on several handles.
    std::vector<std::pair<cSteamCallResult*, SteamAPICall_t>> registered;
};

std::mutex gCallLock;

cCallResultState& Calls()
{
    static cCallResultState state;
    return state;
}

// Takes the registration of `call` off; null when there is none.
cSteamCallResult* TakeRegistration(SteamAPICall_t call)
{
    auto& registered = Calls().registered;
    // Only the first match is taken; any other object registered for the same handle stays
    // registered.
    const auto found = std::find_if(registered.begin(), registered.end(), [call](const auto& r) { return r.second == call; });
    if (found == registered.end())
        return nullptr;
    cSteamCallResult* result = found->first;
    registered.erase(found);
    return result;
}

}  // namespace

bool SteamAPI_RegisterCallResult(cSteamCallResult* result, SteamAPICall_t call)
{
    if (result == nullptr || call == kSteamAPICallInvalid)
        return false;
    std::lock_guard<std::mutex> guard(gCallLock);
    Calls().registered.emplace_back(result, call);
    return true;
}

void SteamAPI_UnregisterCallResult(cSteamCallResult* result, SteamAPICall_t call)
{
    std::lock_guard<std::mutex> guard(gCallLock);
    // Removes every pair equal to (result, call); the object's registrations for other handles
    // stay.
    std::erase(Calls().registered, std::make_pair(result, call));
}

namespace steam_host {

SteamAPICall_t CompleteCall(int callbackId, const void* payload, std::size_t size, bool ioFailure)
{
    const auto* bytes = static_cast<const uint8_t*>(payload);
    std::lock_guard<std::mutex> guard(gCallLock);
    const SteamAPICall_t call = ++Calls().lastCall;
    Calls().completed.push_back({call, callbackId, std::vector<uint8_t>(bytes, bytes + size), ioFailure});
    return call;
}

void DeliverCallResults()
{
    std::unique_lock<std::mutex> guard(gCallLock);
    std::deque<cCompletedCall> due;
    // Swapping empties the shared queue, so a call completed from inside a Run waits for the next
    // delivery.
    due.swap(Calls().completed);
    for (cCompletedCall& completed : due) {
        cSteamCallResult* result = TakeRegistration(completed.call);
        if (result == nullptr)
            continue;
        // The lock is released around Run, so the object may register, unregister or complete
        // calls without deadlock. Its registration was removed already, so it runs once.
        guard.unlock();
        result->Run(completed.payload.data(), completed.ioFailure, completed.call);
        guard.lock();
    }
}

int PendingCallResults()
{
    std::lock_guard<std::mutex> guard(gCallLock);
    return static_cast<int>(Calls().completed.size());
}

int RegisteredCallResults()
{
    std::lock_guard<std::mutex> guard(gCallLock);
    return static_cast<int>(Calls().registered.size());
}

void ResetCallResults()
{
    std::lock_guard<std::mutex> guard(gCallLock);
    Calls().completed.clear();
    Calls().registered.clear();
}

}  // namespace steam_host
