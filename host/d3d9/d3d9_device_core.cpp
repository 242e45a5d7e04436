/*
 * Journals each device call, flagging and listing calls made off the owner thread, and turns
 * failed checks into refusals in strict mode. It also keeps the objects that block Reset and
 * presents only after waiting for the monitor's refresh. The recursive device mutex guards the
 * blocker list, the state model and loss. The owner is an atomic thread id that SetDeviceThread
 * sets and cDeviceLoan swaps and restores.
 */
#include "host/d3d9/d3d9_device_core.h"

#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include "host/win32/monitors.h"
#include "host/win32/stepped_clock.h"

#include <algorithm>
#include <chrono>

void cD3D9DeviceCore::Record(const char* call, std::string arguments, bool anyThread) {
    const bool foreign = !anyThread && owner.load() != std::this_thread::get_id();
    if (foreign) {
        d3d9_host::ReportError(std::string(call) + ": called from a thread other than the device's");
    }
    d3d9_host::RecordCall(call, std::move(arguments), foreign);
}

bool cD3D9DeviceCore::Refuse(const char* error) {
    // A null error means the check passed; outside strict mode a failed check is neither listed
    // nor fatal, so the call goes on.
    if (error == nullptr || !strict) {
        return false;
    }
    d3d9_host::ReportError(error);
    return true;
}

void cD3D9DeviceCore::RefuseAlways(const char* error) {
    if (strict) {
        d3d9_host::ReportError(error);
    }
}

void cD3D9DeviceCore::AddResetBlocker(cD3D9Object* object) {
    std::lock_guard lock(mutex);
    resetBlockers.push_back(object);
}

void cD3D9DeviceCore::Forget(cD3D9Object* object) {
    std::lock_guard lock(mutex);
    resetBlockers.erase(std::remove(resetBlockers.begin(), resetBlockers.end(), object), resetBlockers.end());
    state.Forget(object);
}

void WaitForRefresh(UINT interval) {
    if (interval == D3DPRESENT_INTERVAL_IMMEDIATE || win32_host::IsClockStepped()) {
        return;
    }
    HDC screen = GetDC(nullptr);
    const int rate = GetDeviceCaps(screen, VREFRESH);
    ReleaseDC(nullptr, screen);
    if (rate <= 0) {
        return;
    }
    int64_t refreshes = 1;
    // Maps the first set bit to a count: ONE (1) gives 1, TWO (2) gives 2, FOUR (8) gives 4; with
    // no bit set, as for 0, the loop ends at 5 and falls back to 1.
    for (DWORD bit = D3DPRESENT_INTERVAL_ONE; bit <= D3DPRESENT_INTERVAL_FOUR; bit <<= 1, ++refreshes) {
        if ((interval & bit) != 0) {
            break;
        }
    }
    if (refreshes > 4) {
        refreshes = 1;
    }
    // Refreshes fall on whole multiples of the period since the steady clock's epoch.
    using namespace std::chrono;
    const int64_t period = 1'000'000'000 / rate;
    const int64_t now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    // At 60 Hz the period is 16,666,666 ns; at now = 50,000,000 ns and one refresh, next is (3 +
    // 1) × 16,666,666 = 66,666,664, the start of the following period.
    const int64_t next = (now / period + refreshes) * period;
    std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(nanoseconds(next))));
}

HRESULT cD3D9DeviceCore::PresentFrame(UINT interval) {
    // The wait comes before the lock, so the sleep does not hold other threads off the device
    // mutex.
    WaitForRefresh(interval);
    std::lock_guard lock(mutex);
    // Loss is sticky: once set, nothing here clears it.
    if (!lost && d3d9_host::PresentLosesDevice()) {
        lost = true;
    }
    return lost ? D3DERR_DEVICELOST : S_OK;
}

namespace d3d9_host {

void SetDeviceThread(IDirect3DDevice9* device, std::thread::id thread) { device->HostCore().owner = thread; }

cDeviceLoan::cDeviceLoan(IDirect3DDevice9* device)
    : m_device(device), m_previous(device->HostCore().owner.exchange(std::this_thread::get_id())) {}

cDeviceLoan::~cDeviceLoan() { m_device->HostCore().owner = m_previous; }

void ResetHost() {
    ResetFaults();
    ClearJournal();
    ReopenJournalFile();
    ClearErrors();
}

}  // namespace d3d9_host
