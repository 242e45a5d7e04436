#pragma once
// Fault injection for tests of the Direct3D-9-shaped stand-in: failed creations, device loss
// at a present, scripted cooperative-level answers, slow occlusion queries, the formats and
// gamma capabilities the adapter reports, and the adapters with their monitors and modes.
// Process-wide and thread-safe; ResetFaults returns to the defaults named below.

#include "host/d3d9/d3d9.h"

#include <vector>

namespace d3d9_host {

struct cHostAdapter {
    HMONITOR monitor;
    std::vector<D3DDISPLAYMODE> modes;  // in the adapter's order
};

// Defaults: nothing fails, the device is never lost, queries answer 0 pixels at the first
// poll, INTZ, DF16 and ATOC are supported, Caps2 has both gamma bits, one adapter on monitor
// (HMONITOR)1 with X8R8G8B8 modes 800x600, 1024x768 and 1280x720 at 60 Hz and 1920x1080 at 60 Hz.
void ResetFaults();

// Creations of that kind fail (D3DERR_OUTOFVIDEOMEMORY, null object) until switched off.
void FailCreation(eD3D9Kind kind, bool fail = true);
// The k-th Present (of any device or swap chain) from now on reports D3DERR_DEVICELOST and
// loses the device; 0 disarms.
void LoseDeviceAtPresent(int k);
// Answers of the next TestCooperativeLevel calls, in order; after them a lost device answers
// D3DERR_DEVICENOTRESET and a working one S_OK.
void ScriptTestCooperativeLevel(std::vector<HRESULT> answers);
// Queries ended from now on answer S_FALSE for that many polls, then S_OK with the count.
void ScriptQueries(int pendingPolls, DWORD pixelCount);
// Whether CheckDeviceFormat accepts a vendor code (FOURCC_INTZ, FOURCC_DF16, FOURCC_ATOC).
void SetFormatSupported(D3DFORMAT format, bool supported);
void SetCaps2(DWORD caps2);
void SetAdapters(std::vector<cHostAdapter> adapters);

// Read by the stand-in itself.
bool CreationFails(eD3D9Kind kind);
bool PresentLosesDevice();  // counts the present
bool NextScriptedCooperativeLevel(HRESULT* answer);
void QueryScript(int* pendingPolls, DWORD* pixelCount);
bool VendorFormatSupported(D3DFORMAT format);
DWORD Caps2();
std::vector<cHostAdapter> Adapters();

}  // namespace d3d9_host
