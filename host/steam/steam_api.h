#pragma once
// Steamworks stand-in: a local client with no network. It starts (or is told to fail),
// delivers queued callbacks from SteamAPI_RunCallbacks on the calling thread, and reports a
// game language.
//
// Environment, read when first needed:
//   ZARNITH_HOST_STEAM_INIT=0          SteamAPI_Init fails (any other value: it succeeds)
//   ZARNITH_HOST_STEAM_LANGUAGE=name   the current game language (default "english")

#include <cstddef>
#include <cstdint>
#include <string>

// A callback object, registered for one callback id.
class cSteamCallback {
public:
    virtual ~cSteamCallback() = default;
    virtual void Run(void* payload) = 0;
};

// Sent when the overlay opens or closes.
inline constexpr int kSteamOverlayActivatedCallback = 331;
struct cSteamOverlayActivated {
    uint8_t active;     // non-zero while the overlay is shown
};

// An asynchronous call's handle; 0 when the call could not start.
using SteamAPICall_t = uint64_t;
inline constexpr SteamAPICall_t k_uAPICallInvalid = 0;

// A call result object, registered for one call's handle; run once, when the call completes.
class cSteamCallResult {
public:
    virtual ~cSteamCallResult() = default;
    virtual void Run(void* payload, bool ioFailure) = 0;
};

using SteamWarningMessageHook = void (*)(int severity, const char* text);

inline constexpr int kSteamNotificationTopLeft = 0;
inline constexpr int kSteamNotificationTopRight = 1;
inline constexpr int kSteamNotificationBottomLeft = 2;
inline constexpr int kSteamNotificationBottomRight = 3;

class cSteamClient {
public:
    void SetWarningMessageHook(SteamWarningMessageHook hook);
};

class cSteamUtils {
public:
    void SetOverlayNotificationPosition(int position);
    // steam_user.h's settings.
    bool IsOverlayEnabled();
    uint32_t GetAppID();
};

class cSteamApps {
public:
    // A lower-case English language name such as "english" or "german".
    const char* GetCurrentGameLanguage();
};

bool SteamAPI_Init();
// Delivers every queued callback to the objects registered for its id; nothing while Steam
// is not running.
void SteamAPI_RunCallbacks();
void SteamAPI_Shutdown();
void SteamAPI_RegisterCallback(cSteamCallback* callback, int callbackId);
void SteamAPI_UnregisterCallback(cSteamCallback* callback);
void SteamAPI_RegisterCallResult(cSteamCallResult* result, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(cSteamCallResult* result, SteamAPICall_t call);

// The interfaces exist only while Steam is running; null otherwise.
cSteamClient* SteamClient();
cSteamUtils* SteamUtils();
cSteamApps* SteamApps();

namespace steam_host {

// Back to the start state (environment defaults, not running, nothing queued, no counts);
// registrations are kept.
void Reset();
void SetInitSucceeds(bool succeeds);
void SetGameLanguage(const std::string& language);

// Queues a callback for the next SteamAPI_RunCallbacks.
void PostCallback(int callbackId, const void* payload, std::size_t size);
// A fresh call handle, never 0.
SteamAPICall_t NewCallHandle();
// Completes a call at the next SteamAPI_RunCallbacks: the result registered for it then is run
// once and unregistered; a call with no result registered by then is dropped.
void CompleteCall(SteamAPICall_t call, const void* payload, std::size_t size, bool ioFailure = false);
// A function run first by every SteamAPI_RunCallbacks while Steam is running (a stand-in part
// that looks for outside changes); added once.
void AddRunCallbacksPump(void (*pump)());
void PostOverlayActivated(bool shown);

bool IsRunning();
int ShutdownCount();
SteamWarningMessageHook WarningMessageHook();
int OverlayNotificationPosition();      // -1 until set
int RegisteredCallbackCount(int callbackId);
int QueuedCallbackCount(int callbackId);

}
