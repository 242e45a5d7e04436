#include "host/d3d9/d3d9_device_core.h"

#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <algorithm>

void cD3D9DeviceCore::Record(const char* call, std::string arguments, bool anyThread) {
    const bool foreign = !anyThread && owner.load() != std::this_thread::get_id();
    if (foreign) {
        d3d9_host::ReportError(std::string(call) + ": called from a thread other than the device's");
    }
    d3d9_host::RecordCall(call, std::move(arguments), foreign);
}

bool cD3D9DeviceCore::Refuse(const char* error) {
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

HRESULT cD3D9DeviceCore::PresentFrame() {
    std::lock_guard lock(mutex);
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
