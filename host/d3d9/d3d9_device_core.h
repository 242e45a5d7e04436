#pragma once
// What a device and its objects share: the device mutex, the owner thread, strict mode, the
// state model, loss, and the objects that keep Reset from succeeding. Objects hold the core by
// shared pointer, so it outlives the device while any of them lives.

#include "host/d3d9/d3d9_device_state.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr DWORD D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr DWORD D3DPRESENT_INTERVAL_FOUR = 8;
inline constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

// As a present does: waits for the primary monitor's next vertical refresh (interval ONE or
// DEFAULT), or for the n-th (TWO to FOUR); IMMEDIATE does not wait, nor does anything under
// the stepped clock (host/win32/stepped_clock.h), where each message-pump pass is a refresh.
void WaitForRefresh(UINT interval);

struct cD3D9DeviceCore {
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner;
    bool strict;
    bool lost = false;
    cDeviceState state;
    D3DPRESENT_PARAMETERS parameters{};
    IDirect3DSwapChain9* implicitSwapChain = nullptr;
    std::vector<cD3D9Object*> resetBlockers;  // default-pool resources, additional swap chains, queries
    D3DGAMMARAMP gamma{};

    explicit cD3D9DeviceCore(bool strictMode) : owner(std::this_thread::get_id()), strict(strictMode) {}

    // Journals the call; a call from a thread other than the owner is flagged and listed,
    // unless the call may come from any thread.
    void Record(const char* call, std::string arguments, bool anyThread = false);
    // A failed check: in strict mode the error is listed and true says the call fails.
    bool Refuse(const char* error);
    // A failed check that always makes the call fail; listed in strict mode.
    void RefuseAlways(const char* error);
    void AddResetBlocker(cD3D9Object* object);
    // Forgets the object: out of the blockers and out of every binding.
    void Forget(cD3D9Object* object);
    // One present of the device or a swap chain whose presentation interval is `interval`:
    // first waits for the monitor's next refresh (WaitForRefresh), then D3DERR_DEVICELOST while
    // lost or when the injected loss strikes now.
    HRESULT PresentFrame(UINT interval);
};
