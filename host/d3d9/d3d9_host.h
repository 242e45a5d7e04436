#pragma once
// Controls of the Direct3D-9-shaped stand-in for tests and for the platform layer that runs
// the visualization thread: live-object counts, the device's owner thread and loans of the
// device to another thread, and a reset of everything recorded or injected.

#include "host/d3d9/d3d9.h"

#include <thread>

namespace d3d9_host {

// Objects of that kind alive now, over all devices (levels of textures are not counted).
int LiveObjects(eD3D9Kind kind);

// The thread that may call the device from now on (the creating thread until set).
void SetDeviceThread(IDirect3DDevice9* device, std::thread::id thread);

// Lends the device to the calling thread while it lives: for lost-device recovery and the
// release of device objects, which run on the game thread once the visualization thread is idle.
class cDeviceLoan {
public:
    explicit cDeviceLoan(IDirect3DDevice9* device);
    ~cDeviceLoan();
    cDeviceLoan(const cDeviceLoan&) = delete;
    cDeviceLoan& operator=(const cDeviceLoan&) = delete;

private:
    IDirect3DDevice9* m_device;
    std::thread::id m_previous;
};

// Faults to their defaults, journal and error list emptied, the journal file reopened from the
// environment.
void ResetHost();

}  // namespace d3d9_host
