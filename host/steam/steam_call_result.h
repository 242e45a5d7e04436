#pragma once
// Steam's asynchronous call results, stand-in. A call that answers later returns a handle
// (SteamAPICall_t, 0 when the call could not start); the caller registers a call-result object
// for that handle, and SteamAPI_RunCallbacks hands it the result once, with an input/output
// failure flag, then forgets the registration. A result nobody registered for is dropped.

#include <cstddef>
#include <cstdint>

using SteamAPICall_t = uint64_t;
inline constexpr SteamAPICall_t kSteamAPICallInvalid = 0;

class cSteamCallResult {
public:
    virtual ~cSteamCallResult() = default;
    // `payload` is the call's result record; with `ioFailure` its contents are not to be used.
    virtual void Run(void* payload, bool ioFailure, SteamAPICall_t call) = 0;
};

// False (nothing registered) for a zero handle or a null object.
bool SteamAPI_RegisterCallResult(cSteamCallResult* result, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(cSteamCallResult* result, SteamAPICall_t call);

namespace steam_host {

// A new handle whose result (callback id and record) is delivered by the next
// SteamAPI_RunCallbacks; with `ioFailure` the result reports an input/output failure.
SteamAPICall_t CompleteCall(int callbackId, const void* payload, std::size_t size, bool ioFailure);
// Hands every completed result to the object registered for its handle (SteamAPI_RunCallbacks
// calls it).
void DeliverCallResults();
int PendingCallResults();
int RegisteredCallResults();
// Forgets the pending results and the registrations.
void ResetCallResults();

}  // namespace steam_host
